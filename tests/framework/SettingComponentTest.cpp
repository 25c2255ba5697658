/*
 * Checks the settings component against the engine's preferences store beneath it: what one writes
 * under a key, the other must read under the same key. Each test builds its own SettingsWorld, an
 * engine with one settings component, so no stored value passes from one test to the next. Bools
 * are stored as ints and objects as JSON text, and text that does not parse or does not fit the
 * requested type gives the caller's default. The last test gives the world a directory, closes it
 * after a save and opens a second one there to show that the values were kept.
 */
#include "framework/SettingComponent.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "framework/FrameworkTypes.h"

using engine::Preferences;
using framework::SettingComponent;
using nlohmann::json;

namespace {

const char* kAssets = VELORA_FIXTURES_DIR "/framework/assets";

// A headless engine over the fixture assets; no data directory means an in-memory preferences store.
engine::EngineOptions Options(std::filesystem::path dataDir = {}) {
    engine::EngineOptions options;
    options.assetsDir = kAssets;
    options.dataDir = std::move(dataDir);
    return options;
}

// An engine over an in-memory preferences store (or a file under dataDir) with one settings component.
struct SettingsWorld {
    // The engine is built first, in the initializer list; the framework types must then be
    // registered before the settings component is added. The component pointer is only borrowed:
    // nothing here deletes it.
    explicit SettingsWorld(std::filesystem::path dataDir = {}) : engine(Options(std::move(dataDir))) {
        framework::RegisterFrameworkTypes();
        setting = engine.CreateObject("Settings")->AddComponent<SettingComponent>();
    }
    Preferences& Prefs() { return engine.Prefs(); }
    engine::Engine engine;
    SettingComponent* setting = nullptr;
};

// Each value kind: what is written, what reads back through the settings store, and how the preferences
// store holds it under the same key.
TEST(SettingComponentTest, ValuesRoundTripThroughThePreferencesStore) {
    using Read = std::function<json(SettingComponent&)>;
    // One row of the table: an optional write, a read through the settings component, and the
    // entry that should then be found in the preferences store. Reads return json so that bools,
    // numbers, text and objects fit the same fields.
    struct Case {
        const char* what;
        std::function<void(SettingComponent&, Preferences&)> write;  // may be empty: the key stays absent
        Read read;
        json expected;
        std::optional<Preferences::Kind> storedKind;  // empty: no entry
        std::function<json(Preferences&)> raw;        // the entry as the preferences store reads it
        json rawExpected;
    };
    // Declared before the lambdas and the table because they capture it by reference; it has to
    // live as long as they are called.
    const std::string key = "Setting.Value";
    // The fallbacks -99 and "<absent>" are values no case stores, so getting one back proves that
    // the key is missing and not that it holds a zero or an empty text.
    auto rawInt = [&](Preferences& p) { return json(p.GetInt(key, -99)); };
    auto rawFloat = [&](Preferences& p) { return json(p.GetFloat(key, -99.f)); };
    auto rawString = [&](Preferences& p) { return json(p.GetString(key, "<absent>")); };
    // Defaults are chosen to differ from the stored value where that matters: false is read back
    // with the default true, so a lost entry would show as true. The float 0.25 is exact in
    // binary, so it still equals the double 0.25 after widening. In the braced json values a list
    // of pairs that each begin with a string becomes an object, and other lists become arrays:
    // json{9} is [9]. The byte 0xFF cannot occur in UTF-8 and comes back as U+FFFD, the bytes EF
    // BF BD.
    const std::vector<Case> cases{
        {"bool true is 1", [&](SettingComponent& s, Preferences&) { s.SetBool(key, true); },
         [&](SettingComponent& s) { return json(s.GetBool(key)); }, true, Preferences::Kind::Int, rawInt, 1},
        {"bool false is 0", [&](SettingComponent& s, Preferences&) { s.SetBool(key, false); },
         [&](SettingComponent& s) { return json(s.GetBool(key, true)); }, false, Preferences::Kind::Int, rawInt, 0},
        {"any non-zero int reads as true", [&](SettingComponent&, Preferences& p) { p.SetInt(key, -7); },
         [&](SettingComponent& s) { return json(s.GetBool(key)); }, true, Preferences::Kind::Int, rawInt, -7},
        {"absent bool gives the given default", {},
         [&](SettingComponent& s) { return json(s.GetBool(key, true)); }, true, std::nullopt, rawInt, -99},
        {"absent bool defaults to false", {},
         [&](SettingComponent& s) { return json(s.GetBool(key)); }, false, std::nullopt, rawInt, -99},
        {"int", [&](SettingComponent& s, Preferences&) { s.SetInt(key, 42); },
         [&](SettingComponent& s) { return json(s.GetInt(key)); }, 42, Preferences::Kind::Int, rawInt, 42},
        {"absent int defaults to 0", {},
         [&](SettingComponent& s) { return json(s.GetInt(key)); }, 0, std::nullopt, rawInt, -99},
        {"float", [&](SettingComponent& s, Preferences&) { s.SetFloat(key, 0.25f); },
         [&](SettingComponent& s) { return json(s.GetFloat(key)); }, 0.25, Preferences::Kind::Float, rawFloat, 0.25},
        {"absent float defaults to 0", {},
         [&](SettingComponent& s) { return json(s.GetFloat(key)); }, 0.0, std::nullopt, rawFloat, -99.0},
        {"string", [&](SettingComponent& s, Preferences&) { s.SetString(key, "zh-CN 中文"); },
         [&](SettingComponent& s) { return json(s.GetString(key)); }, "zh-CN 中文", Preferences::Kind::String, rawString,
         "zh-CN 中文"},
        {"absent string defaults to empty", {},
         [&](SettingComponent& s) { return json(s.GetString(key)); }, "", std::nullopt, rawString, "<absent>"},
        {"object as JSON text",
         [&](SettingComponent& s, Preferences&) { s.SetObject(key, json{{"level", 3}, {"cars", {"red", "blue"}}}); },
         [&](SettingComponent& s) { return s.GetObject(key); }, json{{"level", 3}, {"cars", {"red", "blue"}}},
         Preferences::Kind::String, [&](Preferences& p) { return json::parse(p.GetString(key)); },
         json{{"level", 3}, {"cars", {"red", "blue"}}}},
        {"object read as a typed value",
         [&](SettingComponent& s, Preferences&) { s.SetObject(key, json{1, 2, 3}); },
         [&](SettingComponent& s) { return json(s.GetObject<std::vector<int>>(key, {9})); }, json{1, 2, 3},
         Preferences::Kind::String, rawString, "[1,2,3]"},
        {"typed object of the wrong shape gives the default",
         [&](SettingComponent& s, Preferences&) { s.SetObject(key, json{{"a", 1}}); },
         [&](SettingComponent& s) { return json(s.GetObject<std::vector<int>>(key, {9})); }, json{9},
         Preferences::Kind::String, rawString, R"({"a":1})"},
        {"absent object gives the default", {},
         [&](SettingComponent& s) { return s.GetObject(key, json{{"d", 1}}); }, json{{"d", 1}}, std::nullopt, rawString,
         "<absent>"},
        // A name that comes from outside (a server, a host) may carry bytes that are not UTF-8.
        {"object with text that is not UTF-8 is stored with replacement characters",
         [&](SettingComponent& s, Preferences&) { s.SetObject(key, json{{"nick", "A\xff"}}); },
         [&](SettingComponent& s) { return s.GetObject(key); }, json{{"nick", "A\xEF\xBF\xBD"}},
         Preferences::Kind::String, [&](Preferences& p) { return json::parse(p.GetString(key)); },
         json{{"nick", "A\xEF\xBF\xBD"}}},
    };
    // Each row gets a new world, so the key is absent until the row's own write.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsWorld world;
        // An empty function stands for "nothing written"; calling it would throw.
        if (c.write) {
            // Matters most for the text that is not UTF-8, which the JSON library refuses by
            // default with an exception when it writes it out.
            ASSERT_NO_THROW(c.write(*world.setting, world.Prefs()));
        }
        EXPECT_EQ(c.read(*world.setting), c.expected);
        // Checked after the read on purpose: a read that falls back to its default must not leave
        // an entry behind, so an absent key still has no kind here.
        EXPECT_EQ(world.Prefs().KindOf(key), c.storedKind);
        EXPECT_EQ(world.setting->HasSetting(key), c.storedKind.has_value());
        EXPECT_EQ(c.raw(world.Prefs()), c.rawExpected);
    }
}

