#include "analysis/text/casefold.h"

#include <array>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace orvalis {

namespace {

using FoldTable = std::array<char16_t, 0x10000>;

FoldTable makeTable()
{
    FoldTable table {};
    for (unsigned c = 0; c < table.size(); ++c) {
        table[c] = static_cast<char16_t>(c);
        if (U16_IS_SURROGATE(c))
            continue;
        // One code unit must stay one code unit: a mapping out of the BMP leaves it unchanged.
        const UChar32 lower = u_tolower(static_cast<UChar32>(c));
        if (U_IS_BMP(lower))
            table[c] = static_cast<char16_t>(lower);
    }
    return table;
}

const FoldTable& foldTable()
{
    static const FoldTable table = makeTable();
    return table;
}

} // namespace

char16_t foldCase(char16_t c)
{
    return foldTable()[c];
}

void foldCase(char16_t* begin, char16_t* end)
{
    const FoldTable& table = foldTable();
    for (char16_t* p = begin; p != end; ++p)
        *p = table[*p];
}

void foldCase(std::u16string& text)
{
    foldCase(text.data(), text.data() + text.size());
}

} // namespace orvalis
