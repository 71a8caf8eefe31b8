// orvalis-cli: one keyword analysis per call, with the run settings of the main window.
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <langinfo.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <CLI/CLI.hpp>

#include "analysis/error.h"
#include "analysis/messages.h"
#include "analysis/numformat.h"
#include "analysis/progress.h"
#include "analysis/run.h"
#include "analysis/text.h"
#include "analysis/textfile.h"
#include "results/outputmodel.h"

namespace {

using namespace orvalis;

/// The regional settings the core needs, read from the user's locale.
struct LocaleSettings
{
    char16_t decimalSeparator = u'.';
    AnsiCodePage ansiCodePage;
    std::string collation; // ICU locale id
};

LocaleSettings readLocale()
{
    LocaleSettings settings;
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    settings.ansiCodePage = ansiCodePageForCodeset(codeset ? codeset : "");
    if (const lconv* conv = std::localeconv(); conv && conv->decimal_point && *conv->decimal_point) {
        const std::u16string point = fromUtf8(conv->decimal_point);
        if (!point.empty() && point[0] != u'\uFFFD')
            settings.decimalSeparator = point[0];
    }
    // "cs_CZ.UTF-8@euro" -> "cs_CZ"; "C" and "POSIX" -> the root collation.
    std::string name = std::setlocale(LC_COLLATE, nullptr) ? std::setlocale(LC_COLLATE, nullptr) : "";
    name = name.substr(0, name.find_first_of(".@"));
    settings.collation = (name == "C" || name == "POSIX") ? std::string() : name;
    return settings;
}

std::filesystem::path executableFolder()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

/// A progress bar on stderr while the run lasts longer than half a second; cleared before any other
/// text goes to stderr.
class ProgressBar
{
public:
    explicit ProgressBar(const RunProgress& progress, bool enabled)
        : progress_(progress)
    {
        if (enabled)
            thread_ = std::jthread([this](std::stop_token stop) { draw(stop); });
    }
    ~ProgressBar() { stop(); }

    void stop()
    {
        if (thread_.joinable()) {
            thread_.request_stop();
            thread_.join();
        }
        clear();
    }

    /// Writes one line to stderr without tearing the bar.
    void print(const std::string& line)
    {
        std::lock_guard lock(mutex_);
        clearLocked();
        std::cerr << line << '\n' << std::flush;
    }

private:
    static const char* phaseText(RunPhase phase)
    {
        switch (phase) {
        case RunPhase::ReadingReference:
            return "Reading the reference corpus";
        case RunPhase::ReadingExplore:
            return "Reading the texts to explore";
        case RunPhase::Statistics:
            return "Computing the confidence limits";
        default:
            return "Starting";
        }
    }

    void draw(std::stop_token stop)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500))
                continue;
            const RunProgress::Snapshot now = progress_.snapshot();
            std::string line = "\r";
            if (now.files > 0)
                line += "File " + std::to_string(now.file) + " of " + std::to_string(now.files) + ": ";
            line += phaseText(now.phase);
            if (now.total > 0) {
                const int percent = static_cast<int>(std::min<uint64_t>(100, now.done * 100 / now.total));
                line += " [" + std::string(static_cast<size_t>(percent / 5), '#')
                    + std::string(static_cast<size_t>(20 - percent / 5), '.') + "] " + std::to_string(percent)
                    + "%";
            }
            line += "\x1b[K";
            std::lock_guard lock(mutex_);
            std::cerr << line << std::flush;
            shown_ = true;
        }
    }

    void clear()
    {
        std::lock_guard lock(mutex_);
        clearLocked();
    }
    void clearLocked()
    {
        if (shown_) {
            std::cerr << "\r\x1b[K" << std::flush;
            shown_ = false;
        }
    }

    const RunProgress& progress_;
    std::mutex mutex_;
    bool shown_ = false;
    std::jthread thread_;
};

/// Message-sink texts go to stderr, one per line; the refusals are remembered for the exit status.
class StderrSink : public MessageSink, public ResultsPresenter
{
public:
    explicit StderrSink(ProgressBar& bar)
        : bar_(bar)
    {
    }
    void show(const std::u16string& text) override
    {
        bar_.print(toUtf8(text));
        if (text == msg::kUseLoadButton || text == msg::kNoData || text == msg::kNotContained)
            refused = true;
    }
    void showNewResults() override { shown = true; }

    bool refused = false;
    bool shown = false;

private:
    ProgressBar& bar_;
};

const std::map<std::string, int> kFormats {
    { "text", StandardText },
    { "arabic", ArabicText },
    { "lines", WordsByLines },
    { "spaces", WordsBySpaces },
    { "tabs", WordsByTabs },
    { "freq", Concordance },
};

const std::map<std::string, int> kSortKeys {
    { "type", TypeColumn },
    { "mr", MrColumn },
    { "ref", RefFreqColumn },
    { "sub", SubFreqColumn },
    { "lcl", LowerLimitColumn },
    { "ucl", UpperLimitColumn },
};

int parseFormat(const std::string& text)
{
    if (auto it = kFormats.find(text); it != kFormats.end())
        return it->second;
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '5')
        return text[0] - '0';
    throw CLI::ValidationError("format", "must be 0 to 5 or one of text, arabic, lines, spaces, tabs, freq");
}

