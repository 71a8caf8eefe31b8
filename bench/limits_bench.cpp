// Confidence limits of every group of a Zipf-like reference corpus: the fast limits against the literal
// computation, side by side. The fast side runs over all groups; the literal side over an even sample of
// the groups (its cost is nearly the same for every group: K steps of the first phase plus a walk of a
// few standard deviations), extrapolated to all groups.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <map>
#include <utility>
#include <vector>

#include "analysis/base/threads.h"
#include "analysis/statistics/fastlimits.h"
#include "analysis/statistics/grouplimits.h"
#include "analysis/statistics/statistics.h"

namespace {

using orvalis::ConfidenceLimits;

using orvalis::Count;

struct Vocabulary
{
    Count N = 0; // tokens
    std::vector<Count> counts; // the distinct counts, one per group
};

// Calls `f(q, ranks)` for each distinct q = floor(C / r), r = 1..C, largest first, with the number of
// ranks r that share it: about 2 sqrt(C) stretches.
template <class F> void forEachStretch(uint64_t C, F&& f)
{
    for (uint64_t r = 1; r <= C;) {
        const uint64_t q = C / r, last = C / q;
        f(q, last - r + 1);
        r = last + 1;
    }
}

// Word types of rank r = 1..C occur floor(C / r) times; C is the largest that keeps N within the target.
Vocabulary zipf(uint64_t target)
{
    const auto total = [](uint64_t C) {
        uint64_t sum = 0;
        forEachStretch(C, [&](uint64_t q, uint64_t ranks) { sum += q * ranks; });
        return sum;
    };
    uint64_t lo = 1, hi = target;
    while (lo < hi) {
        const uint64_t mid = (lo + hi + 1) / 2;
        if (total(mid) <= target)
            lo = mid;
        else
            hi = mid - 1;
    }
    Vocabulary v;
    v.N = total(lo);
    forEachStretch(lo, [&](uint64_t q, uint64_t) { v.counts.push_back(q); });
    return v;
}

const Vocabulary& vocabulary(uint64_t target)
{
    static std::map<uint64_t, Vocabulary> cache;
    auto it = cache.find(target);
    if (it == cache.end())
        it = cache.emplace(target, zipf(target)).first;
    return it->second;
}

// The levels 95, 99, 99.9 and 99.9999 %, and 95 % with the Bonferroni correction for 10^6 word types.
constexpr double kAlphas[] = { 0.025, 0.005, 0.0005, 0.0000005, 0.025 / 1e6 };

// CPU time of this thread: the machine may be busy with other work.
double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Seconds per group of the literal computation, from `samples` groups spread evenly over the counts.
double literalSecondsPerGroup(const Vocabulary& v, Count K, size_t samples)
{
    static std::map<std::pair<Count, Count>, double> cache;
    const auto key = std::make_pair(v.N, K);
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    samples = std::min(samples, v.counts.size());
    uint64_t sink = 0;
    const double start = cpuSeconds();
    for (size_t k = 0; k < samples; ++k) {
        const Count n = v.counts[k * (v.counts.size() - 1) / std::max<size_t>(1, samples - 1)];
        const ConfidenceLimits m = orvalis::SpocitejMeze(v.N, K, n, kAlphas[0]);
        sink += m.LCL + m.UCL;
    }
    const double seconds = cpuSeconds() - start;
    benchmark::DoNotOptimize(sink);
    return cache[key] = seconds / static_cast<double>(samples);
}

// The groups whose fast limits are not certified, which the literal computation then takes.
size_t fallbacksOf(const Vocabulary& v, Count K, double alpha)
{
    size_t fallbacks = 0;
    for (const Count n : v.counts)
        fallbacks += !orvalis::certifiedLimits(v.N, K, n, alpha).has_value();
    return fallbacks;
}

// Arguments: target N in millions, K, index of the level. The literal side is timed at the first level;
// its cost hardly depends on the level.
void BM_LimitsOfAllGroups(benchmark::State& state)
{
    const Vocabulary& v = vocabulary(static_cast<uint64_t>(state.range(0)) * 1'000'000);
    const auto K = static_cast<Count>(state.range(1));
    const double alpha = kAlphas[state.range(2)];

    const size_t fallbacks = fallbacksOf(v, K, alpha);

    // The groups in turn, as the statistics take them (largest first here), each group left to the
    // literal computation taken by SpocitejMeze at once; and for comparison each group on its own.
    double fastSeconds = 0, aloneSeconds = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        uint64_t sink = 0;
        orvalis::CertifiedLimitsInTurn inTurn(v.N, K, alpha);
        for (const Count n : v.counts) {
            const auto certified = inTurn(n);
            const ConfidenceLimits m = certified ? *certified : orvalis::SpocitejMeze(v.N, K, n, alpha);
            sink += m.LCL + m.UCL;
        }
        fastSeconds += cpuSeconds() - start;
        start = cpuSeconds();
        for (const Count n : v.counts) {
            const ConfidenceLimits m = orvalis::fastConfidenceLimits(v.N, K, n, alpha);
            sink += m.LCL + m.UCL;
        }
        aloneSeconds += cpuSeconds() - start;
        benchmark::DoNotOptimize(sink);
    }
    fastSeconds /= static_cast<double>(state.iterations());
    aloneSeconds /= static_cast<double>(state.iterations());

