#pragma once
// The events of the scene loader (SceneComponent): a scene has loaded, failed to load, made progress, loaded a
// dependency asset, or has been unloaded (or could not be). Fired through the event component's pool, so they
// arrive in a later frame; UserData is whatever the caller handed to LoadScene or UnloadScene, so a listener can
// tell its own loads apart.
#include <string>
#include <string_view>
#include <utility>

#include "framework/GameEventArgs.h"
#include "framework/ReferencePool.h"

namespace framework {

class LoadSceneSuccessEventArgs : public GameEventArgsOf<LoadSceneSuccessEventArgs> {
public:
    static constexpr std::string_view kName = "LoadSceneSuccessEventArgs";
    const std::string& SceneAssetName() const { return m_sceneAssetName; }
    // Real seconds from the request to the switch.
    float Duration() const { return m_duration; }
    void* UserData() const { return m_userData; }
    nlohmann::json Fields() const override;
    static LoadSceneSuccessEventArgs* Create(std::string sceneAssetName, float duration, void* userData);
    void Clear() override;

private:
    std::string m_sceneAssetName;
    float m_duration = 0.f;
    void* m_userData = nullptr;
};

class LoadSceneFailureEventArgs : public GameEventArgsOf<LoadSceneFailureEventArgs> {
public:
    static constexpr std::string_view kName = "LoadSceneFailureEventArgs";
    const std::string& SceneAssetName() const { return m_sceneAssetName; }
    // Which scene, and why: the file and place, or what the request lacked.
    const std::string& ErrorMessage() const { return m_errorMessage; }
    void* UserData() const { return m_userData; }
    nlohmann::json Fields() const override;
    static LoadSceneFailureEventArgs* Create(std::string sceneAssetName, std::string errorMessage, void* userData);
    void Clear() override;

private:
    std::string m_sceneAssetName;
    std::string m_errorMessage;
    void* m_userData = nullptr;
};

// Progress of a load under way, 0 to 1; fired when it changes.
class LoadSceneUpdateEventArgs : public GameEventArgsOf<LoadSceneUpdateEventArgs> {
public:
    static constexpr std::string_view kName = "LoadSceneUpdateEventArgs";
    const std::string& SceneAssetName() const { return m_sceneAssetName; }
    float Progress() const { return m_progress; }
    void* UserData() const { return m_userData; }
    nlohmann::json Fields() const override;
    static LoadSceneUpdateEventArgs* Create(std::string sceneAssetName, float progress, void* userData);
    void Clear() override;

private:
    std::string m_sceneAssetName;
    float m_progress = 0.f;
    void* m_userData = nullptr;
};

// A dependency asset of a scene has loaded. The engine's scenes read their templates and texts as they are
// built and have no separate dependency assets, so the scene loader never fires this; it is here for listeners
// written against loaders that do.
class LoadSceneDependencyAssetEventArgs : public GameEventArgsOf<LoadSceneDependencyAssetEventArgs> {
public:
    static constexpr std::string_view kName = "LoadSceneDependencyAssetEventArgs";
    const std::string& SceneAssetName() const { return m_sceneAssetName; }
    const std::string& DependencyAssetName() const { return m_dependencyAssetName; }
    int LoadedCount() const { return m_loadedCount; }
    int TotalCount() const { return m_totalCount; }
    void* UserData() const { return m_userData; }
    nlohmann::json Fields() const override;
    void Clear() override;

private:
    std::string m_sceneAssetName;
    std::string m_dependencyAssetName;
    int m_loadedCount = 0;
    int m_totalCount = 0;
    void* m_userData = nullptr;
};

class UnloadSceneSuccessEventArgs : public GameEventArgsOf<UnloadSceneSuccessEventArgs> {
public:
    static constexpr std::string_view kName = "UnloadSceneSuccessEventArgs";
    const std::string& SceneAssetName() const { return m_sceneAssetName; }
    void* UserData() const { return m_userData; }
    nlohmann::json Fields() const override;
    static UnloadSceneSuccessEventArgs* Create(std::string sceneAssetName, void* userData);
    void Clear() override;

private:
    std::string m_sceneAssetName;
    void* m_userData = nullptr;
};

class UnloadSceneFailureEventArgs : public GameEventArgsOf<UnloadSceneFailureEventArgs> {
public:
    static constexpr std::string_view kName = "UnloadSceneFailureEventArgs";
    const std::string& SceneAssetName() const { return m_sceneAssetName; }
    void* UserData() const { return m_userData; }
    nlohmann::json Fields() const override;
    static UnloadSceneFailureEventArgs* Create(std::string sceneAssetName, void* userData);
    void Clear() override;

private:
    std::string m_sceneAssetName;
    void* m_userData = nullptr;
};

}  // namespace framework
