// Linked into every test program: the plain twins that ORVALIS_PLAIN names are forced before the tests
// run, as the programs force them at start, so that the whole suite can run on the plain twins.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/base/plaintwins.h"
#include "analysis/run/plaintwinsetup.h"

namespace {

const bool plainTwinsTaken = [] {
    if (const char* const names = std::getenv(orvalis::kPlainTwinsVariable)) {
        if (const std::string error = orvalis::forcePlainTwins(names); !error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(2);
        }
    }
    return true;
}();

} // namespace
