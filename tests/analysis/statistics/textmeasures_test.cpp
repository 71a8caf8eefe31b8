#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "analysis/run/run.h"
#include "analysis/statistics/limits.h"
#include "analysis/statistics/textmeasures.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

constexpr double kAlpha = 0.025;

/// A run with the text measures over files written into a folder, every word type evaluated.
struct TextRun
{
    test::TempDir dir;
    RunSettings settings;
    std::unique_ptr<Results> data;
    test::RecordingSink sink;

    TextRun()
    {
        settings.positiveOnly = false;
        settings.texts = true;
    }
    void explore(const std::string& name, const std::string& text)
    {
        settings.exploreNames.push_back(dir.write(name, text).u16string());
    }
    void reference(const std::string& name, const std::string& text)
    {
        settings.referenceNames.push_back(dir.write(name, text).u16string());
    }
    std::map<std::u16string, std::pair<TDatova, TextMeasures>> run()
    {
        const RunOutcome outcome = runAnalysis(settings, data, sink, sink, RunEnvironment {});
        EXPECT_EQ(outcome.status, RunStatus::Done) << toUtf8(outcome.message);
        std::map<std::u16string, std::pair<TDatova, TextMeasures>> rows;
        if (!data || !data->texts)
            return rows;
        for (const auto& row : data->Data.rows())
            rows[std::u16string(ResultsList::textOf(row))] = { row.data, data->texts->rows.at(row.id) };
        return rows;
    }
};

/// Explored: e1 "a a a b" (4 tokens), e2 "b c" (2); reference: r1 "a b c d d d d d", r2 "c d d d",
/// r3 "d d". K = 6, D = 20 with the merge; T_x = 2, T_r = 3.
void writeSmallCorpus(TextRun& r, bool contains)
{
    r.explore("e1.txt", "a a a b");
    r.explore("e2.txt", "b c");
    r.reference("r1.txt", "a b c d d d d d");
    r.reference("r2.txt", "c d d d");
    r.reference("r3.txt", "d d");
    if (contains) {
        r.reference("e1.txt", "a a a b");
        r.reference("e2.txt", "b c");
        r.settings.contains = true;
    }
}

struct Expected
{
    const char16_t* type;
    int64_t dx;
    double range;
    double dp; // NaN: empty
    int64_t dF;
    uint32_t textN; // n of the text limits: d_x + d_F
    // MR without the largest text: x', N', K', n' of the token limits (x' < 0: empty).
    int64_t xWithout;
    uint32_t NWithout, KWithout, nWithout;
};

const double kEmpty = std::nan("");

// By hand. DP: a: (|1 - 4/6| + |0 - 2/6|) / 2 = 1/3, over 1 - 2/6: 0.5; b: (1/6 + 1/6) / 2 / (2/3) = 0.25;
// c: (4/6 + 4/6) / 2 / (2/3) = 1. The largest text: a and c their only text, b the first of two equal.
const Expected kSmall[] = {
    { u"a", 1, 50, 0.5, 1, 2, 0, 16, 2, 1 },
    { u"b", 2, 100, 0.25, 1, 3, 1, 16, 2, 2 },
    { u"c", 1, 50, 1.0, 2, 3, 0, 18, 4, 2 },
    { u"d", 0, 0, kEmpty, 3, 3, -1, 0, 0, 0 },
};

void expectSmall(const std::map<std::u16string, std::pair<TDatova, TextMeasures>>& rows, const char* what)
{
    ASSERT_EQ(rows.size(), 4u) << what;
    for (const Expected& e : kSmall) {
        SCOPED_TRACE(std::string(what) + " " + toUtf8(e.type));
        const TextMeasures& m = rows.at(e.type).second;
        EXPECT_EQ(m.exploredTexts, e.dx);
        EXPECT_DOUBLE_EQ(m.range, e.range);
        if (std::isnan(e.dp))
            EXPECT_TRUE(std::isnan(m.dp));
        else
            EXPECT_NEAR(m.dp, e.dp, 1e-15);
        EXPECT_EQ(m.referenceTexts, e.dF);
        const ConfidenceLimits text = SpocitejMeze(5, 2, e.textN, kAlpha);
        EXPECT_EQ(m.textLCL, text.LCL);
        EXPECT_EQ(m.textUCL, text.UCL);
        EXPECT_EQ(m.textMR, mrRule(static_cast<uint32_t>(e.dx), text));
        if (e.xWithout < 0) {
            EXPECT_TRUE(std::isnan(m.mrWithoutLargest));
        } else {
            const ConfidenceLimits without = SpocitejMeze(e.NWithout, e.KWithout, e.nWithout, kAlpha);
            EXPECT_EQ(m.mrWithoutLargest, mrRule(static_cast<uint32_t>(e.xWithout), without));
        }
    }
}

