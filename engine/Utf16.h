#pragma once

// Text between UTF-8 (std::string) and UTF-16 code units (std::u16string): Java strings, C# style string data.
// The UTF-8 side is read and written by engine/Utf8.h.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Utf16 {

// What becomes of a surrogate code unit standing alone. Replace: it is malformed (U+FFFD on the way to UTF-8;
// its three-byte form is malformed UTF-8 on the way back). Keep: it travels as its own value, written in UTF-8
// as the three bytes of that value (generalized UTF-8), so any unit string comes back unchanged.
enum class LoneSurrogates { Replace, Keep };

// The one or two UTF-16 units of the code point cp.
void AppendUnits(std::u16string& out, std::uint32_t cp);

// UTF-8 to units; each malformed byte becomes one U+FFFD, so any byte string gives some text.
std::u16string FromUtf8(std::string_view text, LoneSurrogates surrogates = LoneSurrogates::Replace);
// UTF-8 to units; nothing when the text is not well-formed UTF-8 (encoded surrogates included).
std::optional<std::u16string> FromUtf8Strict(std::string_view text);
// Units to UTF-8; a surrogate that is not part of a pair is handled as the policy says.
std::string ToUtf8(std::u16string_view units, LoneSurrogates surrogates = LoneSurrogates::Replace);

constexpr bool IsHighSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool IsLowSurrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
// The code point of a surrogate pair (high, low).
constexpr std::uint32_t FromSurrogates(std::uint32_t high, std::uint32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

}  // namespace engine::Utf16