// The second text is well-formed JSON, but 1e400 is beyond the largest double, about 1.8e308, so
// the parser rejects it as well.
TEST(SettingComponentTest, TextThatIsNotJsonGivesTheDefaultObjectWithAWarning) {
    // A number past a double is refused like a syntax error.
    for (const char* stored : {"{not json", "{\"slots\": 1e400}"}) {
        SCOPED_TRACE(stored);
        SettingsWorld world;
        // Written straight to the preferences store, because SetObject would turn any value into
        // valid JSON.
        world.Prefs().SetString("Setting.Garage", stored);
        engine::LogCapture log;
        EXPECT_EQ(world.setting->GetObject("Setting.Garage", json{{"slots", 2}}), (json{{"slots", 2}}));
        // The typed overload falls back in the same way, here to a plain int.
        EXPECT_EQ(world.setting->GetObject<int>("Setting.Garage", 5), 5);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Setting.Garage"));
        EXPECT_EQ(world.Prefs().GetString("Setting.Garage"), stored);  // nothing stored is lost
    }
}

TEST(SettingComponentTest, StoreOperations) {
    SettingsWorld world;
    SettingComponent& s = *world.setting;
    Preferences& prefs = world.Prefs();

    EXPECT_TRUE(s.Load());
    // The count is -1 before and after a write: it means that no count is given, not that the
    // store is empty. Callers must not take it as a size.
    EXPECT_EQ(s.Count(), -1);
    s.SetInt("Setting.A", 1);
    EXPECT_EQ(s.Count(), -1);

    // The list starts with an entry to show that the call clears it and does not append to it.
    std::vector<std::string> names{"stale"};
    s.GetAllSettingNames(&names);
    EXPECT_TRUE(names.empty());
    // A null list must throw. The ADD_FAILURE line is reached only if it does not, and an
    // exception of another type would not be caught here and would fail the test too.
    try {
        s.GetAllSettingNames(nullptr);
        ADD_FAILURE() << "a null list was accepted";
    } catch (const framework::FrameworkException& e) {
        EXPECT_STREQ(e.what(), "Results is invalid.");
    }

    prefs.SetString("Progress.Raw", "x");  // written straight to the preferences store
    EXPECT_TRUE(s.HasSetting("Progress.Raw"));
    EXPECT_FALSE(s.HasSetting("Setting.Absent"));

    // The result tells whether there was something to remove: true the first time, false for the
    // same key again. Other keys stay.
    EXPECT_TRUE(s.RemoveSetting("Setting.A"));
    EXPECT_FALSE(prefs.HasKey("Setting.A"));
    EXPECT_FALSE(s.RemoveSetting("Setting.A"));
    EXPECT_TRUE(prefs.HasKey("Progress.Raw"));

    // Settings and the game's own progress share the store, and removing all settings removes both.
    s.SetBool("Setting.MusicMuted", true);
    // Written past the settings component, as is the earlier "Progress.Raw"; RemoveAllSettings
    // takes these along because it empties the whole store and does not look at key prefixes.
    prefs.SetInt("Progress.BestScore", 9000);
    prefs.SetFloat("Progress.Distance", 12.5f);
    s.RemoveAllSettings();
    EXPECT_TRUE(prefs.Keys().empty());
    EXPECT_FALSE(s.HasSetting("Setting.MusicMuted"));
}

