/*
 * Loads engine scenes additively, one at a time, and tracks an asset name as it moves from waiting
 * to current to loaded to unloading. LoadScene checks a request, queues it by priority and lets
 * StartNext hand the front one to the engine. Update polls that operation, has Finish record the
 * outcome and starts the next. UnloadScene moves an entry from the loaded list to the unloading
 * one, where Update watches until the engine has dropped the scene. Outcomes are reported as
 * events, and nothing advances unless Update keeps being called.
 */
#include "framework/SceneComponent.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TypeRegistry.h"
#include "framework/EventComponent.h"
#include "framework/SceneEvents.h"

namespace framework {

namespace {

void FireEvent(void* sender, GameEventArgs* e) {
    if (auto* events = FrameworkRegistry::Get<EventComponent>()) {
        events->Fire(sender, e);
        return;
    }
    // With no event component to take the event over, it goes back to the pool here; callers hand
    // it over either way and must not use it afterwards.
    ReferencePool::Release(e);
}

double Now() { return engine::Engine::Get().GetTime().RealtimeSinceStartup(); }

}  // namespace

SceneComponent::SceneComponent() = default;
SceneComponent::~SceneComponent() = default;

// Cuts after the last '/': "Assets/GameMain/Scenes/Garage" gives "Garage". A name without a slash
// comes back whole, and one ending in a slash gives an empty string.
std::string SceneComponent::SceneName(const std::string& sceneAssetName) {
    const size_t slash = sceneAssetName.find_last_of('/');
    return slash == std::string::npos ? sceneAssetName : sceneAssetName.substr(slash + 1);
}

std::string SceneComponent::CheckAsset(const std::string& sceneAssetName, AssetLoadType type,
                                       std::string& sceneName) const {
    // An empty return means success. sceneName is written only once the checks specific to the
    // load type have passed, so callers should read it only on success.
    if (sceneAssetName.empty()) return "no scene asset name";
    engine::SceneManager& scenes = engine::Engine::Get().Scenes();
    if (type == AssetLoadType::AssetBundle) {
        auto* resource = FrameworkRegistry::Get<ResourceComponent>();
        if (!resource || !resource->PackageReady())
            return "the packaged resources are not initialised (the resource loader needs InitResources(AssetBundle) "
                   "first)";
        if (!resource->HasAsset(sceneAssetName + ".json", AssetLoadType::AssetBundle))
            return "the package's resource list has no '" + sceneAssetName + ".json'";
        sceneName = SceneName(sceneAssetName);
    } else {
        // Taken as it stands: a path is not shortened for this load type, so the whole string must
        // be in the build list.
        sceneName = sceneAssetName;
    }
    if (scenes.BuildIndexOf(sceneName) < 0) return "scene '" + sceneName + "' is not in the build list";
    return {};
}

// For requests refused before they reach the engine: these log here, whereas Finish leaves the
// logging of a failed load to the engine.
void SceneComponent::Fail(const std::string& sceneAssetName, const std::string& error, void* userData) {
    engine::Log::Error("Scene '{0}' is not loaded: {1}", sceneAssetName, error);
    FireEvent(this, LoadSceneFailureEventArgs::Create(sceneAssetName, error, userData));
}

void SceneComponent::LoadScene(const std::string& sceneAssetName, int priority, AssetLoadType type, void* userData) {
    if (m_shutDown) return;
    // These three refusals keep an asset name in at most one state at a time, which lets the lists
    // be searched by name alone.
    if (SceneIsLoaded(sceneAssetName)) return Fail(sceneAssetName, "it is loaded already", userData);
    if (SceneIsLoading(sceneAssetName)) return Fail(sceneAssetName, "it is being loaded already", userData);
    if (SceneIsUnloading(sceneAssetName)) return Fail(sceneAssetName, "it is being unloaded", userData);
    std::string sceneName;
    if (std::string error = CheckAsset(sceneAssetName, type, sceneName); !error.empty())
        return Fail(sceneAssetName, error, userData);
    Load load;
    load.assetName = sceneAssetName;
    load.sceneName = std::move(sceneName);
    load.priority = priority;
    load.userData = userData;
    load.requestedAt = Now();
    // Highest priority first, request order within one.
    auto at = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const Load& l) { return l.priority < priority; });
    // With priorities 5, 3, 3, 1 waiting, a new 3 goes in before the 1, behind both equals. A load
    // already in m_current is not interrupted, whatever the new priority.
    m_waiting.insert(at, std::move(load));
    StartNext();
}

void SceneComponent::StartNext() {
    // Safe to call at any time: it does nothing while a load is running or when none waits, so an
    // idle loader starts a request within LoadScene itself.
    if (m_current || m_waiting.empty()) return;
    m_current = std::make_unique<Load>(std::move(m_waiting.front()));
    m_waiting.erase(m_waiting.begin());
    m_current->operation =
        engine::Engine::Get().Scenes().LoadSceneAsync(m_current->sceneName, engine::LoadMode::Additive, true);
}

