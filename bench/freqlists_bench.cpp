// The statistics of a whole --all run on two frequency lists (format 5), as scripts/bench-freqlists.sh
// generates them: the call with the fast limits, and the literal computation of every group's limits,
// timed on an even sample of the groups and scaled to all of them.
//
//   ORVALIS_EXPLORE_LIST=explore.tsv ORVALIS_REFERENCE_LIST=reference.tsv freqlists_bench
//
// Without the two variables the benchmark is skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "analysis/base/messagesink.h"
#include "analysis/counting/counting.h"
#include "analysis/statistics/statistics.h"
#include "results/resultslist.h"

namespace {

using namespace orvalis;

class QuietSink : public MessageSink
{
public:
    void show(const std::u16string&) override { }
};

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Lists
{
    FrequencyList explore;
    FrequencyList reference;
    bool loaded = false;
};

const Lists& lists()
{
    static const Lists l = [] {
        Lists out;
        const char* explore = std::getenv("ORVALIS_EXPLORE_LIST");
        const char* reference = std::getenv("ORVALIS_REFERENCE_LIST");
        if (!explore || !reference)
            return out;
        NameList e { fromUtf8(explore) };
        NameList r { fromUtf8(reference) };
        zmer(out.explore, e, Concordance, {});
        zmer(out.reference, r, Concordance, {});
        out.loaded = true;
        return out;
    }();
    return l;
}

// The statistics call of `--contains --all`: every reference word type gets a row.
void BM_StatisticsCallAll(benchmark::State& state)
{
    const Lists& l = lists();
    if (!l.loaded) {
        state.SkipWithError("ORVALIS_EXPLORE_LIST and ORVALIS_REFERENCE_LIST name no lists");
        return;
    }
    StatisticsSettings settings;
    settings.positiveOnly = false;
    QuietSink sink;
    Results results;
    for (auto _ : state)
        SpocitejStatistiku(l.explore, l.reference, settings, results, sink, nullptr, nullptr);
    state.counters["rows"] = static_cast<double>(results.Data.count());
}

// The literal limits of every group, estimated from 24 groups spread evenly over the distinct counts.
void BM_LiteralLimitsAll(benchmark::State& state)
{
    const Lists& l = lists();
    if (!l.loaded) {
        state.SkipWithError("ORVALIS_EXPLORE_LIST and ORVALIS_REFERENCE_LIST name no lists");
        return;
    }
    const orvalis::Count N = tokenTotal(l.reference);
    const orvalis::Count K = tokenTotal(l.explore);
    std::set<orvalis::Count> distinct;
    for (const auto& entry : l.reference)
        distinct.insert(entry.second.H);
    const std::vector<orvalis::Count> counts(distinct.begin(), distinct.end());
    constexpr size_t kSamples = 24;
    double seconds = 0;
    for (auto _ : state) {
        uint64_t sum = 0;
        const double start = cpuSeconds();
        for (size_t k = 0; k < kSamples; ++k) {
            const orvalis::Count n = counts[k * (counts.size() - 1) / (kSamples - 1)];
            const ConfidenceLimits m = SpocitejMeze(N, K, n, 0.025);
            sum += m.LCL + m.UCL;
        }
        seconds = (cpuSeconds() - start) / kSamples * static_cast<double>(counts.size());
        benchmark::DoNotOptimize(sum);
    }
    state.counters["groups"] = static_cast<double>(counts.size());
    state.counters["literal_s_est"] = seconds;
}

BENCHMARK(BM_StatisticsCallAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LiteralLimitsAll)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
