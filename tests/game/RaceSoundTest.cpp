// The race's sounds: the engine note's layers crossfaded by the car's speed (and how the shipped level plays them),
// and near misses: a car passed close at speed, without touching, squeals the tyres and sounds its horn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationTypes.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Physics/Collider.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/EngineSound.h"
#include "game/FrontCrash.h"
#include "game/NearMiss.h"
#include "game/TrafficCar.h"
#include "menus/progress/SavedProgress.h"

namespace {

constexpr double kFrame = 1.0 / 60;

engine::EngineOptions Options() {
    VeloraGame::RegisterApplicationTypes();
    engine::EngineOptions o;
    o.assetsDir = VELORA_SOURCE_DIR "/assets";
    return o;
}

TEST(EngineSoundTest, TheSpeedCrossfadesNeighbouringLayersAtEqualPower) {
    EngineSound note;
    note.layers = {"a", "b", "c", "d", "e"};
    note.topSpeed = 40.f;
    note.volume = 0.4f;
    note.idleShare = 0.5f;
    struct Case {
        float speed;
        std::vector<float> levels;
    };
    const float half = 0.4f * 0.6875f * std::sqrt(0.5f);  // halfway between b and c, at 0.5 + 0.5 × 15 / 40 of it
    for (const Case& c : {Case{0.f, {0.2f, 0, 0, 0, 0}}, Case{10.f, {0, 0.25f, 0, 0, 0}},
                          Case{15.f, {0, half, half, 0, 0}}, Case{40.f, {0, 0, 0, 0, 0.4f}},
                          Case{99.f, {0, 0, 0, 0, 0.4f}}, Case{-10.f, {0, 0.25f, 0, 0, 0}},
                          Case{NAN, {0.2f, 0, 0, 0, 0}}}) {
        const std::vector<float> levels = note.Levels(c.speed);
        ASSERT_EQ(levels.size(), c.levels.size());
        for (size_t i = 0; i < levels.size(); ++i) EXPECT_NEAR(levels[i], c.levels[i], 1e-5) << c.speed << " layer " << i;
    }
    note.layers.clear();
    EXPECT_TRUE(note.Levels(10.f).empty());
}

// The shipped level: six layers loop from the start, the loudest climbs as the car speeds up, the note waits while
// the game is frozen, and it is gone shortly after the car is.
TEST(EngineSoundTest, TheShippedNoteFollowsTheCarAndEndsWithIt) {
    engine::Engine engine(Options());
    engine.SetPhysics(std::make_unique<engine::BulletPhysics>(engine));
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Level1"));
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    };
    run(2);
    auto* note = engine.FindObjectOfType<EngineSound>();
    ASSERT_NE(note, nullptr);
    const std::vector<engine::VoiceId> voices = note->Voices();
    ASSERT_EQ(voices.size(), 6u);
    engine::Audio& audio = engine.GetAudio();
    for (size_t i = 0; i < voices.size(); ++i) {
        ASSERT_TRUE(audio.IsPlaying(voices[i]));
        EXPECT_TRUE(audio.Loop(voices[i]));
        EXPECT_EQ(audio.Clip(voices[i])->Name(), "Sounds/engine_" + std::to_string(i + 1));
    }
    auto loudest = [&] {
        size_t best = 0;
        for (size_t i = 1; i < voices.size(); ++i)
            if (audio.Volume(voices[i]) > audio.Volume(voices[best])) best = i;
        return best;
    };
    EXPECT_EQ(loudest(), 0u) << "idling at the start";
    run(180);
    EXPECT_GT(loudest(), 0u) << "up to speed";
    engine.GetTime().SetTimeScale(0);
    run(1);
    EXPECT_TRUE(audio.IsPaused(voices[0]));
    engine.GetTime().SetTimeScale(2);
    run(1);
    EXPECT_TRUE(audio.IsPlaying(voices[0]));
    engine.FindObjectOfType<FrontCrash>()->PlayerDead();
    run(30);
    for (engine::VoiceId v : voices) EXPECT_FALSE(audio.Exists(v));
}

// A player car and one traffic car beside its path, the player driven past it by hand (no physics: the bodies
// keep what they are given).
class NearMissTest : public ::testing::Test {
protected:
    NearMissTest() : engine(Options()) {
        player = engine.CreateObject("Racer");
        player->SetTag("Player");
        player->AddComponent<engine::Rigidbody>();
        player->AddComponent<engine::BoxCollider>()->size = {1.8f, 0.6f, 4.f};
        watcher = engine.CreateObject("RaceSounds")->AddComponent<NearMiss>();
    }
    engine::SceneObject* Traffic(const std::string& tag, float x, float width) {
        engine::SceneObject* car = engine.CreateObject("Traffic");
        car->SetTag(tag);
        car->GetTransform().SetPosition({x, 0.f, 10.f});
        car->AddComponent<engine::BoxCollider>()->size = {width, 1.f, 4.f};
        car->AddComponent<TrafficCar>();
        return car;
    }
    // Drives the player from z = 0 to 30 along x at this speed, one frame per metre.
    void Pass(float x, float speed) {
        player->GetComponent<engine::Rigidbody>()->SetVelocity({0.f, 0.f, speed});
        for (int z = 0; z <= 30; ++z) {
            player->GetTransform().SetPosition({x, 0.f, float(z)});
            engine.Frame(kFrame);
        }
    }
    std::vector<std::string> Clips() {
        std::vector<std::string> names;
        for (engine::VoiceId v = 1; v < 100; ++v)
            if (auto clip = engine.GetAudio().Clip(v)) names.push_back(clip->Name());
        return names;
    }
    engine::Engine engine;
    engine::SceneObject* player;
    NearMiss* watcher;
};

TEST_F(NearMissTest, AClosePassAtSpeedSqualsAndHonksAndNothingElseDoes) {
    struct Case {
        const char* what;
        const char* tag;
        float trafficX, trafficWidth, playerX, speed;
        bool near;
    };
    // Side gaps: |dx| - (0.9 + half the traffic's width).
    for (const Case& c : {Case{"half a metre beside", "Car", 2.3f, 1.8f, 0.f, 20.f, true},
                          Case{"a truck, half a metre beside", "Truck", 2.7f, 2.5f, 0.f, 20.f, true},
                          Case{"on the other side", "Car", -2.3f, 1.8f, 0.f, 20.f, true},
                          Case{"a lane away", "Car", 3.5f, 1.8f, 0.f, 20.f, false},
                          Case{"touching", "Car", 1.7f, 1.8f, 0.f, 20.f, false},
                          Case{"too slow", "Car", 2.3f, 1.8f, 0.f, 8.f, false},
                          Case{"not traffic", "Road", 2.3f, 1.8f, 0.f, 20.f, false}}) {
        SCOPED_TRACE(c.what);
        engine::SceneObject* traffic = Traffic(c.tag, c.trafficX, c.trafficWidth);
        const int before = watcher->count;
        engine.GetAudio().StopAll();
        Pass(c.playerX, c.speed);
        EXPECT_EQ(watcher->count - before, c.near ? 1 : 0);
        if (c.near)
            EXPECT_THAT(Clips(), ::testing::UnorderedElementsAre("Sounds/tyre", "Sounds/horn"));
        else
            EXPECT_THAT(Clips(), ::testing::IsEmpty());
        engine.Destroy(traffic);
        engine.Frame(kFrame);
        // The watcher forgets cars that are gone.
        player->GetTransform().SetPosition({0.f, 0.f, 0.f});
        engine.Frame(kFrame);
    }
}

}  // namespace
