#pragma once
// JSON text whose strings may hold any UTF-16 unit, unpaired surrogates included: the scrambled game-info text of
// the switch server's answer is such a string (every unit exclusive-or'ed with the key, so any 16-bit value can
// come out). nlohmann-json refuses an escape of an unpaired surrogate ("\ud800") both when reading and when
// writing, so these texts are read and written here.
//
// String escape codec: reading decodes every \uXXXX escape into its unit as it is (paired or not), the other
// JSON escapes as JSON defines them, and raw text as UTF-8. Writing gives unpaired surrogates, control characters
// (U+0000 to U+001F and U+007F), '"' and '\' as \uXXXX and everything else as UTF-8.
//
// Inside a JSON tree (nlohmann::ordered_json) a string is held as "unit text": UTF-8, where an unpaired
// surrogate is the three bytes UTF-8 would give its value (the generalized UTF-8 known as WTF-8). A text without
// unpaired surrogates is plain UTF-8, so records read their strings as usual; a std::u16string member converts
// losslessly (the adl_serializer below).
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace VeloraGame {

// A JSON text that cannot be read; the message names the offset (in bytes) and what was expected.
class JsonTextError : public std::runtime_error {
public:
    JsonTextError(std::size_t offset, const std::string& what);
    std::size_t Offset() const { return m_offset; }

private:
    std::size_t m_offset;
};

namespace Utf16Json {

// The JSON string token (quotes included) of these units.
std::string QuoteString(std::u16string_view units);
// The units of a JSON string token (quotes included). Throws JsonTextError.
std::u16string UnquoteString(std::string_view token);

// Units to unit text and back. Bytes that are not unit text read as U+FFFD, one per byte.
std::string UnitsToText(std::u16string_view units);
std::u16string TextToUnits(std::string_view text);

// Reads a JSON text (strict JSON; a leading UTF-8 byte order mark is skipped; nesting deeper than 512 is refused).
// Throws JsonTextError.
nlohmann::ordered_json Parse(std::string_view text);
// Writes a tree as compact JSON text, its strings through the escape codec. Binary values have no JSON text and
// throw JsonTextError.
std::string Dump(const nlohmann::ordered_json& tree);
std::string Dump(const nlohmann::json& tree);

}  // namespace Utf16Json

}  // namespace VeloraGame

// A std::u16string member of a record is a JSON string; in a tree it is unit text.
template <>
struct nlohmann::adl_serializer<std::u16string> {
    template <class BasicJson>
    static void to_json(BasicJson& j, const std::u16string& units) {
        j = VeloraGame::Utf16Json::UnitsToText(units);
    }
    template <class BasicJson>
    static void from_json(const BasicJson& j, std::u16string& units) {
        if (!j.is_string())
            throw nlohmann::detail::type_error::create(302, "type must be string, but is " + std::string(j.type_name()), &j);
        units = VeloraGame::Utf16Json::TextToUnits(j.template get_ref<const typename BasicJson::string_t&>());
    }
};
