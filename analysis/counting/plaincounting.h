// The plain counting: lines already decoded (and case-folded where the format folds) counted format by
// format, token by token, and the plain twin of the counting of files that runs on it. The counting in
// blocks on threads must give exactly what it gives.
#pragma once

#include <string_view>

#include "analysis/counting/countingoptions.h"
#include "analysis/files/namelist.h"
#include "analysis/frequencylists/frequencylist.h"
#include "analysis/frequencylists/frequencylistreader.h"
#include "analysis/text/utf.h"

namespace orvalis {

/// Adds one token to the frequency list.
void PridejSlovo(FrequencyList& Slovnik, std::u16string_view token);

void countText(FrequencyList& list, const Lines& lines); // format 0
void countArabicText(FrequencyList& list, const Lines& lines); // format 1
void countLines(FrequencyList& list, const Lines& lines); // format 2
void countDelimited(FrequencyList& list, const Lines& lines, char16_t delimiter); // formats 3, 4
/// Format 5; returns the lines that are no word<TAB>count line, as the list reader reports them.
SkippedLines countConcordance(FrequencyList& list, const Lines& lines);
/// The counting of format `DruhVstupu` (0 to 5; any other adds nothing).
void countLinesAs(FrequencyList& list, const Lines& lines, int DruhVstupu);

/// One concordance line: word type, tab, frequency from 1 to 2^63 - 1; any other line is skipped.
/// Returns false for a line the list reader reports as skipped: not empty, and without a tab or with a
/// count that is no integer (an integer below 1 adds nothing, unreported).
bool countConcordanceLine(FrequencyList& list, std::u16string_view line);

/// The plain twin of the counting of files: counts the files of a cleaned name list into `list` in
/// format `DruhVstupu` (0 to 5; any other adds nothing), one after the other, each read and decoded
/// whole, cut into lines and counted by `countLinesAs` on the calling thread, with the options' case
/// folding and code page. The progress is told each file's bytes once it is counted, and a cancel stops
/// before the next file. Throws "Cannot open file ..." when a file cannot be read; the files before it
/// stay counted. The threads and the block size are not used.
void countFilesPlainly(
    FrequencyList& list, const NameList& names, int DruhVstupu, const CountingOptions& options);

} // namespace orvalis
