#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "analysis/statistics/binomial.h"

namespace orvalis {
namespace {

/// P(Bin(trials, a / d) >= k) as an exact fraction, turned into a double at the end.
double exactTail(unsigned trials, unsigned k, unsigned a, unsigned d)
{
    __extension__ typedef unsigned __int128 Big;
    Big numerator = 0, denominator = 1;
    for (unsigned t = 0; t < trials; ++t)
        denominator *= d;
    for (unsigned i = k; i <= trials; ++i) {
        Big term = 1;
        for (unsigned j = 0; j < i; ++j)
            term = term * (trials - j) / (j + 1); // C(trials, i), exact at every step
        for (unsigned j = 0; j < i; ++j)
            term *= a;
        for (unsigned j = i; j < trials; ++j)
            term *= d - a;
        numerator += term;
    }
    return static_cast<double>(static_cast<long double>(numerator) / static_cast<long double>(denominator));
}

TEST(BinomialUpperTail, EqualsTheExactSumToTheLastDigits)
{
    // Chances that a double holds exactly (so that the fraction is the very input), near those of the
    // levels 95, 99 and 90, on both sides of the mean.
    for (const auto& [a, d, maxTrials] :
        { std::tuple { 1u, 32u, 20u }, { 1u, 256u, 14u }, { 3u, 64u, 20u } }) {
        for (unsigned trials = 1; trials <= maxTrials; ++trials) {
            for (unsigned k = 0; k <= trials + 1; ++k) {
                const double exact = k > trials ? 0.0 : exactTail(trials, k, a, d);
                const double got = binomialUpperTail(trials, k, static_cast<double>(a) / d);
                EXPECT_NEAR(got, exact, exact * 2.3e-16) << trials << " " << k << " " << a << "/" << d;
            }
        }
    }
}

TEST(BinomialUpperTail, LargeBatchesAndTheEnds)
{
    EXPECT_EQ(binomialUpperTail(10, 0, 0.025), 1.0);
    EXPECT_EQ(binomialUpperTail(10, 11, 0.025), 0.0);
    EXPECT_EQ(binomialUpperTail(10, 3, 0.0), 0.0);
    // Far in the tail of a large batch: k = F is alpha^F exactly enough, and no underflow to 0 on the way.
    EXPECT_NEAR(binomialUpperTail(100, 100, 0.5), std::ldexp(1.0, -100), std::ldexp(1.0, -100) * 1e-15);
    const double far = binomialUpperTail(5000, 400, 0.025);
    EXPECT_GT(far, 0.0);
    EXPECT_LT(far, 1e-80);
    // Across the mean (125) the tail falls step by step, from the complement's side to the direct sum.
    double before = 1;
    for (unsigned k = 100; k <= 150; ++k) {
        const double tail = binomialUpperTail(5000, k, 0.025);
        EXPECT_LT(tail, before) << k;
        before = tail;
    }
    EXPECT_GT(binomialUpperTail(5000, 126, 0.025), 0.4);
    EXPECT_LT(binomialUpperTail(5000, 126, 0.025), 0.6);
}

} // namespace
} // namespace orvalis
