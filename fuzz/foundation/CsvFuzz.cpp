// CSV worksheets: any text gives rows or a format error naming a position; a table that reads
// keeps one start line per row, in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/Exceptions.h"
#include "foundation/static_data/CsvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const pitlune::CsvTable table = pitlune::ReadCsv(text, "fuzz.csv");
        if (table.rows.size() != table.lines.size()) std::abort();
        for (std::size_t i = 1; i < table.lines.size(); ++i) {
            if (table.lines[i] <= table.lines[i - 1]) std::abort();
        }
    } catch (const base::FormatException&) {
    }
    return 0;
}
