/*
 * Stores rows of text cells, lays them out as aligned text or CSV, and reads CSV back into the
 * same form. Reading goes through Trim and ParseCsv, which notes source positions so that FromCSV
 * can name the spot where a row's width is off. The add methods check a row's length against
 * m_width before storing it, and printing builds on that equal width. Diff edits the table it is
 * called on, so write out the plain results first if they are still needed.
 */
#include "sim/tools/Table.h"

#include "base/Exceptions.h"
#include "base/Format.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace QZSimulation {

namespace {

bool NeedsQuotes(const std::string& cell) { return cell.find_first_of(",\"\r\n") != std::string::npos; }

// In a quoted cell each inner quote is doubled, so a"b is written as "a""b". ParseCsv reverses
// this, so the two must change together.
std::string CsvCell(const std::string& cell) {
    if (!NeedsQuotes(cell)) return cell;
    std::string quoted = "\"";
    for (const char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string Trim(const std::string& text) {
    // std::isspace is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    // For blank text the forward search stops at the end and the backward one at the beginning, so
    // first is not before last and the result is empty.
    return first < last ? std::string(first, last) : std::string();
}

// Parallel vectors with one entry per row. A row gets its lines and columns entries when it opens
// and its endColumns entry when it closes, so the sizes agree once ParseCsv returns.
struct CsvRows {
    std::vector<std::vector<std::string>> cells;
    // Where each row starts and where each of its cells starts (1-based line and column).
    std::vector<int32_t> lines;
    std::vector<std::vector<int32_t>> columns;
    std::vector<int32_t> endColumns;  // the column just after a row's last cell
};

[[noreturn]] void CsvFault(int32_t line, int32_t column, const std::string& problem) {
    throw base::FormatException(base::Format("line {0}, column {1}: {2}", line, column, problem));
}

// RFC 4180 records; a bare LF ends a record as CR LF does. A quote left open, text after a
// closing quote, a quote inside an unquoted cell and a control character (a binary file) fail
// with base::FormatException naming the line and column; the text starts at firstLine and
// firstColumn of its file.
CsvRows ParseCsv(const std::string& text, int32_t firstLine, int32_t firstColumn) {
    // One pass over the bytes. For a,"b""c" at column 1 the cells are a and b"c, the cell starts
    // are 1 and 3, and the end column is 9.
    CsvRows rows;
    int32_t line = firstLine;
    int32_t column = firstColumn;
    // Reads line and column by reference, so both must already point at the new row when this is
    // called.
    const auto startRow = [&] {
        rows.cells.emplace_back();
        rows.lines.push_back(line);
        rows.columns.emplace_back(1, column);
    };
    startRow();
    std::string cell;
    bool quoted = false;
    bool closed = false;  // the cell's closing quote was read
    int32_t quoteLine = line;
    int32_t quoteColumn = column;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        // Checked inside quoted cells too. Bytes from 0x80 up, as in UTF-8 text, pass; a column
        // therefore counts bytes, not characters.
        if ((byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7f) {
            CsvFault(line, column, base::Format("a control character (byte {0}), not text", static_cast<int32_t>(byte)));
        }
        // A CR without a LF after it does not end the row; it is kept as cell text.
        const bool rowEnd = c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        if (quoted) {
            if (c != '"') {
                cell += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                // A doubled quote stands for one quote character. The extra steps skip its second
                // half, and the loop's own increments cover the first.
                cell += '"';
                ++i;
                ++column;
            } else {
                quoted = false;
                closed = true;
            }
        } else if (closed && c != ',' && !rowEnd) {
            CsvFault(line, column, "text after the closing quote of a cell");
        } else if (c == '"') {
            if (!cell.empty()) CsvFault(line, column, "a quote inside an unquoted cell");
            quoted = true;
            quoteLine = line;
            quoteColumn = column;
        } else if (c == ',') {
            // clear() follows the move because a moved-from string has an unspecified value.
            rows.cells.back().push_back(std::move(cell));
            cell.clear();
            closed = false;
            // column still points at the comma here, so the next cell starts one further on.
            rows.columns.back().push_back(column + 1);
        } else if (rowEnd) {
            rows.cells.back().push_back(std::move(cell));
            cell.clear();
            closed = false;
            rows.endColumns.push_back(column);
            // CR LF is consumed as one break. The continue below skips the shared column count,
            // which would otherwise put the new row's first character at column 2.
            if (c == '\r') ++i;
            ++line;
            column = 1;
            startRow();
            continue;
        } else {
            cell += c;
        }
        // Only a line break inside a quoted cell gets here; it moves the position on without
        // ending the row.
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    // Reports the opening quote, since the end of the text says little about where the mistake is.
    if (quoted) CsvFault(quoteLine, quoteColumn, "a quoted cell is never closed");
    // The last row has no line break to close it. Empty text thus still gives one row with one
    // empty cell.
    rows.cells.back().push_back(std::move(cell));
    rows.endColumns.push_back(column);
    return rows;
}

// Cells are joined without quoting, which is enough for the messages of Diff but not for CSV
// output.
std::string Join(const std::vector<std::string>& cells) {
    std::string joined;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) joined += ',';
        joined += cells[i];
    }
    return joined;
}

// A plain decimal number: optional white space, sign, digits with at most one point.
std::optional<double> ParseDecimal(const std::string& text) {
    // The whole text is checked before std::strtod runs, because that function also takes
    // exponents, hex, "inf" and a mere numeric prefix. "-.5" passes, while "1e5" and "12 s" do
    // not.
    const std::string trimmed = Trim(text);
    std::size_t i = 0;
    if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-')) ++i;
    bool digits = false;
    bool point = false;
    for (; i < trimmed.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(trimmed[i]))) {
            digits = true;
        } else if (trimmed[i] == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    return std::strtod(trimmed.c_str(), nullptr);
}

}  // namespace

Table::Table(int32_t width) : m_width(width) {}

void Table::AddRow(std::vector<std::string> contents) {
    if (static_cast<int32_t>(contents.size()) != m_width) {
        throw base::ArgumentException(
            base::Format("{0} length data doesn't match column count {1}", contents.size(), m_width));
    }
    m_cells.push_back(std::move(contents));
}

void Table::AddRowWithLabel(std::string label, std::vector<std::string> contents) {
    // The label fills one column: a width of 4 takes 3 contents.
    if (static_cast<int32_t>(contents.size()) + 1 != m_width) {
        throw base::ArgumentException(
            base::Format("{0} length data doesn't match column count {1} - 1", contents.size(), m_width));
    }
    contents.insert(contents.begin(), std::move(label));
    m_cells.push_back(std::move(contents));
}

std::string Table::ToString() const {
    if (m_cells.empty()) return {};
    const std::size_t columns = m_cells.front().size();
    std::vector<std::size_t> widths(columns, 0);
    for (const auto& row : m_cells) {
        for (std::size_t c = 0; c < columns && c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    std::string text;
    for (const auto& row : m_cells) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            // A negative Padding counts as 0. With a widest cell of 5 and a Padding of 2, "ab" is
            // followed by 5 spaces; the last column is padded as well.
            const std::size_t width = (c < columns ? widths[c] : 0) + static_cast<std::size_t>(std::max(Padding, 0));
            text += row[c];
            if (row[c].size() < width) text.append(width - row[c].size(), ' ');
        }
        text += '\n';
    }
    return text;
}

std::string Table::ToCSV() const {
    std::string csv;
    for (const auto& row : m_cells) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) csv += ',';
            csv += CsvCell(row[c]);
        }
        csv += "\r\n";
    }
    return csv;
}

