#pragma once
// One row of a data table, and the columns of one row line.
//
// A row line is cut at the split separators into columns (counted from 0), and every column is trimmed of the
// trim characters at both ends. Every row class has its Id, an integer, in column 1; what the other columns
// hold is the row class's own business:
//
//   void DRMusic::ParseDataRow(std::string_view line) {
//       framework::DataRowColumns columns(line);
//       m_Id = columns.Int(1, "Id");
//       m_AssetName = columns.String(3, "AssetName");
//   }
#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// A column that is missing or does not hold what its row class expects. The message names the column (from
// 0), the field and what was expected; the data table adds the asset and the line.
class DataRowError : public std::runtime_error {
public:
    DataRowError(std::size_t column, std::string_view field, std::string_view expected, std::string_view got);
    std::size_t Column() const { return m_column; }

private:
    std::size_t m_column;
};

class DataRowColumns {
public:
    static constexpr std::array<char, 1> DefaultSplitSeparators{'\t'};
    static constexpr std::array<char, 1> DefaultTrimSeparators{'"'};

    explicit DataRowColumns(std::string_view line, std::span<const char> splitSeparators = DefaultSplitSeparators,
                            std::span<const char> trimSeparators = DefaultTrimSeparators);

    std::size_t Count() const { return m_columns.size(); }

    // Each throws DataRowError when the column is missing or does not parse.
    std::string_view Text(std::size_t column, std::string_view field) const;
    std::string String(std::size_t column, std::string_view field) const { return std::string(Text(column, field)); }
    // A plain decimal integer: an optional minus sign and digits.
    int Int(std::size_t column, std::string_view field) const;
    // A plain decimal number: an optional minus sign, digits and an optional fraction; no exponent.
    float Float(std::size_t column, std::string_view field) const;
    // "True" or "False" in any letter case.
    bool Bool(std::size_t column, std::string_view field) const;

private:
    std::string_view Column(std::size_t column, std::string_view field, std::string_view expected) const;
    std::vector<std::string_view> m_columns;
};

class DataRowBase {
public:
    // Every row's Id is in this column.
    static constexpr std::size_t IdColumn = 1;

    virtual ~DataRowBase() = default;
    virtual int Id() const = 0;
    // Reads one row line (neither a comment nor blank); throws DataRowError for a column that does not fit.
    virtual void ParseDataRow(std::string_view line) = 0;
};

}  // namespace framework
