// Word counting: a list of input files into a frequency list. The name list is in namelist.h, the
// plain counting of decoded lines in plaincounting.h, the counting on threads in parallelcounting.h.
#pragma once

#include <string_view>

#include "analysis/base/progress.h"
#include "analysis/counting/plaincounting.h"
#include "analysis/files/namelist.h"
#include "analysis/frequencylists/frequencylist.h"
#include "analysis/reading/textfile.h"
#include "analysis/text/utf.h"

namespace orvalis {

/// The input formats, by the index the file-list combo boxes give.
enum InputFormat : int {
    StandardText = 0,
    ArabicText = 1,
    WordsByLines = 2,
    WordsBySpaces = 3,
    WordsByTabs = 4,
    Concordance = 5,
};
inline constexpr int kInputFormatCount = 6;

struct CountingOptions
{
    bool caseSensitive = true;
    AnsiCodePage ansiCodePage; // for format 0 files without a byte-order mark
    RunProgress* progress = nullptr; // told the bytes read; a cancel stops the reading
    unsigned threads = 0; // counting threads; 0: one per hardware thread
    size_t blockBytes = 0; // how much of a file one thread counts at a time; 0: chosen by the file's size
};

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

/// Adds one token to the frequency list.
void PridejSlovo(FrequencyList& Slovnik, std::u16string_view token);

} // namespace orvalis
