#pragma once
// The resource loader. Two load types:
//   Resources    the built-in resources folders (config/ and assets/), addressed by a path without extension
//                ("DataTables/UIForm" finds config/DataTables/UIForm.txt);
//   AssetBundle  the package the build makes from those folders, addressed by the full project path with
//                extension ("Assets/GameMain/DataTables/UIForm.txt"); its resource list is read when resources
//                are initialised with this load type.
// Loads complete asynchronously on the main thread, in this component's Update: every request made before an
// Update completes in it, higher priority first, first come first served within one priority.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/FrameworkComponent.h"

namespace framework {

enum class AssetLoadType { Resources = 0, AssetBundle = 1 };
enum class ResourceMode { Package = 0, Updatable = 1 };
enum class LoadResourceStatus { Success, NotExist, NotReady, DependencyError, TypeError, AssetError };

// The bytes of one loaded asset; typed readers (text, texture, font, audio clip, template, scene) decode them.
struct Asset {
    std::string name;  // as requested
    std::string file;  // where it came from, for messages: a file path, or "package:PATH"
    std::vector<std::uint8_t> bytes;
    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

struct LoadAssetCallbacks {
    std::function<void(const std::string& assetName, std::shared_ptr<const Asset> asset, float duration, void* userData)> success;
    std::function<void(const std::string& assetName, LoadResourceStatus status, const std::string& errorMessage, void* userData)> failure;
};

class ResourceComponent;

}  // namespace framework
