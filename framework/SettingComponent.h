#pragma once
// The settings store. Every setting is one entry of the engine's preferences store under the setting's own name;
// nothing is kept in memory, so settings and the game's saved progress share one store.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/FrameworkComponent.h"

namespace engine {
class Preferences;
}

namespace framework {

class SettingComponent : public FrameworkComponent {
public:
    bool Load();          // nothing to read: the store is always current
    bool Save();          // flushes the preferences store
    int Count() const;    // -1: not known
    // Clears results and adds nothing; results must not be null ("Results is invalid.").
    void GetAllSettingNames(std::vector<std::string>* results) const;

    bool HasSetting(const std::string& name) const;
    bool RemoveSetting(const std::string& name);
    void RemoveAllSettings();

    // Booleans are stored as integers, true as 1; any non-zero integer reads as true.
    bool GetBool(const std::string& name, bool defaultValue = false) const;
    void SetBool(const std::string& name, bool value);
    int GetInt(const std::string& name, int defaultValue = 0) const;
    void SetInt(const std::string& name, int value);
    float GetFloat(const std::string& name, float defaultValue = 0.f) const;
    void SetFloat(const std::string& name, float value);
    std::string GetString(const std::string& name, const std::string& defaultValue = "") const;
    void SetString(const std::string& name, const std::string& value);

    // Objects are stored as their JSON text.
    nlohmann::json GetObject(const std::string& name, const nlohmann::json& defaultValue = nullptr) const;
    void SetObject(const std::string& name, const nlohmann::json& value);
    template <class T>
    T GetObject(const std::string& name, T defaultValue) const {
        nlohmann::json j = GetObject(name);
        if (j.is_null()) return defaultValue;
        try {
            return j.get<T>();
        } catch (const nlohmann::json::exception&) {
            return defaultValue;
        }
    }

private:
    engine::Preferences& Prefs() const;
};

}  // namespace framework
