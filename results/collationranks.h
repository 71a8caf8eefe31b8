// The places of many texts in a collation's order, made once so that sorting compares integers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/memory/largememory.h"
#include "results/collation.h"

namespace orvalis {

/// One rank a text.
using Ranks = std::vector<uint32_t, LargeAllocator<uint32_t>>;

/// Gives text `i`, or nothing for a missing text.
using TextAt = std::function<std::optional<std::u16string_view>(size_t i)>;

/// The rank of each of `count` texts under `collator`: two texts have the same rank exactly when the
/// collator finds them equal, and a text goes before another exactly when its rank is lower (a rank is
/// the number of texts that go before it). A missing text goes before every text, the empty one
/// included. The collation keys are made on up to `threads` threads (0: as many as the process may
/// run), each with its own clone of the collator and at least `perThread` texts; `textAt` is then
/// called from all of them.
Ranks collationRanks(size_t count, const TextAt& textAt, const TextCollator& collator, unsigned threads = 0,
    size_t perThread = 50000);

} // namespace orvalis
