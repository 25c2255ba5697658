/*
 * Converts languages to names and back through one table indexed by the enum's number, so both
 * directions agree.
 */
#include "framework/Language.h"

#include <array>

namespace framework {

namespace {
// The order must follow the enum: ChineseSimplified is 8 and stands at index 8. A surplus name
// fails to compile, but a missing one leaves an empty entry at the end.
constexpr std::array<std::string_view, LanguageCount> kNames{
    "Unspecified",
    "Afrikaans",
    "Albanian",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "ChineseSimplified",
    "ChineseTraditional",
    "Croatian",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "Georgian",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Macedonian",
    "Malayalam",
    "Norwegian",
    "Persian",
    "Polish",
    "PortugueseBrazil",
    "PortuguesePortugal",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "SerbianCyrillic",
    "SerbianLatin",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
};
}  // namespace

std::string_view LanguageName(Language language) {
    const auto index = static_cast<std::size_t>(language);
    // A number read from outside, such as 200, is past the 51 entries and gives an empty name.
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

// Case matters: "english" gives no value, while "Unspecified" is a real match with number 0.
std::optional<Language> ParseLanguage(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Language>(i);
    return std::nullopt;
}

}  // namespace framework
