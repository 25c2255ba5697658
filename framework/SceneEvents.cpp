// Filling, clearing and the trace payloads of the scene loader's events. UserData is a pointer that means
// nothing in a trace; the payload only says whether there was one.
#include "framework/SceneEvents.h"

#include <nlohmann/json.hpp>

namespace framework {

nlohmann::json LoadSceneSuccessEventArgs::Fields() const {
    // Each inner pair starts with a string, which is what makes nlohmann::json build an object
    // here; an entry of another shape would turn the whole payload into an array.
    return {{"SceneAssetName", m_sceneAssetName}, {"Duration", m_duration}, {"HasUserData", m_userData != nullptr}};
}

// Assigns each field the type declares, so the event does not depend on what the acquired object
// held before. A field added to the class needs a line here, in Clear and in Fields.
LoadSceneSuccessEventArgs* LoadSceneSuccessEventArgs::Create(std::string sceneAssetName, float duration, void* userData) {
    auto* e = ReferencePool::Acquire<LoadSceneSuccessEventArgs>();
    // The name came in by value and is moved on, so the event owns its text and outlives the
    // caller's string, while a temporary passed in costs no copy of its characters.
    e->m_sceneAssetName = std::move(sceneAssetName);
    e->m_duration = duration;
    e->m_userData = userData;
    return e;
}

// Puts back the values the header's initialisers give. The user data is only let go of, not
// deleted: the event does not own it.
void LoadSceneSuccessEventArgs::Clear() {
    m_sceneAssetName.clear();
    m_duration = 0.f;
    m_userData = nullptr;
}

nlohmann::json LoadSceneFailureEventArgs::Fields() const {
    return {{"SceneAssetName", m_sceneAssetName}, {"ErrorMessage", m_errorMessage}, {"HasUserData", m_userData != nullptr}};
}

LoadSceneFailureEventArgs* LoadSceneFailureEventArgs::Create(std::string sceneAssetName, std::string errorMessage,
                                                             void* userData) {
    // Both texts are owned by the event, so a message built on the caller's stack can go away
    // before a listener reads it.
    auto* e = ReferencePool::Acquire<LoadSceneFailureEventArgs>();
    e->m_sceneAssetName = std::move(sceneAssetName);
    e->m_errorMessage = std::move(errorMessage);
    e->m_userData = userData;
    return e;
}

void LoadSceneFailureEventArgs::Clear() {
    m_sceneAssetName.clear();
    m_errorMessage.clear();
    m_userData = nullptr;
}

nlohmann::json LoadSceneUpdateEventArgs::Fields() const {
    return {{"SceneAssetName", m_sceneAssetName}, {"Progress", m_progress}, {"HasUserData", m_userData != nullptr}};
}

LoadSceneUpdateEventArgs* LoadSceneUpdateEventArgs::Create(std::string sceneAssetName, float progress, void* userData) {
    auto* e = ReferencePool::Acquire<LoadSceneUpdateEventArgs>();
    e->m_sceneAssetName = std::move(sceneAssetName);
    // Stored as given, with no clamp to 0..1; keeping to that range is up to whoever creates the
    // event.
    e->m_progress = progress;
    e->m_userData = userData;
    return e;
}

void LoadSceneUpdateEventArgs::Clear() {
    m_sceneAssetName.clear();
    m_progress = 0.f;
    m_userData = nullptr;
}

nlohmann::json LoadSceneDependencyAssetEventArgs::Fields() const {
    return {{"SceneAssetName", m_sceneAssetName},
            {"DependencyAssetName", m_dependencyAssetName},
            {"LoadedCount", m_loadedCount},
            {"TotalCount", m_totalCount},
            {"HasUserData", m_userData != nullptr}};
}

void LoadSceneDependencyAssetEventArgs::Clear() {
    m_sceneAssetName.clear();
    m_dependencyAssetName.clear();
    // Both counts go back to 0 together, so a cleared event does not show a loaded count against
    // the total of another scene.
    m_loadedCount = m_totalCount = 0;
    m_userData = nullptr;
}

nlohmann::json UnloadSceneSuccessEventArgs::Fields() const {
    return {{"SceneAssetName", m_sceneAssetName}, {"HasUserData", m_userData != nullptr}};
}

UnloadSceneSuccessEventArgs* UnloadSceneSuccessEventArgs::Create(std::string sceneAssetName, void* userData) {
    auto* e = ReferencePool::Acquire<UnloadSceneSuccessEventArgs>();
    e->m_sceneAssetName = std::move(sceneAssetName);
    e->m_userData = userData;
    return e;
}

void UnloadSceneSuccessEventArgs::Clear() {
    m_sceneAssetName.clear();
    m_userData = nullptr;
}

nlohmann::json UnloadSceneFailureEventArgs::Fields() const {
    return {{"SceneAssetName", m_sceneAssetName}, {"HasUserData", m_userData != nullptr}};
}

// Unlike a failed load, a failed unload carries no error text: a listener learns which scene it
// was, and nothing about the cause.
UnloadSceneFailureEventArgs* UnloadSceneFailureEventArgs::Create(std::string sceneAssetName, void* userData) {
    auto* e = ReferencePool::Acquire<UnloadSceneFailureEventArgs>();
    e->m_sceneAssetName = std::move(sceneAssetName);
    e->m_userData = userData;
    return e;
}

void UnloadSceneFailureEventArgs::Clear() {
    m_sceneAssetName.clear();
    m_userData = nullptr;
}

}  // namespace framework
