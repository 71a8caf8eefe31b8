// Word counting: a list of input files into a frequency list. The name list is in namelist.h, the
// plain counting of decoded lines in plaincounting.h, the counting on threads in parallelcounting.h.
#pragma once

#include <string_view>

#include "analysis/base/inputformat.h"
#include "analysis/base/progress.h"
#include "analysis/counting/countingoptions.h"
#include "analysis/files/namelist.h"
#include "analysis/frequencylists/frequencylist.h"
#include "analysis/frequencylists/textcounts.h"
#include "analysis/reading/textfile.h"
#include "analysis/text/utf.h"

namespace orvalis {

/// Cleans the name list in place (empty lines dropped, ".txt" appended to names without an extension,
/// names of no regular file dropped), then reads every remaining file in format `DruhVstupu` into
/// `Slovnik`. Throws "Cannot open file ..." when a listed file cannot be read; the tokens read
/// before it stay counted.
///
/// Files are read one after the other, in blocks of whole lines, and the blocks are counted on several
/// threads (frequency lists, format 5, on the calling thread); every word type keeps the place of its
/// first token in the text. So the counts and the order of the word types (the order of their first
/// tokens) are those of counting the files token by token, whatever the number of threads.
void zmer(
    FrequencyList& Slovnik, NameList& JmenavStupuAktualne, int DruhVstupu, const CountingOptions& options);

/// `zmer` on a name list already cleaned. With `options.texts`, formats 0 to 4 also report every file
/// that gives a token to that tally, as one text, and leave the word types to its `finish`.
void countCleanedNames(
    FrequencyList& Slovnik, const NameList& names, int DruhVstupu, const CountingOptions& options);

/// Format 6: adds the frequency lists with text counts of a cleaned name list to `Slovnik` and `texts`,
/// telling `options.notes` of skipped lines, once per file.
void readTextFrequencyLists(
    FrequencyList& Slovnik, TextCounts& texts, const NameList& names, const CountingOptions& options);

} // namespace orvalis
