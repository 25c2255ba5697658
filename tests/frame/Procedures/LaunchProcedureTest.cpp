// The launch: the built-in data component's records and dictionary, then the real launch scene of the source
// tree run frame by frame through ProcedureLaunch, ProcedureInitResources and ProcedurePreloadLaunchRes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "app/ApplicationTypes.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/DataTables/DRUIForm.h"
#include "frame/DataTables/DRUISound.h"
#include "frame/GameEntry.h"
#include "framework/DataTableComponent.h"
#include "framework/Language.h"
#include "framework/LocalizationComponent.h"
#include "framework/ResourceComponent.h"
#include "framework/SettingComponent.h"
#include "framework/SoundComponent.h"

using engine::LogLevel;
using framework::Language;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using VeloraGame::BuiltinDataComponent;
using VeloraGame::GameEntry;

namespace {

constexpr double kFrame = 1.0 / 60;

// Builds a text asset in memory, so a test can supply any content without a file. The path is
// copied into the name before it is moved from; in the other order the name would be lost. Error
// texts are later searched for this path.
std::shared_ptr<const engine::TextAsset> Text(std::string path, std::string text) {
    auto asset = std::make_shared<engine::TextAsset>();
    asset->name = path;
    asset->path = std::move(path);
    asset->text = std::move(text);
    return asset;
}

// The overrides live for the whole process: every test starts and ends without them.
class OverrideReset {
public:
    OverrideReset() { Reset(); }
    ~OverrideReset() { Reset(); }

private:
    // Null takes an override away. That is not the same as an override with an empty text, which
    // still counts as set and hides the asset.
    static void Reset() {
        BuiltinDataComponent::OverrideBuildInfoText(nullptr);
        BuiltinDataComponent::OverrideMiniGameInfoText(nullptr);
    }
};

// Picks the error lines out of a capture in the order they were logged. Warnings and lower levels
// are left out, so tests built on this do not notice them.
std::vector<std::string> Errors(const engine::LogCapture& log) {
    std::vector<std::string> errors;
    for (auto& line : log.Lines())
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    return errors;
}

// ---- the built-in data component on its own ------------------------------------------------------------------

class BuiltinDataComponentTest : public testing::Test {
protected:
    BuiltinDataComponentTest() : engine(engine::EngineOptions{VELORA_SOURCE_DIR "/assets", ""}) {
        VeloraGame::RegisterApplicationTypes();
        engine::SceneObject* root = engine.CreateObject("Corvane");
        // The root is inactive while its components are added, so they come alive together, with
        // their neighbours already in place, when it is switched on again.
        root->SetActive(false);
        root->AddComponent<GameEntry>();
        localization = root->AddComponent<framework::LocalizationComponent>();
        builtin = root->AddComponent<BuiltinDataComponent>();
        root->SetActive(true);
        engine.Frame(kFrame);  // GameEntry fills its properties
    }

