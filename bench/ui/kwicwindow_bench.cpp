// The Keyword in context window with 10^5 hits, headless: a search shown (read, cut, contexts, table
// painted) and the re-sort by the first word to the right, each timed up to the table painted.
#include <benchmark/benchmark.h>

#include "bench/ui/headlessmain.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QTableView>

#include "ui/INFO.h"
#include "ui/OVL.h"
#include "ui/Vysledkova.h"
#include "ui/filedialogs.h"
#include "ui/kwicwindow.h"
#include "ui/prompts.h"
#include "ui/regional.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;

// Also the number of hits, as each generated line holds the searched word once.
constexpr int kHits = 100'000;

/// Lines of varied words, each with one "Naomi" in it.
fs::path text()
{
    const fs::path file = fs::temp_directory_path() / "orvalis-kwic-window-bench.txt";
    // A file from an earlier run is taken as it is, so a change to `kHits`, the words or the seed
    // takes effect only once that file is deleted.
    if (fs::exists(file))
        return file;
    static const char* const kWords[] = { "went", "home", "said", "ate", "bread", "and", "then", "with",
        "Ruth", "her", "mother", "in", "law", "field", "barley", "wept", "kissed", "returned", "Moab" };
    std::mt19937 random(5);
    std::string out;
    for (int i = 0; i < kHits; ++i) {
        for (int w = 0; w < 5; ++w)
            out += std::string(kWords[random() % std::size(kWords)]) + " ";
        out += "Naomi";
        // With 19 words to draw from, 100,000 hits share 19 first words to the right, about 5,260
        // hits each, so the re-sort meets long runs of equal keys.
        for (int w = 0; w < 5; ++w)
            out += std::string(" ") + kWords[random() % std::size(kWords)];
        out += ".\n";
    }
    std::ofstream(file, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
    return file;
}

struct Program
{
    Program()
    {
        regional.collationLocale = "en_US";
        main = std::make_unique<TOrvalis>(dialogs, prompts, regional);
        output = new TVysledek(dialogs, prompts, regional, main.get());
        info = new TfrmInfo(main.get());
        main->attach(*output, *info);
        // The window must already exist below `output` here: `findChild` gives null otherwise, and
        // the benchmarks use the pointer unchecked.
        window = output->findChild<KwicWindow*>();
    }

    // Posted events are handled first, so that the repaint shows their outcome; `repaint` paints
    // at once, where `update` would only schedule it and leave the painting outside the measured
    // time.
    void paint()
    {
        QCoreApplication::processEvents();
        window->repaint();
    }

    // Declared before `main`, so destroyed after it: the windows are built with references to
    // these three.
    NoDialogs dialogs;
    NoPrompts prompts;
    Regional regional;
    std::unique_ptr<TOrvalis> main;
    TVysledek* output;
    TfrmInfo* info;
    KwicWindow* window;
};

ExploredTexts texts()
{
    return ExploredTexts { { fromUtf8(text().string()) }, 0, true };
}

void BM_SearchShown(benchmark::State& state)
{
    Program program;
    for (auto _ : state) {
        program.window->search(u"Naomi", texts(), false);
        program.paint();
    }
    state.counters["hits"] = static_cast<double>(program.window->model().hitCount());
}

void BM_ResortByFirstWordToTheRight(benchmark::State& state)
{
    Program program;
    program.window->search(u"Naomi", texts(), false);
    program.paint();
    for (auto _ : state) {
        state.PauseTiming();
        // Applies another entry first, untimed, so that the timed sort does not start from its own
        // result.
        program.window->ComboSort->setCurrentIndex(0);
        program.window->ComboSortSelect();
        // Qt emits `activated` only for a user's choice, not for `setCurrentIndex`, so the signal
        // is emitted by hand once the clock runs.
        program.window->ComboSort->setCurrentIndex(static_cast<int>(KwicSort::Right1));
        state.ResumeTiming();
        emit program.window->ComboSort->activated(static_cast<int>(KwicSort::Right1));
        program.paint();
    }
}

BENCHMARK(BM_SearchShown)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ResortByFirstWordToTheRight)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
} // namespace orvalis

int main(int argc, char** argv)
{
    return orvalis::runHeadlessBenchmarks(argc, argv);
}
