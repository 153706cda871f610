#include "foundation/static_data/SheetRows.h"

namespace pitlune::sheet_detail {

void BadCell(std::string_view file, int line, std::size_t column, std::string_view header, std::string_view cell,
             std::string_view expected) {
    throw base::FormatException(std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) +
                                ": column '" + std::string(header) + "' needs " + std::string(expected) + ", not '" +
                                std::string(cell) + "'");
}

}  // namespace pitlune::sheet_detail
