// Sorting the results list by one of its six keys.
#pragma once

#include <cstddef>
#include <cstdint>

#include "collation.h"
#include "resultslist.h"

namespace orvalis {

// The comparisons of two rows; negative when the first goes before the second.
int32_t PorovnejLPR(const ResultsList& list, size_t first, size_t second, bool Sestupne);
int32_t PorovnejF(const ResultsList& list, size_t first, size_t second, bool Sestupne);
int32_t PorovnejFSub(const ResultsList& list, size_t first, size_t second, bool Sestupne);
int32_t PorovnejLCL(const ResultsList& list, size_t first, size_t second, bool Sestupne);
int32_t PorovnejUCL(const ResultsList& list, size_t first, size_t second, bool Sestupne);

/// Sorts the list in place by key `PodleCeho` (-1 or 0 to 5; other values: no sort). Key 0 (word type,
/// by `collator`) is always ascending; the others follow `Sestupne`.
void sortResults(ResultsList& list, int PodleCeho, bool Sestupne, const TextCollator& collator);

} // namespace orvalis
