// A frequency list as a file that the reader of ready frequency lists (format 5) takes back exactly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/frequencylists/frequencylist.h"

namespace orvalis {

/// The largest count one line of a frequency list holds: 9223372036854775807 (2^63 - 1).
inline constexpr Count kLargestLineCount = static_cast<Count>(INT64_MAX);

/// Hands `take` the counts of the lines that `count` is written on, with `first` true for the first:
/// 2^63 - 1 on each line but the last, which holds the rest (one line for a count up to 2^63 - 1).
template <typename Take> void forEachLineCount(Count count, Take&& take)
{
    bool first = true;
    for (; count > kLargestLineCount; count -= kLargestLineCount, first = false)
        take(kLargestLineCount, first);
    take(count, first);
}

/// What a written frequency list holds, and what it had to leave out.
struct FrequencyListSummary
{
    uint64_t types = 0; // word types written
    Count tokens = 0; // their tokens
    uint64_t leftOutTypes = 0; // word types with a tab or a line break, which a line cannot hold
    Count leftOutTokens = 0; // their tokens
    uint64_t zeroTypes = 0; // word types whose count is 0 (a list made so by hand)
};

/// The list in format 5, handed to `put` piece by piece: one line per word type, the type, a tab and
/// its count in decimal, UTF-8 without byte-order mark, each line ended by LF; sorted by count,
/// highest first, then by word type in UTF-16 code-unit order, so that the same counts give the same
/// bytes whatever order the list was filled in. So that reading the list back gives every written
/// type its exact count:
/// - a count above 9223372036854775807 (2^63 - 1), the largest one line holds, is written on two
///   lines of the same type, which the reader adds up;
/// - when the first type begins with U+FEFF, the text begins with a byte-order mark, which the reader
///   skips instead of the type's first character;
/// - types with a tab, CR or LF, and types whose count is 0, are left out and counted in the summary.
/// Throws `Error` (`kCountOverflow`) before anything is handed over when the tokens of the list add up
/// to more than 2^64 - 1.
FrequencyListSummary formatFrequencyList(
    const FrequencyList& list, const std::function<void(std::string_view bytes)>& put);

/// The entries a list writes, in its order (highest count first, then by word type in UTF-16 code-unit
/// order): those with a tab, CR or LF, or a count above `largestCount`, are left out and counted in the
/// summary, and so are those whose count is 0. Throws `Error` (`kCountOverflow`) when the list's tokens
/// add up to more than 2^64 - 1.
std::vector<const FrequencyList::Entry*> entriesToWrite(
    const FrequencyList& list, FrequencyListSummary& summary, Count largestCount);

/// Hands `put` `head`, then the lines that `line` appends for each entry, a megabyte or so at a time,
/// counting the entries and their tokens in the summary.
void putEntries(const std::vector<const FrequencyList::Entry*>& entries, FrequencyListSummary& summary,
    std::string head, const std::function<void(std::string_view bytes)>& put,
    const std::function<void(std::string& out, const FrequencyList::Entry& entry)>& line);

/// Writes the list as `formatFrequencyList` forms it, replacing the file safely (a failure leaves the
/// old file as it was). Throws "Cannot create file ..." on any failure.
FrequencyListSummary writeFrequencyList(const std::filesystem::path& file, const FrequencyList& list);

} // namespace orvalis
