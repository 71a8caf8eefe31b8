// Counting by texts: the frequency list of a list of files, and for every word type the texts that hold
// it (see TextCounts).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis/counting/countingoptions.h"
#include "analysis/files/namelist.h"
#include "analysis/frequencylists/frequencylist.h"
#include "analysis/frequencylists/textcounts.h"

namespace orvalis {

/// The word counting `zmer` that also counts texts: formats 0 to 4 by file, format 6 as its lists say,
/// the tagged formats by file and by the texts that marks inside a file begin (`# newdoc`, `<doc>`,
/// `<text>`); a frequency list of format 5 has no texts (`texts.known` false). `detailed` as for `TextTally`.
/// The frequency list is the one `zmer` gives, word types in the same order.
void zmerByText(FrequencyList& Slovnik, TextCounts& texts, NameList& JmenavStupuAktualne, int DruhVstupu,
    const CountingOptions& options, bool detailed);

} // namespace orvalis
