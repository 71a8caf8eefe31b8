// The orders of keyword-in-context lines: text order, or by a word to the left or right of the keyword.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis/kwic/kwic.h"
#include "results/collation.h"

namespace orvalis {

/// The sort keys, in the order the window offers them.
enum class KwicSort : int {
    TextOrder,
    Left1,
    Left2,
    Left3,
    Right1,
    Right2,
    Right3,
};
inline constexpr int kKwicSortCount = 7;

/// The `n`th word (from 1) of a context, counted from the keyword: from its end for the left context
/// (`left`), from its start for the right one. Empty when the context holds fewer words. A word of
/// running text (formats 0 and 1) is a run of letters as the counting cuts them (case folded), any
/// other word a run of characters other than spaces.
std::u16string_view contextWord(std::u16string_view context, bool left, int n, int format);

/// The word of `hit` that `key` (other than TextOrder) sorts by; empty when the context lacks it.
std::u16string_view sortWord(const KwicHit& hit, KwicSort key, int format);

/// The hits' indexes in the order of `key`: by the word's text under the collation of the sort by word
/// type (case ignored), a missing word first, equal words in text order.
std::vector<uint32_t> kwicOrder(const KwicHits& hits, KwicSort key, int format, const TextCollator& collator);

} // namespace orvalis
