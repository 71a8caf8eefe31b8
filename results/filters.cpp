/*
 * Picks the rows of a results list that pass a set of filters, copies them into a list of their
 * own and words the filters for display. keptRows makes the decision for each row, and
 * filteredResults builds on its indexes. The stop list must be parsed with the same case setting
 * that is used for filtering, because keptRows folds the word type but takes the list as it
 * stands.
 */
#include "results/filters.h"

#include <memory>
#include <optional>

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include "analysis/base/error.h"
#include "analysis/files/fileaccess.h"
#include "analysis/files/filenames.h"
#include "analysis/text/utf.h"
#include "results/export_csv.h"
#include "results/measures.h"

namespace orvalis {

namespace {

std::u16string folded(std::u16string_view text)
{
    // The constructor only borrows the caller's characters, and false says that no null follows
    // them; foldCase writes to a buffer of its own.
    icu::UnicodeString unicode(false, text.data(), static_cast<int32_t>(text.size()));
    unicode.foldCase();
    return std::u16string(unicode.getBuffer(), static_cast<size_t>(unicode.length()));
}

std::u16string grouped(size_t number)
{
    std::u16string digits = fromUtf8(std::to_string(number));
    // Works from the right, so commas already set do not move the places still to come: 1234567
    // becomes 1234,567 and then 1,234,567. Three digits or fewer stay as they are.
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, u',');
    return digits;
}

std::u16string number(double value)
{
    return shortestReal(value);
}

/// d_x of the row appended under `id`; -1 when the texts were not counted or it has none.
int64_t exploredTextsOf(const Results& results, uint32_t id)
{
    if (!results.texts || id >= results.texts->rows.size())
        return -1;
    return results.texts->rows[id].exploredTexts;
}

} // namespace

bool RowFilters::active() const
{
    // The optionals are tested for being set, not for their value, so a minimum frequency of 0
    // counts as active though it leaves out no row.
    return minFreq || minRefFreq || minRange || maxP || top || !stopList.empty() || !pattern.empty();
}

WordMatcher::WordMatcher(std::u16string_view pattern, bool caseSensitive)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text(false, pattern.data(), static_cast<int32_t>(pattern.size()));
    matcher_ = std::make_unique<icu::RegexMatcher>(text, caseSensitive ? 0 : UREGEX_CASE_INSENSITIVE, status);
    if (U_FAILURE(status))
        throw Error(
            "'" + toUtf8(pattern) + "' is not a valid regular expression (" + u_errorName(status) + ")");
}

// Defined here because the header only declares RegexMatcher, and unique_ptr needs the complete
// type to delete it.
WordMatcher::~WordMatcher() = default;

bool WordMatcher::matches(std::u16string_view wordType)
{
    const icu::UnicodeString text(false, wordType.data(), static_cast<int32_t>(wordType.size()));
    // The matcher refers to `text` without copying it, so the search must finish before this
    // function returns. It also carries state from call to call, so threads must not share one.
    matcher_->reset(text);
    UErrorCode status = U_ZERO_ERROR;
    // The search may match anywhere in the word type; an error while matching counts as no match.
    return matcher_->find(0, status) && U_SUCCESS(status);
}

std::optional<size_t> findRow(const Results& results, WordMatcher& matcher, size_t from)
{
    const size_t count = results.Data.count();
    for (size_t i = 0; i < count; ++i) {
        // From row 3 of 5 the order is 3, 4, 0, 1, 2. An empty list never enters the loop, so the
        // remainder is not taken by zero.
        const size_t row = (from + i) % count;
        if (matcher.matches(results.Data.text(row)))
            return row;
    }
    return std::nullopt;
}

std::vector<size_t> keptRows(const Results& results, const RowFilters& filters)
{
    const ResultsList& list = results.Data;
    std::optional<WordMatcher> matcher;
    if (!filters.pattern.empty())
        matcher.emplace(filters.pattern, filters.caseSensitive);
    std::vector<size_t> kept;
    constexpr size_t kAhead = 16; // the rows in order may be kept anywhere: fetched ahead
    for (size_t row = 0; row < list.count(); ++row) {
        if (row + kAhead < list.count())
            list.prefetch(row + kAhead);
        // The limit counts rows kept, not rows looked at, and is tested before the next row is
        // judged; a limit of 0 therefore keeps none.
        if (filters.top && kept.size() >= *filters.top)
            break;
        const TDatova& r = list.record(row);
        if ((filters.minFreq && r.FSub < *filters.minFreq)
            || (filters.minRefFreq && r.F < *filters.minRefFreq))
            continue;
        // Compared as signed 64-bit numbers, so the -1 of a row without text measures falls below
        // every minimum, even 0.
        if (filters.minRange && exploredTextsOf(results, list.rows()[row].id) < int64_t { *filters.minRange })
            continue;
        if (filters.maxP) {
            // Computing the measures costs more than the comparisons above, so it waits until a
            // row has passed them.
            const auto p = computeMeasures(r, results.D, results.Subd).logLikelihoodP;
            if (!p || *p > *filters.maxP)
                continue;
        }
        const std::u16string_view text = list.text(row);
        if (!filters.stopList.empty()
            && filters.stopList.contains(filters.caseSensitive ? std::u16string(text) : folded(text)))
            continue;
        if (matcher && !matcher->matches(text))
            continue;
        kept.push_back(row);
    }
    return kept;
}

