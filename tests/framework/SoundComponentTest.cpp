// Sound groups and their sounds: what each voice hears (group volume, volume in the group, mute, fades on a
// manual clock), agents and priorities, loading, binding to objects, and the real resource loader.
#include "framework/SoundComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "framework/FrameworkTypes.h"

using engine::LogCapture;
using engine::LogLevel;
using framework::AssetLoadType;
using framework::PlaySoundParams;
using framework::SoundComponent;
using testing::ElementsAre;

namespace {

constexpr auto kRes = AssetLoadType::Resources;

// Runs a sound component with three groups of three agents each. Clips come from a test loader
// held in memory, and time moves only through Run, so levels and fades can be checked at exact
// moments.
class SoundComponentTest : public testing::Test {
protected:
    SoundComponentTest() : engine(Options()) {
        framework::RegisterFrameworkTypes();
        // "Sounds/bad" is found by the loader but its four bytes are no audio format, so it fails
        // at decoding and not at loading. The long clip outlasts the time the tests run it for,
        // and the half-second one ends within three default frames.
        loader.clips = {{"Sounds/long", audiotest::WavSeconds(10)},
                        {"Sounds/half", audiotest::WavSeconds(0.5)},
                        {"Sounds/bad", {'n', 'o', 'p', 'e'}}};
        // Fields are set before the component awakes, as a scene sets them.
        holder = engine.CreateObject("Sound");
        // The object is inactive while the fields are filled in; the groups are made from
        // soundGroups and agentCount when the component awakes, so later changes would come too
        // late for them.
        holder->SetActive(false);
        sound = holder->AddComponent<SoundComponent>();
        sound->soundGroups = {"Music", "Sound", "UISound"};
        sound->agentCount = 3;
        sound->SetLoadFunction(loader.Function());
        holder->SetActive(true);
        Run(1);
    }
    static engine::EngineOptions Options() {
        engine::EngineOptions options;
        options.assetsDir = VELORA_FIXTURES_DIR "/framework/assets";
        return options;
    }
    // A default frame is a quarter of a second, so four frames make one second. 0.25 is exact in
    // binary, which keeps rounding out of the fade checks.
    void Run(int frames, double delta = 0.25) {
        for (int i = 0; i < frames; ++i) engine.Frame(delta);
    }
    // The fixed 30 is the priority of the load request. The priority that decides about agents is
    // a different one and travels in params.
    int Play(const std::string& group, PlaySoundParams params = {}, const std::string& asset = "Sounds/long",
             engine::SceneObject* binding = nullptr) {
        return sound->PlaySound(asset, group, kRes, 30, params, binding);
    }
    // The level the sound's voice plays at, before distance; -1 when it has no voice.
    float Level(int serialId) {
        // GetVoice gives 0 for a sound without a voice, so the voice has to be looked up before
        // its volume is read. No real level is negative, which keeps -1 distinct from a silent
        // sound at 0.
        engine::VoiceId v = sound->GetVoice(serialId);
        return engine.GetAudio().Exists(v) ? engine.GetAudio().Volume(v) : -1.f;
    }
    static PlaySoundParams Volume(float v) {
        PlaySoundParams p;
        p.VolumeInSoundGroup = v;
        return p;
    }

