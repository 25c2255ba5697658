#pragma once
// Asset names for the resource loader, by kind and load type: a path without extension under the resources
// folders for Resources, the full project path under "Assets/GameMain/" for AssetBundle. The scene path for
// Resources is the bare scene name; for AssetBundle it has no file extension.
#include <string>

#include "framework/ResourceComponent.h"

namespace VeloraGame {

class AssetUtility {
public:
    // fromBytes picks the binary form ("bytes") over the text one ("txt", or "xml" for dictionaries); it matters
    // only for AssetBundle.
    static std::string GetConfigAsset(const std::string& assetName, bool fromBytes, framework::AssetLoadType type);
    static std::string GetDataTableAsset(const std::string& assetName, bool fromBytes, framework::AssetLoadType type);
    // The dictionary of that language ("ChineseSimplified").
    static std::string GetDictionaryAsset(const std::string& assetName, bool fromBytes, framework::AssetLoadType type,
                                          const std::string& languageName);
    // The dictionary of the localization component's current language.
    static std::string GetDictionaryAsset(const std::string& assetName, bool fromBytes, framework::AssetLoadType type);
    static std::string GetFontAsset(const std::string& assetName, framework::AssetLoadType type);
    static std::string GetSceneAsset(const std::string& assetName, framework::AssetLoadType type);
    static std::string GetMusicAsset(const std::string& assetName, framework::AssetLoadType type);
    static std::string GetSoundAsset(const std::string& assetName, framework::AssetLoadType type);
    static std::string GetEntityAsset(const std::string& assetName, framework::AssetLoadType type);
    static std::string GetUIFormAsset(const std::string& assetName, framework::AssetLoadType type);
    static std::string GetUISoundAsset(const std::string& assetName, framework::AssetLoadType type);
    static std::string GetSpriteAsset(const std::string& assetName, framework::AssetLoadType type);
};

}  // namespace VeloraGame
