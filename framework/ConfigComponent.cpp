/*
 * Fills a map of names to texts from tab-separated lines and converts a value only when it is
 * asked for. ParseData gathers a whole text in a local list and touches m_configs once every line
 * has passed. ReadData leaves loading and reporting to ReadParsed. The bool, int and float getters
 * pass the result of Find to Typed with a parser, so a value of the wrong kind shows up at the
 * get, not at the load.
 */
#include "framework/ConfigComponent.h"

#include <array>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "framework/LoadEvents.h"
#include "framework/ReadParsed.h"

namespace framework {

namespace {
constexpr std::array<char, 1> kSplit{'\t'};
constexpr std::array<char, 1> kTrim{'"'};
}  // namespace

bool ConfigComponent::AddConfig(const std::string& name, const std::string& value) {
    if (name.empty()) return false;
    // emplace leaves an existing value alone, whereas ParseData replaces it.
    return m_configs.emplace(name, value).second;
}

const std::string* ConfigComponent::Find(const std::string& name) const {
    auto it = m_configs.find(name);
    // The pointer goes into the map and is good only until that entry is removed.
    return it == m_configs.end() ? nullptr : &it->second;
}

namespace {
template <class T>
T Typed(const std::string* value, const std::string& name, T defaultValue, std::optional<T> (*parse)(std::string_view),
        std::string_view expected) {
    if (!value) return defaultValue;
    if (auto parsed = parse(*value)) return *parsed;
    engine::Log::Warning("Config '{0}' is \"{1}\", not {2}; using the default.", name, *value, expected);
    return defaultValue;
}
}  // namespace

bool ConfigComponent::GetBool(const std::string& name, bool defaultValue) const {
    return Typed<bool>(Find(name), name, defaultValue, &TextAssetReader::ParseBool, "True or False");
}

int ConfigComponent::GetInt(const std::string& name, int defaultValue) const {
    return Typed<int>(Find(name), name, defaultValue, &TextAssetReader::ParseInt, "an integer");
}

float ConfigComponent::GetFloat(const std::string& name, float defaultValue) const {
    return Typed<float>(Find(name), name, defaultValue, &TextAssetReader::ParseFloat, "a number");
}

std::string ConfigComponent::GetString(const std::string& name, const std::string& defaultValue) const {
    // No parsing here: a name stored with an empty value gives the empty text, not the default.
    const std::string* value = Find(name);
    return value ? *value : defaultValue;
}

bool ConfigComponent::ParseData(std::string_view text, std::string_view source, std::string* errorMessage) {
    // Returns false itself, so a failing line can report and leave in one statement. The caller
    // may pass no errorMessage.
    auto fail = [&](std::size_t line, const std::string& what) {
        if (errorMessage) *errorMessage = fmt::format("Config {0}, line {1}: {2}", source, line, what);
        return false;
    };
    // Covers this text only, so a name already in m_configs is no duplicate.
    std::map<std::string, std::size_t, std::less<>> lineOf;  // names read from this text
    std::vector<std::pair<std::string, std::string>> read;
    const std::vector<std::string_view> lines = TextAssetReader::Lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t number = i + 1;
        // Comes before the comment test, so a bad byte in a comment line fails the text as well.
        if (std::size_t bad = engine::Utf8::FirstInvalid(line); bad != std::string_view::npos)
            return fail(number, fmt::format("byte {0}: expected UTF-8 text", bad + 1));
        if (line.starts_with('#') || TextAssetReader::IsBlank(line)) continue;
        const std::vector<std::string_view> columns = TextAssetReader::Split(line, kSplit, kTrim);
        // A second tab makes a third column, so a value can't contain a tab.
        if (columns.size() != 2)
            return fail(number, fmt::format("expected a name and a value separated by one tab, got {0} column{1}",
                                            columns.size(), columns.size() == 1 ? "" : "s"));
        const std::string name(columns[0]);
        // Quotes are already trimmed, so a name written as "" also ends up here.
        if (name.empty()) return fail(number, "expected a name before the tab, got an empty column");
        if (auto it = lineOf.find(name); it != lineOf.end())
            return fail(number, fmt::format("expected a name not used before, got '{0}', already on line {1}", name, it->second));
        lineOf.emplace(name, number);
        read.emplace_back(name, std::string(columns[1]));
    }
    // The first change to m_configs: every failure has returned before this point, which is what
    // makes a read all or nothing.
    for (auto& [name, value] : read) m_configs.insert_or_assign(std::move(name), std::move(value));
    return true;
}

void ConfigComponent::ReadData(const std::string& configAssetName, AssetLoadType type, int priority, void* userData) {
    ReadParsed<LoadConfigSuccessEventArgs, LoadConfigFailureEventArgs>(this, m_load, configAssetName, "config", type, priority, userData);
}

}  // namespace framework