    // Declared before the engine, so the overrides are cleared before it is built and once more
    // after it is gone.
    OverrideReset overrides;
    engine::Engine engine;
    framework::LocalizationComponent* localization = nullptr;
    BuiltinDataComponent* builtin = nullptr;
};

// All cases run on the same component, so each InitBuildInfo also has to replace whatever the case
// before it left behind.
TEST_F(BuiltinDataComponentTest, BuildInfoFromTheAssetOrTheOverride) {
    const auto good = Text("BuildInfo.json", R"({"DevCompany": "Shipped Co"})");
    struct Case {
        const char* what;
        std::shared_ptr<const engine::TextAsset> asset, override;
        const char* devCompany;                  // nullptr: the record stays unset
        std::vector<std::string> problem;        // why it is unset
        // A missing or empty text only leaves its reason in BuildInfoProblem; a text that is there
        // but cannot be read is logged as an error too.
        bool logsError;
    };
    // What decides is whether an override is set, not whether it is usable. With the good asset in
    // place, an empty cli.json still leaves the record unset instead of falling back to "Shipped
    // Co".
    const std::vector<Case> cases{
        {"the asset", good, nullptr, "Shipped Co", {}, false},
        {"no reference", nullptr, nullptr, nullptr, {"m_BuildInfoTextAsset", "not set"}, false},
        {"an empty text", Text("Empty.json", ""), nullptr, nullptr, {"Empty.json", "empty"}, false},
        {"a text that does not parse", Text("Bad.json", R"({"Age": "eight"})"), nullptr, nullptr,
         {"Bad.json", "\"Age\"", "integer"}, true},
        {"the override wins", good, Text("cli.json", R"({"DevCompany": "Override Co"})"), "Override Co", {}, false},
        {"the override wins with no reference", nullptr, Text("cli.json", R"({"DevCompany": "Override Co"})"),
         "Override Co", {}, false},
        {"an empty override wins", good, Text("cli.json", ""), nullptr, {"cli.json", "empty"}, false},
        {"a bad override wins", good, Text("cli.json", "[]"), nullptr, {"cli.json", "JSON object"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        builtin->m_BuildInfoTextAsset = c.asset;
        BuiltinDataComponent::OverrideBuildInfoText(c.override);
        // A new capture for each case, so the error count below belongs to this read alone.
        engine::LogCapture log;
        builtin->InitBuildInfo();
        if (c.devCompany) {
            ASSERT_NE(builtin->BuildInfo(), nullptr) << builtin->BuildInfoProblem();
            EXPECT_EQ(builtin->BuildInfo()->DevCompany, c.devCompany);
            // A successful read has to wipe the reason left by an earlier failed one.
            EXPECT_EQ(builtin->BuildInfoProblem(), "");
        } else {
            EXPECT_EQ(builtin->BuildInfo(), nullptr);
            EXPECT_EQ(builtin->MutableBuildInfo(), nullptr);
            for (auto& fragment : c.problem) EXPECT_THAT(builtin->BuildInfoProblem(), HasSubstr(fragment));
        }
        if (c.logsError) {
            ASSERT_EQ(Errors(log).size(), 1u);
            // The log line and the stored reason are the same text, so whoever reports the problem
            // later can quote the component.
            EXPECT_EQ(Errors(log)[0], builtin->BuildInfoProblem());
        } else {
            EXPECT_THAT(Errors(log), ElementsAre());
        }
        // The MiniGameInfo override is another one.
        EXPECT_EQ(builtin->MiniGameInfo(), nullptr);
    }

    // Cleared, the override gives way to the asset again; a record read before does not outlive a failed read.
    builtin->m_BuildInfoTextAsset = good;
    // The good asset stays assigned throughout this step: "Override Co" must win while the
    // override is set, and "Shipped Co" must return after it is cleared and the text is read
    // again. Clearing alone does not change the record; InitBuildInfo has to run.
    BuiltinDataComponent::OverrideBuildInfoText(Text("cli.json", R"({"DevCompany": "Override Co"})"));
    builtin->InitBuildInfo();
    EXPECT_EQ(builtin->BuildInfo()->DevCompany, "Override Co");
    BuiltinDataComponent::OverrideBuildInfoText(nullptr);
    builtin->InitBuildInfo();
    ASSERT_NE(builtin->BuildInfo(), nullptr);
    EXPECT_EQ(builtin->BuildInfo()->DevCompany, "Shipped Co");
    builtin->m_BuildInfoTextAsset = Text("Bad.json", "not json");
    builtin->InitBuildInfo();
    EXPECT_EQ(builtin->BuildInfo(), nullptr);
}

// Follows one record through its states: not read yet, no reference, read from the asset, read
// from the override, wrong type and empty. The reason changes with each failure, so "has not run"
// can be told apart from a reference that is not set.
TEST_F(BuiltinDataComponentTest, MiniGameInfoFromTheAssetOrItsOwnOverride) {
    EXPECT_EQ(builtin->MiniGameInfo(), nullptr);
    EXPECT_THAT(builtin->MiniGameInfoProblem(), HasSubstr("has not run"));

    builtin->InitMiniGameInfo();
    EXPECT_EQ(builtin->MiniGameInfo(), nullptr);
    EXPECT_THAT(builtin->MiniGameInfoProblem(), HasSubstr("m_MiniGameInfoTextAsset"));

    builtin->m_MiniGameInfoTextAsset = Text("MiniGameInfo.json", R"({"GameId": "shipped", "Areas": ["CN"]})");
    // A BuildInfo override is set on purpose: if the two were mixed up, the GameId below would not
    // come from the asset.
    BuiltinDataComponent::OverrideBuildInfoText(Text("cli.json", R"({"DevCompany": "Other"})"));
    builtin->InitMiniGameInfo();
    ASSERT_NE(builtin->MiniGameInfo(), nullptr);
    EXPECT_EQ(builtin->MiniGameInfo()->GameId, "shipped");
    EXPECT_THAT(builtin->MiniGameInfo()->Areas, ElementsAre("CN"));

    BuiltinDataComponent::OverrideMiniGameInfoText(Text("cli.json", R"({"GameId": "override"})"));
    builtin->InitMiniGameInfo();
    ASSERT_NE(builtin->MiniGameInfo(), nullptr);
    EXPECT_EQ(builtin->MiniGameInfo()->GameId, "override");

    // The capture starts after the good reads. The one error expected is for "Areas" given as a
    // string where the record wants a list.
    engine::LogCapture log;
    BuiltinDataComponent::OverrideMiniGameInfoText(Text("cli.json", R"({"Areas": "CN"})"));
    builtin->InitMiniGameInfo();
    EXPECT_EQ(builtin->MiniGameInfo(), nullptr);
    EXPECT_THAT(builtin->MiniGameInfoProblem(), HasSubstr("\"Areas\""));
    EXPECT_THAT(Errors(log), ElementsAre(HasSubstr("cli.json")));

    BuiltinDataComponent::OverrideMiniGameInfoText(Text("cli.json", ""));
    builtin->InitMiniGameInfo();
    EXPECT_EQ(builtin->MiniGameInfo(), nullptr);
    EXPECT_THAT(builtin->MiniGameInfoProblem(), HasSubstr("empty"));
}

TEST_F(BuiltinDataComponentTest, DefaultDictionaryGoesToTheLocalizationComponent) {
    // Both languages define Dialog.ConfirmButton with different values, so the value shows which
    // block was read. English.Only exists in one block and would reveal a merge of the two.
    constexpr const char* kDictionary = R"(<?xml version="1.0" encoding="UTF-8"?>
<Dictionaries>
  <Dictionary Language="English">
    <String Key="Dialog.ConfirmButton" Value="OK" />
    <String Key="English.Only" Value="yes" />
  </Dictionary>
  <Dictionary Language="Korean">
    <String Key="Dialog.ConfirmButton" Value="확인" />
  </Dictionary>
</Dictionaries>
)";
    // The language has to be set before the dictionary is read, because only the block of the
    // current language is taken. Korean holds one string, hence the count of 1 below.
    localization->SetLanguage(Language::Korean);
    builtin->m_DefaultDictionaryTextAsset = Text("Localization/BuiltinDictionary.xml", kDictionary);
    engine::LogCapture log;
    builtin->InitDefaultDictionary();
    EXPECT_EQ(localization->GetString("Dialog.ConfirmButton"), "확인");
    EXPECT_FALSE(localization->HasRawString("English.Only"));
    EXPECT_EQ(localization->DictionaryCount(), 1);
    EXPECT_TRUE(log.Lines().empty());

    // Nothing to read: skipped without a word, and what was read stays.
    for (auto asset : {std::shared_ptr<const engine::TextAsset>(), Text("Localization/Empty.xml", "")}) {
        // Covers both ways of having nothing to read, a null reference and an asset with no text.
        // Neither may clear the Korean string that is already loaded.
        builtin->m_DefaultDictionaryTextAsset = asset;
        builtin->InitDefaultDictionary();
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(localization->DictionaryCount(), 1);
    }

    builtin->m_DefaultDictionaryTextAsset = Text("Localization/Broken.xml", "<Dictionaries><Dictionary");
    builtin->InitDefaultDictionary();
    // The capture has been running since before the first read, so this is the only error of the
    // whole test. It names the file and the place in it where parsing stopped.
    EXPECT_THAT(Errors(log), ElementsAre(AllOf(HasSubstr("'Localization/Broken.xml'"), HasSubstr("line 1, column"))));
    // A file that does not parse must not cost the strings read earlier.
    EXPECT_EQ(localization->GetString("Dialog.ConfirmButton"), "확인");
}

// ---- the launch scene ----------------------------------------------------------------------------------------

// The source tree's launch scene, built-in resources from config/ then assets/, and an in-memory settings store.
class LaunchProcedureTest : public testing::Test {
protected:
    LaunchProcedureTest() {
        VeloraGame::RegisterApplicationTypes();
        // The sink keeps the names of the procedures entered, in order, which is how the tests see
        // the path of the launch. It holds a pointer to this fixture and must be removed before
        // the fixture goes.
        engine::Trace::SetSink([this](const nlohmann::ordered_json& line) {
            if (line["type"] == "procedure") procedures.push_back(line["name"].get<std::string>());
        });
    }
    ~LaunchProcedureTest() override {
        // The engine goes first, while the sink and the list it writes to still exist; after that
        // the sink can be taken out.
        launch.reset();
        engine::Trace::SetSink(nullptr);
    }

    // A new engine with the launch scene loaded. The first frame has not run, so the launch has read nothing yet:
    // settings stored now are the ones it finds.
    engine::Engine& NewLaunch(std::vector<std::filesystem::path> resourceDirs = {VELORA_SOURCE_DIR "/config",
                                                                               VELORA_SOURCE_DIR "/assets"}) {
        // The old engine is destroyed before the new one is built, since a plain assignment would
        // have both alive for a moment and the engine is reached through one global accessor. The
        // list is cleared afterwards, so nothing traced during the teardown counts for the new
        // launch.
        launch.reset();
        procedures.clear();
        launch = std::make_unique<engine::Engine>(engine::EngineOptions{VELORA_SOURCE_DIR "/assets", "", std::move(resourceDirs)});
        // EXPECT is used because an ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(launch->Scenes().LoadSceneNow("Launch"));
        corvane = launch->Find("Corvane");
        EXPECT_NE(corvane, nullptr);
        return *launch;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) launch->Frame(kFrame);
    }

    OverrideReset overrides;
    std::unique_ptr<engine::Engine> launch;
    engine::SceneObject* corvane = nullptr;
    std::vector<std::string> procedures;
};

TEST_F(LaunchProcedureTest, RunsThroughTheLaunchProceduresToTheFirstStartConsent) {
    engine::LogCapture log;
    engine::Engine& engine = NewLaunch();
    Run(1);
    EXPECT_THAT(procedures, ElementsAre("VeloraGame.ProcedureLaunch")) << "entered at the end of the first frame";
    // Thirty frames leave room to spare rather than matching an exact duration; the longer wait at
    // the end shows that the launch has come to rest by then.
    Run(30);
    EXPECT_THAT(procedures, ElementsAre("VeloraGame.ProcedureLaunch", "VeloraGame.ProcedureInitResources",
                                        "VeloraGame.ProcedurePreloadLaunchRes", "VeloraGame.ProcedurePrivacy"));
    EXPECT_EQ(engine.StartupFailure(), "");

    // The records of the shipped texts.
    ASSERT_NE(GameEntry::BuiltinData(), nullptr);
    // Each record is checked for null before it is read, so a failed launch ends the test instead
    // of crashing the run.
    ASSERT_NE(GameEntry::BuiltinData()->BuildInfo(), nullptr);
    EXPECT_EQ(GameEntry::BuiltinData()->BuildInfo()->HeartbeatCdTime, 20);
    ASSERT_NE(GameEntry::BuiltinData()->MiniGameInfo(), nullptr) << GameEntry::BuiltinData()->MiniGameInfoProblem();
    EXPECT_EQ(GameEntry::BuiltinData()->MiniGameInfo()->GameId, "velora-desktop");
    // The built-in dictionary of the current language.
    EXPECT_TRUE(GameEntry::Localization()->HasRawString("Dialog.ConfirmButton"));

    // What the start-up forms need: both tables with their rows, and the main font (the privacy form is up).
    framework::DataTableComponent* tables = GameEntry::DataTable();
    ASSERT_NE(tables->GetDataTable<VeloraGame::DRUIForm>(), nullptr);
    ASSERT_NE(tables->GetDataTable<VeloraGame::DRUISound>(), nullptr);
    EXPECT_GT(tables->GetDataTable<VeloraGame::DRUIForm>()->Count(), 0u);
    EXPECT_GT(tables->GetDataTable<VeloraGame::DRUISound>()->Count(), 0u);
    EXPECT_NE(engine.Find("Corvane/UI Form Instances/UI Group - Default/PrivacyForm(Clone)"), nullptr);

    // Without consent it waits there.
    Run(60);
    // Sixty more frames add no fifth procedure: the privacy procedure does not move on by itself.
    EXPECT_EQ(procedures.size(), 4u);
    EXPECT_THAT(Errors(log), ElementsAre());
}

// A stored text that is exactly a language name decides; otherwise the component's current
// language does. If the outcome is not English, Korean or one of the two Chinese forms, English is
// used and written to the setting. The variant follows the final language.
TEST_F(LaunchProcedureTest, LanguageFromTheSettingOrTheSystemAndTheResourceVariantFromIt) {
    struct Case {
        std::optional<std::string> stored;  // Setting.Language before the launch
        Language current;                   // the localization component's language before the launch
        Language expected;
        // None means that the key must still be missing after the launch, which is different from
        // an empty text stored under it.
        std::optional<std::string> storedAfter;
        const char* variant;
    };
    const std::string kEnglish = "English";
    // Some traces: "Klingon" with ChineseSimplified does not parse, so the current language stays
    // and the setting keeps its text. "Klingon" with German ends at an unsupported language, so
    // English replaces the stored text. "French" with Korean does parse, and so leads to English
    // and not to Korean.
    const std::vector<Case> cases{
        {std::nullopt, Language::English, Language::English, std::nullopt, "en-us"},
        {std::nullopt, Language::ChineseSimplified, Language::ChineseSimplified, std::nullopt, "zh-cn"},
        {std::nullopt, Language::ChineseTraditional, Language::ChineseTraditional, std::nullopt, "zh-tw"},
        {std::nullopt, Language::Korean, Language::Korean, std::nullopt, "ko-kr"},
        {std::nullopt, Language::French, Language::English, kEnglish, "en-us"},
        {std::nullopt, Language::Japanese, Language::English, kEnglish, "en-us"},
        {"Korean", Language::English, Language::Korean, "Korean", "ko-kr"},
        {"ChineseTraditional", Language::Korean, Language::ChineseTraditional, "ChineseTraditional", "zh-tw"},
        {"Klingon", Language::ChineseSimplified, Language::ChineseSimplified, "Klingon", "zh-cn"},
        {"korean", Language::ChineseTraditional, Language::ChineseTraditional, "korean", "zh-tw"},
        {"Klingon", Language::German, Language::English, kEnglish, "en-us"},
        {"French", Language::Korean, Language::English, kEnglish, "en-us"},
        // Odd texts: only a language's exact name parses.
        {"", Language::Korean, Language::Korean, "", "ko-kr"},
        {" Korean", Language::English, Language::English, " Korean", "en-us"},
        {"8", Language::ChineseTraditional, Language::ChineseTraditional, "8", "zh-tw"},
        {"Unspecified", Language::Korean, Language::English, kEnglish, "en-us"},
        {std::nullopt, Language::Unspecified, Language::English, kEnglish, "en-us"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)") + " / " + std::string(framework::LanguageName(c.current)));
        engine::Engine& engine = NewLaunch();
        // The setting and the current language go in between loading the scene and the first
        // frame; once the launch has run they would come too late.
        if (c.stored) engine.Prefs().SetString("Setting.Language", *c.stored);
        corvane->GetComponent<framework::LocalizationComponent>()->SetLanguage(c.current);
        Run(3);

        // Names are compared instead of enum values, so a failure prints the languages in words.
        EXPECT_EQ(framework::LanguageName(GameEntry::Localization()->Language()), framework::LanguageName(c.expected));
        EXPECT_EQ(GameEntry::Resource()->CurrentVariant(), c.variant);
        if (c.storedAfter) {
            EXPECT_EQ(engine.Prefs().GetString("Setting.Language"), *c.storedAfter);
        } else {
            // A supported language taken from the component is used without being stored, so the
            // next launch is free to follow the component again.
            EXPECT_FALSE(engine.Prefs().HasKey("Setting.Language"));
        }
    }
}

// Each of the three groups has a stored mute flag and a stored volume. Whatever is missing gets a
// default, and the values in use are then all present in the settings.
TEST_F(LaunchProcedureTest, SoundGroupsFromTheSettingsWithDefaultsWrittenBack) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, float>> storedFloats;
        std::vector<std::pair<std::string, int>> storedInts;
        bool musicMuted, soundMuted, uiSoundMuted;
        float music, sound, uiSound;
    };
    // The defaults are unmuted, volume 0.3 for Music and 1 for the other two. In "stored values" a
    // music volume of 0 is a real setting and must not turn into 0.3, while UISound has no volume
    // stored and gets 1. In "all muted" Music keeps 0.3: muting leaves the volume alone.
    const std::vector<Case> cases{
        {"nothing stored", {}, {}, false, false, false, 0.3f, 1.f, 1.f},
        {"stored values", {{"Setting.SoundVolume", 0.5f}, {"Setting.MusicVolume", 0.f}},
         {{"Setting.MusicMuted", 1}, {"Setting.UISoundMuted", 0}}, true, false, false, 0.f, 0.5f, 1.f},
        {"all muted", {{"Setting.UISoundVolume", 0.25f}},
         {{"Setting.MusicMuted", 1}, {"Setting.SoundMuted", 1}, {"Setting.UISoundMuted", 1}}, true, true, true, 0.3f, 1.f,
         0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine& engine = NewLaunch();
        // Written straight to the preferences, below the setting component, so the launch finds
        // them as if an earlier run had stored them.
        for (auto& [key, value] : c.storedFloats) engine.Prefs().SetFloat(key, value);
        for (auto& [key, value] : c.storedInts) engine.Prefs().SetInt(key, value);
        Run(3);

        framework::SoundComponent* sound = GameEntry::Sound();
        ASSERT_NE(sound, nullptr);
        struct Expect {
            const char* group;
            bool muted;
            float volume;
        };
        // Pairs each group name with the case's values, so that the same checks and the same key
        // pattern, such as "Setting.MusicMuted", serve all three.
        for (const Expect& e : {Expect{"Music", c.musicMuted, c.music}, Expect{"Sound", c.soundMuted, c.sound},
                                Expect{"UISound", c.uiSoundMuted, c.uiSound}}) {
            SCOPED_TRACE(e.group);
            ASSERT_NE(sound->GetSoundGroup(e.group), nullptr);
            EXPECT_EQ(sound->GetSoundGroup(e.group)->Mute(), e.muted);
            EXPECT_FLOAT_EQ(sound->GetSoundGroup(e.group)->Volume(), e.volume);
            // Written back as the launch applied them.
            const std::string group = e.group;
            // Flags are kept as integers, as in the stored cases above where 1 means muted.
            EXPECT_EQ(engine.Prefs().KindOf("Setting." + group + "Muted"), engine::Preferences::Kind::Int);
            // The fallback is the opposite of the expected value, so a key that was never written
            // fails here instead of passing by luck.
            EXPECT_EQ(GameEntry::Setting()->GetBool("Setting." + group + "Muted", !e.muted), e.muted);
            EXPECT_EQ(engine.Prefs().KindOf("Setting." + group + "Volume"), engine::Preferences::Kind::Float);
            // The fallback of -1 matches none of the expected volumes, so a missing key shows up
            // here as well.
            EXPECT_FLOAT_EQ(engine.Prefs().GetFloat("Setting." + group + "Volume", -1.f), e.volume);
        }
    }
}

