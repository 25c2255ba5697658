#pragma once
// The config reader: named values read from config texts.
//
// Text format: UTF-8 lines; a line whose first character is '#' is a comment, blank lines are skipped, every
// other line is "Name<TAB>Value", each of the two stripped of double quotes at both ends. A read is all or
// nothing: a line that does not fit, or a name given twice in one text, fails it with a message naming the
// asset and the line, and the values read before stay as they were. A later read replaces values of the same
// name.
#include <map>
#include <string>
#include <string_view>

#include "framework/FrameworkComponent.h"
#include "framework/ResourceComponent.h"
#include "framework/TextAssetReader.h"

namespace framework {

class ConfigComponent : public FrameworkComponent {
public:
    // Loads the asset through the load function (the resource loader by default), then parses it. Success
    // fires LoadConfigSuccessEventArgs, anything else logs an error and fires LoadConfigFailureEventArgs.
    void ReadData(const std::string& configAssetName, AssetLoadType type = AssetLoadType::Resources, int priority = 0,
                  void* userData = nullptr);
    // Parses a whole config text; source names it in the message ("'Configs/DefaultConfig'").
    bool ParseData(std::string_view text, std::string_view source = "text", std::string* errorMessage = nullptr);

    bool HasConfig(const std::string& name) const { return m_configs.count(name) != 0; }
    // A value that is missing gives the default; one that is not of the asked kind gives the default and a
    // warning. Booleans are True or False in any letter case; numbers are plain decimals.
    bool GetBool(const std::string& name, bool defaultValue = false) const;
    int GetInt(const std::string& name, int defaultValue = 0) const;
    float GetFloat(const std::string& name, float defaultValue = 0.f) const;
    std::string GetString(const std::string& name, const std::string& defaultValue = "") const;

    // False when the name is empty or taken.
    bool AddConfig(const std::string& name, const std::string& value);
    bool RemoveConfig(const std::string& name) { return m_configs.erase(name) != 0; }
    void RemoveAllConfigs() { m_configs.clear(); }
    int Count() const { return static_cast<int>(m_configs.size()); }

    void SetLoadFunction(TextAssetReader::LoadFunction load) { m_load = std::move(load); }

    void Shutdown() override { RemoveAllConfigs(); }

private:
    const std::string* Find(const std::string& name) const;

    std::map<std::string, std::string, std::less<>> m_configs;
    TextAssetReader::LoadFunction m_load;
};

}  // namespace framework
