/*
 * Builds asset paths from a bare name by filling in a fixed pattern for each kind of asset. The
 * load type chooses between the project path for bundles and the short path for Resources. Nothing
 * here looks at the disk or the loader, so a wrong name shows up only when the asset is loaded.
 * Apart from the dictionary overload that asks for the current language, the results depend on the
 * arguments alone.
 */
#include "frame/AssetUtility.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "frame/GameEntry.h"
#include "framework/Language.h"
#include "framework/LocalizationComponent.h"

namespace VeloraGame {

using framework::AssetLoadType;

namespace {
// Decides the form for every kind below: whatever is not AssetBundle gets the short Resources
// path.
bool Packaged(AssetLoadType type) { return type == AssetLoadType::AssetBundle; }
const char* TextOrBytes(bool fromBytes) { return fromBytes ? "bytes" : "txt"; }
}  // namespace

// "Default" with fromBytes gives "Assets/GameMain/Configs/Default.bytes" for AssetBundle and
// "Configs/Default" for Resources, where fromBytes has no effect.
std::string AssetUtility::GetConfigAsset(const std::string& assetName, bool fromBytes, AssetLoadType type) {
    return Packaged(type) ? fmt::format("Assets/GameMain/Configs/{0}.{1}", assetName, TextOrBytes(fromBytes))
                          : fmt::format("Configs/{0}", assetName);
}

std::string AssetUtility::GetDataTableAsset(const std::string& assetName, bool fromBytes, AssetLoadType type) {
    return Packaged(type) ? fmt::format("Assets/GameMain/DataTables/{0}.{1}", assetName, TextOrBytes(fromBytes))
                          : fmt::format("DataTables/{0}", assetName);
}

// The language is a folder above the file, so its name must be spelled like that folder: "Default"
// in "ChineseSimplified" as text gives
// "Assets/GameMain/Localization/ChineseSimplified/Dictionaries/Default.xml".
std::string AssetUtility::GetDictionaryAsset(const std::string& assetName, bool fromBytes, AssetLoadType type,
                                             const std::string& languageName) {
    return Packaged(type) ? fmt::format("Assets/GameMain/Localization/{0}/Dictionaries/{1}.{2}", languageName, assetName,
                                        fromBytes ? "bytes" : "xml")
                          : fmt::format("Localization/{0}/Dictionaries/{1}", languageName, assetName);
}

// Looks the language up on each call, so the path for the same name changes once the player's
// language does.
std::string AssetUtility::GetDictionaryAsset(const std::string& assetName, bool fromBytes, AssetLoadType type) {
    framework::Language language;
    if (framework::LocalizationComponent* localization = GameEntry::Localization()) {
        language = localization->Language();
    } else {
        // Without the component a path is still returned, built on the system language, and the
        // warning names the language chosen.
        language = framework::LocalizationComponent::SystemLanguage();
        engine::Log::Warning("Dictionary '{0}': there is no localization component; the system language {1} is used",
                             assetName, framework::LanguageName(language));
    }
    return GetDictionaryAsset(assetName, fromBytes, type, std::string(framework::LanguageName(language)));
}

// The extension is part of the pattern, so a bundled font has to be a .ttf file; the music and
// sound paths fix .mp3 in the same way.
std::string AssetUtility::GetFontAsset(const std::string& assetName, AssetLoadType type) {
    return Packaged(type) ? fmt::format("Assets/GameMain/Fonts/{0}.ttf", assetName) : fmt::format("Fonts/{0}", assetName);
}

std::string AssetUtility::GetSceneAsset(const std::string& assetName, AssetLoadType type) {
    return Packaged(type) ? fmt::format("Assets/GameMain/Scenes/{0}", assetName) : assetName;
}

std::string AssetUtility::GetMusicAsset(const std::string& assetName, AssetLoadType type) {
    return Packaged(type) ? fmt::format("Assets/GameMain/Music/{0}.mp3", assetName) : fmt::format("Music/{0}", assetName);
}

std::string AssetUtility::GetSoundAsset(const std::string& assetName, AssetLoadType type) {
    return Packaged(type) ? fmt::format("Assets/GameMain/Sounds/{0}.mp3", assetName) : fmt::format("Sounds/{0}", assetName);
}

std::string AssetUtility::GetEntityAsset(const std::string& assetName, AssetLoadType type) {
    return Packaged(type) ? fmt::format("Assets/GameMain/Entities/{0}.prefab", assetName)
                          : fmt::format("Entities/{0}", assetName);
}

std::string AssetUtility::GetUIFormAsset(const std::string& assetName, AssetLoadType type) {
    return Packaged(type) ? fmt::format("Assets/GameMain/UI/UIForms/{0}.prefab", assetName)
                          : fmt::format("UI/UIForms/{0}", assetName);
}

std::string AssetUtility::GetUISoundAsset(const std::string& assetName, AssetLoadType type) {
    return Packaged(type) ? fmt::format("Assets/GameMain/UI/UISounds/{0}.mp3", assetName)
                          : fmt::format("UI/UISounds/{0}", assetName);
}

// The name may contain subfolders: "Logos/logo_vl_min" becomes "UI/UISprites/Logos/logo_vl_min"
// for Resources and "Assets/GameMain/UI/UISprites/Logos/logo_vl_min.png" for AssetBundle.
std::string AssetUtility::GetSpriteAsset(const std::string& assetName, AssetLoadType type) {
    return Packaged(type) ? fmt::format("Assets/GameMain/UI/UISprites/{0}.png", assetName)
                          : fmt::format("UI/UISprites/{0}", assetName);
}

}  // namespace VeloraGame
