#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "analysis/base/plaintwins.h"
#include "analysis/statistics/batchedliteral.h"
#include "analysis/statistics/fastlimits.h"
#include "analysis/statistics/grouplimits.h"
#include "analysis/statistics/literallimits.h"
#include "analysis/statistics/statistics.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

// The sanitizer and unoptimised builds run the literal computation several times slower.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr int kScale = 1;
#else
constexpr int kScale = 10;
#endif

struct Group
{
    Count N, K, n;
};

// A count spread evenly over the orders of magnitude of [lo, hi].
Count logUniform(std::mt19937_64& rng, double lo, double hi)
{
    const double x = std::exp(std::uniform_real_distribution<double>(std::log(lo), std::log(hi + 1))(rng));
    return static_cast<Count>(std::clamp(std::floor(x), lo, hi));
}

// Counts of one corpus and sample that bring each kind of step of the first phase: groups whose start
// count never moves, groups whose start count moves (their probability of 0 falls below 1e-280, that
// is n K / N above about 645), and groups with n + K > N that step past counts that cannot occur.
std::vector<Count> mixedCounts(std::mt19937_64& rng, Count N, Count K, size_t size)
{
    std::vector<Count> counts;
    std::uniform_int_distribution<int> kind(0, 2);
    while (counts.size() < size) {
        switch (kind(rng)) {
        case 0:
            counts.push_back(logUniform(rng, 1, N));
            break;
        case 1:
            counts.push_back(std::min<Count>(N, static_cast<Count>(700.0 * N / K) + logUniform(rng, 1, N)));
            break;
        default:
            counts.push_back(N - logUniform(rng, 1, std::min(N, K)) + 1);
            break;
        }
    }
    return counts;
}

