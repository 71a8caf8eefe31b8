#include <gtest/gtest.h>

#include "analysis/statistics/statistics.h"

namespace orvalis {
namespace {

struct LimitCase
{
    uint32_t N, K, n;
    uint32_t lcl, ucl;
};

TEST(SpocitejMeze, SpecifiedLimitsAtLevel95)
{
    const LimitCase cases[] = {
        { 1000, 100, 10, 0, 4 },
        { 100, 20, 5, 0, 4 },
        { 200, 50, 20, 1, 10 },
        { 100000, 10000, 500, 36, 64 },
        { 1000000, 100000, 7000, 650, 750 }, // phase 1 moves the start count
        // the worked example's three groups
        { 110, 10, 52, 1, 9 },
        { 110, 10, 10, 0, 4 },
        { 110, 10, 48, 1, 8 },
    };
    for (const auto& c : cases) {
        const ConfidenceLimits m = SpocitejMeze(c.N, c.K, c.n, 0.025);
        EXPECT_EQ(m.LCL, c.lcl) << c.N << ' ' << c.K << ' ' << c.n;
        EXPECT_EQ(m.UCL, c.ucl) << c.N << ' ' << c.K << ' ' << c.n;
    }
}

TEST(SpocitejMeze, GroupsWhoseCountIsForcedStartAtTheSmallestPossibleCount)
{
    // n + K > N: at least n + K - N of the sample are of the type, and every smaller count has
    // probability 0. LCL is the largest i with P(X <= i) <= alpha, UCL the smallest with P(X >= i) < alpha.
    struct Case
    {
        uint32_t N, K, n, lcl, ucl;
    };
    const Case cases[] = {
        { 10, 8, 10, 7, 9 }, // the whole corpus is one type: exactly 8
        { 20, 20, 7, 6, 8 }, // the whole corpus explored: exactly 7
        { 10, 8, 9, 6, 9 }, // 7 or 8, each more likely than alpha
        { 4, 3, 2, 0, 3 }, // 1 or 2 (P = 1/2 each)
    };
    for (const auto& c : cases) {
        const ConfidenceLimits m = SpocitejMeze(c.N, c.K, c.n, 0.025);
        EXPECT_EQ(m.LCL, c.lcl) << c.N << ' ' << c.K << ' ' << c.n;
        EXPECT_EQ(m.UCL, c.ucl) << c.N << ' ' << c.K << ' ' << c.n;
    }
}

TEST(MrRule, RatiosAgainstTheNearerLimit)
{
    const ConfidenceLimits m { 650, 750 };
    EXPECT_DOUBLE_EQ(mrRule(800, m), 800.0 / 750.0);
    EXPECT_DOUBLE_EQ(mrRule(600, m), 600.0 / 650.0);
    EXPECT_EQ(mrRule(700, m), 1.0);
    EXPECT_EQ(mrRule(750, m), 1.0);
    EXPECT_EQ(mrRule(650, m), 1.0);
    EXPECT_EQ(mrRule(0, ConfidenceLimits { 0, 4 }), 1.0); // a lower limit of 0 never gives a ratio
    EXPECT_EQ(mrRule(0, ConfidenceLimits { 1, 8 }), 0.0);
}

} // namespace
} // namespace orvalis
