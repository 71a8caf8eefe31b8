// The correction for multiple comparisons: the corrected tail probability, and the statistics using it.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/statistics/correction.h"
#include "analysis/statistics/fastlimits.h"
#include "analysis/statistics/statistics.h"
#include "analysis/text/numformat.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

using test::RecordingSink;

TEST(CorrectedAlpha, FormulasInDoubles)
{
    EXPECT_EQ(correctedAlpha(0.025, Correction::None, 1000), 0.025);
    EXPECT_EQ(correctedAlpha(0.025, Correction::Bonferroni, 1000), 0.025 / 1000.0);
    EXPECT_EQ(correctedAlpha(0.005, Correction::Bonferroni, 3), 0.005 / 3.0);
    // The alpha passed in is one tail, so Šidák works on both, 2 x 0.025 = 0.05, and halves the
    // result: (1 - 0.95^(1/1000)) / 2, about 2.5646e-5 against Bonferroni's 2.5e-5. log1p and
    // expm1 keep the digits that subtracting from 1 would lose.
    EXPECT_EQ(correctedAlpha(0.025, Correction::Sidak, 1000), -std::expm1(std::log1p(-0.05) / 1000.0) / 2);

    // One comparison: nothing to correct (Šidák to within rounding).
    EXPECT_EQ(correctedAlpha(0.025, Correction::Bonferroni, 1), 0.025);
    // The way through log1p and expm1 need not give back 0.025 to the last bit, hence a tolerance
    // instead of equality.
    EXPECT_NEAR(correctedAlpha(0.025, Correction::Sidak, 1), 0.025, 1e-17);

    // Šidák is a hair less strict than Bonferroni, and both keep the family-wise level.
    for (uint64_t m : { 2ull, 100ull, 1000000ull, 4000000000ull }) {
        const double bonferroni = correctedAlpha(0.025, Correction::Bonferroni, m);
        const double sidak = correctedAlpha(0.025, Correction::Sidak, m);
        EXPECT_GT(sidak, bonferroni) << m;
        // The ratio is about 1.0128 at m = 2 and rises with m towards -ln(0.95) / 0.05, about
        // 1.0259, so 1.03 holds for any m at this alpha.
        EXPECT_LT(sidak, bonferroni * 1.03) << m;
        // 1 - (1 - 2 sidak)^m = 2 alpha
        EXPECT_NEAR(-std::expm1(static_cast<double>(m) * std::log1p(-2 * sidak)), 0.05, 1e-12) << m;
    }
}

TEST(CorrectionKeywords, RoundTrip)
{
    for (Correction c : { Correction::None, Correction::Bonferroni, Correction::Sidak })
        EXPECT_EQ(correctionFromKeyword(correctionKeyword(c)), c);
    // Spelling counts: the capitalised name is not accepted as a keyword.
    EXPECT_FALSE(correctionFromKeyword("Bonferroni"));
    EXPECT_FALSE(correctionFromKeyword(""));
    EXPECT_EQ(correctionName(Correction::Sidak), u"\u0160id\u00E1k");
}

// A vocabulary of 300 types with counts 1 to 60; m is the reference list's size after the merge.
struct Vocabulary : ::testing::Test
{
    FrequencyList reference, explore;
    void SetUp() override
    {
        for (uint32_t k = 0; k < 300; ++k) {
            const std::u16string w = u"t" + formatCount(k);
            // 37 and 60 share no factor, so over 300 words each count from 1 to 60 occurs exactly
            // five times, 5 x 1830 = 9150 in total.
            const uint32_t n = 1 + (k * 37) % 60;
            reference[w].H = n;
            // A remainder modulo n + 1 is at most n, so no word is more frequent in the explored
            // list than in the reference: k = 4 gives n = 29 and 44 % 30 = 14. Multiples of 3 and
            // zero remainders get no entry, which leaves words that only the reference has.
            if (k % 3 && (k * 11) % (n + 1) != 0)
                explore[w].H = (k * 11) % (n + 1);
        }
    }
    // Computes the statistics afresh for one correction and level. positiveOnly is off because the
    // tests expect a row for all 300 words, those absent from the explored list included.
    Results run(Correction correction, const std::u16string& level = u"95")
    {
        StatisticsSettings settings;
        settings.confidenceLevel = level;
        settings.positiveOnly = false;
        settings.correction = correction;
        Results results;
        RecordingSink sink;
        SpocitejStatistiku(explore, reference, settings, results, sink, &sink, nullptr);
        return results;
    }
};

