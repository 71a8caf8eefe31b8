#include "analysis/statistics/grouplimits.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "analysis/base/plaintwins.h"
#include "analysis/base/workerpool.h"
#include "analysis/statistics/batchedliteral.h"
#include "analysis/statistics/fastlimits.h"

namespace orvalis {

namespace {

/// The plain twin: every group by the literal computation, one after the other, on this thread.
std::vector<ConfidenceLimits> literalLimitsInTurn(
    Count N, Count K, std::span<const Count> counts, double alpha, RunProgress* progress)
{
    std::vector<ConfidenceLimits> limits(counts.size());
    if (progress)
        progress->startPhase(RunPhase::Statistics, counts.size());
    for (size_t g = 0; g < counts.size(); ++g) {
        if (progress)
            progress->throwIfCancelled();
        limits[g] = SpocitejMeze(N, K, counts[g], alpha);
        if (progress)
            progress->advance(1);
    }
    return limits;
}

} // namespace

std::vector<ConfidenceLimits> limitsOfGroups(
    Count N, Count K, std::span<const Count> counts, double alpha, unsigned threads, RunProgress* progress)
{
    if (plainTwinForced(PlainTwin::Limits)) {
        notePlainTwin(PlainTwin::Limits);
        return literalLimitsInTurn(N, K, counts, alpha, progress);
    }
    threads = std::max(1u, threads);
    const size_t groups = counts.size();
    std::vector<ConfidenceLimits> limits(groups);
    std::vector<char> certified(groups, 0);
    if (progress)
        progress->startPhase(RunPhase::Statistics, groups);

    // First the fast limits of every group, in chunks taken in turn by the threads.
    std::atomic<size_t> next { 0 };
    constexpr size_t kChunk = 16;
    auto fast = [&] {
        for (;;) {
            if (progress && progress->cancelled())
                return;
            const size_t first = next.fetch_add(kChunk, std::memory_order_relaxed);
            if (first >= groups)
                return;
            const size_t last = std::min(groups, first + kChunk);
            size_t done = 0;
            for (size_t g = first; g < last; ++g) {
                if (const auto m = certifiedLimits(N, K, counts[g], alpha)) {
                    limits[g] = *m;
                    certified[g] = 1;
                    ++done;
                }
            }
            if (progress)
                progress->advance(done);
        }
    };
    runInParallel(std::clamp<size_t>((groups + 63) / 64, 1, threads), [&](size_t) { fast(); });
    if (progress)
        progress->throwIfCancelled();

    // Then the rest by the literal computation, a batch at a time.
    std::vector<size_t> rest;
    for (size_t g = 0; g < groups; ++g)
        if (!certified[g])
            rest.push_back(g);
    std::stable_sort(rest.begin(), rest.end(), [&](size_t a, size_t b) { return counts[a] < counts[b]; });
    // Batches as full as they can be, as many as keep every thread busy: a batch costs about the same
    // with fewer groups, until it is bound by the latency of one group's steps.
    size_t batches = (rest.size() + kLiteralLanes - 1) / kLiteralLanes;
    batches = std::min(rest.size(), (batches + threads - 1) / threads * threads);
    const size_t perBatch = batches == 0 ? 0 : (rest.size() + batches - 1) / batches;
    next = 0;
    auto literal = [&] {
        std::array<Count, kLiteralLanes> batchCounts {};
        std::array<ConfidenceLimits, kLiteralLanes> batchLimits {};
        for (;;) {
            if (progress && progress->cancelled())
                return;
            const size_t batch = next.fetch_add(1, std::memory_order_relaxed);
            if (batch >= batches)
                return;
            const size_t first = batch * perBatch;
            if (first >= rest.size())
                return;
            const size_t size = std::min(perBatch, rest.size() - first);
            for (size_t l = 0; l < size; ++l)
                batchCounts[l] = counts[rest[first + l]];
            literalLimitsBatch(
                N, K, std::span(batchCounts).first(size), alpha, std::span(batchLimits).first(size));
            for (size_t l = 0; l < size; ++l)
                limits[rest[first + l]] = batchLimits[l];
            if (progress)
                progress->advance(size);
        }
    };
    runInParallel(std::clamp<size_t>(batches, 1, threads), [&](size_t) { literal(); });
    if (progress)
        progress->throwIfCancelled();
    return limits;
}

} // namespace orvalis