TEST(TextMeasures, HandComputedOnUnequalTextsWithTheMergeAndWithContains)
{
    for (const bool contains : { false, true }) {
        TextRun r;
        writeSmallCorpus(r, contains);
        const auto rows = r.run();
        ASSERT_TRUE(r.data->texts);
        EXPECT_EQ(r.data->texts->exploredTexts, 2u);
        EXPECT_EQ(r.data->texts->referenceTexts, 3);
        expectSmall(rows, contains ? "contains" : "merge");
    }
}

TEST(TextMeasures, EqualTextsGiveDpFromZeroToOne)
{
    TextRun r;
    r.explore("e1.txt", "a b even");
    r.explore("e2.txt", "c d even");
    r.explore("e3.txt", "e f even");
    r.reference("r.txt", "a b c d e f even zz");
    const auto rows = r.run();
    EXPECT_NEAR(rows.at(u"even").second.dp, 0.0, 1e-15); // in every text by its share
    EXPECT_NEAR(rows.at(u"a").second.dp, 1.0, 1e-15); // in one text only
    EXPECT_DOUBLE_EQ(rows.at(u"a").second.range, 100.0 / 3);
    // A keyword that rests on one text: without it nothing is left.
    EXPECT_EQ(rows.at(u"a").second.mrWithoutLargest, 1.0);
}

TEST(TextMeasures, OneExploredTextOrNoReferenceTextsLeaveColumnsEmpty)
{
    {
        TextRun r; // T_x = 1: no DP, nothing without the largest text
        r.explore("e1.txt", "a a a b");
        r.reference("r1.txt", "a b c d d d d d");
        r.reference("r2.txt", "c d d d");
        const auto rows = r.run();
        const TextMeasures& a = rows.at(u"a").second;
        EXPECT_EQ(a.exploredTexts, 1);
        EXPECT_DOUBLE_EQ(a.range, 100);
        EXPECT_TRUE(std::isnan(a.dp));
        EXPECT_TRUE(std::isnan(a.mrWithoutLargest));
        EXPECT_EQ(a.referenceTexts, 1);
        EXPECT_EQ(a.textUCL, SpocitejMeze(3, 1, 2, kAlpha).UCL);
    }
    {
        TextRun r; // the reference a frequency list: no reference texts, no text limits
        writeSmallCorpus(r, false);
        r.settings.referenceNames = { r.dir.write("ref.tsv", "a\t1\nb\t1\nc\t2\nd\t10\n").u16string() };
        r.settings.referenceFormat = Concordance;
        const auto rows = r.run();
        EXPECT_EQ(r.data->texts->referenceTexts, -1);
        const TextMeasures& b = rows.at(u"b").second;
        EXPECT_EQ(b.exploredTexts, 2);
        EXPECT_NEAR(b.dp, 0.25, 1e-15);
        EXPECT_EQ(b.referenceTexts, -1);
        EXPECT_EQ(b.textLCL, -1);
        EXPECT_TRUE(std::isnan(b.textMR));
        EXPECT_FALSE(std::isnan(b.mrWithoutLargest));
    }
    {
        TextRun r; // contains, but fewer reference files than explored texts: the arithmetic fails
        r.explore("e1.txt", "a a a b");
        r.explore("e2.txt", "b c");
        r.reference("all.txt", "a a a b b c d d");
        r.settings.contains = true;
        const auto rows = r.run();
        EXPECT_EQ(r.data->texts->referenceTexts, -1);
        EXPECT_EQ(rows.at(u"a").second.referenceTexts, -1);
        EXPECT_TRUE(std::isnan(rows.at(u"a").second.textMR));
    }
}

TEST(TextMeasures, WithoutTheFlagTheRowsHaveNone)
{
    TextRun r;
    writeSmallCorpus(r, false);
    r.settings.texts = false;
    r.run();
    EXPECT_FALSE(r.data->texts);
}

} // namespace
} // namespace orvalis
