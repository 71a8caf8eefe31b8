/*
 * Recounts the files of a finished single-mode run by text and checks the recount against the
 * stored results, first by token totals and then row by row. Only a recount that agrees goes on to
 * the text measures, which are then filed under the row ids.
 */
#include "analysis/run/textcolumns.h"

#include <algorithm>

#include "analysis/counting/textcounting.h"
#include "analysis/statistics/textmeasures.h"

namespace orvalis {

std::shared_ptr<const TextColumns> countTextColumns(
    const RunSettings& settings, const Results& results, const AnsiCodePage& ansiCodePage)
{
    if (settings.batch)
        return nullptr;
    const CountingOptions counting { settings.caseSensitive, ansiCodePage };
    // Copies, because the counting edits name lists in place and the settings are const here.
    NameList exploreNames = settings.exploreNames;
    NameList referenceNames = settings.referenceNames;
    FrequencyList explore, reference;
    TextCounts exploreTexts, referenceTexts;
    zmerByText(reference, referenceTexts, referenceNames, settings.referenceFormat, counting, false);
    zmerByText(explore, exploreTexts, exploreNames, settings.exploreFormat, counting, true);
    if (!exploreTexts.known)
        return nullptr;
    // This must precede the checks below, since D and the rows' counts cover the explored text
    // too.
    if (!settings.contains)
        PridejDoReference(explore, reference);
    if (tokenTotal(reference) != results.D || tokenTotal(explore) != results.Subd)
        return nullptr;
    const PreparedTexts prepared
        = prepareTexts(explore, exploreTexts, reference, referenceTexts, settings.contains);

    std::vector<EvaluatedType> types;
    std::vector<uint32_t> ids;
    types.reserve(results.Data.count());
    ids.reserve(results.Data.count());
    for (const auto& row : results.Data.rows()) {
        const auto entry = reference.find(ResultsList::textOf(row));
        // F holds the reference count less FSub, so a type counted 12 times, 5 of them explored,
        // has 7 + 5 = 12.
        if (entry == reference.end() || entry->second.H != row.data.F + row.data.FSub)
            return nullptr;
        types.push_back({ static_cast<uint32_t>(entry - reference.begin()), row.data.FSub, entry->second.H });
        ids.push_back(row.id);
    }
    std::vector<TextMeasures> measures
        = textMeasures(prepared, types, results.D, results.Subd, results.significance.alpha);
    auto columns = std::make_shared<TextColumns>();
    columns->exploredTexts = prepared.exploredTexts;
    columns->referenceTexts = prepared.referenceTexts;
    // Ids index the rows: ids 0, 4 and 2 need 5 slots, and 1 and 3 keep default measures. With no
    // ids there is no maximum to dereference.
    columns->rows.resize(ids.empty() ? 0 : *std::max_element(ids.begin(), ids.end()) + 1);
    for (size_t k = 0; k < ids.size(); ++k)
        columns->rows[ids[k]] = measures[k];
    return columns;
}

} // namespace orvalis
