// What the front ends check in the lists of names before a run: names that are no files, which the
// run leaves out, and texts to explore that are also in the reference corpus.
#pragma once

#include "analysis/text/utf.h"

namespace orvalis {

/// The names of `names` that the run leaves out for naming no file (empty lines are not names).
NameList namesLeftOut(const NameList& names);

/// True if a file of `explore` is also a file of `reference`, however the two names are spelt.
bool sharesAFile(const NameList& explore, const NameList& reference);

/// The question to ask when a text to explore is also in the reference corpus and the reference corpus
/// is not said to contain the texts to explore.
inline constexpr char16_t kExploreAlsoInReference[]
    = u"The texts to explore are also in the reference corpus. "
      u"Tick \"The reference corpus contains the text to explore\"?";

} // namespace orvalis
