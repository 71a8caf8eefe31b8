/*
 * Turns the command line of the default analysis into one of two paths: a fresh run, or a saved
 * results file that is loaded, sorted and written again. Both fill the same output model and then
 * share the code that filters the rows, writes the results text and makes the export and the plot.
 * A batch run leaves before that shared part, because its rows arrive file by file through a
 * callback. Usage errors return 2 before any text is analysed, while a failed run is thrown as an
 * Error and ends in reportFailure with the other exceptions.
 */
#include "cli/analyse.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <CLI/CLI.hpp>

#include "analysis/base/error.h"
#include "analysis/base/progress.h"
#include "analysis/files/namechecks.h"
#include "analysis/run/run.h"
#include "analysis/statistics/correction.h"
#include "analysis/text/utf.h"
#include "cli/commands.h"
#include "cli/names.h"
#include "cli/output.h"
#include "cli/plot.h"
#include "cli/progressbar.h"
#include "results/batchexport.h"
#include "results/export.h"
#include "results/filters.h"
#include "results/keykeywords.h"
#include "results/outputmodel.h"
#include "results/resultsfile.h"
#include "results/sortkeys.h"

namespace orvalis::cli {

namespace {

/// Message-sink texts and notes go to stderr, one per line.
class StderrSink : public MessageSink, public ResultsPresenter
{
public:
    // The sink only borrows the bar, so the bar has to outlive it; analyseMain declares the bar
    // first for that reason.
    explicit StderrSink(ProgressBar& bar)
        : bar_(bar)
    {
    }
    void show(const std::u16string& text) override { bar_.print(toUtf8(text)); }
    void note(const std::u16string& text) override { bar_.print(toUtf8(text)); }
    // Nothing to do here: analyseMain itself writes what is wanted once runAnalysis has returned.
    void showNewResults() override { }

private:
    ProgressBar& bar_;
};

// Built from kSortKeys, so that a key added to that table is accepted by --sort and listed in its
// error text without a change here.
std::vector<std::string> sortKeyNames()
{
    std::vector<std::string> names;
    for (const SortKeyName& key : kSortKeys)
        names.emplace_back(key.commandName);
    return names;
}

} // namespace

// Declares the options, parses, checks the combinations CLI11 was not told about, and only then
// works inside one try block. CLI11 keeps references to the local variables and fills them in
// parse, so a value set at the declaration is what remains when the option is not given.
int analyseMain(int argc, char** argv, const LocaleSettings& locale)
{
    CLI::App app { "Orvalis: the keywords of a text against a reference corpus, with exact hypergeometric "
                   "confidence limits and the MR (Minimal Ratio) metric." };
    app.set_version_flag("--version", "orvalis-cli " ORVALIS_VERSION);
    app.footer(commandsFooter());
    std::vector<std::string> explore, reference;
    std::string exploreFormat = "0", referenceFormat = "0";
    bool ignoreCase = false, all = false, contains = false, batch = false, ascending = false, quiet = false;
    std::string level = "95", sortKey = "mr", correction = "none";
    // An optional tells "not given" from any given value. Whether one is set later decides between
    // load and run, and which extra files are written.
    std::optional<std::string> batchOutput, output, load, exploreList, referenceList, exportFile, plotFile,
        keyKeywordsFile;
    PlotRequest plotRequest;
    RowFilters filters;
    std::optional<std::string> stopList;

    app.add_option("-e,--explore", explore, "Texts to explore (a name without extension gets .txt)");
    app.add_option("-r,--reference", reference, "Reference corpus files");
    app.add_option(
        "--explore-list", exploreList, "Further texts to explore: a UTF-8 file of names, one per line");
    app.add_option(
        "--reference-list", referenceList, "Further reference files: a UTF-8 file of names, one per line");
    // checkFormat runs during the parse, so the parseFormat calls further down see either a text
    // that passed it or the default "0".
    app.add_option("--explore-format", exploreFormat,
           "Format of the texts to explore: 0-10 or text, arabic, lines, "
           "spaces, tabs, freq, freqtexts, conllu, vertical, embedded, xml")
        ->check(checkFormat);
    app.add_option(
           "--reference-format", referenceFormat, "Format of the reference files (as --explore-format)")
        ->check(checkFormat);
    TaggedOptionTexts taggedTexts;
    addTaggedOptions(app, taggedTexts);
    app.add_flag("--ignore-case", ignoreCase, "Fold the case of the texts (case sensitive by default)");
    app.add_flag("--all", all, "All keywords, not only the positive ones");
    app.add_flag("--contains", contains, "The reference corpus already contains the texts to explore");
    // Kept as text because RunSettings takes the level as text; it is not turned into a number
    // here.
    app.add_option("--level", level, "Confidence level in percent")->capture_default_str();
    app.add_option("--correction", correction,
           "Correction for multiple comparisons of the limits: none, bonferroni, sidak")
        ->check(CLI::IsMember({ "none", "bonferroni", "sidak" }))
        ->capture_default_str();
    app.add_flag(
        "--batch", batch, "Analyse each text to explore on its own; results go to the batch output file");
    app.add_option("--batch-output", batchOutput,
        "Batch output file (default: BatchKeywordsOutput.txt beside the executable)");
    app.add_option("--sort", sortKey, "Sort key: type, mr, ref, sub, lcl, ucl")
        ->check(CLI::IsMember(sortKeyNames()))
        ->capture_default_str();
    app.add_flag("-q,--quiet", quiet, "No progress bar (drawn on a terminal when a run takes a while)");
    app.add_flag(
        "--ascending", ascending, "Sort ascending (descending by default; type is always ascending)");
    app.add_option(
        "-o,--output", output, "Write the results file here (UTF-8 with BOM, CR LF) instead of stdout");
    app.add_option("--export", exportFile,
           "Also write the table with further measures for spreadsheets: FILE.csv (CSV) or FILE.xlsx (Excel)")
        ->check([](const std::string& file) {
            // CLI11 reads an empty string from a validator as success and any other text as the
            // error to show.
            return exportKindOf(file) ? std::string()
                                      : std::string("the export file must end in .csv or .xlsx");
        });
    app.add_option("--key-keywords", keyKeywordsFile,
           "With --batch: also write the word types that are keywords (MR above 1) of any file, with the "
           "number "
           "of files where each is key and the chance of so many by chance alone: FILE.csv or FILE.xlsx")
        ->check([](const std::string& file) {
            return exportKindOf(file) ? std::string()
                                      : std::string("the key keywords file must end in .csv or .xlsx");
        });
    app.add_option(
        "--load", load, "Load a results file (instead of an analysis), sort it and write it again");
    // Loading replaces the analysis, so the options that name its input or its mode are refused
    // beside it. CLI11 looks the excluded options up by name at once, so this has to stand after
    // their declarations.
    app.get_option("--load")
        ->excludes("--explore")
        ->excludes("--reference")
        ->excludes("--explore-list")
        ->excludes("--reference-list")
        ->excludes("--batch");

    // A batch run returns before the plotting step and has no single table to draw, hence the
    // exclusion.
    app.add_option("--plot", plotFile,
           "Also draw the results table as a plot into this file: PNG or SVG by its extension (.png, .svg)")
        ->excludes("--batch");
    // The default shown in the help is whatever PlotRequest starts with. Giving a kind without
    // --plot is a usage error, as there would be no file to draw into.
    app.add_option("--plot-kind", plotRequest.kind,
           "interval (the first rows, each count against its confidence interval) or scatter (every word "
           "type by its frequencies per million)")
        ->check(CLI::IsMember({ "interval", "scatter" }))
        ->capture_default_str()
        ->needs("--plot");
    app.add_option("--plot-top", plotRequest.top,
           "Rows of the interval plot (default 30), labelled word types of the scatter (default 20)")
        ->check(CLI::PositiveNumber)
        ->needs("--plot");

    // The rows kept, as the Output window's filters keep them.
    app.add_option(
        "--min-freq", filters.minFreq, "Only word types found at least N times in the explored text");
    app.add_option(
        "--min-ref-freq", filters.minRefFreq, "Only word types found at least N times in the reference text");
    // A results file holds no text measures: the filter would leave every row out.
    app.add_option("--min-range", filters.minRange,
           "Only word types found in at least N of the texts to explore (the files are counted by texts)")
        ->excludes("--load");
    // The limit is a probability, not a percentage: 0.05 is accepted, 5 is refused.
    app.add_option("--max-p", filters.maxP, "Only word types whose log-likelihood p is at most P")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--top", filters.top, "Only the first N rows (after the other filters)")
        ->check(CLI::PositiveNumber);
    app.add_option("--stop-list", stopList, "Leave out the word types of this UTF-8 file, one per line");
    // The filters choose rows of the one table a single run or a load leaves in the model. A batch
    // run returns before that table is used, so each filter is refused with --batch.
    for (const char* option :
        { "--min-freq", "--min-ref-freq", "--min-range", "--max-p", "--top", "--stop-list" })
        app.get_option(option)->excludes("--batch");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also reports --help and --version as a ParseError. exit prints the matching text
        // and returns 0 for those two; its own error codes, such as 106 for a missing required
        // option, all become 2.
        const int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }
    // The key keywords are gathered and written only in the batch branches below, so without
    // --batch the requested file would silently not appear.
    if (keyKeywordsFile && !batch) {
        std::cerr << "--key-keywords needs --batch: key keywords are counted over the files of a batch run\n";
        return 2;
    }
    // One set of tagged settings serves both lists of files, so both formats go into the check. An
    // empty text means no objection.
    if (const std::string error = attributeUsageError(taggedSettings(taggedTexts).attribute,
            { parseFormat(exploreFormat), parseFormat(referenceFormat) });
        !error.empty()) {
        std::cerr << error << '\n';
        return 2;
    }
    // Checked before the run, so that a plot request that cannot be met costs no analysis.
    if (plotFile) {
        plotRequest.file = *plotFile;
        if (const std::string error = checkPlotRequest(plotRequest); !error.empty()) {
            std::cerr << error << '\n';
            return 2;
        }
    }
    OutputModel model(TextCollator(locale.collation), locale.decimalSeparator);
    // Has to be set before readStopList and setFilters receive the filters. The run gets the same
    // value, so filtering and counting follow one rule for case.
    filters.caseSensitive = !ignoreCase;
    // The dereference relies on --sort admitting only names from kSortKeys and on the default "mr"
    // being one of them. A new default has to be in that table too.
    const int key = *sortKeyOfName(sortKey);
    const bool descending = !ascending;

