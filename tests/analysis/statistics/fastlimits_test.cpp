#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "analysis/statistics/batchedliteral.h"
#include "analysis/statistics/fastlimits.h"
#include "analysis/statistics/literallimits.h"
#include "analysis/statistics/statistics.h"

namespace orvalis {
namespace {

// The sanitizer and unoptimised builds run the literal computation several times slower.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr int kRandomSets = 10'000;
constexpr int kAdversarialCases = 300;
constexpr int kTinyTailSets = 3'000;
constexpr int kRuns = 100; // runs of counts in turn
constexpr Count kLongRun = 96; // neighbouring counts of one large reference in turn
#else
constexpr int kRandomSets = 100'000;
constexpr int kAdversarialCases = 3'000;
constexpr int kTinyTailSets = 30'000;
constexpr int kRuns = 1'000;
constexpr Count kLongRun = 2'048;
#endif

struct Tally
{
    long calls = 0;
    long fallbacks = 0;
    long mismatches = 0;
    std::string firstMismatch;

    // Compares the fast limits with the literal ones and counts the groups the fast path left to the
    // literal computation (which fastConfidenceLimits then returns as they are).
    void check(Count N, Count K, Count n, double alpha)
    {
        if (!certifiedLimits(N, K, n, alpha)) {
            ++calls;
            ++fallbacks;
            return;
        }
        compare(N, K, n, alpha, fastConfidenceLimits(N, K, n, alpha));
    }

    // The same for limits certified some other way (nothing: left to the literal computation).
    void compare(Count N, Count K, Count n, double alpha, std::optional<ConfidenceLimits> certified)
    {
        compareWith(SpocitejMeze(N, K, n, alpha), N, K, n, alpha, certified);
    }

    // The same against literal limits already computed.
    void compareWith(const ConfidenceLimits& literal, Count N, Count K, Count n, double alpha,
        std::optional<ConfidenceLimits> certified)
    {
        ++calls;
        if (!certified) {
            ++fallbacks;
            return;
        }
        const ConfidenceLimits fast = *certified;
        if (!(fast == literal)) {
            if (mismatches++ == 0) {
                char text[64];
                std::snprintf(text, sizeof text, " alpha=%.17g", alpha);
                firstMismatch = "N=" + std::to_string(N) + " K=" + std::to_string(K)
                    + " n=" + std::to_string(n) + text + ": fast " + std::to_string(fast.LCL) + ' '
                    + std::to_string(fast.UCL) + ", literal " + std::to_string(literal.LCL) + ' '
                    + std::to_string(literal.UCL);
            }
        }
    }

