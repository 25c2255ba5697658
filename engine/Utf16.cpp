#include "engine/Utf16.h"

namespace engine::Utf16 {

std::optional<std::uint32_t> DecodeUtf8(std::string_view text, std::size_t i, std::size_t& n,
                                        LoneSurrogates surrogates) {
    static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra;
    std::uint32_t cp;
    if (lead < 0x80) extra = 0, cp = lead;
    else if ((lead & 0xE0) == 0xC0) extra = 1, cp = lead & 0x1Fu;
    else if ((lead & 0xF0) == 0xE0) extra = 2, cp = lead & 0x0Fu;
    else if ((lead & 0xF8) == 0xF0) extra = 3, cp = lead & 0x07u;
    else return std::nullopt;
    if (i + extra >= text.size() && extra > 0) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    if (cp < kMinimum[extra] || cp > 0x10FFFF) return std::nullopt;
    if (surrogates == LoneSurrogates::Replace && cp >= 0xD800 && cp <= 0xDFFF) return std::nullopt;
    n = extra + 1;
    return cp;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendUnits(std::u16string& out, std::uint32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

std::u16string FromUtf8(std::string_view text, LoneSurrogates surrogates) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 0;
        if (const auto cp = DecodeUtf8(text, i, n, surrogates)) {
            AppendUnits(out, *cp);
            i += n;
        } else {
            out.push_back(u'\uFFFD');
            ++i;
        }
    }
    return out;
}

std::optional<std::u16string> FromUtf8Strict(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 0;
        const auto cp = DecodeUtf8(text, i, n, LoneSurrogates::Replace);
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
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
        } else if (surrogates == LoneSurrogates::Replace && (IsHighSurrogate(u) || IsLowSurrogate(u))) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace engine::Utf16
