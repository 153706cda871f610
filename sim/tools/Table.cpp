#include "sim/tools/Table.h"

#include "base/Exceptions.h"
#include "base/Format.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace QZSimulation {

namespace {

bool NeedsQuotes(const std::string& cell) { return cell.find_first_of(",\"\r\n") != std::string::npos; }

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
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

// RFC 4180 records; a bare LF ends a record as CR LF does.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                cell += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(std::move(cell));
            cell.clear();
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            if (c == '\r') ++i;
            rows.back().push_back(std::move(cell));
            cell.clear();
            rows.emplace_back();
        } else {
            cell += c;
        }
    }
    rows.back().push_back(std::move(cell));
    return rows;
}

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
    auto rows = ParseCsv(Trim(csv));
    Table table(static_cast<int32_t>(rows.front().size()));
    for (auto& row : rows) table.AddRow(std::move(row));
    return table;
}

std::vector<std::string> Table::Diff(const Table& oldResults) {
    std::vector<std::string> messages;
    const int32_t newCount = RowCount();
    const int32_t oldCount = oldResults.RowCount();
    if (newCount != oldCount) {
        messages.push_back(base::Format("The number of tracks has changed since this benchmark was last run... (new:{0} prev:{1})",
                                        newCount - 1, oldCount - 1));
    }
    for (int32_t i = 1; i < newCount; ++i) {
        auto& row = m_cells[static_cast<std::size_t>(i)];
        if (i >= oldCount) {
            if (!row.empty()) row.front() += "*";
            continue;
        }
        const auto& old = oldResults.m_cells[static_cast<std::size_t>(i)];
        std::vector<std::optional<double>> changes(row.size());
        bool changed = false;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // A cell the old row lacks counts as changed text.
            const std::string oldCell = c < old.size() ? old[c] : std::string();
            if (row[c] == oldCell) continue;
            changed = true;
            const auto newValue = ParseDecimal(row[c]);
            const auto oldValue = ParseDecimal(oldCell);
            if (newValue && oldValue) changes[c] = *newValue - *oldValue;
        }
        if (!changed) continue;
        messages.push_back(base::Format("Line {0}:\n{1}\n{2}", i, Join(old), Join(row)));
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (changes[c] && *changes[c] != 0.0) row[c] += base::Format("[{0:+#;-#}]", *changes[c]);
        }
    }
    for (int32_t i = newCount; i < oldCount; ++i) {
        std::vector<std::string> removed(static_cast<std::size_t>(m_width), "?");
        if (!removed.empty()) removed.front() = "Removed";
        m_cells.push_back(std::move(removed));
    }
    return messages;
}

}  // namespace QZSimulation
