/*
 * Reads and writes JSON by recursive descent while keeping every 16-bit unit of its strings. On
 * the way in, a Reader moves one byte position through the text, decodes each string token to
 * UTF-16 units and stores them in the tree as unit text. On the way out, Write walks the tree and
 * turns each string back into units before quoting it. Numbers are checked here but converted and
 * printed by nlohmann-json. Failures surface as JsonTextError.
 */
#include "online/Utf16Json.h"

#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "engine/Utf16.h"
#include "engine/Utf8.h"

namespace VeloraGame {

JsonTextError::JsonTextError(std::size_t offset, const std::string& what)
    : std::runtime_error(fmt::format("offset {}: {}", offset, what)), m_offset(offset) {}

namespace Utf16Json {

namespace {

// Bounds the recursion between Value, Object and Array, since each nested container takes stack.
// The outermost container is opened at depth 0, so 512 nested arrays are accepted and the 513th is
// refused.
constexpr int kMaxDepth = 512;

using engine::Utf16::AppendUnits;
using engine::Utf16::IsHighSurrogate;
using engine::Utf16::IsLowSurrogate;
using engine::Utf16::LoneSurrogates;

void AppendEscape(std::string& out, std::uint32_t unit) { out += fmt::format("\\u{:04x}", unit); }

// Returns 0 to 15, or -1 for a character that is no hexadecimal digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the string token that starts at text[pos] (a '"'); pos ends after its closing quote.
std::u16string ReadString(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || text[pos] != '"') throw JsonTextError(pos, "expected a string (\")");
    // The opening quote's offset is kept because an unterminated string is reported there, not at
    // the end of the text.
    const std::size_t start = pos++;
    std::u16string out;
    for (;;) {
        if (pos >= text.size()) throw JsonTextError(start, "the string has no closing quote");
        const char c = text[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        // The cast matters where char is signed: bytes from 0x80 up would be negative there, and
        // all non-ASCII text would be taken for control characters.
        if (static_cast<unsigned char>(c) < 0x20)
            throw JsonTextError(pos, fmt::format("control character 0x{:02x} in a string (it must be written as an escape)", c));
        if (c != '\\') {
            std::size_t n = 0;
            // Raw text is decoded one code point at a time, n being its length in bytes. A code
            // point above U+FFFF adds two units: U+1F600 gives D83D DE00.
            const auto cp = engine::Utf8::Decode(text, pos, n);
            if (!cp) throw JsonTextError(pos, "the string is not UTF-8 here");
            AppendUnits(out, *cp);
            pos += n;
            continue;
        }
        if (pos + 1 >= text.size()) throw JsonTextError(start, "the string has no closing quote");
        const char e = text[pos + 1];
        switch (e) {
            case '"': out.push_back(u'"'); break;
            case '\\': out.push_back(u'\\'); break;
            case '/': out.push_back(u'/'); break;
            case 'b': out.push_back(u'\b'); break;
            case 'f': out.push_back(u'\f'); break;
            case 'n': out.push_back(u'\n'); break;
            case 'r': out.push_back(u'\r'); break;
            case 't': out.push_back(u'\t'); break;
            case 'u': {
                std::uint32_t unit = 0;
                for (std::size_t k = 0; k < 4; ++k) {
                    const int h = pos + 2 + k < text.size() ? HexValue(text[pos + 2 + k]) : -1;
                    if (h < 0) throw JsonTextError(pos, "expected four hexadecimal digits after \\u");
                    unit = unit * 16 + static_cast<std::uint32_t>(h);
                }
                // The unit as it is, paired with its neighbour or not.
                out.push_back(static_cast<char16_t>(unit));
                // Six bytes are the backslash, the u and four digits. The continue skips the
                // two-byte step below, which is for the short escapes.
                pos += 6;
                continue;
            }
            default: throw JsonTextError(pos, fmt::format("unknown escape \\{}", e));
        }
        pos += 2;
    }
}

// Holds only a view, so the text must outlive the Reader. Each parsing method starts with m_pos on
// the first byte of its token and leaves it just past the last one; the containers skip the white
// space between tokens.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {
        // Skipping moves the position but keeps the view whole, so reported offsets still count
        // the mark's three bytes.
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF") m_pos = 3;
    }

