/*
 * Settles the current language and fills one key-to-text map from the XML dictionaries written for
 * it. OnAwake sets m_language, and ParseData compares it with each Dictionary element, so the
 * language has to be right before a dictionary is parsed; changing it later does not touch strings
 * already read. Parsed and hand-added strings share m_strings, where a later value replaces an
 * earlier one. Format turns a bad format string into a warning, so a faulty translation does not
 * throw at the caller.
 */
#include "framework/LocalizationComponent.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "engine/Log.h"
#include "framework/LoadEvents.h"
#include "framework/ReadParsed.h"

namespace framework {

namespace {

struct Place {
    std::size_t line = 1, column = 1;
};

// Line and column (both from 1, the column in bytes) of a byte offset into text.
Place PlaceOf(std::string_view text, std::ptrdiff_t offset) {
    Place p;
    const std::size_t end = offset < 0 ? 0 : std::min(text.size(), static_cast<std::size_t>(offset));
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

}  // namespace

void LocalizationComponent::OnAwake() {
    // Set first, so that both 0 and an out-of-range editorLanguage leave the system's language in
    // place.
    m_language = SystemLanguage();
    if (editorLanguage == 0) return;
    if (editorLanguage > 0 && editorLanguage < LanguageCount) {
        m_language = static_cast<framework::Language>(editorLanguage);
        return;
    }
    engine::Log::Warning("editorLanguage {0} is not a language number (1 to {1}); using {2}.", editorLanguage,
                         LanguageCount - 1, LanguageName(m_language));
}

framework::Language LocalizationComponent::SystemLanguage() {
    const char* value = std::getenv("LANG");
    // getenv gives null when LANG is unset, and a string_view must not be built from a null
    // pointer.
    const std::string_view lang = value ? value : "";
    // "zh_CN.UTF-8", "ko_KR.UTF-8", "ko": the language part ends at '_', '.', '@' or the end.
    auto starts = [&](std::string_view prefix) {
        if (!lang.starts_with(prefix)) return false;
        if (lang.size() == prefix.size()) return true;
        // The prefix must be the whole language part: "kok_IN" begins with "ko", but its next
        // character is 'k', so it ends up as English. The size test above keeps this index in
        // range.
        const char next = lang[prefix.size()];
        return next == '_' || next == '.' || next == '@';
    };
    if (starts("zh_CN")) return framework::Language::ChineseSimplified;
    if (starts("zh_TW")) return framework::Language::ChineseTraditional;
    if (starts("ko")) return framework::Language::Korean;
    return framework::Language::English;
}

std::string LocalizationComponent::GetRawString(const std::string& key) const {
    auto it = m_strings.find(key);
    return it == m_strings.end() ? std::string() : it->second;
}

bool LocalizationComponent::AddRawString(const std::string& key, const std::string& value) {
    if (key.empty()) return false;
    m_strings.insert_or_assign(key, value);
    return true;
}

std::string LocalizationComponent::MissingKey(const std::string& key) { return "<NoKey>" + key; }

std::string LocalizationComponent::Format(const std::string& key, const std::string& raw,
                                          const fmt::dynamic_format_arg_store<fmt::format_context>& args) {
    try {
        // Throws when the text and the arguments disagree, for example "{1}" with a single
        // argument; the caller then gets the raw text, placeholders included.
        return fmt::vformat(raw, args);
    } catch (const fmt::format_error& e) {
        engine::Log::Warning("Localized string '{0}' (\"{1}\") does not format: {2}", key, raw, e.what());
        return raw;
    }
}

bool LocalizationComponent::ParseData(const std::string& text) {
    std::string error;
    if (ParseData(text, "text", &error)) return true;
    engine::Log::Error(error);
    return false;
}

bool LocalizationComponent::ParseData(std::string_view text, std::string_view source, std::string* errorMessage) {
    // Returns false every time, so a check can set the message and leave in one statement. A null
    // errorMessage is allowed, and success leaves the string untouched.
    auto fail = [&](const std::string& what) {
        if (errorMessage) *errorMessage = fmt::format("Dictionary {0}: {1}", source, what);
        return false;
    };
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
    if (!result) {
        const Place p = PlaceOf(text, result.offset);
        return fail(fmt::format("not well-formed XML: {0} at offset {1} (line {2}, column {3})", result.description(),
                                result.offset, p.line, p.column));
    }
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "Dictionaries")
        return fail(fmt::format("expected the root element 'Dictionaries', got '{0}'", root.name()));

    const std::string_view language = LanguageName(m_language);
    // Entries are gathered here first, so a bad String halfway through returns before m_strings
    // has changed.
    std::vector<std::pair<std::string, std::string>> read;
    for (pugi::xml_node dictionary : root.children("Dictionary")) {
        // Dictionaries of other languages are passed over before their entries are looked at, so a
        // faulty String in one of them does not fail the read.
        if (std::string_view(dictionary.attribute("Language").value()) != language) continue;
        for (pugi::xml_node entry : dictionary.children("String")) {
            const pugi::xml_attribute key = entry.attribute("Key");
            const pugi::xml_attribute value = entry.attribute("Value");
            // A missing attribute tests false. An empty Value is accepted, an empty Key is not.
            if (!key || !value || key.value()[0] == '\0') {
                const Place p = PlaceOf(text, entry.offset_debug());
                return fail(fmt::format("line {0}, column {1}: expected a String element with a non-empty Key and a "
                                        "Value attribute",
                                        p.line, p.column));
            }
            read.emplace_back(key.value(), value.value());
        }
    }
    // Runs in document order, which is what makes the later of two equal keys win.
    for (auto& [key, value] : read) m_strings.insert_or_assign(std::move(key), std::move(value));
    return true;
}

void LocalizationComponent::ReadData(const std::string& dictionaryAssetName, AssetLoadType type, int priority,
                                     void* userData) {
    ReadParsed<LoadDictionarySuccessEventArgs, LoadDictionaryFailureEventArgs>(this, m_load, dictionaryAssetName, "dictionary", type, priority, userData);
}

}  // namespace framework
