// Keyword statistics: exact hypergeometric confidence limits and MR for every reference word type.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/base/messagesink.h"
#include "analysis/base/progress.h"
#include "analysis/frequencylists/frequencylist.h"
#include "analysis/memory/largememory.h"
#include "analysis/statistics/limits.h"
#include "analysis/statistics/textmeasures.h"
#include "analysis/text/utf.h"
#include "results/resultslist.h"

namespace orvalis {

/// One evaluated word type: its entry in the reference frequency list and its count in the explored
/// text.
struct TVystupni
{
    uint32_t Typ = 0; // the index of the word type's entry in the reference list
    Count FreqVyber = 0; // its count in the explored text
};

/// The word types that share one count in the reference frequency list: a stretch of the evaluated
/// word types once they are ordered by group, in the order the word types were added.
struct TPoleVystupni
{
    Count FreqCelk = 0; // the shared count n
    size_t first = 0; // where the group's word types begin
    size_t count = 0; // how many there are
};

/// Called when single mode has filled the results list: the front end shows the new results.
class ResultsPresenter
{
public:
    virtual ~ResultsPresenter() = default;
    virtual void showNewResults() = 0;
};

struct StatisticsSettings
{
    std::u16string_view confidenceLevel = u"95";
    bool positiveOnly = true;
    char16_t decimalSeparator = u'.';
    Correction correction = Correction::None; // of the tail probability, for the m reference word types
    const PreparedTexts* texts = nullptr; // when set, the rows also get their text measures
};

/// Batch mode's output of one call: a block of lines appended to `lines` for the file named by the
/// one-name list.
struct BatchBlock
{
    Lines* lines = nullptr;
    const NameList* oneName = nullptr;
    Results* rows = nullptr; // when set, also receives the file's totals and rows as single mode gives them
};

/// One call of the statistics. Sets D, Subd and the significance used and empties the results list; then in
/// single mode
/// (`batch` null) appends one row per evaluated word type and calls `presenter.showNewResults()`,
/// in batch mode appends the file's block to `batch->lines`. With `progress`, the limits report their
/// progress there and a cancel throws `Cancelled` before the results or the lines are touched. Throws
/// `Error`, before anything is touched, when a token total passes 2^64 - 1 or the reference total 2^53
/// (`kMaxExactTotal`), beyond which the limits could not be exact.
void SpocitejStatistiku(const FrequencyList& explore, const FrequencyList& reference,
    const StatisticsSettings& settings, Results& results, MessageSink& sink, ResultsPresenter* presenter,
    const BatchBlock* batch, RunProgress* progress = nullptr);

/// An explored word type that the reference list holds: the index of its reference entry and its count in
/// the explored text.
struct SharedType
{
    uint32_t index;
    Count x;
};

/// Shared word types, room for as many as the explored text has: on huge pages when that is 2 MiB or more.
using SharedTypes = std::vector<SharedType, LargeAllocator<SharedType>>;

/// The explored word types that the reference list holds, in the reference list's order.
SharedTypes sharedTypes(const FrequencyList& explore, const FrequencyList& reference);

/// Whether the explored text can lie inside the reference corpus: no more tokens in all, and none of the
/// shared word types (`sharedTypes`) more often than there.
bool containedIn(
    const FrequencyList& explore, const FrequencyList& reference, std::span<const SharedType> shared);

/// The same call in single mode, taking the two lists and their shared word types (`sharedTypes`): each
/// list goes as soon as the statistics need no more of it (the explored list and the reference list's hash
/// table at once), and the rows point at the reference list's texts instead of copying them.
void SpocitejStatistiku(FrequencyList&& explore, FrequencyList&& reference, SharedTypes&& shared,
    const StatisticsSettings& settings, Results& results, MessageSink& sink, ResultsPresenter* presenter,
    RunProgress* progress = nullptr);

} // namespace orvalis
