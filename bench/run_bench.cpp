// Whole analysis runs one after another in one process, as the desktop makes them at each press of
// "Find the keywords" with the results list kept between them: the files read and counted, the
// statistics of every word type, the new results sorted by MR. Each iteration is one run; the page
// faults of the runs are counted beside their time, for what the memory of the large blocks costs when
// the runs before have given theirs back.
//
//   run_bench [--keep-files] [benchmark options]
//
// RunsOnText: a text of about 1 MB against a reference corpus of about 100 MB (English-like running
// text, format 0). RunsOnLists: frequency lists (format 5) of 10^6 word types and of a tenth of them,
// the reference containing the explored one. The files go to a folder under the temporary folder,
// removed at the end unless --keep-files is given.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <sys/resource.h>

#include "analysis/base/messagesink.h"
#include "analysis/run/run.h"
#include "bench/benchmain.h"
#include "bench/englishtext.h"
#include "results/collation.h"
#include "results/resultslist.h"
#include "results/sorting.h"

namespace {

namespace fs = std::filesystem;
using namespace orvalis;

fs::path benchFolder()
{
    return fs::temp_directory_path() / "orvalis-run-bench";
}

/// The first `bytes` of the counting benchmark's text, cut at a line break.
fs::path makeExploredText(const fs::path& reference, size_t bytes)
{
    const fs::path file = benchFolder() / "explore.txt";
    if (fs::exists(file))
        return file;
    std::ifstream in(reference, std::ios::binary);
    std::string text(bytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(bytes));
    text.resize(static_cast<size_t>(in.gcount()));
    text.resize(text.rfind('\n') + 1);
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return file;
}

/// A reference list of `types` distinct word types with counts falling with the rank, and an explored
/// list of every tenth of them with at most its reference count.
std::pair<fs::path, fs::path> makeLists(size_t types)
{
    const fs::path reference = benchFolder() / "reference.tsv";
    const fs::path explore = benchFolder() / "explore.tsv";
    if (fs::exists(reference) && fs::exists(explore))
        return { explore, reference };
    std::mt19937_64 random(11);
    std::string referenceText, exploreText;
    for (size_t i = 0; i < types; ++i) {
        const std::string word = "w" + std::to_string(i * 2654435761u % 1000000007u) + (i % 3 ? "" : "ing");
        const uint64_t count = 1 + 20000000 / (i + 1);
        referenceText += word + '\t' + std::to_string(count) + '\n';
        if (i % 10 == 0)
            exploreText += word + '\t' + std::to_string(1 + random() % count) + '\n';
    }
    std::ofstream(reference, std::ios::binary)
        .write(referenceText.data(), static_cast<std::streamsize>(referenceText.size()));
    std::ofstream(explore, std::ios::binary)
        .write(exploreText.data(), static_cast<std::streamsize>(exploreText.size()));
    return { explore, reference };
}

class QuietSink : public MessageSink
{
public:
    void show(const std::u16string&) override { }
};

/// What the Output window does with new results: sorts them by MR, descending.
class SortingPresenter : public ResultsPresenter
{
public:
    explicit SortingPresenter(std::unique_ptr<Results>& data)
        : data_(data)
    {
    }
    void showNewResults() override { sortResults(data_->Data, 1, true, collator_); }

private:
    std::unique_ptr<Results>& data_;
    TextCollator collator_;
};

long pageFaults()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

void runs(
    benchmark::State& state, const fs::path& explore, const fs::path& reference, int format, bool contains)
{
    std::unique_ptr<Results> data; // kept from run to run, as the Output window keeps it
    SortingPresenter presenter(data);
    QuietSink sink;
    RunEnvironment environment;
    environment.ansiCodePage = AnsiCodePage { "windows-1252" };
    size_t rows = 0;
    const long faultsBefore = pageFaults();
    for (auto _ : state) {
        RunSettings settings;
        settings.exploreNames = { fromUtf8(explore.string()) };
        settings.referenceNames = { fromUtf8(reference.string()) };
        settings.exploreFormat = settings.referenceFormat = format;
        settings.positiveOnly = false;
        settings.contains = contains;
        if (runAnalysis(settings, data, sink, presenter, environment).status != RunStatus::Done)
            state.SkipWithError("the run did not end as done");
        rows = data->Data.count();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["faults/run"] = static_cast<double>(pageFaults() - faultsBefore)
        / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void RunsOnText(benchmark::State& state)
{
    fs::create_directories(benchFolder());
    const fs::path reference = bench::makeText(benchFolder(), size_t { 100 } << 20);
    runs(state, makeExploredText(reference, size_t { 1 } << 20), reference, StandardText, false);
}

void RunsOnLists(benchmark::State& state)
{
    fs::create_directories(benchFolder());
    const auto [explore, reference] = makeLists(1'000'000);
    runs(state, explore, reference, Concordance, true);
}

} // namespace

BENCHMARK(RunsOnText)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();
BENCHMARK(RunsOnLists)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

int main(int argc, char** argv)
{
    return orvalis::bench::runBenchmarksKeepingFiles(argc, argv, benchFolder());
}
