#pragma once
// UTF-8: the one reader and writer of its code points. Reading is strict: a bad lead or continuation byte, an
// overlong form, an encoded surrogate (U+D800 to U+DFFF), a value past U+10FFFF and a sequence cut short are all
// malformed. The one exception is DecodeGeneralized, for text that carries lone UTF-16 surrogates (engine/Utf16.h).
//
//   for (std::size_t i = 0, n = 0; i < text.size(); i += n)
//       if (const auto cp = Utf8::Decode(text, i, n)) Use(*cp);  // else text[i] is one malformed byte (n is 1)
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Utf8 {

inline constexpr std::uint32_t kReplacement = 0xFFFD;

// The code point at text[i] (i < text.size()) with its length in bytes in n; nothing when the bytes there are
// malformed, and n is then 1 (the one byte a reader skips or shows as U+FFFD).
std::optional<std::uint32_t> Decode(std::string_view text, std::size_t i, std::size_t& n);
// As Decode, but an encoded surrogate is read as its value (generalized UTF-8).
std::optional<std::uint32_t> DecodeGeneralized(std::string_view text, std::size_t i, std::size_t& n);

// The one to four bytes of the code point (or surrogate value) cp, which must be at most U+10FFFF.
void Append(std::string& out, std::uint32_t cp);

// Where the first byte that is not part of well-formed UTF-8 is, or npos.
std::size_t FirstInvalid(std::string_view text);
inline bool IsValid(std::string_view text) { return FirstInvalid(text) == std::string_view::npos; }

// The code points of the text; each malformed byte counts as one U+FFFD.
std::vector<std::uint32_t> CodePoints(std::string_view text);

// The longest start of the text of at most maxBytes bytes that does not end inside a code point.
std::string_view Prefix(std::string_view text, std::size_t maxBytes);

}  // namespace engine::Utf8
