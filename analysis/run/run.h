// The analysis run: from the run settings to the results list or the batch output file.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/base/messagesink.h"
#include "analysis/base/outcome.h"
#include "analysis/base/progress.h"
#include "analysis/counting/counting.h"
#include "analysis/counting/textcounting.h"
#include "analysis/statistics/statistics.h"
#include "analysis/text/utf.h"
#include "results/resultslist.h"

namespace orvalis {

/// The values one run takes from the main window at the press.
struct RunSettings
{
    NameList exploreNames; // edited in place by the word counting
    NameList referenceNames; // edited in place by the word counting
    int exploreFormat = StandardText;
    int referenceFormat = StandardText;
    bool caseSensitive = true;
    bool positiveOnly = true;
    bool contains = false; // the reference corpus already contains the texts to explore
    bool batch = false;
    std::u16string confidenceLevel = u"95";
    Correction correction = Correction::None; // for multiple comparisons
    bool texts = false; // count the files as texts, so that the rows get their text measures too
    TaggedSettings tagged {}; // what a token of a tagged format counts as, and how those formats are read
};

/// What depends on the user's machine, passed in by the front end.
struct RunEnvironment
{
    char16_t decimalSeparator = u'.';
    AnsiCodePage ansiCodePage;
    std::filesystem::path batchOutputFolder; // the batch output file goes here
    std::filesystem::path batchOutputPath; // when not empty, used in place of the file in that folder
    RunProgress* progress = nullptr; // progress and cancel, when the front end shows them
    /// Batch mode: when set, called after each file that reaches the statistics with the file's name (as
    /// the word counting left it, empty for none) and its results as single mode would give them.
    std::function<void(const std::u16string& file, Results&& rows)> onBatchRows;
};

/// The stand-in for files without a byte-order mark, from the codeset of the user's locale (what
/// nl_langinfo(CODESET) says): a UTF-8 or plain ASCII locale reads well-formed UTF-8 as UTF-8 and
/// anything else as Windows-1252; an 8-bit codeset reads in that code page.
AnsiCodePage ansiCodePageForCodeset(std::string_view codeset);

/// The full path of the batch output file in `folder`.
std::filesystem::path batchOutputFile(const std::filesystem::path& folder);

/// Performs one analysis run and says how it ended. Creates `data` when it does not exist yet. Texts for
/// the user go to `sink` (a refusal's text too, which the outcome repeats); in single mode new results
/// are handed to `presenter`. A failure (a file that cannot be opened or created, memory running out)
/// ends the run at once as `Failed` with the user's text, and what was done before it is kept; a batch
/// run then gives no "Done!". A cancel through `environment.progress` leaves as `Cancelled`, with the
/// results list as it was before the run and the batch output file as its last complete write left it.
RunOutcome runAnalysis(RunSettings& settings, std::unique_ptr<Results>& data, MessageSink& sink,
    ResultsPresenter& presenter, const RunEnvironment& environment);

/// Adds the explore counts into the reference counts (unsigned 32-bit).
void PridejDoReference(const FrequencyList& explore, FrequencyList& reference);

} // namespace orvalis
