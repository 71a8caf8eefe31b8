// orvalis-cli count: files into a frequency list, or frequency lists added up.
#pragma once

#include "cli/environment.h"

namespace orvalis::cli {

/// Parses the count options from `argv` (argv[0] is "count"), counts the files and writes the frequency
/// list. Returns the exit status: 0 done, 1 no data or a failure, 2 a usage error.
int countMain(int argc, char** argv, const LocaleSettings& locale);

} // namespace orvalis::cli
