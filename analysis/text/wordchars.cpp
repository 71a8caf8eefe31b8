#include "analysis/text/wordchars.h"

namespace orvalis {

namespace {

struct Range
{
    char16_t first;
    char16_t last;
};

// Both ends included. Everything else separates tokens.
constexpr Range kRanges[] = {
    { 0x0041, 0x005A }, // A to Z
    { 0x0061, 0x007A }, // a to z
    // Single C1 controls at the byte values where Windows-1252 has letters.
    { 0x008A, 0x008A }, { 0x008C, 0x008C }, { 0x008E, 0x008E }, { 0x009A, 0x009A }, { 0x009C, 0x009C },
    { 0x009E, 0x009F }, { 0x00C0, 0x00D6 }, // Latin-1 letters up to the spacing modifier letters, without the
    { 0x00D8, 0x00F6 }, // multiplication sign, the division sign and the four click letters
    { 0x00F8, 0x01BF }, { 0x01C4, 0x02B8 }, { 0x037B, 0x037D }, // Greek reversed lunate sigma symbols
    { 0x0384, 0x0481 }, // Greek from the tonos, Cyrillic up to the koppa sign
    { 0x048A, 0x052F }, // the remaining Cyrillic letters and Cyrillic Supplement
    { 0x0561, 0x0587 }, // Armenian small letters (not the capitals)
    { 0x05D0, 0x05EA }, // Hebrew letters, not the points
    { 0x05F0, 0x05F1 }, { 0x0621, 0x065E }, // Arabic letters, tatweel and the harakat
    { 0x066E, 0x066F }, { 0x0671, 0x0673 }, { 0x0675, 0x06D3 }, { 0x06EE, 0x06EF }, { 0x06FA, 0x06FF },
    { 0x070F, 0x072E }, // Syriac
    { 0x0750, 0x076D }, // Arabic Supplement
    { 0x0780, 0x07B1 }, // Thaana
    { 0x07CA, 0x07E4 }, // NKo letters
};

constexpr std::array<bool, 0x10000> makeTable()
{
    std::array<bool, 0x10000> table {};
    for (const Range& range : kRanges)
        for (unsigned c = range.first; c <= range.last; ++c)
            table[c] = true;
    return table;
}

} // namespace

namespace detail {
constexpr std::array<bool, 0x10000> kWordCharacters = makeTable();
} // namespace detail

} // namespace orvalis
