// The Output window with a million rows, headless: new results shown, a re-sort by word type, scrolling,
// the filters and the find box.
// Each step is timed as the user waits for it, up to the table painted.
#include <benchmark/benchmark.h>

#include "bench/ui/headlessmain.h"

#include <cstdio>
#include <memory>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>

#include "bench/randomresults.h"
#include "ui/Vysledkova.h"
#include "ui/filedialogs.h"
#include "ui/filterbar.h"
#include "ui/prompts.h"
#include "ui/regional.h"

namespace orvalis {
namespace {

constexpr size_t kRows = 1'000'000;

Results makeResults(size_t rows)
{
    Results results;
    results.D = 123'456'789;
    results.Subd = 9'876'543;
    results.Data = bench::randomResults(rows, 100000, 1000);
    return results;
}

/// The Output window as the program has it, shown, with the sort key MR chosen.
struct Window
{
    Window()
    {
        regional.collationLocale = "cs_CZ";
        output = std::make_unique<TVysledek>(dialogs, prompts, regional);
        output->show();
        output->ComboSort->setCurrentIndex(1);
        QCoreApplication::processEvents();
    }

    /// What the user waits for after a change: the posted layout work done and the window painted.
    void paint()
    {
        QCoreApplication::processEvents();
        output->repaint();
    }

    NoDialogs dialogs;
    NoPrompts prompts;
    Regional regional;
    std::unique_ptr<TVysledek> output;
};

const Results& unsorted()
{
    static const Results results = makeResults(kRows);
    return results;
}

// A run's new results arriving while the window is open: sort by MR, rebuild, paint.
void BM_ShowNewResults(benchmark::State& state)
{
    Window window;
    for (auto _ : state) {
        state.PauseTiming();
        *window.output->Data() = unsorted();
        state.ResumeTiming();
        window.output->showNewResults();
        window.paint();
    }
    state.counters["rows"] = static_cast<double>(window.output->Data()->Data.count());
}

// The first results of the session: the window is shown by them (show, sort, rebuild, paint).
void BM_ShowNewResultsFirstTime(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        window->output->hide();
        window->output->Data() = std::make_unique<Results>(unsorted());
        state.ResumeTiming();
        window->output->showNewResults();
        window->paint();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

// Choosing "Type (alphabetically)" in the sort box while the list is sorted by MR.
void BM_ResortByWordType(benchmark::State& state)
{
    Window window;
    *window.output->Data() = unsorted();
    window.output->showNewResults();
    const Results byMr = *window.output->Data();
    for (auto _ : state) {
        state.PauseTiming();
        *window.output->Data() = byMr;
        window.output->ComboSort->setCurrentIndex(0);
        state.ResumeTiming();
        emit window.output->ComboSort->activated(0);
        window.paint();
    }
}

// Jumps to 50 places spread over the table, each painted; the time is for all 50.
void BM_ScrollJumps(benchmark::State& state)
{
    Window window;
    *window.output->Data() = unsorted();
    window.output->showNewResults();
    window.paint();
    QScrollBar* bar = window.output->Tabulka->verticalScrollBar();
    constexpr int kJumps = 50;
    for (auto _ : state) {
        for (int k = 0; k < kJumps; ++k) {
            bar->setValue(
                static_cast<int>(static_cast<int64_t>(bar->maximum()) * ((k * 37) % kJumps) / (kJumps - 1)));
            window.output->Tabulka->viewport()->repaint();
        }
    }
    // Seconds per jump.
    state.counters["per_jump"] = benchmark::Counter(static_cast<double>(state.iterations() * kJumps),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// Times `set` on a window showing the million rows, up to the table painted; `clear` (not timed) undoes
/// it. The rows then shown are counted.
template <typename Set, typename Clear> void timeFilter(benchmark::State& state, Set set, Clear clear)
{
    Window window;
    *window.output->Data() = unsorted();
    window.output->showNewResults();
    window.paint();
    for (auto _ : state) {
        set(*window.output);
        window.paint();
        state.PauseTiming();
        state.counters["shown"] = static_cast<double>(window.output->Tabulka->model()->rowCount());
        clear(*window.output);
        window.paint();
        state.ResumeTiming();
    }
}

// A minimum frequency typed in the filter strip: filter, rebuild, paint.
void BM_FilterByMinimumFrequency(benchmark::State& state)
{
    timeFilter(
        state, [](TVysledek& w) { w.Filters->SpinMinFreq->setValue(500); },
        [](TVysledek& w) { w.Filters->SpinMinFreq->setValue(0); });
}

// The maximum p: the log-likelihood of every row computed, then the rows kept.
void BM_FilterByMaximumP(benchmark::State& state)
{
    timeFilter(
        state, [](TVysledek& w) { w.Filters->EdMaxP->setText(QStringLiteral("0.05")); },
        [](TVysledek& w) { w.Filters->EdMaxP->clear(); });
}

// The find box with "Filter": a regular expression over a million word types.
void BM_FindFilter(benchmark::State& state)
{
    timeFilter(
        state,
        [](TVysledek& w) {
            w.Find->ChFilter->setChecked(true);
            w.Find->EdFind->setText(QStringLiteral("^[A-Z].*[áé]"));
        },
        [](TVysledek& w) { w.Find->EdFind->clear(); });
}

// The find box jumping: a word type that only the last rows hold, found from the top.
void BM_FindJump(benchmark::State& state)
{
    Window window;
    *window.output->Data() = unsorted();
    window.output->showNewResults();
    window.paint();
    for (auto _ : state) {
        window.output->Find->EdFind->setText(QStringLiteral("^zzzz$"));
        window.paint();
        state.PauseTiming();
        window.output->Find->EdFind->clear();
        window.output->Tabulka->clearSelection();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ShowNewResults)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ShowNewResultsFirstTime)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ResortByWordType)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScrollJumps)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FilterByMinimumFrequency)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FilterByMaximumP)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FindFilter)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FindJump)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace orvalis

int main(int argc, char** argv)
{
    return orvalis::runHeadlessBenchmarks(argc, argv);
}
