/*
 * Checks Table, a grid of text cells whose width is fixed when it is made, or by the first row
 * when it is read from CSV. The tests cover adding rows, printing, writing and reading CSV, and
 * Diff, which both returns messages and writes marks into the table it is called on. Expected
 * texts are compared in full, so spacing, line ends and wording are part of what is fixed here.
 */
#include "sim/tools/Table.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

namespace QZSimulation {
namespace {

Table TwoByTwo() {
    Table table(2);
    table.AddRow({"a", "b"});
    table.AddRow({"1", "2"});
    return table;
}

TEST(TableTest, RowsOfAnotherWidthAreRefused) {
    Table table(3);
    try {
        table.AddRow({"a", "b"});
        FAIL() << "a short row was taken";
    } catch (const base::ArgumentException& error) {
        EXPECT_STREQ(error.what(), "2 length data doesn't match column count 3");
    }
    try {
        // The label takes up one of the three columns, so two cells may follow it. The message
        // shows this as "3 - 1".
        table.AddRowWithLabel("label", {"a", "b", "c"});
        FAIL() << "a long labelled row was taken";
    } catch (const base::ArgumentException& error) {
        EXPECT_STREQ(error.what(), "3 length data doesn't match column count 3 - 1");
    }
    table.AddRowWithLabel("label", {"a", "b"});
    EXPECT_EQ(table.Rows().back(), (std::vector<std::string>{"label", "a", "b"}));
}

TEST(TableTest, PrintsColumnsPaddedToTheirWidestCell) {
    Table table(2);
    table.AddRow({"Track", "x"});
    table.AddRow({"ab", "12345"});
    // Both columns are five characters wide. Each cell is padded to that width and followed by two
    // spaces, the last column included.
    EXPECT_EQ(table.ToString(), "Track  x      \nab     12345  \n");
}

TEST(TableTest, CsvRoundTripQuotesOnlyCellsThatNeedIt) {
    EXPECT_EQ(TwoByTwo().ToCSV(), "a,b\r\n1,2\r\n");

    Table awkward(3);
    // Covers the characters that need quoting: a comma, a quote, which is doubled inside the cell,
    // and in the next row line feeds, which are kept as they are. The empty cell is written
    // without quotes.
    awkward.AddRow({"plain", "with, comma", "say \"hi\""});
    awkward.AddRow({"Avg: 3\n[3, 2]\n[5, 1]", "", "x"});
    const std::string csv = awkward.ToCSV();
    EXPECT_EQ(csv, "plain,\"with, comma\",\"say \"\"hi\"\"\"\r\n\"Avg: 3\n[3, 2]\n[5, 1]\",,x\r\n");
    const Table read = Table::FromCSV(csv);
    EXPECT_EQ(read.Width(), 3);
    EXPECT_EQ(read.Rows(), awkward.Rows());
}

TEST(TableTest, FromCsvReadsBareLineFeedsAndChecksWidths) {
    const Table read = Table::FromCSV("a,b\n1,2\n");
    EXPECT_EQ(read.Rows(), TwoByTwo().Rows());
    EXPECT_THROW(Table::FromCSV(""), base::ArgumentException);
    // Text of nothing but white space is accepted and becomes one row with one empty cell.
    const Table blank = Table::FromCSV("  \n ");
    EXPECT_EQ(blank.Width(), 1);
    EXPECT_EQ(blank.Rows(), (std::vector<std::vector<std::string>>{{""}}));
}

// What --compare is given can be any file: each fault is one message with its line and column,
// counted in the file as given.
TEST(TableTest, FromCsvNamesTheLineAndColumnOfWhatIsNoCsv) {
    struct Case {
        // A std::string, because two of the inputs contain zero bytes and are built with an
        // explicit length; a plain C string would end at the first zero.
        std::string csv;
        std::string error;
    };
    const std::vector<Case> cases{
        {"a,b\r\n1,2,3\r\n", "line 2, column 5: 3 cells where the first row has 2"},
        {"a,b,c\n1,2\n", "line 2, column 4: 2 cells where the first row has 3"},
        {"\n\n  a,b\n1\n", "line 4, column 2: 1 cells where the first row has 2"},
        {"a,b\n\"open,2\n3,4\n", "line 2, column 1: a quoted cell is never closed"},
        {"a,b\n\"x\ny\"z,2\n", "line 3, column 3: text after the closing quote of a cell"},
        {"a,b\n12\"3,4\n", "line 2, column 3: a quote inside an unquoted cell"},
        {std::string("\x7f" "ELF\x02\x01\x01\0\0", 9), "line 1, column 1: a control character (byte 127), not text"},
        {std::string("a,b\n1,\0\n", 8), "line 2, column 3: a control character (byte 0), not text"},
    };
    for (const Case& c : cases) {
        try {
            (void)Table::FromCSV(c.csv);
            ADD_FAILURE() << "taken: " << c.csv;
        } catch (const base::FormatException& error) {
            EXPECT_EQ(std::string(error.what()), c.error) << c.csv;
        }
    }
    // Tabs and text beyond ASCII are cells like any other.
    EXPECT_EQ(Table::FromCSV("a\tb,\xC3\xA9t\xC3\xA9\n").Rows()[0][1], "\xC3\xA9t\xC3\xA9");
}

TEST(TableTest, DiffMarksChangedNumbersAndReportsChangedLines) {
    Table old(3);
    old.AddRow({"Row", "Score", "Name"});
    old.AddRow({"one", "10", "alpha"});
    old.AddRow({"two", "5.5", "beta"});
    Table now(3);
    now.AddRow({"Row", "Score", "Name"});
    now.AddRow({"one", "12", "gamma"});
    now.AddRow({"two", "5.5", "beta"});

    const auto messages = now.Diff(old);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Line 1:\none,10,alpha\none,12,gamma");
    // The number goes from 10 to 12 and gets the mark [+2]. The changed text is left unmarked and
    // shows up in the message alone.
    EXPECT_EQ(now.Rows()[1], (std::vector<std::string>{"one", "12[+2]", "gamma"}));
    EXPECT_EQ(now.Rows()[2], (std::vector<std::string>{"two", "5.5", "beta"}));
}

TEST(TableTest, DiffOfTablesWithDifferentRowCounts) {
    struct Case {
        int32_t newRows;
        int32_t oldRows;
    };
    for (const Case c : {Case{2, 3}, Case{3, 2}}) {
        Table old(2);
        Table now(2);
        for (int32_t i = 0; i < c.oldRows; ++i) old.AddRow({"r" + std::to_string(i), "1"});
        for (int32_t i = 0; i < c.newRows; ++i) now.AddRow({"r" + std::to_string(i), "1"});
        const auto messages = now.Diff(old);
        ASSERT_FALSE(messages.empty());
        // The counts in the message leave out the header row, so 2 rows against 3 are reported as
        // new:1 prev:2.
        EXPECT_EQ(messages[0], "The number of tracks has changed since this benchmark was last run... (new:" +
                                   std::to_string(c.newRows - 1) + " prev:" + std::to_string(c.oldRows - 1) + ")");
        if (c.newRows < c.oldRows) {
            // The shorter new table is filled up to the old row count with rows labelled
            // "Removed". In the opposite case, the added row has its label marked with a star, so
            // "r2" becomes "r2*".
            ASSERT_EQ(now.RowCount(), c.oldRows);
            EXPECT_EQ(now.Rows().back(), (std::vector<std::string>{"Removed", "?"}));
        } else {
            EXPECT_EQ(now.Rows().back().front(), "r2*");
        }
    }
}

TEST(TableTest, DiffAgainstAShorterOldRowReportsTheMissingCells) {
    Table old(2);
    old.AddRow({"h", "h"});
    old.AddRow({"1", "2"});
    Table now(3);
    now.AddRow({"h", "h", "h"});
    now.AddRow({"1", "2", "3"});
    const auto messages = now.Diff(old);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Line 1:\n1,2\n1,2,3");
    // The old row has no third cell to compare with, so the new cell keeps its text without a
    // mark; the difference is told by the message.
    EXPECT_EQ(now.Rows()[1][2], "3");
}

}  // namespace
}  // namespace QZSimulation
