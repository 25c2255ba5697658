#pragma once
// The events of the framework's text readers: a data table, a config or a dictionary has been read (or not).
// Fired through the event component's pool by the data table, config and localization components; UserData is
// whatever the caller handed to ReadData, so one listener can tell its own reads apart.
//
//   auto* e = LoadDataTableSuccessEventArgs::Create("DataTables/UIForm", 0.01f, this);
//   eventComponent->Fire(sender, e);
#include <string>
#include <string_view>
#include <utility>

#include "framework/GameEventArgs.h"
#include "framework/ReferencePool.h"

namespace framework {

// A data table has been read and parsed.
class LoadDataTableSuccessEventArgs : public GameEventArgs {
public:
    inline static const int EventId = AllocateEventId();

    int Id() const override { return EventId; }
    std::string_view Name() const override { return "LoadDataTableSuccessEventArgs"; }
    nlohmann::json Fields() const override;

    const std::string& DataTableAssetName() const { return m_assetName; }
    // Seconds the load took.
    float Duration() const { return m_duration; }
    void* UserData() const { return m_userData; }

    // An instance from the reference pool, filled; the pool that fires it releases it.
    static LoadDataTableSuccessEventArgs* Create(std::string assetName, float duration, void* userData) {
        auto* e = ReferencePool::Acquire<LoadDataTableSuccessEventArgs>();
        e->m_assetName = std::move(assetName);
        e->m_duration = duration;
        e->m_userData = userData;
        return e;
    }

    void Clear() override {
        m_assetName.clear();
        m_duration = 0.f;
        m_userData = nullptr;
    }

private:
    std::string m_assetName;
    float m_duration = 0.f;
    void* m_userData = nullptr;
};

// A data table could not be loaded or parsed; ErrorMessage says which file, where and why.
class LoadDataTableFailureEventArgs : public GameEventArgs {
public:
    inline static const int EventId = AllocateEventId();

    int Id() const override { return EventId; }
    std::string_view Name() const override { return "LoadDataTableFailureEventArgs"; }
    nlohmann::json Fields() const override;

    const std::string& DataTableAssetName() const { return m_assetName; }
    const std::string& ErrorMessage() const { return m_errorMessage; }
    void* UserData() const { return m_userData; }

    // An instance from the reference pool, filled; the pool that fires it releases it.
    static LoadDataTableFailureEventArgs* Create(std::string assetName, std::string errorMessage, void* userData) {
        auto* e = ReferencePool::Acquire<LoadDataTableFailureEventArgs>();
        e->m_assetName = std::move(assetName);
        e->m_errorMessage = std::move(errorMessage);
        e->m_userData = userData;
        return e;
    }

    void Clear() override {
        m_assetName.clear();
        m_errorMessage.clear();
        m_userData = nullptr;
    }

private:
    std::string m_assetName;
    std::string m_errorMessage;
    void* m_userData = nullptr;
};

// A config has been read and parsed.
class LoadConfigSuccessEventArgs : public GameEventArgs {
public:
    inline static const int EventId = AllocateEventId();

    int Id() const override { return EventId; }
    std::string_view Name() const override { return "LoadConfigSuccessEventArgs"; }
    nlohmann::json Fields() const override;

    const std::string& ConfigAssetName() const { return m_assetName; }
    // Seconds the load took.
    float Duration() const { return m_duration; }
    void* UserData() const { return m_userData; }

    // An instance from the reference pool, filled; the pool that fires it releases it.
    static LoadConfigSuccessEventArgs* Create(std::string assetName, float duration, void* userData) {
        auto* e = ReferencePool::Acquire<LoadConfigSuccessEventArgs>();
        e->m_assetName = std::move(assetName);
        e->m_duration = duration;
        e->m_userData = userData;
        return e;
    }

