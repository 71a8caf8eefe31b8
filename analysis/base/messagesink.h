#pragma once

#include <string>

namespace orvalis {

/// The one way in which the analysis gives a text to the user. show() returns when the user has
/// dismissed the text, so texts reach the user one at a time, in the order given.
class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual void show(const std::u16string& text) = 0;
    /// A remark about the input that needs no answer (lines of a frequency list that were skipped): the
    /// command line writes it to stderr; a sink that has no place for remarks drops it.
    virtual void note(const std::u16string& /*text*/) { }
};

} // namespace orvalis
