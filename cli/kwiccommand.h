// orvalis-cli kwic: the keyword-in-context lines of a word type.
#pragma once

#include "cli/environment.h"

namespace orvalis::cli {

int kwicMain(int argc, char** argv, const LocaleSettings& locale);

} // namespace orvalis::cli
