// What XML 1.0 cannot carry in a text, for the writers of XML files (workbooks, SVG).
#pragma once

#include <cstddef>
#include <string_view>

namespace orvalis {

/// Whether `text[at]` is a code unit XML cannot hold: a C0 control other than tab, LF and CR, U+FFFE,
/// U+FFFF, or half of a surrogate pair without its other half. The high half of a whole pair is
/// holdable (and so is its low half).
inline bool xmlCannotHold(std::u16string_view text, size_t at)
{
    const char16_t c = text[at];
    if (c < 0x20)
        return c != u'\t' && c != u'\n' && c != u'\r';
    if (c == 0xFFFE || c == 0xFFFF)
        return true;
    if (c >= 0xD800 && c <= 0xDBFF)
        return at + 1 >= text.size() || text[at + 1] < 0xDC00 || text[at + 1] > 0xDFFF;
    if (c >= 0xDC00 && c <= 0xDFFF)
        return at == 0 || text[at - 1] < 0xD800 || text[at - 1] > 0xDBFF;
    return false;
}

} // namespace orvalis
