/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, leaving the byte work to Utf8.
 * The two readers differ on malformed bytes: FromUtf8 puts in a replacement and goes on, while
 * FromUtf8Strict gives up at the first one.
 */
#include "engine/Utf16.h"

#include "engine/Utf8.h"

namespace engine::Utf16 {

void AppendUnits(std::u16string& out, std::uint32_t cp) {
    if (cp >= 0x10000) {
        // U+1F600 less 0x10000 is 0xF600: its upper bits give the unit 0xD83D, its low ten bits
        // 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

std::u16string FromUtf8(std::string_view text, LoneSurrogates surrogates) {
    std::u16string out;
    // UTF-16 never takes more units than UTF-8 takes bytes, so one reservation is enough.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 0;
        const auto cp = surrogates == LoneSurrogates::Keep ? Utf8::DecodeGeneralized(text, i, n) : Utf8::Decode(text, i, n);
        AppendUnits(out, cp.value_or(Utf8::kReplacement));
        i += n;
    }
    return out;
}

std::optional<std::u16string> FromUtf8Strict(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 0;
        const auto cp = Utf8::Decode(text, i, n);
        if (!cp) return std::nullopt;
        AppendUnits(out, *cp);
        i += n;
    }
    return out;
}

std::string ToUtf8(std::u16string_view units, LoneSurrogates surrogates) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t u = units[i];
        if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            Utf8::Append(out, FromSurrogates(u, units[i + 1]));
            // The low half is used up with the high one; without this step it would come out again
            // as a lone surrogate.
            ++i;
        } else if (surrogates == LoneSurrogates::Replace && (IsHighSurrogate(u) || IsLowSurrogate(u))) {
            Utf8::Append(out, Utf8::kReplacement);
        } else {
            Utf8::Append(out, u);
        }
    }
    return out;
}

}  // namespace engine::Utf16