// The interleaved first phase ends, bit for bit, where the literal computation's ends: then every level's
// limits agree, whatever alpha is compared with.
TEST(LiteralLimitsBatch, FirstPhaseEqualsTheLiteralBitForBit)
{
    std::mt19937_64 rng(4242);
    long moves = 0, impossibleCounts = 0, lanesCompared = 0;
    for (int round = 0; round < 12 * kScale; ++round) {
        // Every fourth corpus small and its sample nearly all of it, so that many counts cannot occur.
        const Count N = round % 4 == 0 ? logUniform(rng, 2, 20'000) : logUniform(rng, 2, 4294967295.0);
        const Count K = round % 4 == 0 ? N - logUniform(rng, 1, N / 2 + 1) + 1
                                       : logUniform(rng, 1, std::min<double>(N, 20'000));
        const std::vector<Count> counts = mixedCounts(rng, N, K, kLiteralLanes);
        for (size_t lanes = 1; lanes <= kLiteralLanes; lanes += 5) {
            std::vector<int64_t> n(counts.begin(), counts.begin() + static_cast<long>(lanes));
            std::vector<detail::PhaseOneEnd> ends(lanes);
            detail::literalPhaseOneLanes(N, K, n.data(), lanes, ends.data());
            for (size_t l = 0; l < lanes; ++l) {
                detail::NoLimitsTrace none;
                const detail::PhaseOneEnd literal = detail::literalPhaseOne(N, K, counts[l], none);
                ASSERT_EQ(ends[l].s, literal.s) << N << ' ' << K << ' ' << counts[l];
                ASSERT_EQ(std::bit_cast<uint64_t>(ends[l].c), std::bit_cast<uint64_t>(literal.c))
                    << N << ' ' << K << ' ' << counts[l];
                ++lanesCompared;
                moves += literal.s > 0;
                impossibleCounts += uint64_t { counts[l] } + K > N;
            }
        }
    }
    // Every kind of step was met.
    EXPECT_GT(moves, lanesCompared / 5);
    EXPECT_GT(impossibleCounts, lanesCompared / 10);
}

// The whole limits of groups that the fast limits leave to the literal computation, at tails from 1e-6 to
// 1e-12 and at levels set to the literal computation's own decision values and one ulp either side, in
// batches of every size up to two full batches and more.
TEST(LiteralLimitsBatch, EqualsTheLiteralWhereTheFastLimitsFallBack)
{
    std::mt19937_64 rng(97);
    std::uniform_real_distribution<double> unit(0, 1);
    long fallbacks = 0;
    for (int round = 0; round < 4 * kScale; ++round) {
        const Count N = logUniform(rng, 1e4, 1e9);
        const Count K = logUniform(rng, 1e3, std::min<double>(N / 2, 2e4));
        const double alpha = std::pow(10.0, -6 - 6 * unit(rng));
        const std::vector<Count> candidates = mixedCounts(rng, N, K, 400);
        std::vector<Count> counts;
        for (const Count n : candidates)
            if (!certifiedLimits(N, K, n, alpha))
                counts.push_back(n);
        fallbacks += static_cast<long>(counts.size());
        const size_t size
            = std::min<size_t>(counts.size(), 1 + static_cast<size_t>(round) % (2 * kLiteralLanes + 3));
        counts.resize(size);
        // The decision values of the first group's literal walk near its limits.
        std::vector<double> alphas { alpha };
        if (!counts.empty()) {
            struct Recorder : detail::NoLimitsTrace
            {
                std::vector<double>* values;
                void sum(double S, double upper)
                {
                    values->push_back(S);
                    values->push_back(upper);
                }
            };
            std::vector<double> values;
            Recorder recorder;
            recorder.values = &values;
            detail::literalLimits(N, K, counts[0], alpha, recorder);
            for (const double v : values)
                if (v > alpha / 4 && v < alpha * 4)
                    for (const double a : { std::nextafter(v, 0.0), v, std::nextafter(v, 1.0) })
                        alphas.push_back(a);
        }
        for (const double a : alphas) {
            std::vector<ConfidenceLimits> limits(counts.size());
            literalLimitsBatch(N, K, counts, a, limits);
            for (size_t g = 0; g < counts.size(); ++g)
                ASSERT_EQ(limits[g], SpocitejMeze(N, K, counts[g], a))
                    << N << ' ' << K << ' ' << counts[g] << ' ' << a;
        }
    }
    EXPECT_GT(fallbacks, 100);
}

TEST(LiteralLimitsBatch, WrappedTotalsTakeTheLiteralAnswer)
{
    const Count counts[] = { 10, 130, 50, 99 };
    std::vector<ConfidenceLimits> limits(std::size(counts));
    for (const Group g : { Group { 100, 20, 0 }, Group { 5, 7, 0 }, Group { 100, 0, 0 } }) {
        literalLimitsBatch(g.N, g.K, counts, 0.025, limits);
        for (size_t k = 0; k < std::size(counts); ++k)
            EXPECT_EQ(limits[k], SpocitejMeze(g.N, g.K, counts[k], 0.025))
                << g.N << ' ' << g.K << ' ' << counts[k];
    }
}

// All groups of a vocabulary at a far tail, where some hundreds fall back: the same limits on any number
// of threads, and those of the literal computation.
TEST(LimitsOfGroups, EqualTheLiteralOnAnyNumberOfThreads)
{
    const Count N = 5'000'000, K = 50'000;
    std::vector<Count> counts;
    for (Count n = 1; n < N; n = n + 1 + n / 8)
        counts.push_back(n);
    counts.push_back(N);
    counts.push_back(N - K + 3);
    for (const double alpha : { 1e-9, 1e-10, 1e-11 }) {
        const std::vector<ConfidenceLimits> one = limitsOfGroups(N, K, counts, alpha, 1);
        long fallbacks = 0;
        for (size_t g = 0; g < counts.size(); ++g) {
            ASSERT_EQ(one[g], SpocitejMeze(N, K, counts[g], alpha)) << counts[g] << ' ' << alpha;
            fallbacks += !certifiedLimits(N, K, counts[g], alpha);
        }
        EXPECT_GT(fallbacks, 0) << alpha;
        for (const unsigned threads : { 2u, 3u, 8u })
            EXPECT_EQ(limitsOfGroups(N, K, counts, alpha, threads), one) << threads;
    }
}

// Groups handed in out of order, runs of neighbouring counts among them (which the fast limits take in
// order of count, one group's start carried to the next), equal counts, counts of more than 32 bits: each
// group gets its own literal limits, on any number of threads.
TEST(LimitsOfGroups, TakeShuffledRunsOfCountsInOrderOfCount)
{
    struct Vocabulary
    {
        Count N, K;
        std::vector<Count> counts;
    };
    std::vector<Vocabulary> vocabularies(2);
    vocabularies[0] = { 10'000'000, 10'000, {} };
    for (Count n = 1; n <= 300; ++n)
        vocabularies[0].counts.push_back(n);
    for (Count n = 40'000; n <= 40'100; n += 1 + n % 3)
        vocabularies[0].counts.push_back(n);
    vocabularies[0].counts.insert(vocabularies[0].counts.end(), { 17, 17, 9'999'000, 10'000'000, 2'048 });
    vocabularies[1] = { 20'000'000'000u, 10'000, {} };
    for (Count n = 3'000'000'000u; n <= 3'000'000'080u; ++n)
        vocabularies[1].counts.push_back(n);
    vocabularies[1].counts.insert(vocabularies[1].counts.end(), { 1, 2, 3, 3'000'000'040u, 8'589'934'592u });
    std::mt19937_64 rng(64);
    for (Vocabulary& v : vocabularies) {
        std::shuffle(v.counts.begin(), v.counts.end(), rng);
        for (const double alpha : { 0.025, 1e-7 }) {
            const std::vector<ConfidenceLimits> one = limitsOfGroups(v.N, v.K, v.counts, alpha, 1);
            ASSERT_EQ(one.size(), v.counts.size());
            for (size_t g = 0; g < v.counts.size(); ++g)
                ASSERT_EQ(one[g], SpocitejMeze(v.N, v.K, v.counts[g], alpha)) << v.counts[g] << ' ' << alpha;
            EXPECT_EQ(limitsOfGroups(v.N, v.K, v.counts, alpha, 3), one) << alpha;
        }
    }
}

TEST(LimitsOfGroups, ReportsEveryGroupAndStopsWhenCancelled)
{
    const std::vector<Count> counts { 5, 50, 500, 5000, 50000 };
    RunProgress progress;
    EXPECT_EQ(limitsOfGroups(1'000'000, 1'000, counts, 1e-10, 2, &progress).size(), counts.size());
    EXPECT_EQ(progress.snapshot().done, counts.size());
    EXPECT_EQ(progress.snapshot().total, counts.size());
    progress.cancel();
    EXPECT_THROW(limitsOfGroups(1'000'000, 1'000, counts, 1e-10, 2, &progress), Cancelled);
}

// Forced, the plain twin computes every group literally, one after the other: the same limits, the same
// progress, the same cancel.
TEST(LimitsOfGroups, ThePlainTwinTakesEveryGroupLiterally)
{
    const Count N = 2'000'000, K = 30'000;
    std::vector<Count> counts;
    for (Count n = 1; n < N; n = n + 1 + n / 4)
        counts.push_back(n);
    counts.push_back(N - K + 3);
    counts.push_back(7);
    const double alpha = 1e-10;
    std::vector<ConfidenceLimits> fast;
    {
        const test::ForcedPlainTwins none({});
        const uint64_t before = plainTwinCalls(PlainTwin::Limits);
        fast = limitsOfGroups(N, K, counts, alpha, 3);
        EXPECT_EQ(plainTwinCalls(PlainTwin::Limits), before);
    }
    const test::ForcedPlainTwins plain({ false, false, true, false });
    const uint64_t before = plainTwinCalls(PlainTwin::Limits);
    RunProgress progress;
    const std::vector<ConfidenceLimits> literal = limitsOfGroups(N, K, counts, alpha, 3, &progress);
    EXPECT_EQ(plainTwinCalls(PlainTwin::Limits), before + 1);
    EXPECT_EQ(literal, fast);
    for (size_t g = 0; g < counts.size(); ++g)
        EXPECT_EQ(literal[g], SpocitejMeze(N, K, counts[g], alpha)) << counts[g];
    EXPECT_EQ(progress.snapshot().done, counts.size());
    EXPECT_EQ(progress.snapshot().total, counts.size());
    progress.cancel();
    EXPECT_THROW(limitsOfGroups(N, K, counts, alpha, 3, &progress), Cancelled);
}

} // namespace
} // namespace orvalis
