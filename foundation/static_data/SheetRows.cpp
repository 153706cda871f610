/*
 * Splits a list cell into its items, and reports an unreadable cell by throwing.
 */
#include "foundation/static_data/SheetRows.h"

namespace pitlune::sheet_detail {

void BadCell(std::string_view file, int line, std::size_t column, std::string_view header, std::string_view cell,
             std::string_view expected) {
    throw base::FormatException(std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) +
                                ": column '" + std::string(header) + "' needs " + std::string(expected) + ", not '" +
                                std::string(cell) + "'");
}

// Empty items are kept: "A, B," gives A, B and an empty third. Quotes and brackets have no meaning
// here, so ["A1", "B2"] splits into ["A1" and "B2"], still wrapped.
bool ReadCell(std::string_view cell, std::vector<std::string>& out) {
    out.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = cell.find(',', start);
        std::string_view item = cell.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        out.emplace_back(item);
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

}  // namespace pitlune::sheet_detail
