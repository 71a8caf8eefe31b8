// orvalis-cli count: files counted as a keyword run reads its reference corpus, written as a
// frequency list that a later run (or another count) reads back in format 5.
#include "cli/count.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <CLI/CLI.hpp>

#include "analysis/base/messages.h"
#include "analysis/base/progress.h"
#include "analysis/counting/counting.h"
#include "analysis/counting/textcounting.h"
#include "analysis/frequencylists/frequencylistwriter.h"
#include "analysis/frequencylists/textfrequencylist.h"
#include "analysis/text/utf.h"
#include "cli/names.h"
#include "cli/output.h"
#include "cli/progressbar.h"

namespace orvalis::cli {

namespace {

/// The notes of the counting (skipped lines of frequency lists) on stderr.
class NoteSink : public MessageSink
{
public:
    // Keeps a reference only: the bar has to be created before the sink and outlive it.
    explicit NoteSink(ProgressBar& bar)
        : bar_(bar)
    {
    }
    void show(const std::u16string& text) override { bar_.print(toUtf8(text)); }
    void note(const std::u16string& text) override { bar_.print(toUtf8(text)); }

private:
    ProgressBar& bar_;
};

} // namespace

// Parses, counts and writes, with withTexts choosing between two matching sets of functions:
// zmerByText with the writers that take text counts, or zmer with the plain ones. Counting and
// writing have to follow the same choice, because textCounts is filled only by zmerByText.
int countMain(int argc, char** argv, const LocaleSettings& locale)
{
    CLI::App app { "Counts the word types of files as a keyword run reads its reference corpus, and writes "
                   "them as a frequency list (format 5: type, tab, count; highest count first). Given "
                   "frequency lists (--format freq), adds them up. With --texts, also counts the texts "
                   "(files) that hold each type, in format 6 (freqtexts); given such lists (--format "
                   "freqtexts), adds them up.",
        "orvalis-cli count" };
    std::vector<std::string> files;
    std::string format = "0";
    bool ignoreCase = false, quiet = false, texts = false;
    std::optional<std::string> list, output;
    // Not marked as required, since --list alone is enough; that at least one of the two is given
    // is checked after the parse.
    app.add_option("FILE", files, "Files to count (a name without extension gets .txt)");
    app.add_option("--format", format,
           "Format of the files: 0-10 or text, arabic, lines, spaces, tabs, freq, freqtexts, conllu, "
           "vertical, "
           "embedded, xml")
        ->check(checkFormat)
        ->capture_default_str();
    app.add_flag("--texts", texts,
        "Write a frequency list with text counts (format 6): a first line texts<TAB>T, then "
        "type<TAB>count<TAB>texts, a text being a file that gave a token");
    app.add_flag("--ignore-case", ignoreCase, "Fold the case of the texts (case sensitive by default)");
    app.add_option("--list", list, "Further files to count: a UTF-8 file of names, one per line");
    app.add_option("-o,--output", output,
        "Write the frequency list here (replaced safely) instead of stdout; UTF-8 without BOM, LF");
    app.add_flag("-q,--quiet", quiet, "No progress bar (drawn on a terminal when counting takes a while)");
    TaggedOptionTexts taggedTexts;
    addTaggedOptions(app, taggedTexts);

    try {
        app.parse(argc, argv);
        // These two checks throw CLI11's own error types inside the try, so they are printed and
        // turned into status 2 exactly like the errors that parse finds.
        if (files.empty() && !list)
            throw CLI::RequiredError("FILE or --list");
        // A line of format 5 holds a type and its count, so a count of 7 does not tell whether the
        // tokens came from one text or from seven.
        if (texts && parseFormat(format) == Concordance)
            throw CLI::ValidationError("--texts", "a frequency list of format 5 says nothing of texts");
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives here, with status 0; every other code becomes 2.
        const int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }
    const TaggedSettings tagged = taggedSettings(taggedTexts);
    // A single format applies to all the files, so the list to check has one entry.
    if (const std::string error = attributeUsageError(tagged.attribute, { parseFormat(format) });
        !error.empty()) {
        std::cerr << error << '\n';
        return 2;
    }

    try {
        NameList names = toNames(files);
        if (list)
            appendNames(names, *list);

        RunProgress progress;
        ProgressBar bar(progress, !quiet && isatty(STDERR_FILENO));
        NoteSink notes(bar);
        // The options carry plain pointers to progress and notes, so both have to live until the
        // counting is over.
        CountingOptions options;
        options.caseSensitive = !ignoreCase;
        options.ansiCodePage = locale.ansiCodePage;
        options.progress = &progress;
        options.tagged = tagged;
        options.notes = &notes;
        // The phase is started by hand because the counting functions are called directly here,
        // not through runAnalysis. It is the reference phase, as the files are read the way a
        // reference corpus is.
        progress.startPhase(RunPhase::ReadingReference, 0);
        FrequencyList counts;
        TextCounts textCounts;
        const int formatIndex = parseFormat(format);
        // Input in format 6 switches the text counts on even without --texts, so adding up such
        // lists keeps their text counts instead of dropping them to format 5.
        const bool withTexts = texts || formatIndex == TextFrequencyList;
        if (withTexts)
            zmerByText(counts, textCounts, names, formatIndex, options, false);
        else
            zmer(counts, names, formatIndex, options);
        // Stopped first, so that the bar does not run into the messages or the list written next.
        bar.stop();
        // Returns before any output is opened, so a count that finds nothing does not replace an
        // existing list with an empty one.
        if (counts.empty()) {
            std::cerr << toUtf8(msg::kNoData) << '\n';
            return 1;
        }

        // Whichever of the four writers runs, it returns the same kind of summary, which the note
        // on left-out types needs afterwards.
        FrequencyListSummary summary;
        if (output) {
            summary = withTexts ? writeTextFrequencyList(std::filesystem::path(*output), counts, textCounts)
                                : writeFrequencyList(std::filesystem::path(*output), counts);
        } else {
            StandardOutput out;
            summary = withTexts ? formatTextFrequencyList(counts, textCounts, out.sink())
                                : formatFrequencyList(counts, out.sink());
            // An error thrown here is still inside the try and is reported as a failure.
            out.close();
        }
        // A tab separates the fields and a line break ends an entry, so such a type would be read
        // back as something else. The note goes to stderr to keep it out of a list on stdout, and
        // the status stays 0.
        if (summary.leftOutTypes > 0)
            std::cerr << "Left out " << summary.leftOutTypes << " word type(s) with " << summary.leftOutTokens
                      << " token(s): a word type with a tab or a line break cannot stand in a "
                      << (withTexts ? "frequency list with text counts.\n" : "frequency list.\n");
    } catch (const std::exception& e) {
        return reportFailure(e);
    }
    return 0;
}

} // namespace orvalis::cli
