// Word counting throughput: running text (format 0) on a generated English-like text of about 100 MB,
// and loading a generated frequency list of 1,000,000 lines (format 5).
//
//   counting_bench [--keep-files] [benchmark options]
//
// The generated files go to a folder under the temporary folder, which is removed at the end unless
// --keep-files is given (then its path is printed, e.g. for `wc -w` on the same text).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "analysis/counting/counting.h"
#include "analysis/text/wordchars.h"
#include "bench/benchmain.h"
#include "bench/englishtext.h"

namespace {

namespace fs = std::filesystem;
using orvalis::bench::makeText;

fs::path benchFolder()
{
    return fs::temp_directory_path() / "orvalis-counting-bench";
}

fs::path makeFrequencyList(size_t lines)
{
    const fs::path file = benchFolder() / "frequencies.txt";
    if (fs::exists(file))
        return file;
    std::mt19937_64 random(7);
    std::string text;
    text.reserve(lines * 20);
    for (size_t i = 0; i < lines; ++i) {
        // Distinct word types of varied length; counts falling with the rank.
        text += "w";
        text += std::to_string(i * 2654435761u % 1000000007u);
        text += (i % 3 == 0) ? "ing" : "";
        text += '\t';
        text += std::to_string(1 + 10000000 / (i + 1));
        text += '\n';
    }
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return file;
}

void count(benchmark::State& state, const fs::path& file, int format, bool caseSensitive,
    const orvalis::AnsiCodePage& ansi = { "windows-1252" })
{
    const auto bytes = static_cast<int64_t>(fs::file_size(file));
    size_t types = 0;
    uint32_t tokens = 0;
    for (auto _ : state) {
        orvalis::NameList names { orvalis::fromUtf8(file.string()) };
        auto list = std::make_unique<orvalis::FrequencyList>();
        orvalis::zmer(*list, names, format, { caseSensitive, ansi });
        // Freeing the list is the caller's business, not the counting's.
        state.PauseTiming();
        types = list->size();
        tokens = orvalis::tokenTotal(*list);
        list.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["types"] = static_cast<double>(types);
    state.counters["tokens"] = static_cast<double>(tokens);
}

// The same text read, decoded and cut into tokens, without the frequency list: what the counting
// costs beyond the map's lookups.
void ReadAndCut100MB(benchmark::State& state)
{
    const fs::path file = makeText(benchFolder(), 100u << 20);
    size_t tokens = 0;
    for (auto _ : state) {
        tokens = 0;
        orvalis::readTextPieces(
            file, orvalis::Decoding::ByteOrderMark, { "windows-1252" }, [&](std::span<char16_t> piece) {
                bool inToken = false;
                for (const char16_t c : piece) {
                    const bool word = orvalis::JePismeno(c);
                    tokens += word && !inToken;
                    inToken = word;
                }
            });
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file)));
    state.counters["tokens"] = static_cast<double>(tokens);
}

void StandardText100MB(benchmark::State& state)
{
    count(state, makeText(benchFolder(), 100u << 20), orvalis::StandardText, true);
}
void StandardText100MBFolded(benchmark::State& state)
{
    count(state, makeText(benchFolder(), 100u << 20), orvalis::StandardText, false);
}
// The same text in a UTF-8 locale (read as UTF-8, as `wc -w` in C.UTF-8 reads it).
void StandardText100MBUtf8Locale(benchmark::State& state)
{
    count(state, makeText(benchFolder(), 100u << 20), orvalis::StandardText, true, {});
}
void StandardText100MBUtf8LocaleFolded(benchmark::State& state)
{
    count(state, makeText(benchFolder(), 100u << 20), orvalis::StandardText, false, {});
}
void Concordance1MLines(benchmark::State& state)
{
    count(state, makeFrequencyList(1000000), orvalis::Concordance, true);
}

// Wall time: the counting runs on worker threads, so the calling thread's CPU time says nothing.
BENCHMARK(ReadAndCut100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(StandardText100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(StandardText100MBFolded)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(StandardText100MBUtf8Locale)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(StandardText100MBUtf8LocaleFolded)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Concordance1MLines)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return orvalis::bench::runBenchmarksKeepingFiles(argc, argv, benchFolder());
}
