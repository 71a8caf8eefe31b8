// The measures beside MR over hand-computed cases, and where they are undefined.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

#include "results/measures.h"

namespace orvalis {
namespace {

struct Case
{
    const char* name;
    uint32_t D, Subd, F, x; // totals and the row's counts; R = D - Subd
    double pmReference, pmExplored, logRatio, percentDiff, g2, p;
};

constexpr double kEmpty = NAN;

// Worked by hand from the formulas: pm = count / total x 10^6; Log Ratio with a zero count's relative
// frequency 0.5 / max(K, R); %DIFF with F = 0 as 10^-18; G2 over (x, F, K - x, R - F) with margins' expected
// values; p = erfc(sqrt(G2/2)).
const Case kCases[] = {
    { "typical", 1000000, 10000, 100, 30, 101.01010101010101, 3000, 4.8923910259134038, 2870,
        137.95049206199513, 7.4716516619771793e-32 },
    { "zero x", 100000, 1000, 50, 0, 505.05050505050502, 0, -6.643856189774724, -100, 1.0052861952361165,
        0.31603477526139323 },
    { "zero F", 100000, 1000, 0, 7, 0, 7000, 10.436711542137214, 6.9299999999999995e+22, 64.521007327590326,
        9.5508608886774323e-16 },
    { "x = K", 100, 10, 3, 10, 33333.333333333336, 1000000, 4.9068905956085187, 2899.9999999999995,
        50.971286976179272, 9.3727025678334293e-13 },
    { "zero x and F", 100, 10, 0, 0, 0, 0, kEmpty, kEmpty, 0, 1 },
    { "worked example B", 110, 10, 2, 8, 20000, 800000, 5.3219280948873626, 3900, 37.404070290122242,
        9.6021523734440604e-10 },
};

void expectNear(const std::optional<double>& got, double want, const char* what)
{
    if (std::isnan(want)) {
        EXPECT_FALSE(got.has_value()) << what << ": " << got.value_or(0);
        return;
    }
    ASSERT_TRUE(got.has_value()) << what;
    if (want == 0)
        EXPECT_EQ(*got, 0) << what;
    else
        EXPECT_NEAR(*got / want, 1.0, 1e-12) << what << ": " << *got << " vs " << want;
}

TEST(Measures, HandComputedCases)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Measures m = computeMeasures(TDatova { 1.0, c.F, c.x, 0, 0 }, c.D, c.Subd);
        expectNear(m.perMillionReference, c.pmReference, "per million in reference");
        expectNear(m.perMillionExplored, c.pmExplored, "per million in explored text");
        expectNear(m.logRatio, c.logRatio, "Log Ratio");
        expectNear(m.percentDiff, c.percentDiff, "%DIFF");
        expectNear(m.logLikelihood, c.g2, "G2");
        expectNear(m.logLikelihoodP, c.p, "p");
    }
}

TEST(Measures, LogRatioSignFollowsTheRelativeFrequenciesAtZeroCounts)
{
    // Zero counts against corpora of unequal size, either side the larger: the sign of Log Ratio is that
    // of x / K - F / R, and %DIFF with x = 0 is exactly -100.
    const struct
    {
        uint32_t F, x, K;
        int64_t R;
    } cases[] = {
        { 1, 0, 1000, 100000 }, // absent from the explored text, F < R / (2K)
        { 1, 0, 10, 1000000 },
        { 3, 0, 100000, 1000 }, // absent from the explored text, small reference
        { 1, 0, 100000, 10 },
        { 0, 1, 100000, 1000 }, // absent from a small reference
        { 0, 1, 1000, 100000 },
        { 0, 5, 10, 10 },
        { 7, 0, 10, 10 },
        { 1, 1, 3, 3 }, // equal: zero
        { 2, 3, 7, 1000003 },
        { 999, 1, 1000, 1000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "F " << c.F << " x " << c.x << " K " << c.K << " R " << c.R);
        const Measures m = computeMeasures(c.F, c.x, c.K, c.R);
        ASSERT_TRUE(m.logRatio);
        ASSERT_TRUE(m.percentDiff);
        const double difference = double(c.x) / c.K - double(c.F) / double(c.R);
        const int want = difference > 0 ? 1 : difference < 0 ? -1 : 0;
        const int got = *m.logRatio > 0 ? 1 : *m.logRatio < 0 ? -1 : 0;
        EXPECT_EQ(got, want) << *m.logRatio;
        if (c.x == 0) {
            EXPECT_EQ(*m.percentDiff, -100.0);
        }
    }
    // Absent from both sides: neither ratio means anything.
    for (const auto& [K, R] : { std::pair<uint32_t, int64_t> { 10, 1000 }, { 1000, 10 } }) {
        const Measures m = computeMeasures(0, 0, K, R);
        EXPECT_FALSE(m.logRatio);
        EXPECT_FALSE(m.percentDiff);
        EXPECT_EQ(*m.logLikelihood, 0);
    }
}

TEST(Measures, PercentDiffOfAnAbsentTypeIsExactlyMinusOneHundred)
{
    // (0 - pm) x 100 / pm rounds to a hair off -100 for many totals.
    for (int64_t R = 1003; R < 200000; R += 997) {
        for (uint32_t F : { 1u, 3u, 17u, 1001u }) {
            EXPECT_EQ(*computeMeasures(F, 0, 1000, R).percentDiff, -100.0) << "F " << F << " R " << R;
        }
    }
}

TEST(Measures, EqualRelativeFrequencies)
{
    // The same relative frequency on both sides: G2 0, p 1, Log Ratio 0, %DIFF 0.
    const Measures even = computeMeasures(TDatova { 1.0, 90, 10, 0, 0 }, 1000, 100);
    EXPECT_NEAR(*even.logLikelihood, 0, 1e-12);
    EXPECT_NEAR(*even.logLikelihoodP, 1, 1e-9);
    EXPECT_NEAR(*even.logRatio, 0, 1e-12);
    EXPECT_NEAR(*even.percentDiff, 0, 1e-9);
}

TEST(Measures, EmptyWhereUndefined)
{
    // R = 0: the explored text is the whole corpus; nothing compares with it, so every measure is empty.
    const Measures whole = computeMeasures(TDatova { 1.0, 0, 5, 0, 0 }, 10, 10);
    EXPECT_FALSE(whole.perMillionReference);
    EXPECT_FALSE(whole.perMillionExplored);
    EXPECT_FALSE(whole.logRatio);
    EXPECT_FALSE(whole.percentDiff);
    EXPECT_FALSE(whole.logLikelihood);
    EXPECT_FALSE(whole.logLikelihoodP);

    // Totals of a loaded file that do not fit the rows: K = 0, D < Subd, x > K, F > R.
    const struct
    {
        uint32_t D, Subd, F, x;
    } broken[] = { { 100, 0, 5, 0 }, { 10, 20, 1, 1 }, { 100, 10, 1, 11 }, { 100, 10, 91, 1 } };
    for (const auto& b : broken) {
        const Measures m = computeMeasures(TDatova { 1.0, b.F, b.x, 0, 0 }, b.D, b.Subd);
        EXPECT_FALSE(m.logRatio);
        EXPECT_FALSE(m.percentDiff);
        EXPECT_FALSE(m.logLikelihood);
        EXPECT_FALSE(m.logLikelihoodP);
    }
}

} // namespace
} // namespace orvalis
