#pragma once
// Rows of a worksheet read into row records by column name: the header row names the
// columns, each column fills the member of exactly its name (or the first whose name differs
// only in letter case); columns no member names are skipped, members no column names keep
// their defaults. An empty cell leaves its member's default.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "base/Record.h"
#include "foundation/static_data/CsvReader.h"

namespace pitlune {

namespace sheet_detail {

[[noreturn]] void BadCell(std::string_view file, int line, std::size_t column, std::string_view header,
                          std::string_view cell, std::string_view expected);

inline bool ReadCell(std::string_view cell, std::string& out) {
    out = std::string(cell);
    return true;
}

inline bool ReadCell(std::string_view cell, int32_t& out) {
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), out);
    return error == std::errc() && end == cell.data() + cell.size();
}

inline bool ReadCell(std::string_view cell, float& out) {
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), out);
    return error == std::errc() && end == cell.data() + cell.size();
}

// A list cell: items between commas, spaces around each dropped.
bool ReadCell(std::string_view cell, std::vector<std::string>& out);

template <typename T>
constexpr std::string_view KindName() {
    if constexpr (std::is_same_v<T, int32_t>) return "a whole number";
    else if constexpr (std::is_same_v<T, float>) return "a number";
    else return "text";
}

}  // namespace sheet_detail

// Throws base::FormatException "<file>:<line>:<column>: ..." naming the column and the cell
// that does not read.
template <base::Record T>
std::vector<T> ReadRows(const CsvTable& table, std::string_view fileName) {
    using namespace base::json_detail;
    std::vector<T> rows;
    if (table.rows.empty()) return rows;
    const std::vector<std::string>& header = table.rows.front();
    std::vector<std::size_t> fieldOf;
    for (const std::string& name : header) fieldOf.push_back(MatchKey(kFieldNames<T>, name));
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        const std::vector<std::string>& cells = table.rows[r];
        if (cells.size() == 1 && cells[0].empty()) continue;  // a blank line
        T row{};
        for (std::size_t c = 0; c < cells.size() && c < header.size(); ++c) {
            if (fieldOf[c] == base::kFieldCount<T> || cells[c].empty()) continue;
            std::size_t at = 0;
            base::ForEachField<T>([&](const auto& field) {
                if (at++ != fieldOf[c]) return;
                using Value = typename std::remove_cvref_t<decltype(field)>::ValueType;
                if (!sheet_detail::ReadCell(cells[c], field.Of(row))) {
                    sheet_detail::BadCell(fileName, table.lines[r], c + 1, header[c], cells[c],
                                          sheet_detail::KindName<Value>());
                }
            });
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace pitlune
