// orvalis-cli kwic: the keyword-in-context lines of a word type in the texts to explore.
#include "cli/kwiccommand.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <CLI/CLI.hpp>

#include "analysis/files/safewrite.h"
#include "analysis/kwic/kwic.h"
#include "analysis/kwic/kwicdispersion.h"
#include "analysis/kwic/kwicsink.h"
#include "analysis/text/utf.h"
#include "cli/names.h"
#include "cli/output.h"
#include "cli/plot.h"
#include "cli/progressbar.h"

namespace orvalis::cli {

// Checks the whole request first and then runs one search that streams its lines to a file or to
// stdout. With --plot the same search also records where the hits lie, and the plot is drawn from
// that record afterwards, so the texts are searched only once.
int kwicMain(int argc, char** argv, const LocaleSettings& locale)
{
    CLI::App app { "The keyword-in-context lines of a word type: every token that a keyword run counts for "
                   "it in the texts to explore, with the text around it. Writes UTF-8 lines of File, Line, "
                   "Left, Keyword and Right, separated by tabs, after a header line.",
        "orvalis-cli kwic" };
    std::string word;
    std::vector<std::string> explore;
    std::optional<std::string> exploreList, output, plotFile;
    std::string exploreFormat = "0";
    bool ignoreCase = false, quiet = false;
    long long width = static_cast<long long>(kDefaultKwicWidth);

    app.add_option("WORD", word, "The word type, as the results list shows it")->required();
    app.add_option("-e,--explore", explore, "Texts to explore (a name without extension gets .txt)");
    app.add_option(
        "--explore-list", exploreList, "Further texts to explore: a UTF-8 file of names, one per line");
    app.add_option("--explore-format", exploreFormat,
           "Format of the texts to explore: 0-4 or text, arabic, lines, spaces, tabs; 7-10 or conllu, "
           "vertical, "
           "embedded, xml")
        ->check(checkFormat);
    TaggedOptionTexts taggedTexts;
    addTaggedOptions(app, taggedTexts);
    app.add_flag("--ignore-case", ignoreCase, "Fold the case of the texts (case sensitive by default)");
    app.add_option("--width", width, "Characters of context on each side of the keyword (at most 1000)")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // Digits only and at most seven of them, so std::stoul can neither throw nor
                // overflow; the test has to stay in front of it. With the limit of 1000, "1000"
                // passes, "1001" fails the comparison, and "-5" or an empty text fails here.
                const bool number = !text.empty() && text.size() <= 7
                    && text.find_first_not_of("0123456789") == std::string::npos;
                return number && std::stoul(text) <= kMaxKwicWidth
                    ? std::string()
                    : "must be a whole number from 0 to " + std::to_string(kMaxKwicWidth);
            },
            "W"))
        ->capture_default_str();
    app.add_option("-o,--output", output, "Write the lines here (UTF-8, LF) instead of stdout");
    app.add_option("--plot", plotFile,
        "Also draw where the hits lie as a dispersion plot into this file, PNG or SVG by its extension "
        "(.png, .svg): a strip per text to explore, a tick per hit at its token index over the file's "
        "tokens");
    app.add_flag("-q,--quiet", quiet, "No progress bar (drawn on a terminal when a search takes a while)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }
    const TaggedSettings tagged = taggedSettings(taggedTexts);
    // An empty text means that the attribute and the format go together.
    if (const std::string error = attributeUsageError(tagged.attribute, { parseFormat(exploreFormat) });
        !error.empty()) {
        std::cerr << error << '\n';
        return 2;
    }
    // The kind is fixed, as this command has no option for it. The request is checked before the
    // search, so a file name that cannot be used is reported at once.
    PlotRequest plotRequest;
    if (plotFile) {
        plotRequest.file = *plotFile;
        plotRequest.kind = "dispersion";
        if (const std::string error = checkPlotRequest(plotRequest); !error.empty()) {
            std::cerr << error << '\n';
            return 2;
        }
    }

    try {
        NameList names = toNames(explore);
        if (exploreList)
            appendNames(names, *exploreList);
        // Tested only after the list file has been read, because that file may name no texts
        // either. It counts as a usage error, hence 2 and not 1.
        if (names.empty()) {
            std::cerr << "No texts to explore: give them with -e or --explore-list.\n"
                      << "Run with --help for more information.\n";
            return 2;
        }
        if (const std::string left = leftOutText(names, "explored files"); !left.empty())
            std::cerr << left << '\n';
        const int format = parseFormat(exploreFormat);
        const std::u16string type = fromUtf8(word);

        KwicOptions options;
        options.caseSensitive = !ignoreCase;
        options.ansiCodePage = locale.ansiCodePage;
        // The cast loses nothing, as the validator lets through only values from 0 to
        // kMaxKwicWidth.
        options.width = static_cast<size_t>(width);
        options.tagged = tagged;
        // Token positions are needed just for the plot, so they are requested only then.
        options.positions = plotFile.has_value();
        RunProgress progress;
        options.progress = &progress;
        // Lives outside the search function, because the plot reads it after the search has ended
        // and its sinks are gone.
        KwicDispersion dispersion;
        // The lines are written as the hits are found: they are never all held.
        const auto search = [&](const std::function<void(std::string_view)>& write) {
            // The write function is a parameter, so the same search serves the file and stdout.
            KwicLineSink lines(names, write);
            // Wraps the line sink: with a plot, hits reach the lines through this object. The line
            // sink therefore has to be declared first.
            KwicDispersionSink places(dispersion, &lines);
            ProgressBar bar(progress, !quiet && isatty(STDERR_FILENO));
            if (const std::u16string notice = kwicNotice(format, type, options.caseSensitive);
                !notice.empty())
                bar.print(toUtf8(notice));
            // The cast gives both branches of the conditional a common type; the two sink classes
            // would otherwise not convert to each other.
            findInContext(names, format, type, options, plotFile ? static_cast<KwicSink&>(places) : lines);
            bar.stop();
            // Called only after the last hit, and on the line sink directly, since it is in use
            // with or without a plot.
            lines.finish();
            // Gets the number of all the texts, because the plot has a strip for each of them and
            // a text without hits would not show up through its hits.
            places.finish(names.size());
        };
        if (output) {
            // The search runs inside this call, which supplies the function that the lines are
            // written with.
            writeFileWith(std::filesystem::path(*output), search);
        } else {
            StandardOutput out;
            search(out.sink());
            out.close();
        }
        // Comes last, since the dispersion is complete only when the search has returned. If the
        // search or the writing throws, no plot is drawn.
        if (plotFile)
            writeDispersionPlot(plotRequest, { names, dispersion, type });
    } catch (const std::exception& e) {
        return reportFailure(e);
    }
    return 0;
}

} // namespace orvalis::cli