    engine::Engine engine;
    soundtest::ClipLoader loader;
    engine::SceneObject* holder = nullptr;
    SoundComponent* sound = nullptr;
};

TEST_F(SoundComponentTest, GroupsComeFromTheSceneFieldsAndMoreCanBeAdded) {
    std::vector<std::string> names;
    for (auto* g : sound->GetAllSoundGroups()) {
        names.push_back(g->Name());
        EXPECT_EQ(g->AgentCount(), 3);
        EXPECT_FALSE(g->Mute());
        EXPECT_EQ(g->Volume(), 1.f);
    }
    EXPECT_THAT(names, ElementsAre("Music", "Sound", "UISound"));
    LogCapture log;
    // A duplicate name and an empty name are both refused with false, and the existing group stays
    // as it is.
    EXPECT_FALSE(sound->AddSoundGroup("Sound"));
    EXPECT_FALSE(sound->AddSoundGroup(""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sound group 'Sound' exists already"));
    EXPECT_TRUE(sound->AddSoundGroup("Engine", 2));
    // Without a number of its own the new group takes the component's agentCount, 3, while
    // "Engine" keeps the 2 it asked for.
    EXPECT_TRUE(sound->AddSoundGroup("Crowd"));
    EXPECT_EQ(sound->GetSoundGroup("Engine")->AgentCount(), 2);
    EXPECT_EQ(sound->GetSoundGroup("Crowd")->AgentCount(), 3);
    EXPECT_TRUE(sound->HasSoundGroup("Crowd"));
    EXPECT_EQ(sound->GetSoundGroup("Nope"), nullptr);
    // Three from the fields plus "Engine" and "Crowd"; the two refused names are not counted.
    EXPECT_EQ(sound->SoundGroupCount(), 5);
}

TEST_F(SoundComponentTest, VoicesHearGroupVolumeTimesVolumeInGroupAndNothingWhenMuted) {
    // Full volume but muted, so its level of 0 can come only from the mute.
    PlaySoundParams self = Volume(1.f);
    self.MuteInSoundGroup = true;
    // These three fill the agents of "Sound", so nothing more can be played there without pushing
    // one out.
    int quiet = Play("Sound", Volume(0.5f)), loud = Play("Sound", Volume(1.f)), muted = Play("Sound", self);
    int music = Play("Music", Volume(0.8f));
    auto levels = [&] { return std::vector<float>{Level(quiet), Level(loud), Level(muted), Level(music)}; };
    EXPECT_THAT(levels(), ElementsAre(0.5f, 1.f, 0.f, 0.8f));
    // Sounds already playing follow at once: 0.5 x 0.5 = 0.25 and 1 x 0.5 = 0.5, while the sound
    // in "Music" keeps its 0.8.
    sound->GetSoundGroup("Sound")->SetVolume(0.5f);
    EXPECT_THAT(levels(), ElementsAre(0.25f, 0.5f, 0.f, 0.8f));
    sound->GetSoundGroup("Sound")->SetMute(true);
    EXPECT_THAT(levels(), ElementsAre(0.f, 0.f, 0.f, 0.8f));
    sound->GetSoundGroup("Sound")->SetMute(false);
    // The group volume is held to at most 1: with 7 the levels return to 0.5 and 1, not to 3.5 and
    // 7. This check also shows that the sound muted for itself stays silent when the group's mute
    // is lifted.
    sound->GetSoundGroup("Sound")->SetVolume(7.f);
    EXPECT_THAT(levels(), ElementsAre(0.5f, 1.f, 0.f, 0.8f));
    // Sounds started while the group is muted start silent.
    sound->GetSoundGroup("Music")->SetMute(true);
    EXPECT_EQ(Level(Play("Music")), 0.f);
}

TEST_F(SoundComponentTest, FadesRunOnRealTimeFromTheCurrentLevel) {
    engine.GetTime().SetTimeScale(0);  // a paused game still fades its music
    sound->GetSoundGroup("Music")->SetVolume(0.8f);
    PlaySoundParams fadeIn;
    // One second from 0 to the group's 0.8: two frames are half of it and give 0.4, four reach
    // 0.8, and further frames do not go past it.
    fadeIn.FadeInSeconds = 1.f;
    int id = Play("Music", fadeIn);
    EXPECT_FLOAT_EQ(Level(id), 0.f);
    Run(2);
    EXPECT_FLOAT_EQ(Level(id), 0.4f);
    Run(2);
    EXPECT_FLOAT_EQ(Level(id), 0.8f);
    Run(2);
    EXPECT_FLOAT_EQ(Level(id), 0.8f);

    // Out over 2 s: full, half, gone.
    EXPECT_TRUE(sound->StopSound(id, 2.f));
    EXPECT_FLOAT_EQ(Level(id), 0.8f);
    Run(4);
    EXPECT_FLOAT_EQ(Level(id), 0.4f);
    // Taken while the sound still plays, because afterwards its id no longer leads to the voice
    // whose end is checked.
    engine::VoiceId voice = sound->GetVoice(id);
    Run(4);
    EXPECT_FALSE(sound->IsPlayingSound(id));
    EXPECT_FALSE(engine.GetAudio().Exists(voice));

    // Stopped half-way in, it fades out from half; a pause holds the fade where it is.
    int next = Play("Music", fadeIn);
    Run(2);
    sound->PauseSound(next);
    // Two seconds would be more than enough to finish the fade; the level is still 0.4 because the
    // pause holds the fade as well as the sound.
    Run(8);
    sound->ResumeSound(next);
    EXPECT_FLOAT_EQ(Level(next), 0.4f);
    // The fade starts from the current 0.4 and not from the full 0.8, so half of the second leaves
    // 0.2. Starting from the full level would make the sound jump up before it fades.
    sound->StopSound(next, 1.f);
    Run(2);
    EXPECT_FLOAT_EQ(Level(next), 0.2f);
    // With no fade time the voice is gone within the call, which Level shows as -1. It also cuts
    // short the fade-out that is still running.
    EXPECT_TRUE(sound->StopSound(next));  // at once
    EXPECT_EQ(Level(next), -1.f);
}

TEST_F(SoundComponentTest, BusyGroupsGiveAnAgentToAMoreImportantSoundOnly) {
    auto withPriority = [](int p) {
        PlaySoundParams params;
        params.Priority = p;
        return params;
    };
    int p20 = Play("Sound", withPriority(20)), p10 = Play("Sound", withPriority(10)), p30 = Play("Sound", withPriority(30));
    LogCapture log;
    // All three agents are busy and the least important sound has priority 10. A newcomer needs
    // more than that, so 5 is refused, and 10 as well: on equal priority the sound that already
    // plays stays.
    int p5 = Play("Sound", withPriority(5)), p10again = Play("Sound", withPriority(10));
    EXPECT_EQ(sound->GetVoice(p5), 0u);
    EXPECT_EQ(sound->GetVoice(p10again), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "every agent of sound group 'Sound' plays a sound of priority 10 or more"));
    // 40 takes the agent of the sound with priority 10, the lowest of the three. The number of
    // voices stays 3, since the old one ends as the new one starts.
    int p40 = Play("Sound", withPriority(40));
    EXPECT_NE(sound->GetVoice(p40), 0u);
    EXPECT_FALSE(sound->IsPlayingSound(p10));
    EXPECT_EQ(engine.GetAudio().VoiceCount(), 3u);
    // A sound fading out to a stop gives way to anything.
    sound->StopSound(p30, 5.f);
    int p0 = Play("Sound", withPriority(0));
    EXPECT_FALSE(sound->IsPlayingSound(p30));
    EXPECT_TRUE(sound->IsPlayingSound(p0));
    EXPECT_TRUE(sound->IsPlayingSound(p20));
    EXPECT_EQ(sound->GetSoundGroup("Sound")->PlayingCount(), 3);
    EXPECT_EQ(sound->GetSoundGroup("Music")->PlayingCount(), 0);
}

TEST_F(SoundComponentTest, EndedSoundsFreeTheirAgents) {
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(Play("Sound", {}, "Sounds/half"));
    PlaySoundParams loop;
    loop.Loop = true;
    int looping = Play("Music", loop, "Sounds/half");
    // Three frames are 0.75 s, past the end of the half-second clips. The looping sound starts
    // over and keeps its agent.
    Run(3);
    for (int id : ids) EXPECT_FALSE(sound->IsPlayingSound(id));
    EXPECT_EQ(sound->GetSoundGroup("Sound")->PlayingCount(), 0);
    EXPECT_TRUE(sound->IsPlayingSound(looping));
}

TEST_F(SoundComponentTest, SoundsStartWhenTheirClipHasLoaded) {
    // The loader now holds its requests until Answer is called, so the time between PlaySound and
    // the clip's arrival can be looked at.
    loader.deferred = true;
    int userData = 0;
    PlaySoundParams params;
    // These settings are given before a voice exists; they have to be kept with the request and
    // applied when the clip arrives.
    params.Time = 3.f;
    params.Loop = true;
    params.PanStereo = -0.5f;
    // Called directly and not through Play, to give another load type and a user data pointer,
    // both of which must reach the load function unchanged.
    int id = sound->PlaySound("Sounds/long", "Sound", AssetLoadType::AssetBundle, 30, params, nullptr, &userData);
    int dropped = Play("Sound");
    int ui = Play("UISound");
    ASSERT_EQ(loader.requests.size(), 3u);
    EXPECT_EQ(loader.requests[0].assetName, "Sounds/long");
    EXPECT_EQ(loader.requests[0].type, AssetLoadType::AssetBundle);
    EXPECT_EQ(loader.requests[0].priority, 30);
    EXPECT_EQ(loader.requests[0].userData, &userData);
    EXPECT_TRUE(sound->IsLoadingSound(id));
    EXPECT_FALSE(sound->IsPlayingSound(id));
    EXPECT_THAT(sound->GetAllLoadingSoundSerialIds(), ElementsAre(id, dropped, ui));
    // Stopping works on a sound that is still loading. The request is answered all the same, but
    // no voice starts for it: three requests end in two voices.
    EXPECT_TRUE(sound->StopSound(dropped));
    loader.Answer();
    EXPECT_FALSE(sound->IsLoadingSound(id));
    engine::VoiceId v = sound->GetVoice(id);
    auto& audio = engine.GetAudio();
    EXPECT_DOUBLE_EQ(audio.Time(v), 3.0);
    EXPECT_TRUE(audio.Loop(v));
    EXPECT_EQ(audio.Pan(v), -0.5f);
    EXPECT_EQ(audio.VoiceCount(), 2u);  // the first and the UI sound

    Play("Sound");
    // Drops only the sound still waiting for its clip; the two that play go on until
    // StopAllLoadedSounds ends them.
    sound->StopAllLoadingSounds();
    loader.Answer();
    EXPECT_EQ(audio.VoiceCount(), 2u);
    sound->StopAllLoadedSounds();
    EXPECT_EQ(audio.VoiceCount(), 0u);
}

TEST_F(SoundComponentTest, SoundsThatCannotPlayAreReportedAndIgnored) {
    struct Case {
        const char* asset;
        const char* group;
        const char* warning;
    };
    // Four reasons, from the first that can be noticed to the last: no such group, no asset name,
    // a clip that does not load, and bytes that do not decode. The load error and the decoder's
    // text are passed on inside the warning.
    for (const Case& c : {Case{"Sounds/long", "Nope", "Sound 'Sounds/long' is not played: there is no sound group 'Nope'"},
                          Case{"", "Sound", "is not played: no asset name"},
                          Case{"Sounds/missing", "Sound", "Sound 'Sounds/missing' is not played: it did not load (NotExist: no such clip)"},
                          Case{"Sounds/bad", "Sound", "Sound 'Sounds/bad' is not played: Audio clip 'Sounds/bad': not a WAV, MP3 or Ogg file (test:Sounds/bad)"}}) {
        LogCapture log;
        int id = sound->PlaySound(c.asset, c.group, kRes, 0);
        // Even a sound that is refused gets an id above 0, so callers cannot tell success from the
        // return value; IsPlayingSound and the warning do.
        EXPECT_GT(id, 0);
        EXPECT_FALSE(sound->IsPlayingSound(id));
        EXPECT_FALSE(sound->IsLoadingSound(id));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << c.asset;
    }
    EXPECT_EQ(engine.GetAudio().VoiceCount(), 0u);
    // Ids of no sound change nothing.
    int playing = Play("Sound");
    // None of these belongs to a sound. A stop reports false, while pause and resume are silently
    // ignored, and the sound that does play is not touched.
    for (int bad : {0, -3, 999}) {
        EXPECT_FALSE(sound->StopSound(bad, 1.f));
        sound->PauseSound(bad);
        sound->ResumeSound(bad);
        EXPECT_EQ(sound->GetVoice(bad), 0u);
    }
    EXPECT_TRUE(engine.GetAudio().IsPlaying(sound->GetVoice(playing)));
}

TEST_F(SoundComponentTest, BoundSoundsFollowTheirObjectAndEndWithIt) {
    engine::SceneObject* car = engine.CreateObject("Car");
    car->GetTransform().SetPosition({1, 2, 3});
    PlaySoundParams placed;
    // Fully spatial, so distance counts in full for the gain, which reaches its limit at 50.
    placed.SpatialBlend = 1.f;
    placed.MaxDistance = 50.f;
    int id = Play("Sound", placed, "Sounds/long", car);
    auto& audio = engine.GetAudio();
    // The voice has the object's position as soon as it starts, without a frame in between; later
    // moves reach it with the next frame.
    engine::VoiceId v = sound->GetVoice(id);
    EXPECT_EQ(audio.Position(v), glm::vec3(1, 2, 3));
    EXPECT_EQ(audio.SpatialBlend(v), 1.f);
    EXPECT_EQ(audio.MaxDistance(v), 50.f);
    car->GetTransform().SetPosition({0, 0, 25});
    Run(1);
    EXPECT_EQ(audio.Position(v), glm::vec3(0, 0, 25));
    // At 25 of 50 units half the gain is left, 1 - 25 / 50 = 0.5. This is the Gain, with distance
    // counted, unlike the Volume that Level reads.
    EXPECT_FLOAT_EQ(audio.Gain(v), 0.5f);
    engine.Destroy(car);
    Run(2);
    EXPECT_FALSE(sound->IsPlayingSound(id));
    EXPECT_FALSE(audio.Exists(v));

    // An object destroyed while its sound loads: the sound never starts.
    loader.deferred = true;
    engine::SceneObject* wreck = engine.CreateObject("Wreck");
    int late = Play("Sound", {}, "Sounds/long", wreck);
    engine.Destroy(wreck);
    // The object is destroyed before the loader answers, so the component must notice it when the
    // clip arrives and not when the sound is asked for.
    Run(1);
    LogCapture log;
    loader.Answer();
    EXPECT_FALSE(sound->IsPlayingSound(late));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the object it was bound to is gone"));
}

TEST_F(SoundComponentTest, DestroyingTheComponentStopsItsSounds) {
    Play("Music");
    int last = Play("Sound");
    engine.Destroy(holder);
    Run(1);
    EXPECT_EQ(engine.GetAudio().VoiceCount(), 0u);
    // The next component (after a restart) hands out ids no earlier one has.
    auto* next = engine.CreateObject("Next")->AddComponent<SoundComponent>();
    next->SetLoadFunction(loader.Function());
    next->AddSoundGroup("Sound");
    int first = next->PlaySound("Sounds/long", "Sound", kRes, 0);
    // Ids go on counting across components. If they began again, an id kept from before could stop
    // a sound of the new component; here the old one is simply unknown.
    EXPECT_GT(first, last);
    EXPECT_FALSE(next->StopSound(last));
    EXPECT_TRUE(next->IsPlayingSound(first));
}

// The shipped sounds through the real resource loader: "Music/menu_music" finds the WAV before the MP3.
TEST(SoundComponentLoaderTest, ClipsComeFromTheResourceLoader) {
    engine::EngineOptions options;
    options.assetsDir = VELORA_SOURCE_DIR "/assets";
    options.resourceDirs = {VELORA_SOURCE_DIR "/config", VELORA_SOURCE_DIR "/assets"};
    engine::Engine engine(options);
    framework::RegisterFrameworkTypes();
    engine::SceneObject* root = engine.CreateObject("Root");
    // The resource component is added while the root is active, before the sound component, which
    // then gets its group name while the root is off. No load function is set, so the clips come
    // through the resource loader.
    root->AddComponent<framework::ResourceComponent>();
    root->SetActive(false);
    auto* sound = root->AddComponent<SoundComponent>();
    sound->soundGroups = {"Music"};
    root->SetActive(true);
    int id = sound->PlaySound("Music/menu_music", "Music", kRes, 20);
    // The real loader does not answer within the call: the sound is loading until a frame has run.
    EXPECT_TRUE(sound->IsLoadingSound(id));
    engine.Frame(0.1);
    auto clip = engine.GetAudio().Clip(sound->GetVoice(id));
    // Stops the test here if there is no clip, since the lines below read through the pointer.
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Format(), engine::AudioFormat::Wav);
    EXPECT_NEAR(clip->Length(), 4.8, 1e-3);
}

}  // namespace
