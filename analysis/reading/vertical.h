// Vertical text: one token per line, its attributes in tab-separated columns; lines that begin with
// '<' are structure.
#pragma once

#include <vector>

#include "analysis/base/tagging.h"
#include "analysis/reading/taggedtokens.h"

namespace orvalis {

/// A token line has its columns in the order given; columns after the named ones are read past. A line
/// with fewer columns than the last of word, lemma and tag needs does not fit; an empty line is read
/// past. A structure line is read past, and `<doc ...>` or `<text ...>` begins a new text. The lemma
/// "<unknown>" (of a tagger that knew no lemma) counts as the word form.
class VerticalReader : public TaggedLineReader
{
public:
    explicit VerticalReader(std::vector<VerticalColumn> columns);
    bool line(std::string_view line, TaggedTokenSink& sink) override;

private:
    std::vector<VerticalColumn> columns_;
    size_t needed_ = 0; // columns up to the last one read
};

} // namespace orvalis
