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
};

} // namespace orvalis