// Without a BuildInfo the launch goes no further: one clear error, the start-up failure for the runner, and
// nothing that reads the record runs.
TEST_F(LaunchProcedureTest, AnUnsetBuildInfoStopsTheStartUp) {
    struct Case {
        const char* what;
        std::string text;
        // Fragments that the final error has to contain: the name of the text and, where one is at
        // fault, the member and the type it should have had.
        std::vector<std::string> reason;
    };
    const std::vector<Case> cases{
        {"an empty text", "", {"text asset cli.json is empty"}},
        {"a member of the wrong type", R"({"IsBaseGame": "yes"})", {"cli.json", "\"IsBaseGame\"", "a boolean"}},
        {"not JSON", "BuildInfo", {"cli.json", "not valid JSON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The override is set before the launch is created, because the launch procedure reads the
        // record during its first frames. OverrideReset removes it after the test.
        BuiltinDataComponent::OverrideBuildInfoText(Text("cli.json", c.text));
        engine::LogCapture log;
        engine::Engine& engine = NewLaunch();
        // As many frames as the successful launch gets to reach the privacy procedure, so a list
        // with only ProcedureLaunch means that it stopped and not that time ran out.
        Run(30);

        EXPECT_THAT(procedures, ElementsAre("VeloraGame.ProcedureLaunch"));
        const std::vector<std::string> errors = Errors(log);
        ASSERT_FALSE(errors.empty());
        // The last error is taken because a text that does not parse is logged once by the read
        // itself before the launch reports that it stops. An empty text logs nothing on its own,
        // so there the stop message comes alone.
        EXPECT_THAT(errors.back(), HasSubstr("Start-up stopped: BuildInfo is not available ("));
        for (auto& fragment : c.reason) EXPECT_THAT(errors.back(), HasSubstr(fragment));
        EXPECT_NE(engine.StartupFailure(), "");
        // The engine keeps the reason as well, so the program running it can report the failure
        // without reading the log.
        EXPECT_THAT(engine.StartupFailure(), HasSubstr("BuildInfo"));
        // The launch stopped before the rest of its work.
        EXPECT_EQ(GameEntry::BuiltinData()->MiniGameInfo(), nullptr);
        EXPECT_EQ(GameEntry::Resource()->CurrentVariant(), "");
        // No key at all may exist: a launch that got as far as the sound groups would have written
        // their default flags and volumes even with nothing stored.
        EXPECT_THAT(engine.Prefs().Keys(), ElementsAre());
        EXPECT_EQ(GameEntry::Localization()->DictionaryCount(), 0);
    }
}

}  // namespace
