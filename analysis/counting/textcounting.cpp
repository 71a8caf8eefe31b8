/*
 * Counts a list of files into one frequency list while a `TextTally`, handed to the counting
 * through the options, collects which texts hold each word type; `finish` then joins the tally's
 * types to the list and fills `texts`.
 */
#include "analysis/counting/textcounting.h"

#include "analysis/base/inputformat.h"
#include "analysis/counting/counting.h"
#include "analysis/counting/texttally.h"

namespace orvalis {

void zmerByText(FrequencyList& Slovnik, TextCounts& texts, NameList& JmenavStupuAktualne, int DruhVstupu,
    const CountingOptions& options, bool detailed)
{
    cleanNameList(JmenavStupuAktualne);
    const NameList& names = JmenavStupuAktualne;
    texts = TextCounts {};
    if (DruhVstupu == TextFrequencyList) {
        readTextFrequencyLists(Slovnik, texts, names, options);
        return;
    }
    if (!isTaggedFormat(DruhVstupu) && (DruhVstupu < StandardText || DruhVstupu > WordsByTabs)) {
        countCleanedNames(Slovnik, names, DruhVstupu, options); // no texts
        return;
    }
    TextTally tally(detailed);
    CountingOptions byText = options;
    // The tally lives on this stack, so its address goes into a copy of the options that ends with
    // this call.
    byText.texts = &tally;
    countCleanedNames(Slovnik, names, DruhVstupu, byText);
    tally.finish(Slovnik, texts);
}

} // namespace orvalis
