#pragma once
// Localization: the current language and the raw strings of the dictionaries read for it.
//
// Dictionary format (XML):
//   <Dictionaries>
//     <Dictionary Language="English">
//       <String Key="Dialog.ConfirmButton" Value="OK" />
//     </Dictionary>
//   </Dictionaries>
// Only the Dictionary elements whose Language is the current language's name are read; each of their String
// elements adds its Value under its Key, a later one replacing an earlier one. Other elements are skipped. A text
// that is not well-formed XML, has another root, or has a String without Key or Value fails the read as a
// whole, with a message naming the asset and the place, and the strings read before stay as they were.
//
//   localization->GetString("UpdateResource.Tips", 3, 10, "1.2 MB", "4.0 MB", "30%", "512 KB");
// fills "{0}".."{5}"; a missing key gives "<NoKey>" followed by the key, a text that does not format the raw
// text.
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include <fmt/args.h>
#include <fmt/format.h>

#include "framework/FrameworkComponent.h"
#include "framework/Language.h"
#include "framework/ResourceComponent.h"
#include "framework/TextAssetReader.h"

namespace framework {

class LocalizationComponent : public FrameworkComponent {
public:
    // Scene-configured: a language number (see Language.h) to use in place of the system's, 0 for none.
    int editorLanguage = 0;

    framework::Language Language() const { return m_language; }
    void SetLanguage(framework::Language language) { m_language = language; }
    // English on a desktop, unless LANG names Chinese (zh_CN simplified, zh_TW traditional) or Korean (ko).
    static framework::Language SystemLanguage();

    // Loads the asset through the load function (the resource loader by default), then parses it. Success
    // fires LoadDictionarySuccessEventArgs, anything else logs an error and fires LoadDictionaryFailureEventArgs.
    void ReadData(const std::string& dictionaryAssetName, AssetLoadType type = AssetLoadType::Resources,
                  int priority = 0, void* userData = nullptr);
    // Adds the current language's strings of a dictionary text; a failure is logged.
    bool ParseData(const std::string& text);
    // The same; source names the text in the message ("'Localization/English/Dictionaries/Default'").
    bool ParseData(std::string_view text, std::string_view source, std::string* errorMessage);

    bool HasRawString(const std::string& key) const { return m_strings.count(key) != 0; }
    // Empty when the key is missing.
    std::string GetRawString(const std::string& key) const;
    template <class... Args>
    std::string GetString(const std::string& key, const Args&... args) const {
        auto it = m_strings.find(key);
        if (it == m_strings.end()) return MissingKey(key);
        if constexpr (sizeof...(Args) == 0) {
            return it->second;
        } else {
            fmt::dynamic_format_arg_store<fmt::format_context> store;
            (Push(store, args), ...);
            return Format(key, it->second, store);
        }
    }
    // False when the key is empty. A key that is there already gets the new value.
    bool AddRawString(const std::string& key, const std::string& value);
    bool RemoveRawString(const std::string& key) { return m_strings.erase(key) != 0; }
    void RemoveAllRawStrings() { m_strings.clear(); }
    int DictionaryCount() const { return static_cast<int>(m_strings.size()); }

    void SetLoadFunction(TextAssetReader::LoadFunction load) { m_load = std::move(load); }

    void Shutdown() override { RemoveAllRawStrings(); }

protected:
    void OnAwake() override;

private:
    template <class T>
    static void Push(fmt::dynamic_format_arg_store<fmt::format_context>& store, const T& value) {
        // Text arguments are copied: the store may outlive a temporary.
        if constexpr (std::is_convertible_v<const T&, std::string_view>)
            store.push_back(std::string(std::string_view(value)));
        else
            store.push_back(value);
    }
    static std::string MissingKey(const std::string& key);
    static std::string Format(const std::string& key, const std::string& raw,
                              const fmt::dynamic_format_arg_store<fmt::format_context>& args);

    framework::Language m_language = framework::Language::English;
    std::unordered_map<std::string, std::string> m_strings;
    TextAssetReader::LoadFunction m_load;
};

}  // namespace framework
