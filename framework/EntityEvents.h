#pragma once
// The events of the entity manager (EntityComponent): an entity has been shown, could not be shown, or has been
// hidden. Fired through the event component's pool, so they arrive in a later frame; UserData is whatever the
// caller handed to ShowEntity or HideEntity.
#include <string>
#include <string_view>

#include "framework/GameEventArgs.h"
#include "framework/ReferencePool.h"

namespace framework {

class ShowEntitySuccessEventArgs : public GameEventArgsOf<ShowEntitySuccessEventArgs> {
public:
    static constexpr std::string_view kName = "ShowEntitySuccessEventArgs";
    int EntityId() const { return m_entityId; }
    const std::string& EntityAssetName() const { return m_entityAssetName; }
    // Real seconds from the request to the show.
    float Duration() const { return m_duration; }
    void* UserData() const { return m_userData; }
    nlohmann::json Fields() const override;
    static ShowEntitySuccessEventArgs* Create(int entityId, std::string entityAssetName, float duration, void* userData);
    void Clear() override;

private:
    int m_entityId = 0;
    std::string m_entityAssetName;
    float m_duration = 0.f;
    void* m_userData = nullptr;
};

class ShowEntityFailureEventArgs : public GameEventArgsOf<ShowEntityFailureEventArgs> {
public:
    static constexpr std::string_view kName = "ShowEntityFailureEventArgs";
    int EntityId() const { return m_entityId; }
    const std::string& EntityAssetName() const { return m_entityAssetName; }
    const std::string& EntityGroupName() const { return m_entityGroupName; }
    const std::string& ErrorMessage() const { return m_errorMessage; }
    void* UserData() const { return m_userData; }
    nlohmann::json Fields() const override;
    static ShowEntityFailureEventArgs* Create(int entityId, std::string entityAssetName, std::string entityGroupName,
                                              std::string errorMessage, void* userData);
    void Clear() override;

private:
    int m_entityId = 0;
    std::string m_entityAssetName;
    std::string m_entityGroupName;
    std::string m_errorMessage;
    void* m_userData = nullptr;
};

class HideEntityCompleteEventArgs : public GameEventArgsOf<HideEntityCompleteEventArgs> {
public:
    static constexpr std::string_view kName = "HideEntityCompleteEventArgs";
    int EntityId() const { return m_entityId; }
    const std::string& EntityAssetName() const { return m_entityAssetName; }
    const std::string& EntityGroupName() const { return m_entityGroupName; }
    void* UserData() const { return m_userData; }
    nlohmann::json Fields() const override;
    static HideEntityCompleteEventArgs* Create(int entityId, std::string entityAssetName, std::string entityGroupName,
                                               void* userData);
    void Clear() override;

private:
    int m_entityId = 0;
    std::string m_entityAssetName;
    std::string m_entityGroupName;
    void* m_userData = nullptr;
};

}  // namespace framework
