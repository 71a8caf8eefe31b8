/*
 * Reads and writes frequency lists whose lines also carry the number of texts that hold each type.
 * Reading settles the first line before anything else, then checks each later line against its own
 * count and against T, and adds the good ones to the list and, under the same entry index, to the
 * texts. Writing reuses the choice of entries and the piecewise output of the plain frequency
 * list, with a header and a third column of its own. Both directions keep one rule for a count
 * that needs several lines: the first carries the texts, the others 0.
 */
#include "analysis/frequencylists/textfrequencylist.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "analysis/base/error.h"
#include "analysis/files/safewrite.h"
#include "analysis/reading/textfile.h"
#include "analysis/text/numformat.h"
#include "analysis/text/utf.h"

namespace orvalis {

namespace {

constexpr std::u16string_view kHeaderWord = u"texts";

/// A number of a line: an integer in the form format 5 reads, from `least` to 2^63 - 1.
std::optional<Count> lineNumber(std::u16string_view text, int64_t least)
{
    const std::optional<int64_t> number = parseInteger64(text);
    // The callers pass 0 or 1 as `least`, so no negative number reaches the cast below.
    if (!number || *number < least)
        return std::nullopt;
    return static_cast<Count>(*number);
}

[[noreturn]] void notATextList(std::u16string_view name)
{
    throw Error("File \"" + toUtf8(name)
        + "\" is not a frequency list with text counts: its first line must be \"texts\", a tab and the "
          "number of texts.");
}

void appendNumber(std::string& out, uint64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

} // namespace

SkippedLines readTextFrequencyList(
    FrequencyList& list, TextCounts& texts, std::u16string_view text, std::u16string_view name)
{
    SkippedLines skipped;
    uint64_t number = 0;
    Count T = 0;
    bool header = false;
    // The type of the last line taken: a line after it of the same type may carry 0 texts, for a count
    // too large for one line goes on several, its texts on the first alone.
    std::u16string_view previous;
    // Needed beside `previous` because the empty text can be a type too: a line that begins with
    // its tab has one.
    bool hasPrevious = false;
    forEachLine(textBeforeNul(text), [&](std::u16string_view line) {
        // Counts the header and empty lines as well, so that firstLine is the line's place in the
        // file.
        ++number;
        if (!header) {
            const size_t tab = line.find(u'\t');
            const std::optional<Count> value
                = tab == std::u16string_view::npos || line.substr(0, tab) != kHeaderWord
                ? std::nullopt
                : lineNumber(line.substr(tab + 1), 0);
            if (!value)
                notATextList(name);
            T = *value;
            header = true;
            return;
        }
        if (line.empty())
            return;
        const size_t first = line.find(u'\t');
        const size_t second = first == std::u16string_view::npos ? first : line.find(u'\t', first + 1);
        std::optional<Count> count, holding;
        if (second != std::u16string_view::npos) {
            count = lineNumber(line.substr(first + 1, second - first - 1), 1);
            // Runs to the end of the line, so a further tab stays in the text that must read as a
            // number.
            holding = lineNumber(line.substr(second + 1), 0);
        }
        const std::u16string_view type = line.substr(0, first == std::u16string_view::npos ? 0 : first);
        const bool continues = hasPrevious && type == previous;
        // With T = 5, a line with count 3 and texts 4 is skipped since 4 texts cannot share 3
        // tokens, and one with count 9 and texts 6 since 6 is above T. A line with fewer than two
        // tabs has neither number and is skipped here too.
        if (!count || !holding || (*holding == 0 && !continues) || *holding > *count || *holding > T) {
            if (skipped.count++ == 0)
                skipped.firstLine = number;
            // `previous` stays as it was, so a skipped line between two lines of one type does not
            // break the continuation.
            return;
        }
        const auto [entry, added] = list.try_emplace(type, TCardinal { *count });
        if (!added)
            addTo(entry->second.H, *count);
        // The entry's place in the list is its key in `holding`; the two must stay in step for the
        // counts to belong to the right types.
        const auto index = static_cast<size_t>(entry - list.begin());
        // The list may already hold entries that came without texts; growing up to this index
        // gives those 0.
        if (texts.holding.size() <= index)
            texts.holding.resize(index + 1, 0);
        addTo(texts.holding[index], *holding);
        previous = type;
        hasPrevious = true;
    });
    // Catches a text that gave no line at all and so never met the check of the first line.
    if (!header)
        notATextList(name);
    texts.known = true;
    // Added and not set, so that several lists can be read into the same counts.
    addTo(texts.texts, T);
    return skipped;
}

SkippedLines readTextFrequencyListFile(
    FrequencyList& list, TextCounts& texts, const std::filesystem::path& file, std::u16string_view name)
{
    const std::string bytes = readFileBytes(file);
    // The decoded text lives until the call returns, which the reader needs: it keeps a view of
    // the previous type.
    return readTextFrequencyList(list, texts, decodeText(bytes, Decoding::Utf8), name);
}

std::u16string skippedTextLinesText(const SkippedLines& skipped, std::u16string_view file)
{
    const std::u16string count = fromUtf8(std::to_string(skipped.count));
    const std::u16string first = fromUtf8(std::to_string(skipped.firstLine));
    if (skipped.count == 1)
        return u"1 line of " + std::u16string(file)
            + u" is not a word<TAB>count<TAB>texts line and was skipped: line " + first + u".";
    return count + u" lines of " + std::u16string(file)
        + u" are not word<TAB>count<TAB>texts lines and were skipped; the first is line " + first + u".";
}

FrequencyListSummary formatTextFrequencyList(const FrequencyList& list, const TextCounts& texts,
    const std::function<void(std::string_view bytes)>& put)
{
    FrequencyListSummary summary;
    const std::vector<const FrequencyList::Entry*> entries = entriesToWrite(list, summary, kMaxCount);
    // A number of texts above what a line holds could not be read back: refused before a byte is out.
    const auto holdingOf = [&](const FrequencyList::Entry& entry) {
        // The entries are pointers into the list's own storage, so the distance from its start is
        // still the entry index after sorting.
        return texts.holdingOf(static_cast<size_t>(&entry - list.begin()));
    };
    if (texts.texts > kLargestLineCount
        || std::any_of(entries.begin(), entries.end(),
            [&](const FrequencyList::Entry* entry) { return holdingOf(*entry) > kLargestLineCount; }))
        throw Error(kTextsOverflow);
    std::string head = "texts\t";
    appendNumber(head, texts.texts);
    head += '\n';
    putEntries(
        entries, summary, std::move(head), put, [&](std::string& out, const FrequencyList::Entry& entry) {
            const std::string type = toUtf8(entry.first);
            // A count on several lines, as in a frequency list: its texts on the first, 0 on the rest, so
            // that they add up once.
            forEachLineCount(entry.second.H, [&](Count count, bool first) {
                out += type;
                out += '\t';
                appendNumber(out, count);
                out += '\t';
                // A count of 2^63 with 4 texts gives a line with 9223372036854775807 and 4, then
                // one with 1 and 0.
                appendNumber(out, first ? holdingOf(entry) : 0);
                out += '\n';
            });
        });
    return summary;
}

FrequencyListSummary writeTextFrequencyList(
    const std::filesystem::path& file, const FrequencyList& list, const TextCounts& texts)
{
    FrequencyListSummary summary;
    writeFileWith(file, [&](const std::function<void(std::string_view bytes)>& write) {
        summary = formatTextFrequencyList(list, texts, write);
    });
    return summary;
}

} // namespace orvalis
