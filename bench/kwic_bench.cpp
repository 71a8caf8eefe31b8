// Keyword in context against counting, on the same generated English-like text of about 100 MB: the
// lines of the most frequent word ("the", about one token in twelve) and of an absent one, and the counting
// of the whole text, in one run so that the ratios hold on a loaded machine. The search straight from the
// bytes on all cores, and for comparison the search that decodes the text first, on one core; and the
// lines of "the" as the command line writes them, streamed to a writer that only counts their bytes.
//
//   kwic_bench [benchmark options]

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "analysis/counting/counting.h"
#include "analysis/kwic/kwic.h"
#include "analysis/kwic/kwicdispersion.h"
#include "analysis/kwic/kwicsink.h"
#include "bench/englishtext.h"

namespace {

namespace fs = std::filesystem;

fs::path text()
{
    return orvalis::bench::makeText(fs::temp_directory_path() / "orvalis-counting-bench", 100u << 20);
}

orvalis::NameList names()
{
    return { orvalis::fromUtf8(text().string()) };
}

void Count100MB(benchmark::State& state)
{
    for (auto _ : state) {
        orvalis::NameList list = names();
        auto frequencies = std::make_unique<orvalis::FrequencyList>();
        orvalis::zmer(
            *frequencies, list, orvalis::StandardText, { true, orvalis::AnsiCodePage { "windows-1252" } });
        state.PauseTiming();
        frequencies.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(text())));
}

void search(benchmark::State& state, const std::u16string& word, bool caseSensitive, bool fromBytes = true)
{
    size_t hits = 0;
    for (auto _ : state) {
        orvalis::NameList list = names();
        auto found = std::make_unique<orvalis::KwicHits>();
        orvalis::KwicOptions options;
        options.caseSensitive = caseSensitive;
        options.ansiCodePage = { "windows-1252" };
        options.fromBytes = fromBytes;
        orvalis::findInContext(list, orvalis::StandardText, word, options, *found);
        state.PauseTiming();
        hits = found->size();
        found.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(text())));
    state.counters["hits"] = static_cast<double>(hits);
}

void KwicFrequent100MBLines(benchmark::State& state)
{
    size_t bytes = 0;
    for (auto _ : state) {
        orvalis::NameList list = names();
        orvalis::KwicOptions options;
        options.ansiCodePage = { "windows-1252" };
        bytes = 0;
        orvalis::KwicLineSink sink(list, [&](std::string_view piece) { bytes += piece.size(); });
        orvalis::findInContext(list, orvalis::StandardText, u"the", options, sink);
        sink.finish();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(text())));
    state.counters["line bytes"] = static_cast<double>(bytes);
}

/// The search that the dispersion plot makes: every hit placed among the tokens of its file, no lines.
void placed(benchmark::State& state, const std::u16string& word)
{
    uint64_t hits = 0;
    for (auto _ : state) {
        orvalis::NameList list = names();
        orvalis::KwicOptions options;
        options.ansiCodePage = { "windows-1252" };
        options.positions = true;
        orvalis::KwicDispersion dispersion;
        orvalis::KwicDispersionSink sink(dispersion);
        orvalis::findInContext(list, orvalis::StandardText, word, options, sink);
        hits = dispersion.hits();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(text())));
    state.counters["hits"] = static_cast<double>(hits);
}

void KwicFrequent100MBPlaced(benchmark::State& state)
{
    placed(state, u"the");
}
void KwicAbsent100MBPlaced(benchmark::State& state)
{
    placed(state, u"quixotic");
}

void KwicFrequent100MB(benchmark::State& state)
{
    search(state, u"the", true);
}
void KwicFrequent100MBFolded(benchmark::State& state)
{
    search(state, u"the", false);
}
void KwicAbsent100MB(benchmark::State& state)
{
    search(state, u"quixotic", true); // in no line: the reading and cutting alone
}
void KwicFrequent100MBDecoding(benchmark::State& state)
{
    search(state, u"the", true, false);
}
void KwicAbsent100MBDecoding(benchmark::State& state)
{
    search(state, u"quixotic", true, false);
}

// Wall time: the counting runs on worker threads.
BENCHMARK(Count100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(KwicFrequent100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(KwicFrequent100MBLines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(KwicFrequent100MBFolded)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(KwicAbsent100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(KwicFrequent100MBDecoding)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(KwicAbsent100MBDecoding)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(KwicFrequent100MBPlaced)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(KwicAbsent100MBPlaced)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
