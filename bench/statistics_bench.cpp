// One whole call of the keyword statistics on a Zipf-like reference corpus of about 10^8 tokens and an
// explored text of about 10^6: grouping the word types, the limits of every group, the rows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "analysis/base/messagesink.h"
#include "analysis/frequencylists/frequencylist.h"
#include "analysis/statistics/statistics.h"
#include "results/resultslist.h"

namespace {

using namespace orvalis;

class QuietSink : public MessageSink
{
public:
    void show(const std::u16string&) override { }
};

std::u16string wordType(uint64_t rank)
{
    std::u16string word;
    do {
        word.push_back(static_cast<char16_t>(u'a' + rank % 26));
        rank /= 26;
    } while (rank != 0);
    return word;
}

struct Corpus
{
    FrequencyList reference;
    FrequencyList explore;
};

// The word type of rank r occurs C / r times in the reference corpus; in the explored text about
// K / N of that, a third more for every third rank and a third less for the others, so that some word
// types are keywords. `types` is the number of reference word types, C the count of the first.
const Corpus& corpus()
{
    static const Corpus c = [] {
        constexpr uint64_t C = 6'400'000;
        constexpr double share = 0.016; // about K / N
        Corpus out;
        out.reference.reserve(C);
        for (uint64_t r = 1; r <= C; ++r) {
            const std::u16string word = wordType(r);
            const auto n = static_cast<uint32_t>(C / r);
            out.reference.try_emplace(word, TCardinal { n });
            const double weight = r % 3 == 0 ? 4.0 / 3.0 : 2.0 / 3.0;
            const auto x = static_cast<uint32_t>(static_cast<double>(n) * share * weight);
            if (x > 0)
                out.explore.try_emplace(word, TCardinal { x });
        }
        return out;
    }();
    return c;
}

uint64_t tokens(const FrequencyList& list)
{
    uint64_t sum = 0;
    for (const auto& entry : list)
        sum += entry.second.H;
    return sum;
}

void BM_WholeStatisticsCall(benchmark::State& state)
{
    const Corpus& c = corpus();
    StatisticsSettings settings;
    settings.positiveOnly = state.range(0) != 0;
    QuietSink sink;
    Results results;
    for (auto _ : state)
        SpocitejStatistiku(c.explore, c.reference, settings, results, sink, nullptr, nullptr);
    state.counters["N"] = static_cast<double>(tokens(c.reference));
    state.counters["K"] = static_cast<double>(tokens(c.explore));
    state.counters["types"] = static_cast<double>(c.reference.size());
    state.counters["rows"] = static_cast<double>(results.Data.count());
}

BENCHMARK(BM_WholeStatisticsCall)
    ->ArgName("positiveOnly")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime() // the limits' threads too
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
