// CoNLL-U: one token per line in ten tab-separated fields (ID FORM LEMMA UPOS XPOS FEATS HEAD DEPREL
// DEPS MISC), comments after '#', sentences ended by a blank line.
#pragma once

#include "analysis/reading/taggedtokens.h"

namespace orvalis {

/// A word line (an integer ID) is a token of FORM, LEMMA and UPOS; a multiword token range ("1-2") and
/// an empty node ("5.1") are read past, as are comments and blank lines. "# newdoc" begins a new text.
/// A line of other than ten fields, or with any other ID, does not fit. `_` is a value like any other.
class ConlluReader : public TaggedLineReader
{
public:
    bool line(std::string_view line, TaggedTokenSink& sink) override;
};

} // namespace orvalis
