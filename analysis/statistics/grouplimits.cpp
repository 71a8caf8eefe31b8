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

/// The places of the groups in order of count, equal counts in the order given: as they are where they
/// come in order, a few sorted directly, many by a radix sort by 11 bits at a time, as many passes as
/// the largest count needs.
std::vector<size_t> inOrderOfCount(std::span<const Count> counts)
{
    std::vector<size_t> order(counts.size());
    for (size_t g = 0; g < order.size(); ++g)
        order[g] = g;
    if (std::is_sorted(counts.begin(), counts.end()))
        return order;
    if (counts.size() <= 256) {
        std::stable_sort(
            order.begin(), order.end(), [&](size_t a, size_t b) { return counts[a] < counts[b]; });
        return order;
    }
    std::vector<size_t> spare(counts.size());
    Count largest = 0;
    for (const Count n : counts)
        largest = std::max(largest, n);
    constexpr int kDigit = 11;
    for (int shift = 0; shift < 64 && (largest >> shift) != 0; shift += kDigit) {
        std::array<size_t, (1 << kDigit) + 1> start {};
        for (const Count n : counts)
            ++start[((n >> shift) & ((1 << kDigit) - 1)) + 1];
        for (size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        for (const size_t g : order)
            spare[start[(counts[g] >> shift) & ((1 << kDigit) - 1)]++] = g;
        order.swap(spare);
    }
    return order;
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

    // First the fast limits of every group, in order of count (where neighbouring groups carry the
    // probability at the mode from one to the next), in chunks taken in turn by the threads. Each chunk
    // starts afresh, so that what is certified does not depend on the number of threads.
    const std::vector<size_t> order = inOrderOfCount(counts);
    std::atomic<size_t> next { 0 };
    constexpr size_t kChunk = 64;
    auto fast = [&] {
        for (;;) {
            if (progress && progress->cancelled())
                return;
            const size_t first = next.fetch_add(kChunk, std::memory_order_relaxed);
            if (first >= groups)
                return;
            const size_t last = std::min(groups, first + kChunk);
            size_t done = 0;
            CertifiedLimitsInTurn inTurn(N, K, alpha);
            for (size_t k = first; k < last; ++k) {
                const size_t g = order[k];
                if (const auto m = inTurn(counts[g])) {
                    limits[g] = *m;
                    certified[g] = 1;
                    ++done;
                }
            }
            if (progress)
                progress->advance(done);
        }
    };
    runInParallel(std::clamp<size_t>((groups + kChunk - 1) / kChunk, 1, threads), [&](size_t) { fast(); });
    if (progress)
        progress->throwIfCancelled();

    // Then the rest by the literal computation, a batch at a time, in order of count.
    std::vector<size_t> rest;
    for (const size_t g : order)
        if (!certified[g])
            rest.push_back(g);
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