Results filteredResults(const Results& results, const RowFilters& filters)
{
    Results out;
    out.D = results.D;
    out.Subd = results.Subd;
    out.significance = results.significance;
    const std::vector<size_t> kept = keptRows(results, filters);
    size_t units = 0;
    for (const size_t row : kept)
        units += results.Data.rows()[row].textLength;
    // The new rows take over where the text lies, not its characters, so the new list must hold
    // the same text buffers to stay valid once `results` is gone. They are handed over with no
    // rows attached.
    for (const auto& texts : results.Data.keepTexts())
        out.Data.appendRows(0, texts, 0);
    ResultsList::Row* rows = out.Data.appendRows(kept.size(), nullptr, units);
    for (size_t i = 0; i < kept.size(); ++i) {
        const ResultsList::Row& from = results.Data.rows()[kept[i]];
        rows[i].data = from.data;
        rows[i].text = from.text;
        rows[i].textLength = from.textLength;
    }
    // The text measures of the rows kept, by their numbers in the list of their own.
    if (results.texts) {
        auto texts = std::make_shared<TextColumns>();
        texts->exploredTexts = results.texts->exploredTexts;
        texts->referenceTexts = results.texts->referenceTexts;
        texts->rows.resize(kept.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            // The old id finds the measures and the new position stores them: if the second row
            // kept had id 7, entry 7 becomes entry 1. An id without measures leaves a default
            // entry, which keeps the positions in step.
            const uint32_t id = results.Data.rows()[kept[i]].id;
            if (id < results.texts->rows.size())
                texts->rows[i] = results.texts->rows[id];
        }
        out.texts = std::move(texts);
    }
    return out;
}

std::unordered_set<std::u16string> parseStopList(std::string_view bytes, bool caseSensitive)
{
    // Left in place, the mark would become part of the first word, which would then match nothing.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    std::unordered_set<std::u16string> words;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // A last line without a line end gives npos; substr has then taken the whole rest, and the
        // rest is removed to end the loop.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty())
            continue;
        const std::u16string word = fromUtf8(line);
        words.insert(caseSensitive ? word : folded(word));
    }
    return words;
}

void readStopList(const std::filesystem::path& file, RowFilters& filters)
{
    const Bytes bytes = readBytes(file);
    // `filters.caseSensitive` must be set before this call, since the words are folded now; after
    // a change of it the file has to be read again.
    filters.stopList = parseStopList(bytes.view(), filters.caseSensitive);
    filters.stopListFile = pathToName(file);
}

std::vector<std::pair<std::u16string, std::u16string>> filterSettings(const RowFilters& filters)
{
    std::vector<std::pair<std::u16string, std::u16string>> settings;
    if (filters.minFreq)
        settings.emplace_back(u"Minimum frequency in the explored text", grouped(*filters.minFreq));
    if (filters.minRefFreq)
        settings.emplace_back(u"Minimum frequency in the reference text", grouped(*filters.minRefFreq));
    if (filters.minRange)
        settings.emplace_back(u"Minimum explored texts with it", grouped(*filters.minRange));
    if (filters.maxP)
        settings.emplace_back(u"Maximum p (log-likelihood)", number(*filters.maxP));
    // A file that held no words is still reported, with a count of 0.
    if (!filters.stopList.empty() || !filters.stopListFile.empty())
        settings.emplace_back(u"Stop list",
            (filters.stopListFile.empty() ? std::u16string() : filters.stopListFile + u", ")
                + grouped(filters.stopList.size()) + u" word types");
    if (!filters.pattern.empty())
        settings.emplace_back(u"Word types matching", filters.pattern);
    if (filters.top)
        settings.emplace_back(u"First rows only", grouped(*filters.top));
    return settings;
}

std::u16string showingText(size_t shown, size_t all)
{
    // The total decides between singular and plural, as in "showing 0 of 1 word type".
    return u"showing " + grouped(shown) + u" of " + grouped(all)
        + (all == 1 ? u" word type" : u" word types");
}

} // namespace orvalis
