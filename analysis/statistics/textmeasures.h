// Texts as the units of the keyword statistics: range, dispersion (DP), exact confidence limits of the
// number of explored texts that hold a word type, and MR without the type's largest text.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/frequencylists/frequencylist.h"
#include "analysis/frequencylists/textcounts.h"
#include "results/resultslist.h"

namespace orvalis {

/// What the text measures need of one explored word type.
struct ExploredTypeTexts
{
    uint64_t texts = 0; // d_x
    double dp = 0; // normalised DP (meaningful when T_x >= 2 and the type occurs)
    Count largestCount = 0; // x_j of its largest text j (the first in list order on a tie)
    uint64_t largestTokens = 0; // s_j
};

/// The texts of both sides of one statistics call, by the reference list's entries.
struct PreparedTexts
{
    uint64_t exploredTexts = 0; // T_x
    int64_t referenceTexts = -1; // T_r; -1 when the reference gives no texts or the contains arithmetic fails
    std::vector<uint32_t> exploredOf; // by reference entry: the explored type's index in `explored`, or kNone
    std::vector<ExploredTypeTexts> explored;
    // By reference entry: the reference files that hold the type; the reference's TextCounts, which must
    // outlive this (in batch mode one for all files).
    std::span<const uint64_t> referenceHolding;
    bool contains = false; // the reference files include the explored ones
    bool detailed = false; // each explored text's counts were known (not a frequency list)
    static constexpr uint32_t kNone = UINT32_MAX;
};

/// Prepares the text measures: `explore` and `exploreTexts` as counted (detailed), `reference` as the
/// statistics get it (merged unless `contains`) and `referenceTexts` as counted with the reference list
/// before any merge (its entries come first in the merged list); `referenceTexts` must outlive the result,
/// which refers to it.
PreparedTexts prepareTexts(const FrequencyList& explore, const TextCounts& exploreTexts,
    const FrequencyList& reference, const TextCounts& referenceTexts, bool contains);

/// One evaluated word type: its reference entry, its count x in the explored text and n in the reference
/// list.
struct EvaluatedType
{
    uint32_t index = 0;
    Count x = 0;
    Count n = 0;
};

/// The text measures of the evaluated word types, in the order given, at tail probability `alpha`,
/// with the token totals N and K of the statistics. The text limits are grouped by their n as the token
/// limits are; the limits without the largest text by that text's size and n.
std::vector<TextMeasures> textMeasures(
    const PreparedTexts& texts, std::span<const EvaluatedType> types, Count N, Count K, double alpha);

/// DP of Gries (2008) normalised by 1 - min s_i / K (Lijffijt and Gries 2012) from the sums over the texts
/// that hold the type: `deviations` = sum of |x_i / x - s_i / K|, `heldTokens` = sum of their s_i.
double normalisedDp(double deviations, uint64_t heldTokens, uint64_t K, uint64_t smallestText);

} // namespace orvalis
