// The tokens of tagged corpora as their readers hand them on.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvalis {

/// One token: its word form, lemma and tag, each well-formed UTF-8 (any may be empty). The views are
/// valid only during the call that hands the token on.
struct TaggedToken
{
    std::string_view word;
    std::string_view lemma;
    std::string_view tag;
    uint64_t line = 0; // XML: the line the element starts on; 0 where the reader's caller knows the line
};

/// Where a reader of a tagged format puts what it finds.
class TaggedTokenSink
{
public:
    virtual ~TaggedTokenSink() = default;
    virtual void token(const TaggedToken& token) = 0;
    /// A new text begins inside the file (a document or text mark); the tokens before it were another.
    virtual void textBreak() { }
};

/// Readers of one line of the line formats: each hands the line's token, if any, to `sink`, and returns
/// false when the line does not fit the format (it is then skipped). Lines are without their line break.
class TaggedLineReader
{
public:
    virtual ~TaggedLineReader() = default;
    virtual bool line(std::string_view line, TaggedTokenSink& sink) = 0;
};

} // namespace orvalis
