// The commands of orvalis-cli: the keyword analysis by default, or a command named by the first
// argument.
#pragma once

#include <string>

#include "cli/environment.h"

namespace orvalis::cli {

struct Command
{
    const char* name;
    const char* summary; // one line for the help's list of commands
    int (*main)(int argc, char** argv, const LocaleSettings& locale); // argv[0] is the command's name
};

/// The named commands, in the order the help lists them.
const Command* commands();
int commandCount();

/// The help's list of the named commands; empty when there are none.
std::string commandsFooter();

} // namespace orvalis::cli
