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
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/FrameworkComponent.h"
#include "framework/ResourceUpdater.h"

namespace engine {
class PackageReader;
}

namespace framework {

class GameEventArgs;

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

// Scene-configured fields: resourceMode (0 Package, 1 Updatable; the packaged load type needs Package),
// updateRetryCount (retries of a download that fails or does not verify, default 3), concurrentDownloads (8).
//
// Updatable mode (framework/ResourceUpdater.h has the files and the guarantees): the operations below the
// "Updatable mode" line work on <data-dir>/Updatable, download through the web request queue and fire the
// resource events (framework/ResourceEvents.h). Once VerifyResources has completed, the verified downloads come
// first: the Resources load type and the engine's own files (scenes, templates, text assets, sounds) look in
// <data-dir>/Updatable/Resources before the shipped folders. Without a data directory the mode logs an error and
// every operation fails.
//
// Resources: the asset name is a path without extension under one of the resources folders, which are searched
// in order (EngineOptions::resourceDirs, else the assets folder); the first folder that has a file of that name in
// that place wins. When one folder has several files of that name with different extensions, the first in this
// order is loaded: .json, .txt, .xml, .png, .ttf, .ttc, .otf, .wav, .ogg, .mp3, then the others alphabetically by
// extension.
// AssetBundle: the asset name is a path of the resource list of EngineOptions::packageFile, read by
// InitResources(AssetBundle); loads before that has completed fail with NotReady.
// Either way a name with an empty, "." or ".." part, a '\' or a leading '/' is refused with NotExist, and a missing
// asset fails with NotExist and a message naming where it was looked for. A success callback gets the real time
// in seconds from the request to its completion. Callbacks may request new loads: those complete in a later
// Update. Everything here runs on the main thread.
class ResourceComponent : public FrameworkComponent {
public:
    int resourceMode = 0;
    int updateRetryCount = 3;
    int concurrentDownloads = 8;

    // A resource mode for every resource component of this process in place of the scene's (the command line's
    // --resource-mode); nothing: the scene's.
    static void OverrideResourceMode(std::optional<int> mode);

    ResourceComponent();
    ~ResourceComponent() override;

    framework::ResourceMode ResourceMode() const { return static_cast<framework::ResourceMode>(resourceMode); }
    const std::string& CurrentVariant() const { return m_currentVariant; }
    void SetCurrentVariant(std::string variant) { m_currentVariant = std::move(variant); }
    // The load type of the last InitResources that completed (Resources before any).
    AssetLoadType CurrentLoadType() const { return m_currentLoadType; }
    // True once InitResources(AssetBundle) has completed: the resource list is read.
    bool PackageReady() const { return m_package != nullptr; }
    // Loads waiting for the next Update.
    std::size_t WaitingLoadCount() const { return m_waiting.size(); }

    // Resources completes in the next Update without reading anything. AssetBundle reads the resource list of
    // the package now and completes in the next Update; in Updatable mode, or when the package is missing or
    // corrupt, it logs an error, never completes and answers false, the reason kept in InitError().
    bool InitResources(AssetLoadType type, std::function<void()> onComplete);
    // Why the last InitResources answered false; empty after one that was accepted.
    const std::string& InitError() const { return m_initError; }

    // Queued; completes in the next Update, higher priority first and in request order within one priority.
    void LoadAsset(const std::string& assetName, AssetLoadType type, int priority, LoadAssetCallbacks callbacks,
                   void* userData = nullptr);
    bool HasAsset(const std::string& assetName, AssetLoadType type) const;

    // The folders the Resources load type searches, in order.
    std::vector<std::filesystem::path> ResourceFolders() const;

    // ---- Updatable mode ----
    // Null outside Updatable mode (or without a data directory).
    ResourceUpdater* Updater() { return m_updater.get(); }
    void SetUpdatePrefixUri(const std::string& uri);
    std::string UpdatePrefixUri() const;
    CheckVersionListResult CheckVersionList(int latestInternalResourceVersion);
    void UpdateVersionList(int versionListLength, int versionListHashCode, int versionListCompressedLength,
                           int versionListCompressedHashCode, UpdateVersionListCallbacks callbacks);
    void VerifyResources(std::function<void(bool)> complete);
    void CheckResources(std::function<void(const CheckResourcesResult&)> complete);
    void UpdateResources(std::function<void(bool, const std::string&)> complete);
    // Bytes a second.
    float DownloadSpeed() const;
    // True once VerifyResources has completed: the downloads are searched first.
    bool DownloadsInUse() const { return m_downloadsInUse; }

    void Update() override;
    void Shutdown() override;

protected:
    void OnAwake() override;

private:
    struct Request {
        std::string assetName;
        AssetLoadType type;
        int priority;
        LoadAssetCallbacks callbacks;
        void* userData;
        double requestedAt;  // real time since start-up
    };
    struct PendingInit {
        AssetLoadType type;
        std::function<void()> onComplete;
        std::shared_ptr<engine::PackageReader> package;
    };
    struct Outcome {
        LoadResourceStatus status = LoadResourceStatus::Success;
        std::string error;
        std::shared_ptr<Asset> asset;
    };
    Outcome Load(const std::string& assetName, AssetLoadType type) const;
    // The file for a Resources asset name, or empty with the reason in error.
    std::filesystem::path FindResource(const std::string& assetName, std::string& error) const;
    void Complete(Request& request);
    ResourceUpdater::Services UpdaterServices();
    void OnWebRequestSuccess(void* sender, const GameEventArgs& e);
    void OnWebRequestFailure(void* sender, const GameEventArgs& e);
    void SubscribeWebRequests();
    void UnsubscribeWebRequests();

    std::string m_currentVariant;
    std::string m_initError;
    AssetLoadType m_currentLoadType = AssetLoadType::Resources;
    std::shared_ptr<engine::PackageReader> m_package;
    std::vector<PendingInit> m_pendingInits;
    std::vector<Request> m_waiting;
    unsigned m_generation = 0;  // changes on Shutdown: an Update under way stops calling back
    std::unique_ptr<ResourceUpdater> m_updater;
    bool m_downloadsInUse = false;
    bool m_subscribed = false;
};

// Adds "framework.ResourceComponent" (fields resourceMode, updateRetryCount, concurrentDownloads) to the type registry.
void RegisterResourceTypes();

}  // namespace framework
