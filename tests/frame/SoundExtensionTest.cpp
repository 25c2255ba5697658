// Music, sounds and UI sounds by data table row, and the sound group settings written back to the settings
// store. The rows are read into the data table component from small texts; clips come from a stand-in loader.
#include "frame/SoundExtension.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "app/ApplicationTypes.h"
#include "frame/Constant.h"
#include "frame/DataTables/DRMusic.h"
#include "frame/DataTables/DRSound.h"
#include "frame/DataTables/DRUISound.h"
#include "frame/GameEntry.h"
#include "framework/DataTableComponent.h"
#include "framework/SettingComponent.h"
#include "framework/SoundComponent.h"
#include "framework/SoundTestSupport.h"

using framework::AssetLoadType;
using framework::SoundComponent;
using testing::ElementsAre;
using VeloraGame::Constant;
using VeloraGame::GameEntry;
using VeloraGame::SoundExtension;

namespace {

// Columns: note, Id, note, AssetName, then the row class's own.
constexpr const char* kMusic = "\t1\tmenus\tmenu_music\n\t2\tracing\trace_music\n";
// The leading tab leaves the first note column empty, so Id is 1. True, 0.6 and the 1 after it
// come back in the tests as loop, volume and spatial blend.
constexpr const char* kSounds = "\t1\tcrash\tcrash\t10\tTrue\t0.6\t1\t40\n";
// The id lies far from the sound row's id 1, so that looking up 1 among the UI sounds must fail.
// The last column, 0.7, is the volume.
constexpr const char* kUISounds = "\t10001\tclick\tui_click\t3\t0.7\n";

// Each test gets its own engine, with a root object carrying the components and a loader that
// records every request. Tests call SoundExtension, step time with Run, then read the result from
// the audio voices, the loader's requests and the stored setting changes. Members are destroyed in
// reverse order, so the engine outlives the loader and the list that its callbacks use.
class SoundExtensionTest : public testing::Test {
protected:
    SoundExtensionTest() : engine(Options()) {
        VeloraGame::RegisterApplicationTypes();
        engine::SceneObject* root = engine.CreateObject("Corvane");
        // The root stays inactive while components are added, so the group names and the load
        // function are already in place when it goes active.
        root->SetActive(false);
        root->AddComponent<GameEntry>();
        root->AddComponent<framework::SettingComponent>();
        root->AddComponent<framework::DataTableComponent>();
        sound = root->AddComponent<SoundComponent>();
        sound->soundGroups = {"Music", "Sound", "UISound"};
        sound->SetLoadFunction(loader.Function());
        root->SetActive(true);
        Run(1);  // GameEntry fills its properties
        framework::DataTableComponent* tables = GameEntry::DataTable();
        EXPECT_TRUE(tables->CreateDataTable<VeloraGame::DRMusic>()->ParseData(kMusic, "'Music'"));
        EXPECT_TRUE(tables->CreateDataTable<VeloraGame::DRSound>()->ParseData(kSounds, "'Sound'"));
        EXPECT_TRUE(tables->CreateDataTable<VeloraGame::DRUISound>()->ParseData(kUISounds, "'UISound'"));
        // The first four names are those built for Resources loads, the last is the asset bundle
        // path of the same menu music. Thirty seconds outlasts the time simulated in any test
        // here, so a voice that stops was stopped and did not run out.
        for (const char* name : {"Music/menu_music", "Music/race_music", "Sounds/crash", "UI/UISounds/ui_click",
                                 "Assets/GameMain/Music/menu_music.mp3"})
            loader.clips[name] = audiotest::WavSeconds(30);
        SoundExtension::StopMusic(sound);  // forget the music of an earlier test
        // Observing starts last, so nothing written during the setup gets into the list.
        engine.Prefs().SetObserver([this](const engine::Preferences::Change& c) { stored.push_back(Describe(c)); });
    }
    // The observer captures this fixture, so it is removed before the members it writes to are
    // destroyed.
    ~SoundExtensionTest() override { engine.Prefs().SetObserver(nullptr); }

