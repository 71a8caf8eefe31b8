// Forcing the plain twins of all fast paths at once, large blocks included: what a front end does at
// start with the names its user gave (see analysis/base/plaintwins.h).
#pragma once

#include <string>
#include <string_view>

namespace orvalis {

/// Forces the plain twins that `names` names ("counting,kwic,limits,memory" or "all"; see
/// `parsePlainTwins`) and no others. Returns the error text for a name it does not know, having
/// changed nothing, else the empty text.
std::string forcePlainTwins(std::string_view names);

} // namespace orvalis