    try {
        // Read before setFilters, so that the model is given the filters with the stop list
        // already in them.
        if (stopList)
            readStopList(std::filesystem::path(*stopList), filters);
        model.setFilters(filters);
        // Filled in two steps: each path sets the settings, and the shared part at the end adds
        // the filters and the rows.
        ExportTable exported;
        if (load) {
            // The model is emptied and given its data before load reads the rows into it. The
            // shared part dereferences model.Data(), so this path has to leave it set just as a
            // run does.
            model.clearForLoad();
            model.ensureData();
            model.load(std::filesystem::path(*load), key, descending);
            if (exportFile)
                exported.settings = exportSettingsOfLoad(*load);
        } else {
            RunSettings settings;
            settings.exploreNames = toNames(explore);
            settings.referenceNames = toNames(reference);
            // Names from the list file join those given directly; neither option replaces the
            // other.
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
            // The option's check admits just these three keywords, which is what the dereference
            // depends on.
            settings.correction = *correctionFromKeyword(correction);
            // Only a warning: the run goes on with the names as given. With --contains the overlap
            // is declared, so there is nothing to warn about.
            if (!settings.contains && sharesAFile(settings.exploreNames, settings.referenceNames))
                std::cerr << "The texts to explore are also in the reference corpus and are counted twice; "
                             "--contains says that the reference corpus contains them.\n";
            // The export's text columns and the range filter need the counting by texts.
            settings.texts = exportFile.has_value() || filters.minRange.has_value();
            settings.tagged = taggedSettings(taggedTexts);

            RunEnvironment environment;
            environment.decimalSeparator = locale.decimalSeparator;
            environment.ansiCodePage = locale.ansiCodePage;
            environment.batchOutputFolder = executableFolder();
            if (batchOutput)
                environment.batchOutputPath = *batchOutput;
            // Batch mode's export: every file's rows, sorted as the results of a single run would be.
            BatchExport batchRows;
            KeyKeywords keyKeywords;
            // Without an export or a key keywords file nobody needs the rows, and the callback
            // stays unset.
            if (batch && (exportFile || keyKeywordsFile)) {
                auto gather = exportFile ? batchRows.collector() : nullptr;
                // A null pointer stands for "no key keywords wanted", as an empty gather stands
                // for "no export"; the callback tests both.
                KeyKeywords* keys = keyKeywordsFile ? &keyKeywords : nullptr;
                // The lambda holds a pointer to keyKeywords and the collector of batchRows, so
                // both objects have to live until runAnalysis has returned.
                environment.onBatchRows = [gather, keys](const std::u16string& file, Results&& rows) {
                    // addFile has to come first: it reads the rows, and gather then takes them
                    // over by move. The other way round it would count from emptied rows.
                    if (keys)
                        keys->addFile(rows);
                    if (gather)
                        gather(file, std::move(rows));
                };
            }

            // The pairs hold pointers, so the loop looks at the lists in settings without copying
            // them. It runs before the bar exists and can therefore write to stderr directly.
            for (const auto& [names, list] : { std::pair { &settings.exploreNames, "explored files" },
                     std::pair { &settings.referenceNames, "reference files" } }) {
                if (const std::string left = leftOutText(*names, list); !left.empty())
                    std::cerr << left << '\n';
            }
            // The order of these locals matters: the bar refers to progress and the sink to the
            // bar, and destruction runs in reverse.
            RunProgress progress;
            environment.progress = &progress;
            // Drawn only when stderr is a terminal, so a redirected stderr does not collect the
            // bar's drawing.
            ProgressBar bar(progress, !quiet && isatty(STDERR_FILENO));
            StderrSink sink(bar);
            // The same object is passed twice, once as the message sink and once as the presenter.
            const RunOutcome outcome = runAnalysis(settings, model.Data(), sink, sink, environment);
            // Stopped before anything else is written, so that the bar does not mix with an error
            // text or with results on the same terminal.
            bar.stop();
            // Thrown, so that a failed run is reported by the same handler as any other exception.
            if (outcome.status == RunStatus::Failed)
                throw Error(toUtf8(outcome.message));
            // An outcome that is neither Failed nor Done returns 1, with no further text from here
            // and no output files written.
            if (outcome.status != RunStatus::Done)
                return 1;
            // The export is made from the rows the callback gathered, not from the model, and is
            // sorted by the key and direction that a single run would use.
            if (batch) {
                // The results are in the batch output file.
                if (exportFile)
                    exportTable(*exportFile,
                        batchRows.table(
                            key, descending, TextCollator(locale.collation), exportSettingsOfRun(settings)));
                if (keyKeywordsFile)
                    writeKeyKeywords(*keyKeywordsFile, keyKeywords, exportSettingsOfRun(settings));
                return 0;
            }
            if (exportFile)
                exported.settings = exportSettingsOfRun(settings);
            if (output) {
                // Nothing shows the table: the results file is written from the sorted list.
                model.sortAndSave(key, descending, std::filesystem::path(*output));
            } else {
                // Without an output file the table itself is needed: writeResultsText reads
                // model.table() below, so it has to be prepared here.
                model.SeradData(key, descending);
            }
        }
        // What the table shows: the rows the filters keep.
        const std::optional<Results> kept = filters.active()
            ? std::optional<Results>(filteredResults(*model.Data(), filters))
            : std::nullopt;
        // A filtered copy exists only while a filter is active; otherwise this refers straight to
        // the model's data. Either way it is a reference, so kept and the model must stay
        // untouched until the export and the plot are done.
        const Results& shown = kept ? *kept : *model.Data();
        // Three cases meet here: a loaded file with --output is saved now, a run with --output was
        // already saved by sortAndSave, and without --output the table goes to stdout.
        if (load && output) {
            model.save(std::filesystem::path(*output));
        } else if (!output) {
            StandardOutput out;
            writeResultsText(*model.Data(), model.table(), out.sink());
            // Closed by hand inside the try, so that an error thrown while finishing the output
            // still reaches reportFailure.
            out.close();
        }
        // The rows are already filtered; the filter settings go along so that the exported file
        // can state how they were chosen.
        if (exportFile) {
            exported.settings.filters = filterSettings(filters);
            exported.blocks.push_back(exportBlock(shown));
            exportTable(*exportFile, exported);
        }
        // Draws from the same rows as the export, so the two agree under any filter.
        if (plotFile)
            writePlot(plotRequest, shown,
                PlotContext { locale.decimalSeparator, key, descending, exported.settings.counted });
    } catch (const std::exception& e) {
        return reportFailure(e);
    }
    return 0;
}

} // namespace orvalis::cli