    static engine::EngineOptions Options() {
        engine::EngineOptions options;
        options.assetsDir = VELORA_FIXTURES_DIR "/framework/assets";
        return options;
    }
    // A change that carries no value, such as a save, becomes its bare operation; others read like
    // "set key 0.25".
    static std::string Describe(const engine::Preferences::Change& c) {
        if (!c.value) return std::string(c.op);
        return std::visit([&](auto& v) { return fmt::format("{0} {1} {2}", c.op, c.key, v); }, *c.value);
    }
    // A quarter second is exact in binary, so four default frames make exactly one second, the
    // length of the music fades.
    void Run(int frames, double delta = 0.25) {
        for (int i = 0; i < frames; ++i) engine.Frame(delta);
    }
    // A voice that no longer exists gives -1, which keeps it apart from one that plays at volume
    // 0.
    float Level(int serialId) {
        engine::VoiceId v = sound->GetVoice(serialId);
        return engine.GetAudio().Exists(v) ? engine.GetAudio().Volume(v) : -1.f;
    }

    engine::Engine engine;
    soundtest::ClipLoader loader;
    SoundComponent* sound = nullptr;
    std::vector<std::string> stored;
};

TEST_F(SoundExtensionTest, MuteAndVolumeAreSetAndWrittenBackUnderTheGroupsKeys) {
    struct Case {
        const char* group;
        std::string_view mutedKey, volumeKey;
    };
    for (const Case& c : {Case{"Music", Constant::Setting::MusicMuted, Constant::Setting::MusicVolume},
                          Case{"Sound", Constant::Setting::SoundMuted, Constant::Setting::SoundVolume},
                          Case{"UISound", Constant::Setting::UISoundMuted, Constant::Setting::UISoundVolume}}) {
        SCOPED_TRACE(c.group);
        // Dropping the previous group's changes lets the list below be compared whole for each
        // case.
        stored.clear();
        SoundExtension::Mute(sound, c.group, true);
        EXPECT_TRUE(SoundExtension::IsMuted(sound, c.group));
        EXPECT_TRUE(sound->GetSoundGroup(c.group)->Mute());
        SoundExtension::SetVolume(sound, c.group, 0.25f);
        EXPECT_EQ(SoundExtension::GetVolume(sound, c.group), 0.25f);
        // The group limits 3 to 1, and the limited value is what must reach the settings.
        SoundExtension::SetVolume(sound, c.group, 3.f);  // stored as the group takes it
        SoundExtension::Mute(sound, c.group, false);
        EXPECT_FALSE(SoundExtension::IsMuted(sound, c.group));
        // Four calls give four pairs, each value being followed at once by its own save. Mute
        // states are stored as 1 and 0.
        EXPECT_THAT(stored, ElementsAre(fmt::format("set {0} 1", c.mutedKey), "save",
                                        fmt::format("set {0} 0.25", c.volumeKey), "save",
                                        fmt::format("set {0} 1", c.volumeKey), "save",
                                        fmt::format("set {0} 0", c.mutedKey), "save"));
        EXPECT_EQ(GameEntry::Setting()->GetFloat(std::string(c.volumeKey)), 1.f);
    }
}

TEST_F(SoundExtensionTest, EmptyOrUnknownGroupsAndNoComponentChangeNothing) {
    // The empty name and a name no group has must both be ignored by the setters. The getters then
    // answer false and 0, whereas a real untouched group has volume 1.
    for (const char* group : {"", "Nope"}) {
        SoundExtension::Mute(sound, group, true);
        SoundExtension::SetVolume(sound, group, 0.5f);
        EXPECT_FALSE(SoundExtension::IsMuted(sound, group));
        EXPECT_EQ(SoundExtension::GetVolume(sound, group), 0.f);
    }
    // Without a component the group name is valid, yet the settings must not be written either.
    SoundExtension::Mute(nullptr, "Music", true);
    SoundExtension::SetVolume(nullptr, "Music", 0.5f);
    EXPECT_THAT(stored, ElementsAre());
    for (auto* group : sound->GetAllSoundGroups()) {
        EXPECT_FALSE(group->Mute());
        EXPECT_EQ(group->Volume(), 1.f);
    }
    EXPECT_EQ(SoundExtension::PlayMusic(nullptr, 1), std::nullopt);
}

TEST_F(SoundExtensionTest, IdsNotInTheirTablesPlayNothing) {
    EXPECT_EQ(SoundExtension::PlayMusic(sound, 99), std::nullopt);
    EXPECT_EQ(SoundExtension::PlaySound(sound, 99), std::nullopt);
    EXPECT_EQ(SoundExtension::PlayUISound(sound, 1), std::nullopt);  // a sound id, not a UI sound's
    // The row is looked up before anything is loaded, so a missing id never reaches the loader.
    EXPECT_TRUE(loader.requests.empty());
    EXPECT_EQ(SoundExtension::MusicSerialId(), std::nullopt);

    // Without its table (no data table component at all, or not this row class) nothing plays either.
    GameEntry::DataTable()->DestroyDataTable<VeloraGame::DRSound>();
    // Capturing begins before the call, so that the warning it logs is seen. It names the row that
    // was asked for.
    engine::LogCapture log;
    EXPECT_EQ(SoundExtension::PlaySound(sound, 1), std::nullopt);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No sound data table is loaded; row 1 is not played"));
}

// Only one music is remembered at a time. PlayMusic first fades out the remembered one, then looks
// up the row and starts the new one from silence, so both sound together for a second.
TEST_F(SoundExtensionTest, MusicFadesInLoopsAndReplacesTheMusicBefore) {
    std::optional<int> menu = SoundExtension::PlayMusic(sound, 1);
    ASSERT_TRUE(menu);
    EXPECT_EQ(SoundExtension::MusicSerialId(), menu);
    ASSERT_EQ(loader.requests.size(), 1u);
    EXPECT_EQ(loader.requests[0].assetName, "Music/menu_music");
    EXPECT_EQ(loader.requests[0].type, AssetLoadType::Resources);
    EXPECT_EQ(loader.requests[0].priority, Constant::AssetPriority::MusicAsset);
    engine::VoiceId voice = sound->GetVoice(*menu);
    EXPECT_TRUE(engine.GetAudio().Loop(voice));
    EXPECT_EQ(engine.GetAudio().SpatialBlend(voice), 0.f);
    // The voice exists as soon as PlayMusic returns and starts silent; without a voice Level would
    // give -1 here.
    EXPECT_EQ(Level(*menu), 0.f);
    // Two frames are 0.5 s, half of the one-second fade, hence level 0.5.
    Run(2);
    EXPECT_FLOAT_EQ(Level(*menu), 0.5f);
    Run(2);
    EXPECT_FLOAT_EQ(Level(*menu), 1.f);

    // The next music takes over: the menu music fades out over the same second.
    std::optional<int> race = SoundExtension::PlayMusic(sound, 2);
    ASSERT_TRUE(race);
    EXPECT_NE(*race, *menu);
    EXPECT_EQ(SoundExtension::MusicSerialId(), race);
    EXPECT_EQ(loader.requests.back().assetName, "Music/race_music");
    // Halfway through the change both are at 0.5, one falling from 1 and the other rising from 0.
    Run(2);
    EXPECT_FLOAT_EQ(Level(*menu), 0.5f);
    EXPECT_FLOAT_EQ(Level(*race), 0.5f);
    Run(2);
    // At the end of its fade the old music is stopped, not merely left playing at volume 0.
    EXPECT_FALSE(sound->IsPlayingSound(*menu));
    EXPECT_FLOAT_EQ(Level(*race), 1.f);

    // An id with no row still stops the music that plays.
    EXPECT_EQ(SoundExtension::PlayMusic(sound, 99), std::nullopt);
    EXPECT_EQ(SoundExtension::MusicSerialId(), std::nullopt);
    // The race music still needs its full second to fade out, although its id is already
    // forgotten.
    Run(4);
    EXPECT_FALSE(sound->IsPlayingSound(*race));
}

// Forgetting and fading are separate: the serial id is cleared within the call, while the voice
// lives on until its fade has run for a second.
TEST_F(SoundExtensionTest, StopMusicFadesOutOverASecondAndForgetsIt) {
    std::optional<int> menu = SoundExtension::PlayMusic(sound, 1, AssetLoadType::AssetBundle);
    ASSERT_TRUE(menu);
    EXPECT_EQ(loader.requests[0].assetName, "Assets/GameMain/Music/menu_music.mp3");
    EXPECT_EQ(loader.requests[0].type, AssetLoadType::AssetBundle);
    // The fade-in has to finish first, so that the fade-out starts from full volume.
    Run(4);
    SoundExtension::StopMusic(sound);
    EXPECT_EQ(SoundExtension::MusicSerialId(), std::nullopt);
    EXPECT_FLOAT_EQ(Level(*menu), 1.f);
    Run(2);
    EXPECT_FLOAT_EQ(Level(*menu), 0.5f);
    SoundExtension::StopMusic(sound);  // nothing remembered: the fade goes on as it was
    // A fade begun anew from 0.5 would stand at 0.375 after this frame; the old one going on gives
    // 0.25.
    Run(1);
    EXPECT_FLOAT_EQ(Level(*menu), 0.25f);
    Run(1);
    EXPECT_FALSE(sound->IsPlayingSound(*menu));
}

TEST_F(SoundExtensionTest, SoundAndUISoundRowsGiveTheirParams) {
    engine::SceneObject* car = engine.CreateObject("Car");
    // A position away from the origin shows that the voice takes its place from the object passed
    // in.
    car->GetTransform().SetPosition({0, 0, 30});
    std::optional<int> crash = SoundExtension::PlaySound(sound, 1, AssetLoadType::Resources, car);
    ASSERT_TRUE(crash);
    auto& audio = engine.GetAudio();
    engine::VoiceId v = sound->GetVoice(*crash);
    EXPECT_EQ(loader.requests.back().assetName, "Sounds/crash");
    EXPECT_EQ(loader.requests.back().priority, Constant::AssetPriority::SoundAsset);
    EXPECT_TRUE(sound->GetSoundGroup("Sound")->PlayingCount() == 1);
    EXPECT_TRUE(audio.Loop(v));
    EXPECT_FLOAT_EQ(audio.Volume(v), 0.6f);
    // The row's spatial blend of 1 makes the sound fully positional, unlike music and UI sounds,
    // which play at 0.
    EXPECT_EQ(audio.SpatialBlend(v), 1.f);
    EXPECT_EQ(audio.Position(v), glm::vec3(0, 0, 30));

    // No object is passed and the row has no loop or blend column, so the click plays once and
    // without a position.
    std::optional<int> click = SoundExtension::PlayUISound(sound, 10001);
    ASSERT_TRUE(click);
    engine::VoiceId c = sound->GetVoice(*click);
    EXPECT_EQ(loader.requests.back().assetName, "UI/UISounds/ui_click");
    EXPECT_EQ(loader.requests.back().priority, Constant::AssetPriority::UISoundAsset);
    EXPECT_EQ(sound->GetSoundGroup("UISound")->PlayingCount(), 1);
    EXPECT_FALSE(audio.Loop(c));
    EXPECT_FLOAT_EQ(audio.Volume(c), 0.7f);
    EXPECT_EQ(audio.SpatialBlend(c), 0.f);
}

// The shipped launch scene gives the root its sound component and the game's three groups.
TEST(LaunchSoundTest, LaunchSceneHasTheThreeSoundGroups) {
    VeloraGame::RegisterApplicationTypes();
    engine::EngineOptions options;
    options.assetsDir = VELORA_SOURCE_DIR "/assets";
    options.resourceDirs = {VELORA_SOURCE_DIR "/config", VELORA_SOURCE_DIR "/assets"};
    engine::Engine engine(options);
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Launch"));
    // One frame has to pass before GameEntry hands out its components.
    engine.Frame(1.0 / 60);
    SoundComponent* sound = GameEntry::Sound();
    // The loop below dereferences the component, so the test must end here if the scene lacks it.
    ASSERT_NE(sound, nullptr);
    std::vector<std::string> names;
    for (auto* group : sound->GetAllSoundGroups()) {
        names.push_back(group->Name());
        EXPECT_EQ(group->AgentCount(), 8);
    }
    // ElementsAre also fixes the order, so the groups must be listed as the scene is expected to
    // declare them.
    EXPECT_THAT(names, ElementsAre("Music", "Sound", "UISound"));
}

}  // namespace