    void Clear() override {
        m_assetName.clear();
        m_duration = 0.f;
        m_userData = nullptr;
    }

private:
    std::string m_assetName;
    float m_duration = 0.f;
    void* m_userData = nullptr;
};

// A config could not be loaded or parsed; ErrorMessage says which file, where and why.
class LoadConfigFailureEventArgs : public GameEventArgs {
public:
    inline static const int EventId = AllocateEventId();

    int Id() const override { return EventId; }
    std::string_view Name() const override { return "LoadConfigFailureEventArgs"; }
    nlohmann::json Fields() const override;

    const std::string& ConfigAssetName() const { return m_assetName; }
    const std::string& ErrorMessage() const { return m_errorMessage; }
    void* UserData() const { return m_userData; }

    // An instance from the reference pool, filled; the pool that fires it releases it.
    static LoadConfigFailureEventArgs* Create(std::string assetName, std::string errorMessage, void* userData) {
        auto* e = ReferencePool::Acquire<LoadConfigFailureEventArgs>();
        e->m_assetName = std::move(assetName);
        e->m_errorMessage = std::move(errorMessage);
        e->m_userData = userData;
        return e;
    }

    void Clear() override {
        m_assetName.clear();
        m_errorMessage.clear();
        m_userData = nullptr;
    }

private:
    std::string m_assetName;
    std::string m_errorMessage;
    void* m_userData = nullptr;
};

// A dictionary has been read and parsed.
class LoadDictionarySuccessEventArgs : public GameEventArgs {
public:
    inline static const int EventId = AllocateEventId();

    int Id() const override { return EventId; }
    std::string_view Name() const override { return "LoadDictionarySuccessEventArgs"; }
    nlohmann::json Fields() const override;

    const std::string& DictionaryAssetName() const { return m_assetName; }
    // Seconds the load took.
    float Duration() const { return m_duration; }
    void* UserData() const { return m_userData; }

    // An instance from the reference pool, filled; the pool that fires it releases it.
    static LoadDictionarySuccessEventArgs* Create(std::string assetName, float duration, void* userData) {
        auto* e = ReferencePool::Acquire<LoadDictionarySuccessEventArgs>();
        e->m_assetName = std::move(assetName);
        e->m_duration = duration;
        e->m_userData = userData;
        return e;
    }

    void Clear() override {
        m_assetName.clear();
        m_duration = 0.f;
        m_userData = nullptr;
    }

private:
    std::string m_assetName;
    float m_duration = 0.f;
    void* m_userData = nullptr;
};

// A dictionary could not be loaded or parsed; ErrorMessage says which file, where and why.
class LoadDictionaryFailureEventArgs : public GameEventArgs {
public:
    inline static const int EventId = AllocateEventId();

    int Id() const override { return EventId; }
    std::string_view Name() const override { return "LoadDictionaryFailureEventArgs"; }
    nlohmann::json Fields() const override;

    const std::string& DictionaryAssetName() const { return m_assetName; }
    const std::string& ErrorMessage() const { return m_errorMessage; }
    void* UserData() const { return m_userData; }

    // An instance from the reference pool, filled; the pool that fires it releases it.
    static LoadDictionaryFailureEventArgs* Create(std::string assetName, std::string errorMessage, void* userData) {
        auto* e = ReferencePool::Acquire<LoadDictionaryFailureEventArgs>();
        e->m_assetName = std::move(assetName);
        e->m_errorMessage = std::move(errorMessage);
        e->m_userData = userData;
        return e;
    }

    void Clear() override {
        m_assetName.clear();
        m_errorMessage.clear();
        m_userData = nullptr;
    }

private:
    std::string m_assetName;
    std::string m_errorMessage;
    void* m_userData = nullptr;
};

// Hands a load event to the registered event component (queued, delivered in a later frame); without one the
// event is released. The readers log every failure as an error as well, so none goes unseen either way.
void FireLoadEvent(void* sender, GameEventArgs* e);

}  // namespace framework