/// The results file's lines as the Output window's Save writes them.
Lines tableLines(const Results& results, const TableModel& table)
{
    Lines lines { formatCount(results.D), formatCount(results.Subd) };
    lines.reserve(table.rowCount() + 2);
    for (size_t row = 0; row < table.rowCount(); ++row) {
        std::u16string line;
        for (int column = 0; column < ColumnCount; ++column) {
            if (column > 0)
                line += u'\t';
            line += table.cell(row, column);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void printTable(const Results& results, const TableModel& table)
{
    std::string out;
    for (const auto& line : tableLines(results, table)) {
        out += toUtf8(line);
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

NameList toNames(const std::vector<std::string>& args)
{
    NameList names;
    for (const auto& arg : args)
        names.push_back(fromUtf8(arg));
    return names;
}

/// Names listed in a file, one per line, as the lines of the main window's lists.
void appendNames(NameList& names, const std::string& listFile)
{
    for (auto& line : readTextFile(std::filesystem::path(listFile), Decoding::Utf8))
        names.push_back(std::move(line));
}

} // namespace

int main(int argc, char** argv)
{
    const LocaleSettings locale = readLocale();

    CLI::App app { "Orvalis: the keywords of a text against a reference corpus, with exact hypergeometric "
                   "confidence limits and the MR (Minimal Ratio) metric." };
    app.set_version_flag("--version", "orvalis-cli 0.1.0");
    std::vector<std::string> explore, reference;
    std::string exploreFormat = "0", referenceFormat = "0";
    bool ignoreCase = false, all = false, contains = false, batch = false, ascending = false, quiet = false;
    std::string level = "95", sortKey = "mr";
    std::optional<std::string> batchOutput, output, load, exploreList, referenceList;

    app.add_option("-e,--explore", explore, "Texts to explore (a name without extension gets .txt)");
    app.add_option("-r,--reference", reference, "Reference corpus files");
    app.add_option(
        "--explore-list", exploreList, "Further texts to explore: a UTF-8 file of names, one per line");
    app.add_option(
        "--reference-list", referenceList, "Further reference files: a UTF-8 file of names, one per line");
    app.add_option("--explore-format", exploreFormat,
           "Format of the texts to explore: 0-5 or text, arabic, lines, "
           "spaces, tabs, freq")
        ->check([](const std::string& v) { return (parseFormat(v), std::string()); });
    app.add_option(
           "--reference-format", referenceFormat, "Format of the reference files (as --explore-format)")
        ->check([](const std::string& v) { return (parseFormat(v), std::string()); });
    app.add_flag("--ignore-case", ignoreCase, "Fold the case of the texts (case sensitive by default)");
    app.add_flag("--all", all, "All keywords, not only the positive ones");
    app.add_flag("--contains", contains, "The reference corpus already contains the texts to explore");
    app.add_option("--level", level, "Confidence level in percent")->capture_default_str();
    app.add_flag(
        "--batch", batch, "Analyse each text to explore on its own; results go to the batch output file");
    app.add_option("--batch-output", batchOutput,
        "Batch output file (default: BatchKeywordsOutput.txt beside the executable)");
    app.add_option("--sort", sortKey, "Sort key: type, mr, ref, sub, lcl, ucl")
        ->check(CLI::IsMember({ "type", "mr", "ref", "sub", "lcl", "ucl" }))
        ->capture_default_str();
    app.add_flag("-q,--quiet", quiet, "No progress bar (drawn on a terminal when a run takes a while)");
    app.add_flag(
        "--ascending", ascending, "Sort ascending (descending by default; type is always ascending)");
    app.add_option(
        "-o,--output", output, "Write the results file here (UTF-8 with BOM, CR LF) instead of stdout");
    app.add_option(
        "--load", load, "Load a results file (instead of an analysis), sort it and write it again");
    app.get_option("--load")
        ->excludes("--explore")
        ->excludes("--reference")
        ->excludes("--explore-list")
        ->excludes("--reference-list")
        ->excludes("--batch");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }
    OutputModel model(TextCollator(locale.collation), locale.decimalSeparator);
    const int key = kSortKeys.at(sortKey);
    const bool descending = !ascending;

    try {
        if (load) {
            model.clearForLoad();
            model.ensureData();
            model.load(std::filesystem::path(*load), key, descending);
        } else {
            RunSettings settings;
            settings.exploreNames = toNames(explore);
            settings.referenceNames = toNames(reference);
            if (exploreList)
                appendNames(settings.exploreNames, *exploreList);
            if (referenceList)
                appendNames(settings.referenceNames, *referenceList);
            settings.exploreFormat = parseFormat(exploreFormat);
            settings.referenceFormat = parseFormat(referenceFormat);
            settings.caseSensitive = !ignoreCase;
            settings.positiveOnly = !all;
            settings.contains = contains;
            settings.batch = batch;
            settings.confidenceLevel = fromUtf8(level);

            RunEnvironment environment;
            environment.decimalSeparator = locale.decimalSeparator;
            environment.ansiCodePage = locale.ansiCodePage;
            environment.batchOutputFolder = executableFolder();
            if (batchOutput)
                environment.batchOutputPath = *batchOutput;

            RunProgress progress;
            environment.progress = &progress;
            ProgressBar bar(progress, !quiet && isatty(STDERR_FILENO));
            StderrSink sink(bar);
            runAnalysis(settings, model.Data(), sink, sink, environment);
            bar.stop();
            if (sink.refused)
                return 1;
            if (!sink.shown)
                return 0; // batch mode: the results are in the batch output file
            model.SeradData(key, descending);
        }
        if (output)
            model.save(std::filesystem::path(*output));
        else
            printTable(*model.Data(), model.table());
    } catch (const Error& e) {
        std::cerr << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
