// Sorting the results list by one of its six keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "results/collation.h"
#include "results/resultslist.h"

namespace orvalis {

// The comparisons of two rows; negative when the first goes before the second.
int32_t PorovnejLPR(const ResultsList& list, size_t first, size_t second, bool descending);
int32_t PorovnejF(const ResultsList& list, size_t first, size_t second, bool descending);
int32_t PorovnejFSub(const ResultsList& list, size_t first, size_t second, bool descending);
int32_t PorovnejLCL(const ResultsList& list, size_t first, size_t second, bool descending);
int32_t PorovnejUCL(const ResultsList& list, size_t first, size_t second, bool descending);

/// What the collation keys of a results list's word types say of their order (each word type's rank),
/// made at the first sort by word type and kept for the next ones as long as the list's texts and the
/// collator stay the same.
class TextSortKeys
{
public:
    TextSortKeys();
    ~TextSortKeys();
    TextSortKeys(TextSortKeys&&) noexcept;
    TextSortKeys& operator=(TextSortKeys&&) noexcept;

    /// The ranks of the list's rows, by the number each row was appended under; made now unless kept.
    struct Keys;
    const Keys& of(const ResultsList& list, const TextCollator& collator);

private:
    std::unique_ptr<Keys> keys_;
};

/// Sorts the list in place by key `PodleCeho` (-1 or 0 to 5; other values: no sort). Key 0 (word type,
/// by `collator`) is always ascending; the others follow `descending`. `keys`, when given, keeps what the
/// collation keys say between sorts of the same list. Sorts on all the cores the process may use.
void sortResults(ResultsList& list, int PodleCeho, bool descending, const TextCollator& collator,
    TextSortKeys* keys = nullptr);

} // namespace orvalis
