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

/// The user's text when the texts of a list (T, or those of a word type) are more than a line holds.
inline constexpr char kTextsOverflow[]
    = "The texts add up to more than 9223372036854775807, more than a frequency list with text counts "
      "holds.";

/// Adds a list's text to `list` and `texts`: T adds to `texts.texts`, each line's count to its type and
/// its texts to the type's `holding` (by entry index of `list`); `texts.known` becomes true. Counts, T
/// and texts are integers in the form format 5 reads, up to 9223372036854775807 (2^63 - 1). A line
/// whose count is below 1, or whose texts are not from 1 to that count and to T, adds nothing and is
/// counted as skipped (empty lines are not); texts of 0 are taken on a line that follows one of the same
/// type, the rest of a count too large for one line. Throws `Error` ("... is not a frequency list with
/// text counts ...") when the first line is not `texts<TAB>T` with T from 0 to 2^63 - 1, and `Error`
/// (`kCountOverflow`) when counts, texts or T add up past 2^64 - 1; `name` is the file's name as the
/// user gave it.
SkippedLines readTextFrequencyList(
    FrequencyList& list, TextCounts& texts, std::u16string_view text, std::u16string_view name);

/// The same for a file, read as UTF-8; throws "Cannot open file ..." when it cannot be read.
SkippedLines readTextFrequencyListFile(
    FrequencyList& list, TextCounts& texts, const std::filesystem::path& file, std::u16string_view name);

/// "3 lines of list.tsv are not word<TAB>count<TAB>texts lines and were skipped; the first is line 7."
std::u16string skippedTextLinesText(const SkippedLines& skipped, std::u16string_view file);

/// The list in format 6, handed to `put` piece by piece: the line of T, then one line per word type
/// in the order of `formatFrequencyList` (highest count first, then by UTF-16 code units). A count
/// above 9223372036854775807 (2^63 - 1) is written on two or three lines of the same type, as there,
/// with the type's texts on the first line and 0 on the others, which the reader adds up to the same
/// count and texts. Word types that a line cannot hold, or whose count is 0, are left out and counted in
/// the summary, as there. Throws `Error` (`kTextsOverflow`) before anything is handed over when T or
/// a type's texts are above 2^63 - 1, and `Error` (`kCountOverflow`) when the tokens add up past
/// 2^64 - 1.
FrequencyListSummary formatTextFrequencyList(const FrequencyList& list, const TextCounts& texts,
    const std::function<void(std::string_view bytes)>& put);

/// Writes the list as `formatTextFrequencyList` forms it, replacing the file safely.
FrequencyListSummary writeTextFrequencyList(
    const std::filesystem::path& file, const FrequencyList& list, const TextCounts& texts);

} // namespace orvalis
