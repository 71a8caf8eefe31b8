/*
 * Precomputes two lookup tables over all UTF-16 code units, one folded and one not, so callers
 * classify and fold with one array read.
 */
#include "analysis/text/tokenunits.h"

#include "analysis/text/casefold.h"
#include "analysis/text/wordchars.h"

namespace orvalis {

namespace {

TokenUnits makeTokenUnits(bool fold)
{
    TokenUnits table {};
    for (unsigned c = 0; c < table.size(); ++c) {
        const char16_t unit = fold ? foldCase(static_cast<char16_t>(c)) : static_cast<char16_t>(c);
        table[c] = JePismeno(unit) ? unit : u'\0';
    }
    return table;
}

} // namespace

const TokenUnits& tokenUnits(bool fold)
{
    // Both tables are built on the first call, whichever is asked for.
    static const TokenUnits kept = makeTokenUnits(false);
    static const TokenUnits folded = makeTokenUnits(true);
    return fold ? folded : kept;
}

} // namespace orvalis
