/*
 * Checks the asset names that AssetUtility builds from a short name, once for the Resources load
 * type and once for AssetBundle. The first test is a table: small adapters bring getters with
 * different parameters to one signature, so a single loop can compare both names of every row, and
 * it needs no engine. The second test covers the dictionary name when the caller gives no
 * language. It runs a small engine, because the language then comes from the localization
 * component reached through GameEntry, and a frame has to pass after that component is added or
 * destroyed before GameEntry reflects it.
 */
#include "frame/AssetUtility.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "app/ApplicationTypes.h"
#include "frame/GameEntry.h"
#include "framework/Language.h"
#include "framework/LocalizationComponent.h"

using framework::AssetLoadType;
using VeloraGame::AssetUtility;

namespace {

// In these rows a Resources name is a relative path without extension, and a bundle name adds
// Assets/GameMain/ in front and an extension behind. Scenes differ: Menu stays bare for Resources,
// and its bundle name has no extension. The fromBytes flag changes only the bundle name, to
// .bytes.
TEST(AssetUtilityTest, AssetNamesForBothLoadTypes) {
    using Get = std::function<std::string(const std::string&, bool, AssetLoadType)>;
    // Adapts getters that take no fromBytes flag by dropping it, so the false in their rows has no
    // effect.
    auto plain = [](std::string (*f)(const std::string&, AssetLoadType)) {
        return Get([f](const std::string& name, bool, AssetLoadType type) { return f(name, type); });
    };
    // Binds the language in advance, which keeps this table independent of any localization
    // component. It is captured by copy because the returned function outlives the argument.
    auto dictionary = [](const std::string& language) {
        return Get([language](const std::string& name, bool fromBytes, AssetLoadType type) {
            return AssetUtility::GetDictionaryAsset(name, fromBytes, type, language);
        });
    };
    // The last two fields are the expected names, one for each load type.
    struct Case {
        const char* operation;
        Get get;
        std::string name;
        bool fromBytes;
        std::string resources, assetBundle;
    };
    // The config and data table getters already have the common signature and go in without an
    // adapter.
    const std::vector<Case> cases{
        {"Config", AssetUtility::GetConfigAsset, "DefaultConfig", false, "Configs/DefaultConfig",
         "Assets/GameMain/Configs/DefaultConfig.txt"},
        {"Config", AssetUtility::GetConfigAsset, "DefaultConfig", true, "Configs/DefaultConfig",
         "Assets/GameMain/Configs/DefaultConfig.bytes"},
        {"DataTable", AssetUtility::GetDataTableAsset, "UIForm", false, "DataTables/UIForm",
         "Assets/GameMain/DataTables/UIForm.txt"},
        {"DataTable", AssetUtility::GetDataTableAsset, "UIForm", true, "DataTables/UIForm",
         "Assets/GameMain/DataTables/UIForm.bytes"},
        {"Dictionary", dictionary("ChineseSimplified"), "Default", false, "Localization/ChineseSimplified/Dictionaries/Default",
         "Assets/GameMain/Localization/ChineseSimplified/Dictionaries/Default.xml"},
        {"Dictionary", dictionary("English"), "Default", true, "Localization/English/Dictionaries/Default",
         "Assets/GameMain/Localization/English/Dictionaries/Default.bytes"},
        {"Font", plain(AssetUtility::GetFontAsset), "MainFont", false, "Fonts/MainFont", "Assets/GameMain/Fonts/MainFont.ttf"},
        {"Scene", plain(AssetUtility::GetSceneAsset), "Menu", false, "Menu", "Assets/GameMain/Scenes/Menu"},
        {"Music", plain(AssetUtility::GetMusicAsset), "Theme", false, "Music/Theme", "Assets/GameMain/Music/Theme.mp3"},
        {"Sound", plain(AssetUtility::GetSoundAsset), "Crash", false, "Sounds/Crash", "Assets/GameMain/Sounds/Crash.mp3"},
        {"Entity", plain(AssetUtility::GetEntityAsset), "Cars/Racer", false, "Entities/Cars/Racer",
         "Assets/GameMain/Entities/Cars/Racer.prefab"},
        {"UIForm", plain(AssetUtility::GetUIFormAsset), "SplashForm", false, "UI/UIForms/SplashForm",
         "Assets/GameMain/UI/UIForms/SplashForm.prefab"},
        {"UISound", plain(AssetUtility::GetUISoundAsset), "Click", false, "UI/UISounds/Click",
         "Assets/GameMain/UI/UISounds/Click.mp3"},
        {"Sprite", plain(AssetUtility::GetSpriteAsset), "Icons/Coin", false, "UI/UISprites/Icons/Coin",
         "Assets/GameMain/UI/UISprites/Icons/Coin.png"},
    };
    for (auto& c : cases) {
        // All rows fail on the same two lines, so the trace names the row, such as "Config
        // DefaultConfig from bytes".
        SCOPED_TRACE(std::string(c.operation) + " " + c.name + (c.fromBytes ? " from bytes" : ""));
        EXPECT_EQ(c.get(c.name, c.fromBytes, AssetLoadType::Resources), c.resources);
        EXPECT_EQ(c.get(c.name, c.fromBytes, AssetLoadType::AssetBundle), c.assetBundle);
    }
}

// Without a language, the dictionary is the localization component's current language.
TEST(AssetUtilityTest, DictionariesFollowTheCurrentLanguage) {
    VeloraGame::RegisterApplicationTypes();
    engine::Engine engine(engine::EngineOptions{.assetsDir = VELORA_FIXTURES_DIR "/resources/assets", .dataDir = {}});
    engine::SceneObject* root = engine.CreateObject("Corvane");
    root->AddComponent<VeloraGame::GameEntry>();
    auto* localization = root->AddComponent<framework::LocalizationComponent>();
    engine.Frame(1.0 / 60);  // GameEntry fills its properties when it starts
    // Confirms that GameEntry hands out this very component, since the language checks below rest
    // on it.
    ASSERT_EQ(VeloraGame::GameEntry::Localization(), localization);

    localization->SetLanguage(framework::Language::ChineseTraditional);
    EXPECT_EQ(AssetUtility::GetDictionaryAsset("Default", false, AssetLoadType::Resources),
              "Localization/ChineseTraditional/Dictionaries/Default");
    // No frame runs after the change, so the name must follow the language at the time of the call
    // and not one remembered from the call before.
    localization->SetLanguage(framework::Language::Korean);
    EXPECT_EQ(AssetUtility::GetDictionaryAsset("Default", true, AssetLoadType::AssetBundle),
              "Assets/GameMain/Localization/Korean/Dictionaries/Default.bytes");

    // With no localization component the system language stands in, with a warning.
    engine.Destroy(localization);
    // GameEntry gives up the component only once this frame has run, and the assertion makes sure
    // of that before the fallback is tried.
    engine.Frame(1.0 / 60);
    ASSERT_EQ(VeloraGame::GameEntry::Localization(), nullptr);
    engine::LogCapture log;
    // The system language depends on the machine running the test, so the expected name is worked
    // out here instead of being written down.
    const std::string system(framework::LanguageName(framework::LocalizationComponent::SystemLanguage()));
    EXPECT_EQ(AssetUtility::GetDictionaryAsset("Default", false, AssetLoadType::AssetBundle),
              "Assets/GameMain/Localization/" + system + "/Dictionaries/Default.xml");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no localization component"));
}

}  // namespace
