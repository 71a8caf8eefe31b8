// The Arabic normalisation of format 1, shared by the counting and the keyword-in-context search.
#pragma once

namespace orvalis {

inline constexpr char16_t kAlef = 0x0627;

/// How a word character stands in a token of Arabic running text: the hamza and madda alefs and alef
/// wasla become plain alef; the tatweel and the harakat U+064B to U+065E vanish (0); every other word
/// character stays as it is.
constexpr char16_t arabicTokenUnit(char16_t c)
{
    if (c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0671)
        return kAlef;
    if (c == 0x0640 || (c >= 0x064B && c <= 0x065E))
        return 0;
    return c;
}

} // namespace orvalis
