/*
 * Checks that the per-text columns counted after a run equal those a run counts itself when asked
 * to. Each round analyses the same files twice, without and with counting by texts, compares the
 * rows, then counts the columns for the plain run and compares them with the other's. At the end a
 * file is altered after its run, and the later count must decline.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/run/textcolumns.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

// Compares exactly, without tolerance, since both ways should reach identical figures. NaN is
// unequal to itself under ==, so two NaNs are matched explicitly.
bool same(const TextMeasures& a, const TextMeasures& b)
{
    const auto real = [](double x, double y) { return (std::isnan(x) && std::isnan(y)) || x == y; };
    return a.exploredTexts == b.exploredTexts && real(a.range, b.range) && real(a.dp, b.dp)
        && a.referenceTexts == b.referenceTexts && real(a.textMR, b.textMR) && a.textLCL == b.textLCL
        && a.textUCL == b.textUCL && real(a.mrWithoutLargest, b.mrWithoutLargest);
}

TEST(CountTextColumns, CountedAfterTheRunAsTheRunWouldHaveAndNotWhenTheFilesChanged)
{
    const test::TempDir dir;
    RunSettings settings;
    settings.exploreNames
        = { dir.write("e1.txt", "a a a b x").u16string(), dir.write("e2.txt", "b c x").u16string() };
    settings.referenceNames = { dir.write("r1.txt", "a b c d d d d d x").u16string(),
        dir.write("r2.txt", "c d d d").u16string() };
    settings.positiveOnly = false;
    for (const bool contains : { false, true }) {
        RunSettings run = settings;
        if (contains) {
            // With contains set, the reference must already hold the explored texts, so their
            // files join its list: 9 + 4 words become 9 + 4 + 5 + 3.
            run.referenceNames.insert(
                run.referenceNames.end(), run.exploreNames.begin(), run.exploreNames.end());
            run.contains = true;
        }
        test::RecordingSink sink;
        std::unique_ptr<Results> without, with;
        // Each run gets its own copy, because a run may rewrite the name lists it is given.
        RunSettings plain = run;
        ASSERT_EQ(runAnalysis(plain, without, sink, sink, {}).status, RunStatus::Done);
        RunSettings counted = run;
        counted.texts = true;
        ASSERT_EQ(runAnalysis(counted, with, sink, sink, {}).status, RunStatus::Done);
        // The plain run holds no columns, so those compared below must have been counted
        // afterwards.
        ASSERT_FALSE(without->texts);
        // Counting by texts changes no row: the same word types, records and order.
        ASSERT_EQ(with->Data.count(), without->Data.count());
        EXPECT_EQ(with->D, without->D);
        EXPECT_EQ(with->Subd, without->Subd);
        for (size_t i = 0; i < with->Data.count(); ++i) {
            EXPECT_EQ(with->Data.text(i), without->Data.text(i));
            EXPECT_EQ(with->Data.record(i).LPR, without->Data.record(i).LPR);
            EXPECT_EQ(with->Data.record(i).F, without->Data.record(i).F);
            EXPECT_EQ(with->Data.record(i).LCL, without->Data.record(i).LCL);
            EXPECT_EQ(with->Data.record(i).UCL, without->Data.record(i).UCL);
        }
        // Takes the settings as the plain run left them, together with its results.
        const auto columns = countTextColumns(plain, *without, {});
        ASSERT_TRUE(columns);
        EXPECT_EQ(columns->exploredTexts, with->texts->exploredTexts);
        EXPECT_EQ(columns->referenceTexts, with->texts->referenceTexts);
        ASSERT_EQ(columns->rows.size(), with->texts->rows.size());
        // Rows are matched by index, which relies on the equal order checked above.
        for (size_t i = 0; i < columns->rows.size(); ++i)
            EXPECT_TRUE(same(columns->rows[i], with->texts->rows[i])) << i << " contains " << contains;
    }

    test::RecordingSink sink;
    std::unique_ptr<Results> results;
    RunSettings run = settings;
    ASSERT_EQ(runAnalysis(run, results, sink, sink, {}).status, RunStatus::Done);
    // One more d than the run read, so columns counted now would not belong to the results.
    dir.write("r2.txt", "c d d d d");
    EXPECT_FALSE(countTextColumns(run, *results, {}));
    run.batch = true;
    EXPECT_FALSE(countTextColumns(run, *results, {}));
}

} // namespace
} // namespace orvalis