TEST_F(Vocabulary, LimitsAtTheCorrectedAlphaEqualTheLiteralComputation)
{
    const uint32_t N = tokenTotal(reference), K = tokenTotal(explore);
    for (Correction c : { Correction::Bonferroni, Correction::Sidak }) {
        const Results results = run(c, u"99");
        // Level 99 leaves 0.005 in each tail; over 300 comparisons Bonferroni makes that about
        // 1.67e-5.
        const double alpha = correctedAlpha(0.005, c, reference.size());
        EXPECT_EQ(results.significance.correction, c);
        EXPECT_EQ(results.significance.comparisons, 300u);
        EXPECT_EQ(results.significance.level, 99);
        EXPECT_EQ(results.significance.alpha, alpha);
        ASSERT_EQ(results.Data.count(), 300u);
        // Limits are whole counts and may stay put when alpha shrinks, so the row checks below
        // allow equality; this counter demands that at least one upper limit really moved.
        size_t wider = 0;
        for (const auto& row : results.Data.rows()) {
            const uint32_t n = reference.at(results.Data.textOf(row)).H;
            const ConfidenceLimits m = SpocitejMeze(N, K, n, alpha);
            EXPECT_EQ(row.data.LCL, m.LCL) << n;
            EXPECT_EQ(row.data.UCL, m.UCL) << n;
            EXPECT_EQ(row.data.LPR, mrRule(row.data.FSub, m));
            const ConfidenceLimits plain = SpocitejMeze(N, K, n, 0.005);
            EXPECT_LE(row.data.LCL, plain.LCL);
            EXPECT_GE(row.data.UCL, plain.UCL);
            wider += row.data.UCL > plain.UCL;
        }
        EXPECT_GT(wider, 0u);
    }
}

TEST_F(Vocabulary, NoneKeepsEveryResult)
{
    const Results none = run(Correction::None);
    EXPECT_EQ(none.significance.alpha, 0.025);
    // The number of comparisons is reported even when alpha is not corrected by it.
    EXPECT_EQ(none.significance.comparisons, 300u);
    const uint32_t N = tokenTotal(reference), K = tokenTotal(explore);
    for (const auto& row : none.Data.rows()) {
        const ConfidenceLimits m = SpocitejMeze(N, K, reference.at(none.Data.textOf(row)).H, 0.025);
        EXPECT_EQ(row.data.LCL, m.LCL);
        EXPECT_EQ(row.data.UCL, m.UCL);
    }
}

// fastConfidenceLimits returns the literal limits itself where it cannot certify its own, so this
// checks the answer, not which path gave it.
TEST(CorrectedLimits, FastPathEqualsLiteralAtCorrectedTails)
{
    // Small corpora at the tails a correction gives for a thousand to a million word types.
    const struct
    {
        // Expected counts n K / N run from about 0.67 (the last group) to 700 (the fourth).
        uint32_t N, K, n;
    } groups[] = { { 1000, 100, 10 }, { 200, 50, 20 }, { 100000, 10000, 500 }, { 1000000, 100000, 7000 },
        { 50000, 25000, 3 }, { 30000, 10, 2000 } };
    for (Correction c : { Correction::Bonferroni, Correction::Sidak }) {
        for (uint64_t m : { 1000ull, 1000000ull }) {
            const double alpha = correctedAlpha(0.025, c, m);
            for (const auto& g : groups)
                EXPECT_EQ(fastConfidenceLimits(g.N, g.K, g.n, alpha), SpocitejMeze(g.N, g.K, g.n, alpha))
                    << g.N << " " << g.K << " " << g.n << " alpha " << alpha;
        }
    }
}

} // namespace
} // namespace orvalis
