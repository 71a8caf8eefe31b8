#include "analysis/run/run.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include <unicode/ucnv.h>

#include "analysis/base/error.h"
#include "analysis/base/messages.h"
#include "analysis/files/safewrite.h"
#include "analysis/reading/textfile.h"

namespace orvalis {

AnsiCodePage ansiCodePageForCodeset(std::string_view codeset)
{
    std::string upper(codeset);
    std::transform(
        upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // A plain C or POSIX locale says ASCII; nobody means that for their texts, so it reads as a UTF-8 one.
    if (upper.empty() || upper == "UTF-8" || upper == "UTF8" || upper == "ANSI_X3.4-1968" || upper == "ASCII"
        || upper == "US-ASCII")
        return {};
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(std::string(codeset).c_str(), &status);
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
    reference.reserve(reference.size() + explore.size());
    for (const auto& [type, box] : explore)
        addTo(reference[type].H, box.H);
}

namespace {

/// With the contains flag on, the explored text must lie inside the reference corpus: no more tokens in
/// all, and no type more often than there. Types the reference lacks are not evaluated anyway.
bool referenceContains(const FrequencyList& explore, const FrequencyList& reference)
{
    return containedIn(explore, reference, sharedTypes(explore, reference));
}

/// Batch mode: each line of the explore names analysed on its own, the batch output file rewritten
/// after each. The statistics leave the results list empty with the last file's totals; that reaches
/// `data` when the run ends or fails, but not when it is cancelled.
void runBatch(const RunSettings& settings, FrequencyList& explore, const FrequencyList& reference,
    const TextCounts& referenceTexts, const CountingOptions& counting, StatisticsSettings statistics,
    Results& data, MessageSink& sink, const RunEnvironment& environment)
{
    const std::filesystem::path output = environment.batchOutputPath.empty()
        ? batchOutputFile(environment.batchOutputFolder)
        : environment.batchOutputPath;
    RunProgress* progress = environment.progress;
    Lines batchLines;
    NameList oneName;
    Results totals;
    bool reachedStatistics = false;
    auto keepTotals = [&] {
        if (reachedStatistics) {
            data.Data.clear();
            data.D = totals.D;
            data.Subd = totals.Subd;
            data.significance = totals.significance;
        }
    };

    try {
        const size_t files = settings.exploreNames.size();
        for (size_t i = 0; i < files; ++i) {
            if (progress) {
                progress->throwIfCancelled();
                progress->setFile(static_cast<uint32_t>(i + 1), static_cast<uint32_t>(files));
                progress->startPhase(RunPhase::ReadingExplore, 0);
            }
            explore.clear();
            oneName.clear();
            if (!settings.exploreNames[i].empty())
                oneName.push_back(settings.exploreNames[i]);
            TextCounts exploreTexts;
            if (settings.texts)
                zmerByText(explore, exploreTexts, oneName, settings.exploreFormat, counting, true);
            else
                zmer(explore, oneName, settings.exploreFormat, counting);
            const size_t blockStart = batchLines.size();
            if (explore.size() < 2 || reference.size() < 2) {
                batchLines.emplace_back(msg::kNoData);
            } else if (settings.contains && !referenceContains(explore, reference)) {
                batchLines.emplace_back(msg::kNotContained);
            } else {
                Results rows;
                const BatchBlock block { &batchLines, &oneName, environment.onBatchRows ? &rows : nullptr };
                try {
                    PreparedTexts texts;
                    const auto withTexts = [&](const FrequencyList& against) {
                        if (settings.texts && exploreTexts.known) {
                            texts = prepareTexts(
                                explore, exploreTexts, against, referenceTexts, settings.contains);
                            statistics.texts = &texts;
                        } else {
                            statistics.texts = nullptr;
                        }
                    };
                    if (settings.contains) {
                        withTexts(reference);
                        SpocitejStatistiku(
                            explore, reference, statistics, totals, sink, nullptr, &block, progress);
                    } else {
                        // Each file is compared with the reference corpus plus that file alone, so its
                        // keywords do not depend on the files before it.
                        FrequencyList merged = reference;
                        PridejDoReference(explore, merged);
                        withTexts(merged);
                        SpocitejStatistiku(
                            explore, merged, statistics, totals, sink, nullptr, &block, progress);
                    }
                } catch (const Cancelled&) {
                    batchLines.resize(blockStart);
                    throw;
                }
                reachedStatistics = true;
                if (environment.onBatchRows)
                    environment.onBatchRows(
                        oneName.empty() ? std::u16string() : oneName.front(), std::move(rows));
            }
            writeTextFile(output, batchLines, LineBytes::FileNames); // the name lines as the names are
        }
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        keepTotals();
        throw;
    }
    keepTotals();
}

} // namespace

namespace {

RunOutcome refusal(RunStatus status, const char16_t* text, MessageSink& sink)
{
    sink.show(text);
    return RunOutcome { status, text };
}

/// Keeps the notes on the lines of tagged files that were skipped, to be shown once the run is over (one
/// message per file); the notes on other lists go on as notes.
class TaggedNotes : public MessageSink
{
public:
    explicit TaggedNotes(MessageSink& sink)
        : sink_(sink)
    {
    }
    void show(const std::u16string& text) override { sink_.show(text); }
    void note(const std::u16string& text) override
    {
        if (tagged)
            kept_.push_back(text);
        else
            sink_.note(text);
    }
    void showKept()
    {
        for (const std::u16string& text : kept_)
            sink_.show(text);
        kept_.clear();
    }

    bool tagged = false; // whether the list being read is in a tagged format

private:
    MessageSink& sink_;
    std::vector<std::u16string> kept_;
};

RunOutcome runSteps(RunSettings& settings, std::unique_ptr<Results>& data, MessageSink& sink,
    ResultsPresenter& presenter, const RunEnvironment& environment)
{
    if (!data)
        data = std::make_unique<Results>();
    RunProgress* progress = environment.progress;
    if (progress)
        progress->startPhase(RunPhase::Starting, 0);

    RunOutcome outcome;
    TaggedNotes notes(sink);
    if (settings.exploreNames.empty() || settings.referenceNames.empty()) {
        outcome = refusal(RunStatus::Refused, msg::kUseLoadButton, sink);
    } else if (std::u16string problem = attributeProblem(settings.exploreFormat, settings.tagged.attribute);
               !problem.empty()
               || !(problem = attributeProblem(settings.referenceFormat, settings.tagged.attribute))
                       .empty()) {
        // A front end that lets this through (a tagged list beside one of another format) is told why.
        sink.show(problem);
        outcome = RunOutcome { RunStatus::Refused, problem };
    } else {
        CountingOptions counting { settings.caseSensitive, environment.ansiCodePage };
        counting.progress = progress;
        counting.notes = &notes;
        counting.tagged = settings.tagged;
        StatisticsSettings statistics { settings.confidenceLevel, settings.positiveOnly,
            environment.decimalSeparator, settings.correction };
        FrequencyList explore;
        FrequencyList reference;
        TextCounts exploreTexts;
        TextCounts referenceTexts;
        if (progress)
            progress->startPhase(RunPhase::ReadingReference, 0);
        notes.tagged = isTaggedFormat(settings.referenceFormat);
        if (settings.texts)
            zmerByText(reference, referenceTexts, settings.referenceNames, settings.referenceFormat, counting,
                false);
        else
            zmer(reference, settings.referenceNames, settings.referenceFormat, counting);
        notes.tagged = isTaggedFormat(settings.exploreFormat);

        if (!settings.batch) {
            if (progress)
                progress->startPhase(RunPhase::ReadingExplore, 0);
            if (settings.texts)
                zmerByText(
                    explore, exploreTexts, settings.exploreNames, settings.exploreFormat, counting, true);
            else
                zmer(explore, settings.exploreNames, settings.exploreFormat, counting);
            if (explore.size() < 2 || reference.size() < 2) {
                outcome = refusal(RunStatus::NoData, msg::kNoData, sink);
            } else {
                if (!settings.contains)
                    PridejDoReference(explore, reference);
                // One lookup of the explored word types serves the check and the statistics.
                SharedTypes shared = sharedTypes(explore, reference);
                PreparedTexts texts;
                if (settings.texts && exploreTexts.known) {
                    texts = prepareTexts(explore, exploreTexts, reference, referenceTexts, settings.contains);
                    exploreTexts = TextCounts {};
                    statistics.texts = &texts;
                }
                if (settings.contains && !containedIn(explore, reference, shared))
                    outcome = refusal(RunStatus::NotContained, msg::kNotContained, sink);
                else
                    SpocitejStatistiku(std::move(explore), std::move(reference), std::move(shared),
                        statistics, *data, sink, &presenter, progress);
            }
        } else {
            runBatch(
                settings, explore, reference, referenceTexts, counting, statistics, *data, sink, environment);
        }
    }

    notes.showKept();
    if (settings.batch)
        sink.show(msg::kDone);
    return outcome;
}

} // namespace

RunOutcome runAnalysis(RunSettings& settings, std::unique_ptr<Results>& data, MessageSink& sink,
    ResultsPresenter& presenter, const RunEnvironment& environment)
{
    try {
        return runSteps(settings, data, sink, presenter, environment);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        return RunOutcome { RunStatus::Failed, fromUtf8(failureText(e)) };
    }
}

} // namespace orvalis
