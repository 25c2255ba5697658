#pragma once
// The scene loader: game scenes loaded beside the launch scene (whose root object lives on in the persistent
// scene), unloaded by name, and the list of what it has loaded.
//
//   scene->LoadScene("Garage", 0, AssetLoadType::Resources, this);
//   ... LoadSceneSuccessEventArgs (UserData this): the garage is loaded and is the active scene
//   scene->UnloadScene("Garage");
//
// Scene asset names by load type (the application's asset paths):
//   Resources    the engine scene's name ("Garage"), a scene of the build list;
//   AssetBundle  the scene's project path without extension ("Assets/GameMain/Scenes/Garage"): the package's
//                resource list must hold it as ".json" (the resource loader initialised with AssetBundle); the
//                engine scene of its file name is loaded.
// A load reads the scene over the next frames and switches it in at the end of the last one, added to the
// loaded scenes; it then becomes the active scene (new objects go there). Loads run one at a time, the highest
// priority first and in request order within one priority. Every load ends in LoadSceneSuccessEventArgs or
// LoadSceneFailureEventArgs (with the error line in the log as well); LoadSceneUpdateEventArgs reports the
// progress when it changes. An unload takes effect at the end of the frame and ends in UnloadSceneSuccessEventArgs
// in a later update; one for a scene this loader has not loaded logs a warning and ends in
// UnloadSceneFailureEventArgs. A scene the game replaces through the engine (a Single load) leaves the list.
#include <memory>
#include <string>
#include <vector>

#include "framework/FrameworkComponent.h"
#include "framework/ResourceComponent.h"

namespace engine {
class AsyncOperation;
}

namespace framework {

class SceneComponent : public FrameworkComponent {
public:
    // Scene-configured: whether the progress events are fired.
    bool enableLoadSceneUpdateEvent = true;

    SceneComponent();
    ~SceneComponent() override;

    void LoadScene(const std::string& sceneAssetName, int priority = 0, AssetLoadType type = AssetLoadType::Resources,
                   void* userData = nullptr);
    void UnloadScene(const std::string& sceneAssetName, void* userData = nullptr);

    bool SceneIsLoaded(const std::string& sceneAssetName) const;
    bool SceneIsLoading(const std::string& sceneAssetName) const;
    bool SceneIsUnloading(const std::string& sceneAssetName) const;
    // In the order they were loaded.
    std::vector<std::string> GetLoadedSceneAssetNames() const;
    std::vector<std::string> GetLoadingSceneAssetNames() const;
    std::vector<std::string> GetUnloadingSceneAssetNames() const;

    // The engine scene a scene asset name stands for ("Assets/GameMain/Scenes/Garage" gives "Garage").
    static std::string SceneName(const std::string& sceneAssetName);

    void Update() override;
    // Drops the loads that have not started and forgets what was loaded; nothing more is fired.
    void Shutdown() override;

private:
    struct Load {
        std::string assetName;
        std::string sceneName;
        int priority = 0;
        void* userData = nullptr;
        double requestedAt = 0;  // real time since start-up
        std::shared_ptr<engine::AsyncOperation> operation;
        float reportedProgress = -1.f;
    };
    struct Loaded {
        std::string assetName;
        std::string sceneName;
    };
    struct Unload {
        std::string assetName;
        std::string sceneName;
        void* userData = nullptr;
    };
    // Empty when the asset names a scene that can be loaded with this type; otherwise why not.
    std::string CheckAsset(const std::string& sceneAssetName, AssetLoadType type, std::string& sceneName) const;
    void Fail(const std::string& sceneAssetName, const std::string& error, void* userData);
    void StartNext();
    void Finish(Load& load);
    void DropVanished() const;

    std::vector<Load> m_waiting;          // not started yet
    std::unique_ptr<Load> m_current;      // in the engine's hands
    mutable std::vector<Loaded> m_loaded;
    std::vector<Unload> m_unloading;
    bool m_shutDown = false;
};

// Adds "framework.SceneComponent" (field enableLoadSceneUpdateEvent) to the type registry.
void RegisterSceneTypes();

}  // namespace framework
