// Counting files on several threads: the files read one after the other in blocks of whole lines, the
// blocks counted on a pool of threads, the tables joined in the order of the first tokens.
#pragma once

#include "analysis/counting/blockcounting.h"
#include "analysis/counting/counting.h"

namespace orvalis {

/// The threads this process may run at once: the processors it is allowed on (one, when it is pinned to
/// one core), else the hardware threads. More threads than that only take turns.
unsigned usableThreads();

/// Counts the files of a cleaned name list into `Slovnik` in the given format. The counts and the order
/// of the word types are those of counting the files token by token, whatever the number of threads.
/// Throws "Cannot open file ..." when a file cannot be read; the files before it stay counted.
void countFiles(
    FrequencyList& Slovnik, const NameList& names, const CountingOptions& options, const Format& format);

} // namespace orvalis