    nlohmann::ordered_json Document() {
        SkipSpace();
        nlohmann::ordered_json value = Value(0);
        SkipSpace();
        // A second value is refused: "1 2" fails at offset 2.
        if (m_pos != m_text.size()) throw JsonTextError(m_pos, "unexpected text after the JSON value");
        return value;
    }

private:
    void SkipSpace() {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }
    // The '\0' at the end matches no JSON punctuation, so callers can compare without a bounds
    // check and fall into their own errors.
    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    bool AtEnd() const { return m_pos >= m_text.size(); }

    nlohmann::ordered_json Value(int depth) {
        if (AtEnd()) throw JsonTextError(m_pos, "expected a JSON value, got the end of the text");
        const char c = Peek();
        if (c == '{' || c == '[') {
            // Checked before descending, so the error points at the bracket that goes too deep.
            if (depth >= kMaxDepth) throw JsonTextError(m_pos, fmt::format("nested deeper than {} levels", kMaxDepth));
            return c == '{' ? Object(depth + 1) : Array(depth + 1);
        }
        if (c == '"') return UnitsToText(ReadString(m_text, m_pos));
        if (c == '-' || (c >= '0' && c <= '9')) return Number();
        if (Literal("true")) return true;
        if (Literal("false")) return false;
        if (Literal("null")) return nullptr;
        throw JsonTextError(m_pos, "expected a JSON value (object, array, string, number, true, false or null)");
    }

    // Consumes the word only on a match and does not look at what follows. In "trueish" it takes
    // "true", and the caller then refuses "ish".
    bool Literal(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word) return false;
        m_pos += word.size();
        return true;
    }

