#pragma once
// JSON text from outside (files, command-line scripts, stored settings) read into a tree, with every way the text
// can be refused reported as one JsonTextError that says where reading stopped: a syntax error, a number too large
// for a double ("1e400", which nlohmann-json reports as out_of_range rather than parse_error, so a handler of
// parse_error alone lets it through), and nesting deeper than kMaxDepth arrays and objects (the tree's copy,
// comparison and dump recurse once per level, so a text of a million "[" would end the program).
//
//   try {
//       nlohmann::json doc = engine::ParseJsonText(text);
//   } catch (const engine::JsonTextError& e) {
//       throw MyError(file + ":" + std::to_string(e.Line()) + ": " + e.what());  // "not valid JSON (reason)"
//   }
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class JsonTextError : public std::runtime_error {
public:
    JsonTextError(std::string reason, std::size_t offset, std::size_t line, std::size_t column);
    // What is wrong, as the library says it ("[json.exception.parse_error.101] ...").
    const std::string& Reason() const { return m_reason; }
    // Where reading stopped: the byte offset from the start and the 1-based line and column (column in bytes).
    std::size_t Offset() const { return m_offset; }
    std::size_t Line() const { return m_line; }
    std::size_t Column() const { return m_column; }

private:
    std::string m_reason;
    std::size_t m_offset, m_line, m_column;
};

// Arrays and objects nested deeper than this are refused.
inline constexpr std::size_t kMaxJsonDepth = 512;

// Throws JsonTextError, whose what() is "not valid JSON (reason)"; Line() and Column() say where.
nlohmann::json ParseJsonText(std::string_view text);
nlohmann::ordered_json ParseOrderedJsonText(std::string_view text);

}  // namespace engine
