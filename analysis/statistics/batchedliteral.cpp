#include "analysis/statistics/batchedliteral.h"

#include <algorithm>
#include <array>

#include "analysis/statistics/literallimits.h"

namespace orvalis {

namespace {

// Eight doubles: one AVX-512 register, two AVX ones, or four SSE2 ones where those are missing. IEEE
// products and quotients are correctly rounded at every width, and the build forbids contraction into
// FMA, so each lane rounds exactly as the scalar steps do.
using Vec = double __attribute__((vector_size(64)));
constexpr size_t kWidth = sizeof(Vec) / sizeof(double);
constexpr size_t kVecs = kLiteralLanes / kWidth;
static_assert(kLiteralLanes % kWidth == 0);

// Below this the literal computation moves its start count (or steps past a count that cannot occur,
// where its ordinary step gives 0).
constexpr double kMoveBelow = 1e-280;

// Whether any lane of `values` lies below the move threshold.
[[gnu::always_inline]] inline bool anyBelowThreshold(const Vec (&values)[kVecs])
{
    Vec smallest = values[0];
    for (size_t v = 1; v < kVecs; ++v)
        smallest = values[v] < smallest ? values[v] : smallest;
    bool below = false;
    for (size_t k = 0; k < kWidth; ++k)
        below |= smallest[k] < kMoveBelow;
    return below;
}

// The ordinary step of the first phase in every lane, from c to `next`: c * (N - n + 1 + s - j) / (N + 1 -
// j), then, where the start count s is above 0 (which only lanes that `Moved` can have), times j / (j - s).
template <bool Moved>
[[gnu::always_inline]] inline void ordinaryStep(
    const Vec& c, const Vec& top, const Vec& below, double dj, double denominator, Vec& next)
{
    const Vec first = c * (top - dj) / denominator;
    if constexpr (Moved) {
        const Vec second = first * dj / (dj - below);
        next = below >= 1.0 ? second : first;
    } else {
        next = first;
    }
}

// Sample sizes taken at a time by the ordinary steps alone.
constexpr int64_t kBlock = 64;

} // namespace

namespace detail {

// The first phase of up to kLiteralLanes groups of the counts n[0..lanes): ends[l] is what
// literalPhaseOne(N, K, n[l]) returns. The factors of the ordinary steps are integers below 2^53, formed
// exactly in doubles. The ordinary steps run a block of sample sizes at a time, keeping each
// lane's smallest c; a block in which some lane fell below the move threshold is run again step by
// step, and each step that falls below it is done again from the lane's previous c by the literal
// computation's own step, which moves the start count.
__attribute__((target_clones("avx512f", "avx2", "default"))) void literalPhaseOneLanes(
    int64_t N, int64_t K, const int64_t* n, size_t lanes, PhaseOneEnd* ends)
{
    NoLimitsTrace none;
    Vec c[kVecs], top[kVecs], below[kVecs]; // c; N - n + 1 + s; s
    int64_t s[kLiteralLanes] = {};
    int64_t count[kLiteralLanes];
    for (size_t l = 0; l < kLiteralLanes; ++l) {
        // Spare lanes take the count 0, whose steps are all exactly 1 and never move.
        count[l] = l < lanes ? n[l] : 0;
        c[l / kWidth][l % kWidth] = 1.0;
        top[l / kWidth][l % kWidth] = static_cast<double>(N - count[l] + 1);
        below[l / kWidth][l % kWidth] = 0.0;
    }
    bool moved = false; // whether any lane's start count is above 0
    const double corpusPlusOne = static_cast<double>(N + 1);
    for (int64_t from = 1; from <= K; from += kBlock) {
        const int64_t to = std::min(K, from + kBlock - 1);
        Vec next[kVecs], least[kVecs];
        for (size_t v = 0; v < kVecs; ++v)
            next[v] = least[v] = c[v];
        const auto ordinarySteps = [&]<bool Moved>() {
            for (int64_t j = from; j <= to; ++j) {
                const double dj = static_cast<double>(j);
                const double denominator = corpusPlusOne - dj;
                for (size_t v = 0; v < kVecs; ++v) {
                    ordinaryStep<Moved>(next[v], top[v], below[v], dj, denominator, next[v]);
                    least[v] = next[v] < least[v] ? next[v] : least[v];
                }
            }
        };
        if (moved)
            ordinarySteps.operator()<true>();
        else
            ordinarySteps.operator()<false>();
        if (!anyBelowThreshold(least)) {
            for (size_t v = 0; v < kVecs; ++v)
                c[v] = next[v];
            continue;
        }

        // Some lane moves in this block: again, step by step.
        for (int64_t j = from; j <= to; ++j) {
            const double dj = static_cast<double>(j);
            const double denominator = corpusPlusOne - dj;
            for (size_t v = 0; v < kVecs; ++v)
                ordinaryStep<true>(c[v], top[v], below[v], dj, denominator, next[v]);
            if (anyBelowThreshold(next)) {
                for (size_t l = 0; l < kLiteralLanes; ++l) {
                    const size_t v = l / kWidth, k = l % kWidth;
                    if (!(next[v][k] < kMoveBelow))
                        continue;
                    double lane = c[v][k];
                    literalPhaseOneStep(N, count[l], j, lane, s[l], none);
                    next[v][k] = lane;
                    top[v][k] = static_cast<double>(N - count[l] + 1 + s[l]);
                    below[v][k] = static_cast<double>(s[l]);
                    moved |= s[l] >= 1;
                }
            }
            for (size_t v = 0; v < kVecs; ++v)
                c[v] = next[v];
        }
    }
    for (size_t l = 0; l < lanes; ++l)
        ends[l] = PhaseOneEnd { c[l / kWidth][l % kWidth], s[l] };
}

} // namespace detail

void literalLimitsBatch(
    Count N, Count K, std::span<const Count> counts, double alpha, std::span<ConfidenceLimits> limits)
{
    detail::NoLimitsTrace none;
    std::array<int64_t, kLiteralLanes> lane {};
    std::array<size_t, kLiteralLanes> group {};
    std::array<detail::PhaseOneEnd, kLiteralLanes> ends {};
    size_t lanes = 0;
    const auto flush = [&] {
        detail::literalPhaseOneLanes(
            static_cast<int64_t>(N), static_cast<int64_t>(K), lane.data(), lanes, ends.data());
        for (size_t l = 0; l < lanes; ++l)
            limits[group[l]] = detail::literalPhaseTwo(N, K, counts[group[l]], alpha, ends[l], none);
        lanes = 0;
    };
    for (size_t g = 0; g < counts.size(); ++g) {
        // A sample or type larger than the corpus takes SpocitejMeze's own answer for it.
        if (K > N || counts[g] > N) {
            limits[g] = SpocitejMeze(N, K, counts[g], alpha);
            continue;
        }
        lane[lanes] = static_cast<int64_t>(counts[g]);
        group[lanes] = g;
        if (++lanes == kLiteralLanes)
            flush();
    }
    if (lanes > 0)
        flush();
}

} // namespace orvalis
