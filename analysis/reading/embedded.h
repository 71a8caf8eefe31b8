// Text with embedded tags: tokens cut at white space, each a word and its tag joined by a separator
// (word_TAG).
#pragma once

#include <string>

#include "analysis/reading/taggedtokens.h"

namespace orvalis {

/// Each token is split at the last occurrence of the separator: the word before, the tag after. A token
/// without the separator is a word with an empty tag. Tokens have no lemma. Every line fits.
class EmbeddedReader : public TaggedLineReader
{
public:
    explicit EmbeddedReader(std::string separator);
    bool line(std::string_view line, TaggedTokenSink& sink) override;

private:
    std::string separator_;
};

} // namespace orvalis
