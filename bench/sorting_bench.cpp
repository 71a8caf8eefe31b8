// Sorting a results list of a million rows, as the Output window does on every choice of key.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "results/outputmodel.h"
#include "results/sorting.h"

namespace orvalis {
namespace {

// Word types of 2 to 14 letters, some capitalised or accented; most MR values are exactly 1 as in
// real results, the rest spread over several orders of magnitude.
ResultsList makeList(size_t rows)
{
    std::mt19937 random(42);
    static const char16_t letters[] = u"abcdefghijklmnopqrstuvwxyzáčéěíňóřšťúůýž";
    const size_t letterCount = std::size(letters) - 1;
    ResultsList list;
    list.reserve(rows);
    for (size_t i = 0; i < rows; ++i) {
        std::u16string word;
        const size_t length = 2 + random() % 13;
        for (size_t k = 0; k < length; ++k)
            word += letters[random() % (k == 0 ? 26 : letterCount)];
        if (random() % 10 == 0)
            word[0] = static_cast<char16_t>(word[0] - u'a' + u'A');
        TDatova d;
        d.LPR = random() % 10 < 7 ? 1.0 : std::ldexp(static_cast<double>(random() % 100000 + 1), -10);
        d.F = random() % 1000;
        d.FSub = random() % 100;
        d.LCL = d.FSub / 2;
        d.UCL = d.FSub * 2 + 1;
        list.append(std::move(word), d);
    }
    return list;
}

void sortBench(benchmark::State& state, int key, bool Sestupne)
{
    const ResultsList original = makeList(static_cast<size_t>(state.range(0)));
    const TextCollator collator("cs_CZ");
    for (auto _ : state) {
        state.PauseTiming();
        ResultsList list = original;
        state.ResumeTiming();
        sortResults(list, key, Sestupne, collator);
        benchmark::DoNotOptimize(list.text(0));
        state.PauseTiming();
        list = ResultsList {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortByMr(benchmark::State& state)
{
    sortBench(state, 1, true);
}
void BM_SortByWordType(benchmark::State& state)
{
    sortBench(state, 0, true);
}
void BM_SortByRefFrequency(benchmark::State& state)
{
    sortBench(state, 2, true);
}

// The whole of a key choice: the sort and the table rebuild.
void BM_SeradDataByMr(benchmark::State& state)
{
    const ResultsList original = makeList(static_cast<size_t>(state.range(0)));
    OutputModel model(TextCollator("cs_CZ"), u'.');
    model.ensureData();
    for (auto _ : state) {
        state.PauseTiming();
        model.Data()->Data = original;
        state.ResumeTiming();
        model.SeradData(1, true);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_SortByMr)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SortByWordType)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortByRefFrequency)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SeradDataByMr)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace orvalis

BENCHMARK_MAIN();
