/*
 * Runs an analysis from the settings to the shown or written result. The reference list is counted
 * once; the explored names are then counted together, or one by one in batch mode. Each explored
 * list passes the size check and, with the contains flag on, the containment check before the
 * statistics see it; with the flag off, its counts are first added to the reference side. Outside
 * batch mode results go to the presenter and refusals to the sink, while batch mode gathers both
 * as lines for one output file.
 */
#include "run.h"

#include <algorithm>
#include <cctype>

#include <unicode/ucnv.h>

#include "error.h"
#include "messages.h"
#include "textfile.h"

namespace orvalis {

AnsiCodePage ansiCodePageForCodeset(std::string_view codeset)
{
    // The upper-case copy serves only the comparisons; ICU and the returned code page get the name
    // as it was given.
    std::string upper(codeset);
    std::transform(
        upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // A plain C or POSIX locale says ASCII; nobody means that for their texts, so it reads as a UTF-8 one.
    if (upper.empty() || upper == "UTF-8" || upper == "UTF8" || upper == "ANSI_X3.4-1968" || upper == "ASCII"
        || upper == "US-ASCII")
        return {};
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(std::string(codeset).c_str(), &status);
    // Only converters with one byte per character pass, so a multi-byte codeset such as Shift_JIS
    // gives the default code page, as an unknown name does.
    const bool usable = U_SUCCESS(status) && converter != nullptr && ucnv_getMaxCharSize(converter) == 1;
    if (converter)
        ucnv_close(converter);
    if (!usable)
        return {};
    return AnsiCodePage { std::string(codeset) };
}

std::filesystem::path batchOutputFile(const std::filesystem::path& folder)
{
    return folder / std::u16string_view(msg::kBatchOutputName);
}

void PridejDoReference(const FrequencyList& explore, FrequencyList& reference)
{
    // Room for the case where no type is shared, so the loop need not rehash.
    reference.reserve(reference.size() + explore.size());
    // A type with 3 in the explored list and 10 in the reference ends at 13; one the reference
    // lacks gets a new entry.
    for (const auto& [type, box] : explore)
        reference[type].H += box.H;
}

namespace {

/// With the contains flag on, the explored text must lie inside the reference corpus: no more tokens in
/// all, and no type more often than there. Types the reference lacks are not evaluated anyway.
bool referenceContains(const FrequencyList& explore, const FrequencyList& reference)
{
    // The totals also count types the reference lacks, which the loop passes over. With a 2, b 4
    // against a 3, c 2 the totals 6 and 5 refuse; with b 3 the list passes, though b is absent
    // there.
    if (tokenTotal(explore) > tokenTotal(reference))
        return false;
    for (const auto& [type, box] : explore) {
        auto it = reference.find(type);
        if (it != reference.end() && box.H > it->second.H)
            return false;
    }
    return true;
}

} // namespace

void runAnalysis(RunSettings& settings, std::unique_ptr<Results>& data, MessageSink& sink,
    ResultsPresenter& presenter, const RunEnvironment& environment)
{
    Lines batchLines;
    NameList oneName;
    if (!data)
        data = std::make_unique<Results>();

    if (settings.exploreNames.empty() || settings.referenceNames.empty()) {
        sink.show(msg::kUseLoadButton);
    } else {
        const CountingOptions counting { settings.caseSensitive, environment.ansiCodePage };
        const StatisticsSettings statistics { settings.confidenceLevel, settings.positiveOnly,
            environment.decimalSeparator };
        FrequencyList explore;
        FrequencyList reference;
        // Counted before the modes part, since every batch file is compared with this same list.
        zmer(reference, settings.referenceNames, settings.referenceFormat, counting);

        if (!settings.batch) {
            zmer(explore, settings.exploreNames, settings.exploreFormat, counting);
            if (explore.size() < 2 || reference.size() < 2) {
                sink.show(msg::kNoData);
            } else if (settings.contains && !referenceContains(explore, reference)) {
                sink.show(msg::kNotContained);
            } else {
                // The reference can be changed in place here because this branch uses it only
                // once; the batch branch needs a copy.
                if (!settings.contains)
                    PridejDoReference(explore, reference);
                SpocitejStatistiku(explore, reference, statistics, *data, sink, &presenter, nullptr);
            }
        } else {
            // A full output path takes precedence over the folder with the standard file name.
            const std::filesystem::path output = environment.batchOutputPath.empty()
                ? batchOutputFile(environment.batchOutputFolder)
                : environment.batchOutputPath;
            const size_t files = settings.exploreNames.size();
            for (size_t i = 0; i < files; ++i) {
                // Both lists are reused from turn to turn, so they are emptied to keep one file's
                // counts out of the next.
                explore.clear();
                oneName.clear();
                if (!settings.exploreNames[i].empty())
                    oneName.push_back(settings.exploreNames[i]);
                zmer(explore, oneName, settings.exploreFormat, counting);
                if (explore.size() < 2 || reference.size() < 2) {
                    batchLines.emplace_back(msg::kNoData);
                } else if (settings.contains && !referenceContains(explore, reference)) {
                    batchLines.emplace_back(msg::kNotContained);
                } else {
                    const BatchBlock block { &batchLines, &oneName };
                    if (settings.contains) {
                        SpocitejStatistiku(explore, reference, statistics, *data, sink, nullptr, &block);
                    } else {
                        // Each file is compared with the reference corpus plus that file alone, so its
                        // keywords do not depend on the files before it.
                        FrequencyList merged = reference;
                        PridejDoReference(explore, merged);
                        SpocitejStatistiku(explore, merged, statistics, *data, sink, nullptr, &block);
                    }
                }
                // The lines of all files so far are handed over each time, including the message
                // for a file that was refused.
                writeTextFile(output, batchLines);
            }
        }
    }

    if (settings.batch)
        sink.show(msg::kDone);
}

} // namespace orvalis
