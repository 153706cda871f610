/*
 * Reads the text in one pass and builds the table from the inside out: characters gather in field,
 * endField moves it into row, and endRow stores the row with the line it began on. A misplaced or
 * unclosed quote throws, so the caller gets a whole table or none.
 */
#include "foundation/static_data/CsvReader.h"

#include "base/Exceptions.h"

namespace pitlune {

namespace {

// The column is the number of the field in its record, from 1, not a character position.
[[noreturn]] void Fail(std::string_view file, int line, std::size_t column, std::string_view problem) {
    throw base::FormatException(std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                                std::string(problem));
}

}  // namespace

CsvTable ReadCsv(std::string_view text, std::string_view fileName) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    CsvTable table;
    std::vector<std::string> row;
    std::string field;
    int line = 1;
    int rowLine = 1;
    std::size_t i = 0;
    // Tells an opening quote from a stray one, and marks a quoted field as present even when it is
    // empty.
    bool fieldStarted = false;
    const auto endField = [&] {
        row.push_back(std::move(field));
        // A moved-from string has unspecified content, so it is cleared before reuse.
        field.clear();
        fieldStarted = false;
    };
    const auto endRow = [&] {
        endField();
        table.rows.push_back(std::move(row));
        table.lines.push_back(rowLine);
        row.clear();
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' && !fieldStarted) {
            // Kept because the field may span lines and the error should point to where it opened.
            const int quoteLine = line;
            const std::size_t quoteColumn = row.size() + 1;
            ++i;
            for (;;) {
                if (i >= text.size()) Fail(fileName, quoteLine, quoteColumn, "a quoted field is never closed");
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == '\n') ++line;
                field += text[i++];
            }
            fieldStarted = true;
            if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                Fail(fileName, line, row.size() + 1, "text after the closing quote of a field");
            }
            continue;
        }
        if (c == ',') {
            endField();
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            // CRLF counts as one break; taken as two, it would add an empty row and shift the line
            // numbers.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            endRow();
            rowLine = ++line;
            continue;
        }
        if (c == '"') Fail(fileName, line, row.size() + 1, "a quote inside an unquoted field");
        field += c;
        fieldStarted = true;
        ++i;
    }
    // Stores a last row without a line break. Text ending in a break adds no row, while "a," still
    // gets its empty second field.
    if (fieldStarted || !row.empty()) endRow();
    return table;
}

}  // namespace pitlune