    nlohmann::ordered_json Object(int depth) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        ++m_pos;  // {
        SkipSpace();
        // An empty object is accepted only here. After a comma the loop demands another name, so
        // {"a":1,} is an error.
        if (Peek() == '}') {
            ++m_pos;
            return object;
        }
        for (;;) {
            SkipSpace();
            if (Peek() != '"') throw JsonTextError(m_pos, "expected a member name (a string)");
            std::string name = UnitsToText(ReadString(m_text, m_pos));
            SkipSpace();
            if (Peek() != ':') throw JsonTextError(m_pos, "expected ':' after the member name");
            ++m_pos;
            SkipSpace();
            // A repeated name overwrites the earlier value but keeps its place in the order:
            // {"a":1,"a":2} holds a single a with 2.
            object[std::move(name)] = Value(depth);
            SkipSpace();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            if (Peek() == '}') {
                ++m_pos;
                return object;
            }
            throw JsonTextError(m_pos, "expected ',' or '}' after a member");
        }
    }

    nlohmann::ordered_json Array(int depth) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        ++m_pos;  // [
        SkipSpace();
        if (Peek() == ']') {
            ++m_pos;
            return array;
        }
        for (;;) {
            SkipSpace();
            // After a comma a value is required, so [1,] fails at the closing bracket.
            array.push_back(Value(depth));
            SkipSpace();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            if (Peek() == ']') {
                ++m_pos;
                return array;
            }
            throw JsonTextError(m_pos, "expected ',' or ']' after an element");
        }
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, then read as nlohmann-json reads numbers (integers that fit
    // stay integers, others become floating point).
    nlohmann::ordered_json Number() {
        const std::size_t start = m_pos;
        // Advances over a run of digits and returns its length, so zero means that a required
        // digit is missing.
        auto digits = [&] {
            const std::size_t from = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') ++m_pos;
            return m_pos - from;
        };
        if (Peek() == '-') ++m_pos;
        // A leading zero stands alone: in "01" the number ends after 0, and the caller refuses the
        // 1 that remains.
        if (Peek() == '0') {
            ++m_pos;
        } else if (digits() == 0) {
            throw JsonTextError(m_pos, "expected a digit in the number");
        }
        if (Peek() == '.') {
            ++m_pos;
            if (digits() == 0) throw JsonTextError(m_pos, "expected a digit after the decimal point");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_pos;
            if (Peek() == '+' || Peek() == '-') ++m_pos;
            if (digits() == 0) throw JsonTextError(m_pos, "expected a digit in the exponent");
        }
        // The grammar has been checked by now, but the value may still be out of range, as with
        // 1e999. The library's exception is rethrown as JsonTextError, so callers of Parse have
        // one type to catch.
        try {
            return nlohmann::ordered_json::parse(m_text.substr(start, m_pos - start));
        } catch (const nlohmann::json::exception& e) {
            throw JsonTextError(start, std::string("the number cannot be read: ") + e.what());
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// A template because ordered_json and json are distinct types that share the same value_t. It
// appends to out as it goes, so a throw leaves partial text there; Dump's local string is then
// discarded.
template <class Json>
void Write(std::string& out, const Json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: out += "null"; return;
        case nlohmann::json::value_t::boolean: out += j.template get<bool>() ? "true" : "false"; return;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: out += j.dump(); return;
        case nlohmann::json::value_t::string:
            // The library's dump would throw on the three-byte form of an unpaired surrogate, so
            // strings are turned back into units and quoted here. Member names below take the same
            // route.
            out += QuoteString(TextToUnits(j.template get_ref<const std::string&>()));
            return;
        case nlohmann::json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& element : j) {
                if (!first) out += ',';
                first = false;
                Write(out, element);
            }
            out += ']';
            return;
        }
        case nlohmann::json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, value] : j.items()) {
                if (!first) out += ',';
                first = false;
                out += QuoteString(TextToUnits(key));
                out += ':';
                Write(out, value);
            }
            out += '}';
            return;
        }
        // With no input text to point into, the offset is the length of the output written so far.
        case nlohmann::json::value_t::binary: throw JsonTextError(out.size(), "a binary value has no JSON text");
        case nlohmann::json::value_t::discarded: throw JsonTextError(out.size(), "a discarded value has no JSON text");
    }
}

}  // namespace

std::string QuoteString(std::u16string_view units) {
    std::string out;
    out.reserve(units.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t u = units[i];
        if (u == '"' || u == '\\' || u < 0x20 || u == 0x7F) {
            // A high surrogate forms a pair only with the unit right after it; the index test
            // comes first so that the last unit does not read past the end.
            AppendEscape(out, u);
        } else if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            engine::Utf8::Append(out, engine::Utf16::FromSurrogates(u, units[i + 1]));
            // The low half was written together with the high one. Without this step it would be
            // visited again and escaped as unpaired.
            ++i;
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            AppendEscape(out, u);
        } else {
            engine::Utf8::Append(out, u);
        }
    }
    out += '"';
    return out;
}

std::u16string UnquoteString(std::string_view token) {
    std::size_t pos = 0;
    std::u16string units = ReadString(token, pos);
    // The token must fill the whole input; even a trailing space is refused.
    if (pos != token.size()) throw JsonTextError(pos, "unexpected text after the string");
    return units;
}

// An unpaired surrogate travels as the three bytes of its value, so every unit string comes back unchanged.
std::string UnitsToText(std::u16string_view units) { return engine::Utf16::ToUtf8(units, LoneSurrogates::Keep); }

std::u16string TextToUnits(std::string_view text) { return engine::Utf16::FromUtf8(text, LoneSurrogates::Keep); }

nlohmann::ordered_json Parse(std::string_view text) { return Reader(text).Document(); }

// Members come out in insertion order here, whereas the json overload below writes them sorted by
// name, as that type stores them.
std::string Dump(const nlohmann::ordered_json& tree) {
    std::string out;
    Write(out, tree);
    return out;
}

std::string Dump(const nlohmann::json& tree) {
    std::string out;
    Write(out, tree);
    return out;
}

}  // namespace Utf16Json

}  // namespace VeloraGame