Table Table::FromCSV(const std::string& csv) {
    if (csv.empty()) throw base::ArgumentException("Can't parse empty or null csv string");
    // Also removes the final line break that ToCSV writes, which would otherwise parse as an extra
    // row of one empty cell.
    const std::string trimmed = Trim(csv);
    // Lines and columns count in the text as given, leading blank lines included.
    const std::string_view skipped(csv.data(), trimmed.empty() ? 0 : csv.find(trimmed.front()));
    const auto firstLine = 1 + static_cast<int32_t>(std::count(skipped.begin(), skipped.end(), '\n'));
    const auto lastBreak = skipped.rfind('\n');
    const auto firstColumn =
        1 + static_cast<int32_t>(lastBreak == std::string_view::npos ? skipped.size() : skipped.size() - lastBreak - 1);
    CsvRows rows = ParseCsv(trimmed, firstLine, firstColumn);
    const std::size_t width = rows.cells.front().size();
    Table table(static_cast<int32_t>(width));
    for (std::size_t r = 0; r < rows.cells.size(); ++r) {
        const std::size_t count = rows.cells[r].size();
        if (count != width) {
            // Where the first surplus cell starts, or where the missing one was due.
            const int32_t column = count > width ? rows.columns[r][width] : rows.endColumns[r];
            CsvFault(rows.lines[r], column, base::Format("{0} cells where the first row has {1}", count, width));
        }
        table.AddRow(std::move(rows.cells[r]));
    }
    return table;
}

std::vector<std::string> Table::Diff(const Table& oldResults) {
    std::vector<std::string> messages;
    // Taken before "Removed" rows are appended, so those are not compared themselves.
    const int32_t newCount = RowCount();
    const int32_t oldCount = oldResults.RowCount();
    if (newCount != oldCount) {
        messages.push_back(base::Format("The number of tracks has changed since this benchmark was last run... (new:{0} prev:{1})",
                                        newCount - 1, oldCount - 1));
    }
    // Row 0 is the header and is skipped. Rows are matched by position, not by label, so both
    // tables need the same row order.
    for (int32_t i = 1; i < newCount; ++i) {
        auto& row = m_cells[static_cast<std::size_t>(i)];
        if (i >= oldCount) {
            if (!row.empty()) row.front() += "*";
            continue;
        }
        const auto& old = oldResults.m_cells[static_cast<std::size_t>(i)];
        // Changes are collected first and written into the cells after the message is built, so
        // the message shows the unmarked values.
        std::vector<std::optional<double>> changes(row.size());
        bool changed = false;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // A cell the old row lacks counts as changed text.
            const std::string oldCell = c < old.size() ? old[c] : std::string();
            if (row[c] == oldCell) continue;
            changed = true;
            const auto newValue = ParseDecimal(row[c]);
            const auto oldValue = ParseDecimal(oldCell);
            // New minus old: 12 against 10 gives 2. If either side is not a plain number the cell
            // counts as changed but gets no mark.
            if (newValue && oldValue) changes[c] = *newValue - *oldValue;
        }
        if (!changed) continue;
        messages.push_back(base::Format("Line {0}:\n{1}\n{2}", i, Join(old), Join(row)));
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Cells such as 1.0 and 1.00 differ as text but not in value, so they are reported in
            // the message and left unmarked here.
            if (changes[c] && *changes[c] != 0.0) row[c] += base::Format("[{0:+#;-#}]", *changes[c]);
        }
    }
    for (int32_t i = newCount; i < oldCount; ++i) {
        // Built to the full width so that printing and CSV output still see equal rows; a width of
        // 3 gives Removed, ?, ?.
        std::vector<std::string> removed(static_cast<std::size_t>(m_width), "?");
        if (!removed.empty()) removed.front() = "Removed";
        m_cells.push_back(std::move(removed));
    }
    return messages;
}

}  // namespace QZSimulation
