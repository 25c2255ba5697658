/*
 * Reads and writes UTF-8 one code point at a time. Reading goes through DecodeAt, which sets n to
 * at least 1 even when it fails, so the walks in FirstInvalid, CodePoints and Prefix can add n
 * without ever standing still.
 */
#include "engine/Utf8.h"

namespace engine::Utf8 {

namespace {

std::optional<std::uint32_t> DecodeAt(std::string_view text, std::size_t i, std::size_t& n, bool surrogates) {
    static constexpr std::uint32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    // Failure leaves the length at 1. It is raised only once the whole sequence has passed, so
    // after a failure a reader tries again at the very next byte.
    n = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra;
    std::uint32_t cp;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) extra = 1, cp = lead & 0x1Fu;
    else if ((lead & 0xF0) == 0xE0) extra = 2, cp = lead & 0x0Fu;
    else if ((lead & 0xF8) == 0xF0) extra = 3, cp = lead & 0x07u;
    else return std::nullopt;
    // The bytes left include the lead byte, so equality already means one is missing: E2 82 at the
    // end has extra 2 and 2 bytes left.
    if (extra >= text.size() - i) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // C0 80 carries the value 0, below the 0x80 where two-byte forms start, so this overlong zero
    // is refused.
    if (cp < kShortest[extra] || cp > 0x10FFFF) return std::nullopt;
    if (!surrogates && cp >= 0xD800 && cp <= 0xDFFF) return std::nullopt;
    n = extra + 1;
    return cp;
}

}  // namespace

std::optional<std::uint32_t> Decode(std::string_view text, std::size_t i, std::size_t& n) {
    return DecodeAt(text, i, n, false);
}

std::optional<std::uint32_t> DecodeGeneralized(std::string_view text, std::size_t i, std::size_t& n) {
    return DecodeAt(text, i, n, true);
}

void Append(std::string& out, std::uint32_t cp) {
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

std::size_t FirstInvalid(std::string_view text) {
    for (std::size_t i = 0, n = 0; i < text.size(); i += n)
        if (!Decode(text, i, n)) return i;
    return std::string_view::npos;
}

std::vector<std::uint32_t> CodePoints(std::string_view text) {
    std::vector<std::uint32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0, n = 0; i < text.size(); i += n) out.push_back(Decode(text, i, n).value_or(kReplacement));
    return out;
}

std::string_view Prefix(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    for (std::size_t n = 0; end < text.size(); end += n) {
        // Only the length matters here. With maxBytes 5, a text of one 1-byte and two 3-byte
        // characters stops at 4, as the next step would reach 7.
        Decode(text, end, n);
        if (end + n > maxBytes) break;
    }
    return text.substr(0, end);
}

}  // namespace engine::Utf8