void SceneComponent::Finish(Load& load) {
    const engine::AsyncOperation& op = *load.operation;
    if (op.Failed()) {
        // The engine has logged where the scene file went wrong.
        FireEvent(this, LoadSceneFailureEventArgs::Create(load.assetName, op.Error(), load.userData));
        return;
    }
    m_loaded.push_back({load.assetName, load.sceneName});
    // The duration counts from the request, so it includes time spent waiting: requested at 10.0,
    // started at 12.0 and done at 13.5 reports 3.5 seconds.
    FireEvent(this, LoadSceneSuccessEventArgs::Create(load.assetName, float(Now() - load.requestedAt), load.userData));
}

void SceneComponent::UnloadScene(const std::string& sceneAssetName, void* userData) {
    if (m_shutDown) return;
    // Scenes the engine has already dropped must leave the list first, so that unloading one is
    // answered as a failure.
    DropVanished();
    auto it = std::find_if(m_loaded.begin(), m_loaded.end(), [&](const Loaded& l) { return l.assetName == sceneAssetName; });
    if (it == m_loaded.end() || SceneIsUnloading(sceneAssetName)) {
        engine::Log::Warning("Scene '{0}' is not unloaded: {1}", sceneAssetName,
                             it == m_loaded.end() ? "the scene loader has not loaded it" : "it is being unloaded already");
        FireEvent(this, UnloadSceneFailureEventArgs::Create(sceneAssetName, userData));
        return;
    }
    engine::Engine::Get().Scenes().UnloadScene(it->sceneName);
    // The entry is copied before the erase below, which invalidates the iterator.
    m_unloading.push_back({it->assetName, it->sceneName, userData});
    m_loaded.erase(it);
}

void SceneComponent::Update() {
    if (m_shutDown) return;
    if (m_current) {
        engine::AsyncOperation& op = *m_current->operation;
        if (op.IsDone()) {
            // Moving the load out empties m_current, without which StartNext would return at once;
            // the local keeps the names and the operation alive for Finish. The next load starts
            // after a failure too.
            std::unique_ptr<Load> done = std::move(m_current);
            Finish(*done);
            StartNext();
        } else if (enableLoadSceneUpdateEvent && op.Progress() != m_current->reportedProgress) {
            // reportedProgress begins at -1, so a first progress of 0 still counts as a change.
            m_current->reportedProgress = op.Progress();
            FireEvent(this, LoadSceneUpdateEventArgs::Create(m_current->assetName, op.Progress(), m_current->userData));
        }
    }
    // An unload is done once the engine no longer has the scene (at the end of the frame it was asked in).
    engine::SceneManager& scenes = engine::Engine::Get().Scenes();
    for (auto it = m_unloading.begin(); it != m_unloading.end();) {
        if (scenes.GetScene(it->sceneName)) {
            ++it;
            continue;
        }
        // Built from the entry, so it has to come before the erase, which also yields the next
        // position.
        FireEvent(this, UnloadSceneSuccessEventArgs::Create(it->assetName, it->userData));
        it = m_unloading.erase(it);
    }
}

// Const because the queries call it; m_loaded is mutable for this. Without an engine there is
// nothing to compare with, and the list stays as it is.
void SceneComponent::DropVanished() const {
    engine::Engine* engine = engine::Engine::TryGet();
    if (!engine) return;
    std::erase_if(m_loaded, [&](const Loaded& l) { return !engine->Scenes().GetScene(l.sceneName); });
}

bool SceneComponent::SceneIsLoaded(const std::string& sceneAssetName) const {
    DropVanished();
    return std::any_of(m_loaded.begin(), m_loaded.end(), [&](const Loaded& l) { return l.assetName == sceneAssetName; });
}

bool SceneComponent::SceneIsLoading(const std::string& sceneAssetName) const {
    if (m_current && m_current->assetName == sceneAssetName) return true;
    return std::any_of(m_waiting.begin(), m_waiting.end(), [&](const Load& l) { return l.assetName == sceneAssetName; });
}

bool SceneComponent::SceneIsUnloading(const std::string& sceneAssetName) const {
    return std::any_of(m_unloading.begin(), m_unloading.end(),
                       [&](const Unload& u) { return u.assetName == sceneAssetName; });
}

std::vector<std::string> SceneComponent::GetLoadedSceneAssetNames() const {
    DropVanished();
    std::vector<std::string> names;
    for (const Loaded& l : m_loaded) names.push_back(l.assetName);
    return names;
}

std::vector<std::string> SceneComponent::GetLoadingSceneAssetNames() const {
    std::vector<std::string> names;
    // The running load comes first, then the waiting ones in the order they will start, unless a
    // later request of higher priority moves ahead.
    if (m_current) names.push_back(m_current->assetName);
    for (const Load& l : m_waiting) names.push_back(l.assetName);
    return names;
}

std::vector<std::string> SceneComponent::GetUnloadingSceneAssetNames() const {
    std::vector<std::string> names;
    for (const Unload& u : m_unloading) names.push_back(u.assetName);
    return names;
}

void SceneComponent::Shutdown() {
    // From here on LoadScene, UnloadScene and Update return at once, and the queries find empty
    // lists.
    m_shutDown = true;
    m_waiting.clear();
    m_current.reset();
    m_loaded.clear();
    m_unloading.clear();
}

void RegisterSceneTypes() {
    engine::TypeRegistry::Instance()
        .Add<SceneComponent>("framework.SceneComponent")
        .Field("enableLoadSceneUpdateEvent", &SceneComponent::enableLoadSceneUpdateEvent);
}

}  // namespace framework
