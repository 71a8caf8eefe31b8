// Counting lines already decoded (and case-folded where the format folds), format by format, token by
// token: the plain reading that the counting in blocks must match.
#pragma once

#include <string_view>

#include "analysis/frequencylists/frequencylist.h"
#include "analysis/text/utf.h"

namespace orvalis {

void countText(FrequencyList& list, const Lines& lines); // format 0
void countArabicText(FrequencyList& list, const Lines& lines); // format 1
void countLines(FrequencyList& list, const Lines& lines); // format 2
void countDelimited(FrequencyList& list, const Lines& lines, char16_t delimiter); // formats 3, 4
void countConcordance(FrequencyList& list, const Lines& lines); // format 5
/// The counting of format `DruhVstupu` (0 to 5; any other adds nothing).
void countLinesAs(FrequencyList& list, const Lines& lines, int DruhVstupu);

/// One concordance line: word type, tab, frequency from 1 to 2147483647; any other line is skipped.
void countConcordanceLine(FrequencyList& list, std::u16string_view line);

} // namespace orvalis
