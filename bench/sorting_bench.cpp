// Sorting a results list of a million rows, as the Output window does on every choice of key.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>

#include "bench/randomresults.h"
#include "results/outputmodel.h"
#include "results/sorting.h"

namespace orvalis {
namespace {

ResultsList makeList(size_t rows)
{
    return bench::randomResults(rows, 1000, 100);
}

// As a run's results are: no two word types equal under the collation (here, none that differ only in
// the case of the first letter, the only case the random list varies).
ResultsList makeDistinctList(size_t rows)
{
    const ResultsList many = bench::randomResults(rows + rows / 4, 1000, 100);
    std::unordered_set<std::u16string> seen;
    ResultsList list;
    for (size_t i = 0; i < many.count() && list.count() < rows; ++i) {
        std::u16string folded(many.text(i));
        if (folded[0] >= u'A' && folded[0] <= u'Z')
            folded[0] = static_cast<char16_t>(folded[0] - u'A' + u'a');
        if (seen.insert(folded).second)
            list.append(many.text(i), many.record(i));
    }
    return list;
}

void sortBench(benchmark::State& state, int key, bool descending, bool distinct = false)
{
    const size_t rows = static_cast<size_t>(state.range(0));
    const ResultsList original = distinct ? makeDistinctList(rows) : makeList(rows);
    const TextCollator collator("cs_CZ");
    for (auto _ : state) {
        state.PauseTiming();
        ResultsList list = original;
        state.ResumeTiming();
        sortResults(list, key, descending, collator);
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
// The first sort by word type of a list without equal word types, as a run gives them (ignoring case,
// or without words that differ only in case).
void BM_SortByWordTypeDistinct(benchmark::State& state)
{
    sortBench(state, 0, true, true);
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

// A re-sort by word type in the Output window: the collation keys were made at the first sort by word
// type and are kept; the list comes back in the order of another key each time.
void BM_ResortByWordTypeKeptKeys(benchmark::State& state)
{
    const ResultsList original = makeList(static_cast<size_t>(state.range(0)));
    const TextCollator collator("cs_CZ");
    TextSortKeys keys;
    ResultsList list = original;
    sortResults(list, 0, true, collator, &keys);
    for (auto _ : state) {
        state.PauseTiming();
        sortResults(list, 1, true, collator, &keys);
        state.ResumeTiming();
        sortResults(list, 0, true, collator, &keys);
        benchmark::DoNotOptimize(list.text(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_SortByMr)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_SortByWordType)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_SortByWordTypeDistinct)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ResortByWordTypeKeptKeys)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_SortByRefFrequency)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_SeradDataByMr)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

} // namespace
} // namespace orvalis

BENCHMARK_MAIN();
