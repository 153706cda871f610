#pragma once
// Worksheets saved as CSV (RFC 4180, UTF-8): fields split by commas, records by CRLF or LF,
// a quoted field may hold commas, line breaks and doubled quotes. A UTF-8 byte-order mark at
// the start is skipped.

#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

struct CsvTable {
    std::vector<std::vector<std::string>> rows;
    std::vector<int> lines;  // the line each row starts on, from 1
};

// Throws base::FormatException "<file>:<line>:<column>: <problem>" for a quote that is never
// closed or text straight after a closing quote, and for a bare quote inside a field.
CsvTable ReadCsv(std::string_view text, std::string_view fileName);

}  // namespace pitlune