    void report(const char* what) const
    {
        std::printf("%s: %ld groups, %ld mismatches, %ld fallbacks (%.3g %%)\n", what, calls, mismatches,
            fallbacks, 100.0 * static_cast<double>(fallbacks) / static_cast<double>(calls));
    }
};

// What the literal computation compares with alpha: S_i, 1 - (S_i - c_i) and the
// stop value 1 - (S_i - c_{i+1}), from the start count on; and the smallest c of the first phase.
struct Trace
{
    ConfidenceLimits limits;
    int64_t start = 0;
    double smallestC = 1.0;
    std::vector<double> sums, upper, stops;
};

Trace traceLiteral(Count N, Count K, Count n, double alpha)
{
    struct Recorder
    {
        Trace& trace;
        void phaseOne(double c) { trace.smallestC = std::min(trace.smallestC, c); }
        void start(int64_t s) { trace.start = s; }
        void sum(double S, double upperTail)
        {
            trace.sums.push_back(S);
            trace.upper.push_back(upperTail);
        }
        void stop(double stopValue) { trace.stops.push_back(stopValue); }
    };
    Trace trace;
    Recorder recorder { trace };
    trace.limits = detail::literalLimits(N, K, n, alpha, recorder);
    return trace;
}

// Where alpha is below the literal computation's rounding error in S (up to about 4K ulp of 1), its
// 1 - (S - c) may never fall below alpha and its walk runs on to n + 1: such levels are tried only on
// groups with smaller counts.
bool literalAffordable(Count n, double alpha)
{
    return alpha >= 1e-6 || n <= 100'000;
}

// A count spread evenly over the orders of magnitude of [lo, hi].
Count logUniform(std::mt19937_64& rng, double lo, double hi)
{
    const double x = std::exp(std::uniform_real_distribution<double>(std::log(lo), std::log(hi + 1))(rng));
    return static_cast<Count>(std::clamp(std::floor(x), lo, hi));
}

// A random group: corpus sizes over the whole 32-bit range, samples mostly small so that the literal
// side stays bounded, and a share of groups whose count is near N, whose sample is nearly the whole
// corpus, or both (counts forced up from below).
struct Group
{
    Count N, K, n;
};

Group randomGroup(std::mt19937_64& rng)
{
    std::uniform_real_distribution<double> unit(0, 1);
    const Count N = logUniform(rng, 2, 4294967295.0);
    const double u = unit(rng);
    const double maxK = u < 0.05 ? 1e6 : u < 0.15 ? 1e5 : 1e4;
    Count K = logUniform(rng, 1, std::min<double>(N, maxK));
    if (N <= maxK && unit(rng) < 0.1)
        K = N - logUniform(rng, 1, N) + 1;
    Count n = logUniform(rng, 1, N);
    if (unit(rng) < 0.1)
        n = N - logUniform(rng, 1, N) + 1;
    return { N, K, n };
}

// Corpora past 2^32 tokens, up to 2^50, with samples up to 10^7 tokens: the fast limits still equal
// the literal computation, whose integer factors stay doubles exactly up to 2^53.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr int kWideSets = 150;
#else
constexpr int kWideSets = 1'500;
#endif

Group wideGroup(std::mt19937_64& rng)
{
    std::uniform_real_distribution<double> unit(0, 1);
    const Count N = logUniform(rng, 4294967296.0, 1125899906842624.0); // 2^32 to 2^50
    // Mostly the sizes of explored texts, now and then up to 10^7 tokens.
    const Count K = logUniform(rng, 1, unit(rng) < 0.1 ? 1e7 : 1e5);
    Count n = logUniform(rng, 1, static_cast<double>(N));
    if (unit(rng) < 0.1)
        n = N - logUniform(rng, 1, static_cast<double>(N)) + 1;
    return { N, K, std::min(n, N) };
}

TEST(fastConfidenceLimits, SpecifiedLimitsAtLevel95)
{
    struct Case
    {
        Count N, K, n, lcl, ucl;
    };
    const Case cases[] = {
        { 1000, 100, 10, 0, 4 },
        { 100, 20, 5, 0, 4 },
        { 200, 50, 20, 1, 10 },
        { 100000, 10000, 500, 36, 64 },
        { 1000000, 100000, 7000, 650, 750 },
        { 110, 10, 52, 1, 9 },
        { 110, 10, 10, 0, 4 },
        { 110, 10, 48, 1, 8 },
        { 10, 8, 10, 7, 9 },
        { 20, 20, 7, 6, 8 },
        { 10, 8, 9, 6, 9 },
        { 4, 3, 2, 0, 3 },
    };
    for (const auto& c : cases) {
        const auto fast = certifiedLimits(c.N, c.K, c.n, 0.025);
        ASSERT_TRUE(fast.has_value()) << c.N << ' ' << c.K << ' ' << c.n;
        EXPECT_EQ(fast->LCL, c.lcl) << c.N << ' ' << c.K << ' ' << c.n;
        EXPECT_EQ(fast->UCL, c.ucl) << c.N << ' ' << c.K << ' ' << c.n;
    }
}

TEST(fastConfidenceLimits, InputsOutsideTheCertifiedRangeTakeTheLiteralComputation)
{
    const double nan = std::nan("");
    const double alphas[] = { 0.0, -0.1, 0.5, 0.75, 1.0, 2.0, 1e-250, nan };
    for (const double alpha : alphas) {
        EXPECT_FALSE(certifiedLimits(1000, 100, 10, alpha).has_value()) << alpha;
        EXPECT_EQ(fastConfidenceLimits(1000, 100, 10, alpha), SpocitejMeze(1000, 100, 10, alpha)) << alpha;
    }
    // A count above the total, an empty sample, a sample larger than the corpus (a reference that
    // does not contain the explored text).
    const Group odd[] = { { 100, 20, 130 }, { 100, 0, 10 }, { 5, 7, 9 } };
    for (const auto& g : odd) {
        EXPECT_FALSE(certifiedLimits(g.N, g.K, g.n, 0.025).has_value());
        EXPECT_EQ(fastConfidenceLimits(g.N, g.K, g.n, 0.025), SpocitejMeze(g.N, g.K, g.n, 0.025));
    }
    // The literal computation does not come back from this one (its walk starts above n + 1).
    EXPECT_FALSE(certifiedLimits(100, 150, 10, 0.025).has_value());
}

TEST(fastConfidenceLimits, EqualsTheLiteralOnEverySmallCorpus)
{
    const double alphas[] = { 0.025, 0.005, 0.05, 0.1, 0.25, 0.4999, 1e-6 };
    Tally tally;
    for (Count N = 1; N <= 60; ++N)
        for (Count K = 0; K <= N; ++K)
            for (Count n = 1; n <= N; ++n)
                for (const double alpha : alphas)
                    tally.check(N, K, n, alpha);
    tally.report("small corpora");
    EXPECT_EQ(tally.mismatches, 0) << tally.firstMismatch;
    // Besides the empty samples only exact ties of small rationals with alpha are left to the literal.
    const long emptySamples = 60 * 61 / 2 * static_cast<long>(std::size(alphas));
    EXPECT_LT(tally.fallbacks - emptySamples, tally.calls / 1000);
}

// Checks `sets` groups made by `group(rng)`, each at a usual level and at the level `level(rng, k)`
// (where the literal computation can afford it).
template <class MakeGroup, class MakeLevel>
void checkGroups(
    std::mt19937_64& rng, int sets, MakeGroup&& group, MakeLevel&& level, Tally& usual, Tally& any)
{
    const double levels[] = { 0.025, 0.005, 0.05 };
    for (int k = 0; k < sets; ++k) {
        const Group g = group(rng);
        usual.check(g.N, g.K, g.n, levels[k % 3]);
        const double alpha = level(rng, k);
        if (literalAffordable(g.n, alpha))
            any.check(g.N, g.K, g.n, alpha);
    }
}

TEST(fastConfidenceLimits, EqualsTheLiteralOnRandomGroups)
{
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> unit(0, 1);
    Tally usual, any;
    // A usual level, and one anywhere in (0, 0.5), tiny ones included.
    checkGroups(
        rng, kRandomSets, randomGroup,
        [&](std::mt19937_64& r, int) {
            return unit(r) < 0.2 ? std::pow(10.0, -unit(r) * 30) : 0.5 * unit(r);
        },
        usual, any);
    usual.report("random groups, usual levels");
    any.report("random groups, any level");
    EXPECT_EQ(usual.mismatches, 0) << usual.firstMismatch;
    EXPECT_EQ(any.mismatches, 0) << any.firstMismatch;
    // Levels below the literal computation's rounding error (about 1e-8 at a million tokens) cannot be
    // told apart from its noise and go to the literal; usual levels almost never do.
    EXPECT_LT(usual.fallbacks, usual.calls / 1000);
}

// Levels corrected for multiple comparisons: alpha from 1e-6 down to 1e-12, among them the Bonferroni
// and the Sidak level of 95 % for 10^3 to 10^7 word types, computed as the statistics compute them.
double tinyTail(std::mt19937_64& rng, int kind)
{
    std::uniform_real_distribution<double> unit(0, 1);
    const double m = std::floor(std::pow(10.0, 3 + 4 * unit(rng)));
    switch (kind % 3) {
    case 0:
        return std::pow(10.0, -6 - 6 * unit(rng));
    case 1:
        return 0.025 / m;
    default:
        return -std::expm1(std::log1p(-2 * 0.025) / m) / 2;
    }
}

TEST(fastConfidenceLimits, EqualsTheLiteralAtCorrectedTails)
{
    std::mt19937_64 rng(1112);
    Tally tally;
    for (int k = 0; k < kTinyTailSets; ++k) {
        const Group g = randomGroup(rng);
        const double alpha = tinyTail(rng, k);
        if (literalAffordable(g.n, alpha))
            tally.check(g.N, g.K, g.n, alpha);
    }
    tally.report("random groups, alpha 1e-6 to 1e-12");
    EXPECT_EQ(tally.mismatches, 0) << tally.firstMismatch;
    EXPECT_GT(tally.calls, kTinyTailSets / 2);
}

// alpha set to the very values the literal computation compares it with, and one ulp to either side:
// where its decisions flip. The fast path must leave these to the literal or agree with it.
TEST(fastConfidenceLimits, EqualsTheLiteralWhereItsDecisionsFlip)
{
    std::mt19937_64 rng(77);
    const double levels[] = { 0.025, 0.005, 0.05, 0.2 };
    Tally tally;
    long normalPhases = 0, cases = 0;
    const auto probe = [&](Count N, Count K, Count n, double base) {
        const Trace trace = traceLiteral(N, K, n, base);
        ASSERT_EQ(trace.limits, SpocitejMeze(N, K, n, base)) << N << ' ' << K << ' ' << n;
        ++cases;
        // The first phase stays among normal doubles, which the error bounds take for granted.
        normalPhases += trace.smallestC >= 1e-300;
        EXPECT_GE(trace.smallestC, 1e-300) << N << ' ' << K << ' ' << n;

        std::vector<double> values;
        const size_t steps = trace.sums.size();
        const auto near = [&](size_t crossing) {
            for (size_t k = crossing > 2 ? crossing - 2 : 0; k < std::min(steps, crossing + 3); ++k) {
                values.push_back(trace.sums[k]);
                values.push_back(trace.upper[k]);
                values.push_back(trace.stops[k]);
            }
        };
        const int64_t lclStep = static_cast<int64_t>(trace.limits.LCL) + 1 - trace.start;
        const int64_t uclStep = static_cast<int64_t>(trace.limits.UCL) - trace.start;
        near(static_cast<size_t>(std::max<int64_t>(0, lclStep)));
        near(static_cast<size_t>(std::max<int64_t>(0, uclStep)));
        // And a few decision values of other levels along the walk.
        for (int k = 0; k < 4; ++k) {
            const size_t at = std::uniform_int_distribution<size_t>(0, steps - 1)(rng);
            values.push_back(trace.sums[at]);
            values.push_back(trace.upper[at]);
        }
        for (const double v : values) {
            if (!(v > 1e-300 && v < 0.5) || !literalAffordable(n, v))
                continue;
            for (const double alpha : { std::nextafter(v, 0.0), v, std::nextafter(v, 1.0) })
                tally.check(N, K, n, alpha);
        }
    };
    for (int k = 0; k < kAdversarialCases; ++k) {
        Group g = randomGroup(rng);
        g.K = std::min<Count>(g.K, 20'000);
        probe(g.N, g.K, g.n, levels[k % 4]);
        // And where a corrected level puts them, far in the tails.
        const double tiny = tinyTail(rng, k);
        if (k % 3 == 0 && literalAffordable(g.n, tiny))
            probe(g.N, g.K, g.n, tiny);
    }
    // Corpora of 2^32 to 2^50 tokens.
    for (int k = 0; k < kAdversarialCases / 10; ++k) {
        Group g = wideGroup(rng);
        g.K = std::min<Count>(g.K, 20'000);
        probe(g.N, g.K, g.n, levels[k % 4]);
    }
    // Whole-vocabulary sizes: the first phase of these runs a million steps.
    const Group large[] = { { 100'000'000, 1'000'000, 5'000 }, { 100'000'000, 1'000'000, 7'000'000 },
        { 4'000'000'000u, 1'000'000, 123'456'789 }, { 10'000'000, 1'000'000, 9'500'000 } };
    for (const auto& g : large)
        probe(g.N, g.K, g.n, 0.025);
    probe(100'000'000, 1'000'000, 5'000, 0.025 / 1e6);
    probe(100'000'000, 1'000'000, 60'000, 0.025 / 1e6);
    tally.report("decision values");
    EXPECT_EQ(normalPhases, cases);
    EXPECT_EQ(tally.mismatches, 0) << tally.firstMismatch;
}

TEST(fastConfidenceLimits, EqualsTheLiteralOnCorporaBeyondThirtyTwoBits)
{
    std::mt19937_64 rng(4294967296);
    std::uniform_real_distribution<double> unit(0, 1);
    Tally usual, any;
    checkGroups(
        rng, kWideSets, wideGroup,
        [&](std::mt19937_64& r, int k) { return k % 4 == 0 ? tinyTail(r, k) : 0.5 * unit(r); }, usual, any);
    usual.report("corpora of 2^32 to 2^50 tokens, usual levels");
    any.report("corpora of 2^32 to 2^50 tokens, any level");
    EXPECT_EQ(usual.mismatches, 0) << usual.firstMismatch;
    EXPECT_EQ(any.mismatches, 0) << any.firstMismatch;
    EXPECT_LT(usual.fallbacks, usual.calls / 100 + 1);

    // The groups of a reference of 2 x 10^10 tokens and an explored text of 10^6, and the largest
    // corpus whose limits are exact; above it the fast limits certify nothing.
    Tally edges;
    for (const Count n :
        { Count { 1 }, Count { 7 }, Count { 20'000 }, Count { 3'000'000 }, Count { 1'000'000'000 } })
        edges.check(20'000'000'000u, 1'000'000, n, 0.025);
    edges.check(kMaxExactTotal, 1'000'000, 123'456'789, 0.025);
    edges.check(kMaxExactTotal, 1'000, kMaxExactTotal - 5, 0.025);
    EXPECT_EQ(edges.mismatches, 0) << edges.firstMismatch;
    EXPECT_FALSE(certifiedLimits(kMaxExactTotal + 2, 1'000, 10'000, 0.025).has_value());
}

// The groups of one corpus, sample and level in turn, as the statistics take them in order of count:
// the probability at each group's mode carried from the previous group's over runs of neighbouring
// counts, up and down, repeated counts, jumps too far to carry over, the first group of a run, and
// counts where the support starts to move (n + K > N).
TEST(CertifiedLimitsInTurn, EqualsTheLiteralAlongRunsOfCounts)
{
    // Every group of every corpus up to 40 tokens, each corpus and sample once up and once down.
    Tally small;
    for (Count N = 1; N <= 40; ++N)
        for (Count K = 0; K <= N; ++K)
            for (const double alpha : { 0.025, 0.25, 1e-6 }) {
                CertifiedLimitsInTurn inTurn(N, K, alpha);
                for (Count n = 1; n <= N; ++n)
                    small.compare(N, K, n, alpha, inTurn(n));
                for (Count n = N; n >= 1; --n)
                    small.compare(N, K, n, alpha, inTurn(n));
            }
    small.report("small corpora in turn");
    EXPECT_EQ(small.mismatches, 0) << small.firstMismatch;

    // Random runs, most steps to the next count, some back, some repeated, some far.
    std::mt19937_64 rng(2027);
    std::uniform_real_distribution<double> unit(0, 1);
    Tally runs;
    long certifiedAlone = 0;
    for (int k = 0; k < kRuns; ++k) {
        Group g = k % 4 == 3 ? wideGroup(rng) : randomGroup(rng);
        // Larger samples allow longer carries (a larger share of the literal computation's error).
        if (k % 2 == 0)
            g.K = logUniform(rng, std::min<double>(g.N, 1'000), std::min<double>(g.N, 20'000));
        g.K = std::min<Count>(g.K, 20'000);
        // Now and then a run across N - K, where the least possible count starts to grow.
        if (k % 5 == 0 && g.N > g.K + 10)
            g.n = g.N - g.K - std::min<Count>(g.N - g.K - 1, 5);
        const double alpha = k % 3 == 0 ? tinyTail(rng, k) : k % 3 == 1 ? 0.025 : 0.5 * unit(rng);
        CertifiedLimitsInTurn inTurn(g.N, g.K, alpha);
        auto n = static_cast<int64_t>(g.n);
        const int length = 5 + static_cast<int>(unit(rng) * 30);
        for (int step = 0; step < length; ++step) {
            const auto count = static_cast<Count>(std::clamp<int64_t>(n, 1, static_cast<int64_t>(g.N)));
            if (literalAffordable(count, alpha)) {
                runs.compare(g.N, g.K, count, alpha, inTurn(count));
                certifiedAlone += certifiedLimits(g.N, g.K, count, alpha).has_value();
            }
            const double u = unit(rng);
            n = static_cast<int64_t>(count)
                + (u < 0.7        ? 1
                        : u < 0.8 ? -1
                        : u < 0.9 ? 0
                                  : 1 + static_cast<int>(unit(rng) * 60));
        }
    }
    runs.report("runs of counts in turn");
    EXPECT_EQ(runs.mismatches, 0) << runs.firstMismatch;
    // The carried errors leave hardly more to the literal computation than fresh starts do.
    EXPECT_NEAR(runs.calls - runs.fallbacks, certifiedAlone, runs.calls / 1000 + 1);

    // Levels at the literal computation's own decision values near a group's limits, reached by a run
    // of counts from below and from above, and a long run that renews its start now and then.
    Tally flips;
    for (int k = 0; k < kRuns / 10; ++k) {
        Group g = randomGroup(rng);
        g.K = std::min<Count>(g.K, 20'000);
        g.n = std::max<Count>(g.n, 30);
        const Trace trace = traceLiteral(g.N, g.K, g.n, 0.025);
        const auto at
            = static_cast<size_t>(std::clamp<int64_t>(static_cast<int64_t>(trace.limits.UCL) - trace.start, 0,
                static_cast<int64_t>(trace.upper.size()) - 1));
        const double v = trace.upper[at];
        if (!(v > 1e-300 && v < 0.5))
            continue;
        for (const double alpha : { std::nextafter(v, 0.0), v, std::nextafter(v, 1.0) }) {
            CertifiedLimitsInTurn up(g.N, g.K, alpha), down(g.N, g.K, alpha);
            for (Count n = g.n - 20; n <= g.n; ++n)
                flips.compare(g.N, g.K, n, alpha, up(n));
            for (Count n = std::min(g.N, g.n + 20); n >= g.n; --n)
                flips.compare(g.N, g.K, n, alpha, down(n));
        }
    }
    CertifiedLimitsInTurn along(100'000'000, 10'000, 0.025);
    for (Count n = 1; n <= 2'000; ++n)
        flips.compare(100'000'000, 10'000, n, 0.025, along(n));
    flips.report("decision values and a long run in turn");
    EXPECT_EQ(flips.mismatches, 0) << flips.firstMismatch;
}

// The benchmark's vocabulary: a reference of 2 x 10^10 tokens, an explored text of 10^6, whose groups of
// small counts lie a count apart, so that the start is carried over thousands of steps and its error
// grows to some 10^-12, near the most the carry allows at this sample. The literal limits come from the
// batched literal computation (bit for bit SpocitejMeze's, as its own tests show), 32 groups at the cost of
// one.
TEST(CertifiedLimitsInTurn, EqualsTheLiteralOverTheSmallCountsOfALargeReference)
{
    const Count N = 20'000'000'000u, K = 1'000'000;
    std::vector<Count> counts;
    for (Count n = 1; n <= kLongRun; ++n)
        counts.push_back(n);
    for (const double alpha : { 0.025, 0.005 }) {
        std::vector<ConfidenceLimits> literal(counts.size());
        literalLimitsBatch(N, K, counts, alpha, literal);
        Tally up, down;
        CertifiedLimitsInTurn ascending(N, K, alpha), descending(N, K, alpha);
        for (size_t g = 0; g < counts.size(); ++g) {
            up.compareWith(literal[g], N, K, counts[g], alpha, ascending(counts[g]));
            const size_t back = counts.size() - 1 - g;
            down.compareWith(literal[back], N, K, counts[back], alpha, descending(counts[back]));
        }
        EXPECT_EQ(up.mismatches, 0) << up.firstMismatch;
        EXPECT_EQ(down.mismatches, 0) << down.firstMismatch;
        EXPECT_EQ(up.fallbacks, 0);
        EXPECT_EQ(down.fallbacks, 0);
    }
}

} // namespace
} // namespace orvalis
