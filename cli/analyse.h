// The keyword analysis: the default command of orvalis-cli.
#pragma once

#include "cli/environment.h"

namespace orvalis::cli {

/// Parses the analysis options from `argv` and runs one keyword analysis (or converts a results file
/// with --load). Returns the exit status: 0 done, 1 a refusal or a failure, 2 a usage error.
int analyseMain(int argc, char** argv, const LocaleSettings& locale);

} // namespace orvalis::cli
