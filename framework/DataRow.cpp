/*
 * Cuts a row line into columns once, then converts single columns as a row class asks for them.
 * Each typed reader goes through Column, which throws for an index past the end, and then through
 * a TextAssetReader parser; both failures become a DataRowError. The columns are views into the
 * line, so its text must outlive the DataRowColumns object.
 */
#include "framework/DataRow.h"

#include <fmt/format.h>

#include "engine/Utf8.h"
#include "framework/TextAssetReader.h"

namespace framework {

namespace {

// Quotes a column's text for an error message. Up to 40 bytes appear whole; from 41 on the text is
// shortened and ends in dots.
std::string Shown(std::string_view text) {
    constexpr std::size_t kShown = 40;
    if (text.empty()) return "an empty column";
    if (text.size() <= kShown) return fmt::format("\"{0}\"", text);
    return fmt::format("\"{0}...\"", engine::Utf8::Prefix(text, kShown));
}

}  // namespace

DataRowError::DataRowError(std::size_t column, std::string_view field, std::string_view expected, std::string_view got)
    : std::runtime_error(fmt::format("column {0} ({1}): expected {2}, got {3}", column, field, expected, got)),
      m_column(column) {}

DataRowColumns::DataRowColumns(std::string_view line, std::span<const char> splitSeparators,
                               std::span<const char> trimSeparators)
    : m_columns(TextAssetReader::Split(line, splitSeparators, trimSeparators)) {}

std::string_view DataRowColumns::Column(std::size_t column, std::string_view field, std::string_view expected) const {
    // Columns count from 0, so a row of 3 has 0 to 2 and asking for 3 throws. expected is used
    // only for the message.
    if (column >= m_columns.size())
        throw DataRowError(column, field, expected,
                           fmt::format("no such column (the row has {0} column{1})", m_columns.size(),
                                       m_columns.size() == 1 ? "" : "s"));
    return m_columns[column];
}

std::string_view DataRowColumns::Text(std::size_t column, std::string_view field) const {
    // Any content is accepted, an empty column too; only a missing one throws.
    return Column(column, field, "a text");
}

int DataRowColumns::Int(std::size_t column, std::string_view field) const {
    constexpr std::string_view expected = "an integer (plain decimal, -2147483648 to 2147483647)";
    std::string_view s = Column(column, field, expected);
    if (auto value = TextAssetReader::ParseInt(s)) return *value;
    throw DataRowError(column, field, expected, Shown(s));
}

float DataRowColumns::Float(std::size_t column, std::string_view field) const {
    constexpr std::string_view expected = "a number (plain decimal such as 0.5)";
    std::string_view s = Column(column, field, expected);
    if (auto value = TextAssetReader::ParseFloat(s)) return *value;
    throw DataRowError(column, field, expected, Shown(s));
}

bool DataRowColumns::Bool(std::size_t column, std::string_view field) const {
    constexpr std::string_view expected = "True or False";
    std::string_view s = Column(column, field, expected);
    // This tests whether parsing worked, not the value: a column holding False is returned as
    // false and does not throw.
    if (auto value = TextAssetReader::ParseBool(s)) return *value;
    throw DataRowError(column, field, expected, Shown(s));
}

}  // namespace framework
