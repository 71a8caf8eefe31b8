/*
 * Parses the names before applying anything, so that a name it does not know leaves the settings
 * as they were.
 */
#include "analysis/run/plaintwinsetup.h"

#include "analysis/base/error.h"
#include "analysis/base/plaintwins.h"
#include "analysis/memory/largememory.h"

namespace orvalis {

std::string forcePlainTwins(std::string_view names)
{
    PlainTwins twins;
    try {
        twins = parsePlainTwins(names);
    } catch (const Error& e) {
        return e.what();
    }
    setPlainTwins(twins);
    // Large memory has its own switch, set from the same parsed names.
    setPlainLargeMemory(twins.memory);
    return {};
}

} // namespace orvalis
