// Filters of the results table: which rows a front end shows, saves, exports and plots. The desktop's
// Filters box and the command line's options (--min-freq, --min-ref-freq, --min-range, --max-p, --top,
// --stop-list) fill the same record, so both keep the same rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <unicode/uversion.h>

#include "results/resultslist.h"

U_NAMESPACE_BEGIN
class RegexMatcher;
U_NAMESPACE_END

namespace orvalis {

struct RowFilters
{
    std::optional<uint32_t> minFreq; // frequency in the explored text (the subtext) at least this
    std::optional<uint32_t> minRefFreq; // frequency in the reference text at least this
    // explored texts that hold the word type (d_x) at least this; a row without text measures is left out
    std::optional<uint32_t> minRange;
    std::optional<double> maxP; // p of the log-likelihood at most this (a row without one is left out)
    std::optional<size_t> top; // of the rows the other filters keep, the first this many
    std::unordered_set<std::u16string> stopList; // word types left out (case folded when !caseSensitive)
    std::u16string stopListFile; // where the stop list came from, for the record of an export
    std::u16string pattern; // an ICU regular expression the word type must contain a match of
    bool caseSensitive = true; // of the stop list and the pattern

    /// True when some filter leaves rows out.
    bool active() const;
    bool operator==(const RowFilters&) const = default;
};

/// A word type pattern: an ICU regular expression, of which a word type must contain a match.
class WordMatcher
{
public:
    /// Throws Error for a pattern that is no regular expression, with ICU's reason.
    WordMatcher(std::u16string_view pattern, bool caseSensitive);
    ~WordMatcher();
    WordMatcher(const WordMatcher&) = delete;
    WordMatcher& operator=(const WordMatcher&) = delete;

    bool matches(std::u16string_view wordType);

private:
    std::unique_ptr<icu::RegexMatcher> matcher_;
};

/// The first row from `from` on (then from the top, round to `from`) whose word type matches, if any.
std::optional<size_t> findRow(const Results& results, WordMatcher& matcher, size_t from);

/// The indexes of the rows of `results` that the filters keep, in the list's order. Throws Error for a
/// pattern that is no regular expression.
std::vector<size_t> keptRows(const Results& results, const RowFilters& filters);

/// The rows the filters keep, in the list's order, with the totals and significance of `results`.
/// The rows' texts are shared, not copied.
Results filteredResults(const Results& results, const RowFilters& filters);

/// The word types of a stop list: one per line of UTF-8 text (a byte-order mark, CR LF line ends and
/// empty lines allowed), case folded when `caseSensitive` is off.
std::unordered_set<std::u16string> parseStopList(std::string_view bytes, bool caseSensitive);

/// Reads a stop list file (parseStopList) into `filters`. Throws Error when it cannot be read.
void readStopList(const std::filesystem::path& file, RowFilters& filters);

/// The filters as settings, one text per filter set ("Minimum frequency in the explored text: 3"), for
/// the record of an export and the status of a window.
std::vector<std::pair<std::u16string, std::u16string>> filterSettings(const RowFilters& filters);

/// "showing 316 of 4,964 word types", the numbers grouped by commas.
std::u16string showingText(size_t shown, size_t all);

} // namespace orvalis
