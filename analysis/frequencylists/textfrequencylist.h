// A frequency list that carries texts (format 6, "freqtexts"): the number of texts it was counted from,
// then for each word type its count and the number of texts that hold it.
//
//   texts<TAB>T
//   type<TAB>count<TAB>texts
//
// UTF-8 without byte-order mark, lines ended by LF; read as every UTF-8 input file is read.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/frequencylists/frequencylist.h"
#include "analysis/frequencylists/frequencylistreader.h"
#include "analysis/frequencylists/frequencylistwriter.h"
#include "analysis/frequencylists/textcounts.h"

namespace orvalis {

/// Adds a list's text to `list` and `texts`: T adds to `texts.texts`, each line's count to its type and
/// its texts to the type's `holding` (by entry index of `list`); `texts.known` becomes true. A line
/// whose count is not an integer from 1 to 2147483647, or whose texts are not one from 1 to that count
/// and to T, adds nothing and is counted as skipped (empty lines are not). Throws `Error` ("... is not a
/// frequency list with text counts ...") when the first line is not `texts<TAB>T` with T from 0 to
/// 2147483647; `name` is the file's name as the user gave it.
SkippedLines readTextFrequencyList(
    FrequencyList& list, TextCounts& texts, std::u16string_view text, std::u16string_view name);

/// The same for a file, read as UTF-8; throws "Cannot open file ..." when it cannot be read.
SkippedLines readTextFrequencyListFile(
    FrequencyList& list, TextCounts& texts, const std::filesystem::path& file, std::u16string_view name);

/// "3 lines of list.tsv are not word<TAB>count<TAB>texts lines and were skipped; the first is line 7."
std::u16string skippedTextLinesText(const SkippedLines& skipped, std::u16string_view file);

/// The list in format 6, handed to `put` piece by piece: the line of T, then one line per word type
/// in the order of `formatFrequencyList` (highest count first, then by UTF-16 code units). Word types
/// that a line cannot hold, or whose count wrapped to 0, are left out and counted in the summary, as
/// there; a count above 2147483647 (which one line cannot hold) is left out the same way.
FrequencyListSummary formatTextFrequencyList(const FrequencyList& list, const TextCounts& texts,
    const std::function<void(std::string_view bytes)>& put);

/// Writes the list as `formatTextFrequencyList` forms it, replacing the file safely.
FrequencyListSummary writeTextFrequencyList(
    const std::filesystem::path& file, const FrequencyList& list, const TextCounts& texts);

} // namespace orvalis
