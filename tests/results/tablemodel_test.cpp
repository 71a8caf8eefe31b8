/*
 * Checks the table of texts that TableModel builds from a Results object. VyplnTabulku fills the
 * table with a header row carrying the totals and one row per record, in list order, and the tests
 * read it back cell by cell. Later changes to the results must not show until VyplnTabulku is
 * called again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/tablemodel.h"

namespace orvalis {
namespace {

// Reads a row through cell, column by column, so that a whole row can be compared at once.
std::vector<std::u16string> tableRow(const TableModel& table, size_t row)
{
    std::vector<std::u16string> out;
    for (int column = 0; column < ColumnCount; ++column)
        out.push_back(table.cell(row, column));
    return out;
}

TEST(TableModel, DesignStateIsTwoRowsOfEmptyCells)
{
    const TableModel table;
    EXPECT_TRUE(table.isDesignState());
    ASSERT_EQ(table.rowCount(), 2u);
    // A vector of six empty strings stands for a blank row.
    for (size_t row = 0; row < 2; ++row)
        EXPECT_EQ(tableRow(table, row), std::vector<std::u16string>(6));
}

TEST(TableModel, HeaderRowCarriesTheTotals)
{
    struct Case
    {
        uint32_t D, Subd;
        std::u16string ref, sub;
    };
    // The last case uses totals above 2147483647, which would come out negative if they were
    // formatted as signed numbers.
    const Case cases[] = {
        { 0, 0, u"Freq. in the ref. text (out of 0 tokens)", u"Freq. in the subtext (out of 0 tokens)" },
        { 1234567, 890, u"Freq. in the ref. text (out of 1234567 tokens)",
            u"Freq. in the subtext (out of 890 tokens)" },
        { 4294967295u, 2147483648u, u"Freq. in the ref. text (out of 4294967295 tokens)",
            u"Freq. in the subtext (out of 2147483648 tokens)" },
    };
    for (const Case& c : cases) {
        Results results;
        results.D = c.D;
        results.Subd = c.Subd;
        TableModel table;
        table.VyplnTabulku(results, u'.');
        EXPECT_FALSE(table.isDesignState());
        ASSERT_EQ(table.rowCount(), 1u); // an empty list leaves the header row alone
        EXPECT_EQ(tableRow(table, 0),
            (std::vector<std::u16string> { u"Type", u"MR (Minimal Ratio)", c.ref, c.sub,
                u"Lower confidence limit", u"Upper confidence limit" }));
    }
}

TEST(TableModel, RowsInListOrderWithTheDecimalSeparator)
{
    Results results;
    results.Data.append(u"word", { 2.5, 100, 30, 5, 12 });
    // The leading space of the word must survive, a small ratio is written with an exponent
    // (0.00005 as 5E-5), and counts beyond the signed range stay positive.
    results.Data.append(u" spaced", { 0.00005, 4294967295u, 0, 0, 2147483648u });
    results.Data.append(u"exact", { 1, 1, 1, 1, 1 });
    TableModel table;
    table.VyplnTabulku(results, u',');
    ASSERT_EQ(table.rowCount(), 4u);
    EXPECT_EQ(
        tableRow(table, 1), (std::vector<std::u16string> { u"word", u"2,5", u"100", u"30", u"5", u"12" }));
    EXPECT_EQ(tableRow(table, 2),
        (std::vector<std::u16string> { u" spaced", u"5E-5", u"4294967295", u"0", u"0", u"2147483648" }));
    // A whole ratio is written without a separator or decimals.
    EXPECT_EQ(tableRow(table, 3), (std::vector<std::u16string> { u"exact", u"1", u"1", u"1", u"1", u"1" }));
    // Out of range asks give nothing rather than failing.
    EXPECT_EQ(table.cell(4, 0), u"");
    // Columns run from 0 to 5, so 6 is the first one past the end.
    EXPECT_EQ(table.cell(1, 6), u"");
    EXPECT_EQ(table.cell(1, -1), u"");
}

TEST(TableModel, KeepsWhatItShowedUntilTheNextRebuild)
{
    Results results;
    results.D = 10;
    results.Data.append(u"old", { 3, 1, 2, 0, 4 });
    TableModel table;
    table.VyplnTabulku(results, u'.');

    // The list is emptied and refilled and the total changed, yet the table must go on showing the
    // old row and the old total.
    results.Data.clear();
    results.Data.append(u"new", { 7, 7, 7, 7, 7 });
    results.Data.append(u"newer", { 8, 8, 8, 8, 8 });
    results.D = 99;
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(tableRow(table, 1), (std::vector<std::u16string> { u"old", u"3", u"1", u"2", u"0", u"4" }));
    EXPECT_EQ(table.cell(0, RefFreqColumn), u"Freq. in the ref. text (out of 10 tokens)");

    table.VyplnTabulku(results, u'.');
    // The header and the two new rows.
    ASSERT_EQ(table.rowCount(), 3u);
    EXPECT_EQ(table.cell(2, TypeColumn), u"newer");
    EXPECT_EQ(table.cell(0, RefFreqColumn), u"Freq. in the ref. text (out of 99 tokens)");
}

} // namespace
} // namespace orvalis