TEST(SettingComponentTest, SaveFlushesAFileStoreAndWhatWasWrittenSurvives) {
    const auto dir = std::filesystem::temp_directory_path() / ("velora_settings_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left; old values would make the
    // second half pass without a save.
    std::filesystem::remove_all(dir);
    {
        SettingsWorld world(dir);
        std::vector<std::string> ops;
        // Records the name of each store operation, to show that Save reaches the store exactly
        // once, after the two writes.
        world.Prefs().SetObserver([&](const Preferences::Change& c) { ops.emplace_back(c.op); });
        world.setting->SetBool("Setting.SoundMuted", true);
        world.setting->SetObject("Setting.Garage", json{{"slots", 3}});
        EXPECT_TRUE(world.setting->Save());
        EXPECT_EQ(ops, (std::vector<std::string>{"set", "set", "save"}));
        // The observer refers to ops, which is declared after world and so is destroyed before it.
        // Taking the observer off keeps a late store operation during the engine's teardown from
        // writing to a dead vector.
        world.Prefs().SetObserver(nullptr);
    }
    {
        // The first world is gone by now, so these values can only come from the directory.
        SettingsWorld world(dir);
        EXPECT_TRUE(world.setting->GetBool("Setting.SoundMuted"));
        // The bool keeps its int form in the file too: true is 1.
        EXPECT_EQ(world.Prefs().GetInt("Setting.SoundMuted"), 1);
        EXPECT_EQ(world.setting->GetObject("Setting.Garage"), (json{{"slots", 3}}));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
