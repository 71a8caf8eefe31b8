// Counting files on several threads: the files read one after the other in blocks of whole lines, the
// blocks counted on a pool of threads, the tables joined in the order of the first tokens.
#pragma once

#include "analysis/counting/blockcounting.h"
#include "analysis/counting/countingoptions.h"
#include "analysis/files/namelist.h"
#include "analysis/frequencylists/frequencylist.h"

namespace orvalis {

/// Counts the files of a cleaned name list into `list` in the given format. The counts and the order
/// of the word types are those of counting the files token by token, whatever the number of threads.
/// Throws "Cannot open file ..." when a file cannot be read; the files before it stay counted.
void countFiles(
    FrequencyList& list, const NameList& names, const CountingOptions& options, const Format& format);

} // namespace orvalis
