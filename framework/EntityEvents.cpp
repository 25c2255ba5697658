// Filling, clearing and the trace payloads of the entity manager's events.
#include "framework/EntityEvents.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace framework {

// Only the presence of the user data is traced, since a raw pointer means nothing in a trace: a
// show of entity 7 without user data gives EntityId 7 and HasUserData false.
nlohmann::json ShowEntitySuccessEventArgs::Fields() const {
    return {{"EntityId", m_entityId}, {"EntityAssetName", m_entityAssetName}, {"Duration", m_duration},
            {"HasUserData", m_userData != nullptr}};
}

// Takes an instance from the reference pool instead of building one. It is meant for
// EventComponent's Fire or FireNow, whose pool releases it after delivery, so the caller must not
// release an event it has handed over.
ShowEntitySuccessEventArgs* ShowEntitySuccessEventArgs::Create(int entityId, std::string entityAssetName, float duration,
                                                               void* userData) {
    auto* e = ReferencePool::Acquire<ShowEntitySuccessEventArgs>();
    e->m_entityId = entityId;
    e->m_entityAssetName = std::move(entityAssetName);
    e->m_duration = duration;
    e->m_userData = userData;
    return e;
}

// Every field goes back to its initial value, so a reused instance carries nothing over from its
// last event. The user data is only forgotten, not freed: the event never owns it. A field added
// to the class must be reset here as well.
void ShowEntitySuccessEventArgs::Clear() {
    m_entityId = 0;
    m_entityAssetName.clear();
    m_duration = 0.f;
    m_userData = nullptr;
}

nlohmann::json ShowEntityFailureEventArgs::Fields() const {
    return {{"EntityId", m_entityId}, {"EntityAssetName", m_entityAssetName}, {"EntityGroupName", m_entityGroupName},
            {"ErrorMessage", m_errorMessage}, {"HasUserData", m_userData != nullptr}};
}

// The strings come by value and are moved into the event, so it keeps its own text until delivery
// in a later frame, whatever becomes of the caller's.
ShowEntityFailureEventArgs* ShowEntityFailureEventArgs::Create(int entityId, std::string entityAssetName,
                                                               std::string entityGroupName, std::string errorMessage,
                                                               void* userData) {
    auto* e = ReferencePool::Acquire<ShowEntityFailureEventArgs>();
    e->m_entityId = entityId;
    e->m_entityAssetName = std::move(entityAssetName);
    e->m_entityGroupName = std::move(entityGroupName);
    e->m_errorMessage = std::move(errorMessage);
    e->m_userData = userData;
    return e;
}

void ShowEntityFailureEventArgs::Clear() {
    m_entityId = 0;
    m_entityAssetName.clear();
    m_entityGroupName.clear();
    m_errorMessage.clear();
    m_userData = nullptr;
}

nlohmann::json HideEntityCompleteEventArgs::Fields() const {
    return {{"EntityId", m_entityId}, {"EntityAssetName", m_entityAssetName}, {"EntityGroupName", m_entityGroupName},
            {"HasUserData", m_userData != nullptr}};
}

HideEntityCompleteEventArgs* HideEntityCompleteEventArgs::Create(int entityId, std::string entityAssetName,
                                                                 std::string entityGroupName, void* userData) {
    auto* e = ReferencePool::Acquire<HideEntityCompleteEventArgs>();
    e->m_entityId = entityId;
    e->m_entityAssetName = std::move(entityAssetName);
    e->m_entityGroupName = std::move(entityGroupName);
    e->m_userData = userData;
    return e;
}

// Mirrors Create: each field set there is reset here.
void HideEntityCompleteEventArgs::Clear() {
    m_entityId = 0;
    m_entityAssetName.clear();
    m_entityGroupName.clear();
    m_userData = nullptr;
}

}  // namespace framework
