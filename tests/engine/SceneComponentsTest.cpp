// The scene's drawing and sound components without a window: fields read from a scene file, the main camera,
// camera projection and visibility, mesh bounds, the particle simulation and sources playing on the silent device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Audio.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Light.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"

using engine::AudioSource;
using engine::Camera;
using engine::Light;
using engine::MeshRenderer;
using engine::ParticleSystem;
using testing::Contains;
using testing::Not;

namespace {

class SceneComponentsTest : public ::testing::Test {
protected:
    SceneComponentsTest() : engine(Options()) {}
    static engine::EngineOptions Options() {
        engine::EngineOptions o;
        o.assetsDir = VELORA_FIXTURES_DIR "/render/assets";
        // The shipped sounds, for the sources.
        o.resourceDirs = {o.assetsDir, VELORA_SOURCE_DIR "/assets"};
        return o;
    }
    void Run(int frames, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    template <class T>
    T* Of(const char* path) {
        engine::SceneObject* o = engine.Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    ParticleSystem* MakeSystem() {
        auto* p = engine.CreateObject("Emitter")->AddComponent<ParticleSystem>();
        p->Stop();  // made with the defaults, which play on awake
        p->Clear();
        return p;
    }
    engine::Engine engine;
};

TEST_F(SceneComponentsTest, FieldsComeFromTheSceneFile) {
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Drawing"));
    Camera* chase = Of<Camera>("Chase");
    ASSERT_NE(chase, nullptr);
    EXPECT_FLOAT_EQ(chase->fieldOfView, 50);
    EXPECT_FLOAT_EQ(chase->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(chase->farClipPlane, 300);
    EXPECT_FLOAT_EQ(chase->Aspect(), 2);
    EXPECT_EQ(chase->backgroundColor, glm::vec4(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(Of<Camera>("Overview")->Aspect(), 1280.f / 720.f);  // 0 follows the screen

    Light* sun = Of<Light>("Sun");
    EXPECT_EQ(sun->color, glm::vec4(1, 0.5f, 0.25f, 1));
    EXPECT_FLOAT_EQ(sun->intensity, 1.5f);
    EXPECT_EQ(Light::Main(), sun);

    MeshRenderer* body = Of<MeshRenderer>("Car/Body");
    EXPECT_EQ(body->Shape(), engine::MeshShape::Box);
    EXPECT_EQ(body->color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(Of<MeshRenderer>("Car/Wheel")->Shape(), engine::MeshShape::Cylinder);

    ParticleSystem* sparks = Of<ParticleSystem>("Sparks");
    EXPECT_TRUE(sparks->loop);
    EXPECT_FALSE(sparks->emissionEnabled);
    EXPECT_EQ(sparks->burstCount, 5);
    EXPECT_EQ(sparks->randomSeed, 7);
    EXPECT_FALSE(sparks->IsPlaying());  // not on awake

    AudioSource* horn = Of<AudioSource>("Horn");
    EXPECT_EQ(horn->clip, "Sounds/crash");
    EXPECT_TRUE(horn->IsPlaying());  // on awake
    EXPECT_FLOAT_EQ(engine.GetAudio().Volume(horn->Voice()), 0.5f);
}

TEST_F(SceneComponentsTest, MainCameraIsTheTaggedOneElseTheFirstEnabled) {
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Drawing"));
    Camera* chase = Of<Camera>("Chase");
    Camera* overview = Of<Camera>("Overview");
    EXPECT_EQ(Camera::Main(), chase);
    chase->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), overview);
    overview->GetSceneObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    chase->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), chase);
    engine.Destroy(&chase->GetSceneObject());
    Run(1);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(SceneComponentsTest, CameraProjectsLeftHandedAndCullsWhatItCannotSee) {
    auto* o = engine.CreateObject("Eye");
    o->GetTransform().SetLocalPosition({0, 0, -10});
    auto* cam = o->AddComponent<Camera>();
    cam->farClipPlane = 100;

    const glm::vec3 ahead = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(ahead.x, 640, 1e-3);
    EXPECT_NEAR(ahead.y, 360, 1e-3);
    EXPECT_NEAR(ahead.z, 10, 1e-4);
    // +x is to the right of the screen, +y up; farther points come closer to the centre.
    EXPECT_GT(cam->WorldToScreenPoint({2, 0, 0}).x, 640);
    EXPECT_GT(cam->WorldToScreenPoint({0, 2, 0}).y, 360);
    EXPECT_LT(cam->WorldToScreenPoint({2, 0, 30}).x, cam->WorldToScreenPoint({2, 0, 0}).x);
    // A point at the top edge of a 60 degree view.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 10 * std::tan(glm::radians(30.f)), 0}).y, 720, 1e-2);

    struct Case {
        const char* what;
        glm::vec3 center, half;
        bool seen;
    };
    for (const Case& c : {Case{"ahead", {0, 0, 0}, {1, 1, 1}, true},
                          Case{"behind", {0, 0, -20}, {1, 1, 1}, false},
                          Case{"beyond the far plane", {0, 0, 95}, {1, 1, 1}, false},
                          Case{"reaching back over the far plane", {0, 0, 95}, {1, 1, 6}, true},
                          Case{"far to the side", {50, 0, 0}, {1, 1, 1}, false},
                          Case{"a long road piece through the view", {0, -1, 500}, {3, 0.1f, 600}, true}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cam->CanSee(c.center, c.half), c.seen);
    }

    // Turned right by 90 degrees it looks along +x.
    o->GetTransform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_TRUE(cam->CanSee({20, 0, -10}, {1, 1, 1}));
    EXPECT_FALSE(cam->CanSee({0, 0, 0}, {1, 1, 1}));
}

TEST_F(SceneComponentsTest, MeshBoundsFollowObjectOffsetAndSize) {
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Drawing"));
    glm::vec3 c, h;
    Of<MeshRenderer>("Car/Body")->WorldBounds(c, h);
    // Car at z 10 scaled 2: the body's offset (0, 0.5, 0) and size (1.8, 1, 4) double.
    EXPECT_NEAR(glm::distance(c, glm::vec3(0, 1, 10)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(h, glm::vec3(1.8f, 1, 4)), 0, 1e-5);
    // The wheel is turned 90 degrees about z: its height along y lies along x.
    Of<MeshRenderer>("Car/Wheel")->WorldBounds(c, h);
    EXPECT_NEAR(glm::distance(c, glm::vec3(2, 0, 13)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(h, glm::vec3(0.3f, 0.7f, 0.7f)), 0, 1e-5);

    // Only enabled renderers on active objects are listed.
    MeshRenderer* body = Of<MeshRenderer>("Car/Body");
    EXPECT_THAT(MeshRenderer::AllRenderers(), Contains(body));
    body->SetEnabled(false);
    EXPECT_THAT(MeshRenderer::AllRenderers(), Not(Contains(body)));
    body->SetEnabled(true);
    engine.Destroy(engine.Find("Car"));
    Run(1);
    EXPECT_TRUE(MeshRenderer::AllRenderers().empty());
}

TEST_F(SceneComponentsTest, BurstThenParticlesMoveFadeFallAndDie) {
    ParticleSystem* p = MakeSystem();
    p->GetTransform().SetLocalPosition({0, 1, 0});
    p->startLifetime = 1;
    p->startSpeed = 10;
    p->spreadAngle = 20;
    p->gravityModifier = 1;
    p->startColor = {1, 1, 1, 1};
    p->endColor = {1, 0, 0, 0};
    p->Play();
    EXPECT_TRUE(p->IsPlaying());
    p->Simulate(0.1f);
    ASSERT_EQ(p->ParticleCount(), 20);
    p->Simulate(0.4f);
    for (const auto& q : p->Particles()) {
        // Within 20 degrees of forward (+z) at launch; gravity has pulled it down since.
        glm::vec3 launch = q.velocity + glm::vec3(0, 9.81f * 0.4f, 0);
        EXPECT_GE(glm::dot(glm::normalize(launch), glm::vec3(0, 0, 1)), std::cos(glm::radians(20.f)) - 1e-4f);
        EXPECT_NEAR(glm::length(launch), 10, 1e-3);
        EXPECT_NEAR(q.age, 0.4f, 1e-6);
        EXPECT_NEAR(q.color.y, 0.6f, 1e-5);  // 40% of the way to the end colour
        EXPECT_NEAR(q.color.w, 0.6f, 1e-5);
        EXPECT_GT(q.position.z, 3.0f);
    }
    p->Simulate(0.61f);
    EXPECT_EQ(p->ParticleCount(), 0);
    EXPECT_FALSE(p->IsPlaying());  // one play without loop, the last particle gone
}

TEST_F(SceneComponentsTest, SamePlaySameParticlesAndSeedsDiffer) {
    auto run = [&](int seed) {
        ParticleSystem* p = MakeSystem();
        p->randomSeed = seed;
        p->rateOverTime = 30;
        p->Play();
        for (int i = 0; i < 20; ++i) p->Simulate(1.f / 60);
        std::vector<glm::vec3> out;
        for (auto& q : p->Particles()) out.push_back(q.position);
        return out;
    };
    auto a = run(3), b = run(3), c = run(4);
    ASSERT_EQ(a.size(), 20u + 10u);  // the burst and a third of a second at 30 per second
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(SceneComponentsTest, EmissionSwitchLoopAndStop) {
    ParticleSystem* p = MakeSystem();
    p->duration = 0.5f;
    p->loop = true;
    p->startLifetime = 10;
    p->burstCount = 4;
    p->rateOverTime = 10;
    p->Play();
    for (int i = 0; i < 29; ++i) p->Simulate(0.05f);  // 1.45 s: three bursts, 14 at the rate
    EXPECT_EQ(p->ParticleCount(), 3 * 4 + 14);

    p->SetEmissionEnabled(false);
    for (int i = 0; i < 20; ++i) p->Simulate(0.05f);
    EXPECT_EQ(p->ParticleCount(), 26);  // nothing new, nothing lost
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_FALSE(p->IsEmitting());

    p->SetEmissionEnabled(true);
    p->Stop();
    EXPECT_FALSE(p->IsPlaying());
    p->Simulate(1.f);
    EXPECT_EQ(p->ParticleCount(), 26);  // stopped: the ones out go on
    p->Clear();
    EXPECT_EQ(p->ParticleCount(), 0);
}

TEST_F(SceneComponentsTest, ParticlesRunOnGameTimeInUpdate) {
    ParticleSystem* p = MakeSystem();
    p->startLifetime = 0.5f;
    p->Play();
    Run(1);
    EXPECT_EQ(p->ParticleCount(), 20);
    engine.GetTime().SetTimeScale(0);
    Run(60);
    EXPECT_EQ(p->ParticleCount(), 20);  // paused game: nothing ages
    engine.GetTime().SetTimeScale(1);
    Run(40);
    EXPECT_EQ(p->ParticleCount(), 0);
}

TEST_F(SceneComponentsTest, SourcesPlayThroughTheEngineAudio) {
    auto* source = engine.CreateObject("Car")->AddComponent<AudioSource>();
    source->clip = "Sounds/crash";
    source->volume = 0.8f;
    source->Play();
    engine::Audio& audio = engine.GetAudio();
    ASSERT_TRUE(source->IsPlaying());
    const double length = audio.Clip(source->Voice())->Length();
    EXPECT_FLOAT_EQ(audio.Volume(source->Voice()), 0.8f);

    source->mute = true;  // set directly: reaches the voice in the next Update
    Run(1);
    EXPECT_FLOAT_EQ(audio.Gain(source->Voice()), 0);
    source->SetMute(false);
    EXPECT_FLOAT_EQ(audio.Gain(source->Voice()), 0.8f);

    source->PlayOneShot("Sounds/coin", 0.5f);
    EXPECT_EQ(audio.VoiceCount(), 2u);
    Run(int(std::ceil(length * 60)) + 2);
    EXPECT_FALSE(source->IsPlaying());  // no loop: it ended with its clip
    EXPECT_EQ(audio.VoiceCount(), 0u);

    source->SetLoop(true);
    source->Play();
    Run(int(std::ceil(length * 60)) + 2);
    EXPECT_TRUE(source->IsPlaying());
    source->GetSceneObject().SetActive(false);  // a disabled source falls silent
    EXPECT_EQ(audio.VoiceCount(), 0u);
}

TEST_F(SceneComponentsTest, MissingClipIsReportedOncePlaysNothing) {
    auto* source = engine.CreateObject("Car")->AddComponent<AudioSource>();
    source->clip = "Sounds/nothing_here";
    engine::LogCapture log;
    source->Play();
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0].text, testing::HasSubstr("Sounds/nothing_here"));
    EXPECT_THAT(log.Lines()[0].text, testing::HasSubstr(".wav, .ogg or .mp3"));
}

}  // namespace
