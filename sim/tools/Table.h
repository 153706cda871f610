#pragma once
// A text table of the balancing tools: printed as aligned columns, written and read as CSV,
// and compared with the table of an earlier run. The first row is the header by convention.
//
// CSV follows RFC 4180: rows end with CR LF, and a cell holding a comma, a double quote, a
// CR or a LF is written in double quotes with its quotes doubled, so that multi-line cells
// (the detailed counts) keep the column structure for any CSV reader.

#include "base/Determinism.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QZSimulation {

class Table {
public:
    explicit Table(int32_t width);

    int32_t Width() const { return m_width; }
    // Spaces after the widest cell of each column when printing.
    int32_t Padding = 2;

    // A row whose length differs from Width fails with base::ArgumentException.
    void AddRow(std::vector<std::string> contents);
    // The label, then the contents; contents + 1 must be Width.
    void AddRowWithLabel(std::string label, std::vector<std::string> contents);

    const std::vector<std::vector<std::string>>& Rows() const { return m_cells; }
    int32_t RowCount() const { return static_cast<int32_t>(m_cells.size()); }

    // Every row on its own line, each cell padded to its column's widest cell plus Padding.
    std::string ToString() const;
    std::string ToCSV() const;
    // Reads what ToCSV writes (LF or CR LF line ends, quoted cells). Empty text fails with
    // base::ArgumentException. Text that is no such CSV (a quote left open or misplaced, a
    // control character as in a binary file, a row of another width than the first) fails
    // with base::FormatException "line L, column C: <problem>", counted in the text given.
    static Table FromCSV(const std::string& csv);

    // Compares this (new) table with an earlier one of the same layout: marks every changed
    // numeric cell with its change, stars new rows, appends "Removed" rows for rows the new
    // table lacks, and returns the messages in order.
    std::vector<std::string> Diff(const Table& oldResults);

private:
    int32_t m_width;
    std::vector<std::vector<std::string>> m_cells;
};

}  // namespace QZSimulation
