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

// What every "loaded" event carries. Derived names the class (kName) and its asset member (kAssetKey).
template <class Derived>
class LoadSuccessEventArgs : public GameEventArgsOf<Derived> {
public:
    nlohmann::json Fields() const override;

    // Seconds the load took.
    float Duration() const { return m_duration; }
    void* UserData() const { return m_userData; }

    // An instance from the reference pool, filled; the pool that fires it releases it.
    static Derived* Create(std::string assetName, float duration, void* userData) {
        auto* e = ReferencePool::Acquire<Derived>();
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

protected:
    const std::string& AssetName() const { return m_assetName; }

private:
    std::string m_assetName;
    float m_duration = 0.f;
    void* m_userData = nullptr;
};

// What every "could not be loaded" event carries; ErrorMessage says which file, where and why.
template <class Derived>
class LoadFailureEventArgs : public GameEventArgsOf<Derived> {
public:
    nlohmann::json Fields() const override;

    const std::string& ErrorMessage() const { return m_errorMessage; }
    void* UserData() const { return m_userData; }

    // An instance from the reference pool, filled; the pool that fires it releases it.
    static Derived* Create(std::string assetName, std::string errorMessage, void* userData) {
        auto* e = ReferencePool::Acquire<Derived>();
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

protected:
    const std::string& AssetName() const { return m_assetName; }

private:
    std::string m_assetName;
    std::string m_errorMessage;
    void* m_userData = nullptr;
};

// A data table has been read and parsed.
class LoadDataTableSuccessEventArgs : public LoadSuccessEventArgs<LoadDataTableSuccessEventArgs> {
public:
    static constexpr std::string_view kName = "LoadDataTableSuccessEventArgs";
    static constexpr const char* kAssetKey = "DataTableAssetName";
    const std::string& DataTableAssetName() const { return AssetName(); }
};

// A data table could not be loaded or parsed.
class LoadDataTableFailureEventArgs : public LoadFailureEventArgs<LoadDataTableFailureEventArgs> {
public:
    static constexpr std::string_view kName = "LoadDataTableFailureEventArgs";
    static constexpr const char* kAssetKey = "DataTableAssetName";
    const std::string& DataTableAssetName() const { return AssetName(); }
};

// A config has been read and parsed.
class LoadConfigSuccessEventArgs : public LoadSuccessEventArgs<LoadConfigSuccessEventArgs> {
public:
    static constexpr std::string_view kName = "LoadConfigSuccessEventArgs";
    static constexpr const char* kAssetKey = "ConfigAssetName";
    const std::string& ConfigAssetName() const { return AssetName(); }
};

// A config could not be loaded or parsed.
class LoadConfigFailureEventArgs : public LoadFailureEventArgs<LoadConfigFailureEventArgs> {
public:
    static constexpr std::string_view kName = "LoadConfigFailureEventArgs";
    static constexpr const char* kAssetKey = "ConfigAssetName";
    const std::string& ConfigAssetName() const { return AssetName(); }
};

// A dictionary has been read and parsed.
class LoadDictionarySuccessEventArgs : public LoadSuccessEventArgs<LoadDictionarySuccessEventArgs> {
public:
    static constexpr std::string_view kName = "LoadDictionarySuccessEventArgs";
    static constexpr const char* kAssetKey = "DictionaryAssetName";
    const std::string& DictionaryAssetName() const { return AssetName(); }
};

// A dictionary could not be loaded or parsed.
class LoadDictionaryFailureEventArgs : public LoadFailureEventArgs<LoadDictionaryFailureEventArgs> {
public:
    static constexpr std::string_view kName = "LoadDictionaryFailureEventArgs";
    static constexpr const char* kAssetKey = "DictionaryAssetName";
    const std::string& DictionaryAssetName() const { return AssetName(); }
};

// Hands a load event to the registered event component (queued, delivered in a later frame); without one the
// event is released. The readers log every failure as an error as well, so none goes unseen either way.
void FireLoadEvent(void* sender, GameEventArgs* e);

}  // namespace framework
