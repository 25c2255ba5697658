/*
 * Reads JSON text into a tree and turns a refusal into one exception with a place in the text.
 * Both public functions run the same template, which has the library's SAX parser send its events
 * to CheckedSax; that forwards them to the library's tree builder while it counts nesting and
 * keeps the first error. The tree is returned only when the parser, the error record and the depth
 * record all agree. Otherwise an offset is chosen, turned into line and column, and thrown, so the
 * text is scanned again only on failure.
 */
#include "engine/JsonText.h"

#include <utility>

namespace engine {

namespace {

// Line and column (1-based, column in bytes) of the byte at offset - 1: the last one read when reading stopped.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset) {
    // Keeps text[i] in bounds for an offset past the end.
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// The offset (one past) of the bracket that opens level kMaxJsonDepth + 1, outside strings.
std::size_t TooDeepAt(std::string_view text) {
    std::size_t depth = 0;
    // Brackets inside a string are text, not nesting. In "a\"[" the backslash sets escaped, so the
    // quote after it does not end the string and the bracket is not counted.
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // A run of 513 "[" returns 513 here, which LineAndColumn reports as column 513.
            if (++depth > kMaxJsonDepth) return i + 1;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return text.size();
}

// The library's own tree builder, with the nesting counted and the first error kept with its place.
template <class J>
class CheckedSax {
public:
    using number_integer_t = typename J::number_integer_t;
    using number_unsigned_t = typename J::number_unsigned_t;
    using number_float_t = typename J::number_float_t;
    using string_t = typename J::string_t;
    using binary_t = typename J::binary_t;

    // false turns the builder's exceptions for parse errors off: it answers false instead, and
    // Parse throws after the pass.
    explicit CheckedSax(J& root) : m_dom(root, false) {}

    bool null() { return m_dom.null(); }
    bool boolean(bool v) { return m_dom.boolean(v); }
    bool number_integer(number_integer_t v) { return m_dom.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return m_dom.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return m_dom.number_float(v, s); }
    bool string(string_t& v) { return m_dom.string(v); }
    bool binary(binary_t& v) { return m_dom.binary(v); }
    // Deeper() has to come first: when it refuses, the builder never sees the container and the
    // false stops the parser.
    bool start_object(std::size_t n) { return Deeper() && m_dom.start_object(n); }
    bool key(string_t& v) { return m_dom.key(v); }
    bool end_object() {
        // Undoes the step Deeper() took at the start, so siblings do not add up: "[[],[]]" reaches
        // depth 2, not 3.
        --m_depth;
        return m_dom.end_object();
    }
    bool start_array(std::size_t n) { return Deeper() && m_dom.start_array(n); }
    bool end_array() {
        --m_depth;
        return m_dom.end_array();
    }
    // A template because the library reports errors of several exception types here: parse_error
    // for bad syntax, out_of_range for 1e400.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        if (!m_failed) {
            m_failed = true;
            m_position = position;
            m_reason = ex.what();
        }
        return m_dom.parse_error(position, token, ex);
    }

    bool TooDeep() const { return m_tooDeep; }
    bool Failed() const { return m_failed; }
    std::size_t Position() const { return m_position; }
    const std::string& Reason() const { return m_reason; }

private:
    // Stopping this way raises no parse_error, so m_failed stays false and m_tooDeep is the one
    // sign of why reading ended.
    bool Deeper() {
        if (++m_depth <= kMaxJsonDepth) return true;
        m_tooDeep = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<J> m_dom;
    std::size_t m_depth = 0;
    bool m_tooDeep = false, m_failed = false;
    std::size_t m_position = 0;
    std::string m_reason;
};

template <class J>
J Parse(std::string_view text) {
    J root;
    CheckedSax<J> sax(root);
    bool ok = false;
    try {
        // sax_parse is strict by default: text after the first value, as in "1 2", is an error as
        // well.
        ok = J::sax_parse(text, &sax);
    } catch (const nlohmann::json::exception& e) {
        // The builder refuses only sizes a text cannot give; kept as bad input all the same.
        const auto [line, column] = LineAndColumn(text, text.size());
        throw JsonTextError(e.what(), text.size(), line, column);
    }
    if (ok && !sax.Failed() && !sax.TooDeep()) return root;
    std::size_t offset;
    std::string reason;
    // The start events carry no position, so the place of the bracket has to be found by scanning
    // the text.
    if (sax.TooDeep()) {
        offset = TooDeepAt(text);
        reason = "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } else {
        offset = sax.Position();
        reason = sax.Failed() ? sax.Reason() : std::string("the text ends early");
    }
    const auto [line, column] = LineAndColumn(text, offset);
    throw JsonTextError(std::move(reason), offset, line, column);
}

}  // namespace

// The base class is initialised before the members, so what() is built from reason before reason
// is moved away.
JsonTextError::JsonTextError(std::string reason, std::size_t offset, std::size_t line, std::size_t column)
    : std::runtime_error("not valid JSON (" + reason + ")"),
      m_reason(std::move(reason)),
      m_offset(offset),
      m_line(line),
      m_column(column) {}

// The two differ in the tree type alone: json sorts an object's keys, ordered_json keeps them in
// the order of the text.
nlohmann::json ParseJsonText(std::string_view text) { return Parse<nlohmann::json>(text); }

nlohmann::ordered_json ParseOrderedJsonText(std::string_view text) { return Parse<nlohmann::ordered_json>(text); }

}  // namespace engine
