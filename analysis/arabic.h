// Arabic running text: how its word characters stand in a token.
#pragma once

namespace orvalis {

inline constexpr char16_t kAlef = 0x0627;

/// A word character of Arabic running text as it stands in a token: the hamza and madda alefs and alef
/// wasla become plain alef; the tatweel and the harakat vanish (0).
constexpr char16_t arabicTokenUnit(char16_t c)
{
    if (c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0671)
        return kAlef;
    if (c == 0x0640 || (c >= 0x064B && c <= 0x065E))
        return u'\0';
    return c;
}

} // namespace orvalis