    const size_t samples = K >= 1'000'000 ? 12 : K >= 100'000 ? 48 : 400;
    const double literalSeconds
        = literalSecondsPerGroup(v, K, samples) * static_cast<double>(v.counts.size());
    state.counters["N"] = static_cast<double>(v.N);
    state.counters["groups"] = static_cast<double>(v.counts.size());
    state.counters["fast_ms"] = fastSeconds * 1e3;
    state.counters["fast_us_per_group"] = fastSeconds * 1e6 / static_cast<double>(v.counts.size());
    state.counters["alone_ms"] = aloneSeconds * 1e3;
    state.counters["literal_ms_est"] = literalSeconds * 1e3;
    state.counters["speedup"] = literalSeconds / fastSeconds;
    state.counters["fallbacks"] = static_cast<double>(fallbacks);
    state.counters["fallback_pct"]
        = 100.0 * static_cast<double>(fallbacks) / static_cast<double>(v.counts.size());
}

BENCHMARK(BM_LimitsOfAllGroups)
    ->ArgNames({ "Nmillions", "K", "level" })
    ->ArgsProduct({ { 10, 100 }, { 10'000, 100'000, 1'000'000 }, { 0 } })
    ->Args({ 100, 1'000'000, 1 })
    ->Args({ 100, 1'000'000, 2 })
    ->Args({ 100, 1'000'000, 3 })
    ->Args({ 100, 1'000'000, 4 })
    // A reference of 2 x 10^10 tokens, beyond 32 bits.
    ->Args({ 20'000, 1'000'000, 0 })
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// CPU time of the whole process, every thread of it.
double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double wallSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// All groups at a far tail against all groups at 95 %, timed in turn in the same run: the uncorrected
// and the tail level as a statistics call computes them (fast limits first, the groups left over by the
// batched literal computation, on the machine's cores), and the tail level as before, group after group
// on one thread with the literal computation for each group that falls back. CPU time of all threads
// and wall time of each. Arguments as above; the level 3 (99.9999 %) or 4 (95 % with the Bonferroni
// correction for m = 10^6 word types).
void BM_TailAgainstUncorrected(benchmark::State& state)
{
    const Vocabulary& v = vocabulary(static_cast<uint64_t>(state.range(0)) * 1'000'000);
    const auto K = static_cast<Count>(state.range(1));
    const double alpha = kAlphas[state.range(2)];
    const size_t fallbacks = fallbacksOf(v, K, alpha);

    const unsigned threads = orvalis::usableThreads();
    // uncorrected, tail, tail group by group: CPU and wall seconds
    double cpu[3] = { 0, 0, 0 }, wall[3] = { 0, 0, 0 };
    bool same = true;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            const double startCpu = processCpuSeconds(), startWall = wallSeconds();
            std::vector<ConfidenceLimits> limits;
            if (k < 2) {
                limits = orvalis::limitsOfGroups(v.N, K, v.counts, k == 0 ? kAlphas[0] : alpha, threads);
            } else {
                limits.reserve(v.counts.size());
                for (const Count n : v.counts)
                    limits.push_back(orvalis::fastConfidenceLimits(v.N, K, n, alpha));
            }
            benchmark::DoNotOptimize(limits.data());
            cpu[k] += processCpuSeconds() - startCpu;
            wall[k] += wallSeconds() - startWall;
            if (k == 2)
                same = same && limits == orvalis::limitsOfGroups(v.N, K, v.counts, alpha, threads);
        }
    }
    if (!same)
        state.SkipWithError("the batched limits differ from the group-by-group ones");
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["threads"] = threads;
    state.counters["uncorrected_cpu_ms"] = cpu[0] / iterations * 1e3;
    state.counters["uncorrected_wall_ms"] = wall[0] / iterations * 1e3;
    state.counters["tail_cpu_ms"] = cpu[1] / iterations * 1e3;
    state.counters["tail_wall_ms"] = wall[1] / iterations * 1e3;
    state.counters["before_cpu_ms"] = cpu[2] / iterations * 1e3;
    state.counters["before_wall_ms"] = wall[2] / iterations * 1e3;
    state.counters["cpu_ratio"] = cpu[1] / cpu[0];
    state.counters["wall_ratio"] = wall[1] / wall[0];
    state.counters["fallbacks"] = static_cast<double>(fallbacks);
    state.counters["fallback_pct"]
        = 100.0 * static_cast<double>(fallbacks) / static_cast<double>(v.counts.size());
}

BENCHMARK(BM_TailAgainstUncorrected)
    ->ArgNames({ "Nmillions", "K", "level" })
    ->Args({ 100, 1'000'000, 3 })
    ->Args({ 100, 1'000'000, 4 })
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
