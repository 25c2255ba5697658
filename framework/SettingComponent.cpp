/*
 * Passes typed settings through to the engine's preferences store and keeps no state of its own.
 * Booleans travel as integers and JSON values as strings, so GetInt on a setting written by
 * SetBool(true) reads 1. Setters hand their value to the store at once, and Save asks the store to
 * save itself. Names cannot be listed here, which is why the count is -1 and the name list comes
 * back empty.
 */
#include "framework/SettingComponent.h"

#include "engine/Engine.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Preferences.h"

namespace framework {

// Looked up on each call instead of being kept in a member, so no reference to the store is held
// between calls.
engine::Preferences& SettingComponent::Prefs() const { return engine::Engine::Get().Prefs(); }

bool SettingComponent::Load() { return true; }

bool SettingComponent::Save() {
    Prefs().Save();
    return true;
}

int SettingComponent::Count() const { return -1; }

void SettingComponent::GetAllSettingNames(std::vector<std::string>* results) const {
    if (!results) throw FrameworkException("Results is invalid.");
    results->clear();
}

bool SettingComponent::HasSetting(const std::string& name) const { return Prefs().HasKey(name); }

// The key is tested first because the result tells the caller whether there was something to
// remove.
bool SettingComponent::RemoveSetting(const std::string& name) {
    if (!Prefs().HasKey(name)) return false;
    Prefs().DeleteKey(name);
    return true;
}

// No filter by name: whatever else shares the store, such as saved progress, goes with the
// settings.
void SettingComponent::RemoveAllSettings() { Prefs().DeleteAll(); }

bool SettingComponent::GetBool(const std::string& name, bool defaultValue) const {
    // The default makes the same trip as a stored value: true is passed as 1, comes back as 1 and
    // compares unequal to 0.
    return Prefs().GetInt(name, defaultValue ? 1 : 0) != 0;
}

void SettingComponent::SetBool(const std::string& name, bool value) { Prefs().SetInt(name, value ? 1 : 0); }

int SettingComponent::GetInt(const std::string& name, int defaultValue) const { return Prefs().GetInt(name, defaultValue); }

void SettingComponent::SetInt(const std::string& name, int value) { Prefs().SetInt(name, value); }

float SettingComponent::GetFloat(const std::string& name, float defaultValue) const {
    return Prefs().GetFloat(name, defaultValue);
}

void SettingComponent::SetFloat(const std::string& name, float value) { Prefs().SetFloat(name, value); }

std::string SettingComponent::GetString(const std::string& name, const std::string& defaultValue) const {
    return Prefs().GetString(name, defaultValue);
}

void SettingComponent::SetString(const std::string& name, const std::string& value) { Prefs().SetString(name, value); }

nlohmann::json SettingComponent::GetObject(const std::string& name, const nlohmann::json& defaultValue) const {
    // Keeps a missing setting apart from an unreadable one: the first gives the default silently,
    // the second logs a warning.
    if (!Prefs().HasKey(name)) return defaultValue;
    std::string text = Prefs().GetString(name);
    try {
        return engine::ParseJsonText(text);
    } catch (const engine::JsonTextError& e) {
        engine::Log::Warning("Setting '{0}' does not hold a JSON object ({1}); the default is used", name, e.what());
        return defaultValue;
    }
}

// An indent of -1 writes compact text on one line, such as {"a":1}, and the false leaves non-ASCII
// characters unescaped.
void SettingComponent::SetObject(const std::string& name, const nlohmann::json& value) {
    // Text from outside may not be UTF-8; such bytes become U+FFFD instead of failing the write.
    Prefs().SetString(name, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace framework
