// orvalis-cli: one keyword analysis per call, with the run settings of the main window, or one of the
// named commands.
#include <csignal>
#include <cstring>
#include <iostream>

#include "cli/analyse.h"
#include "cli/commands.h"
#include "cli/count.h"
#include "cli/environment.h"
#include "cli/kwiccommand.h"
#include "cli/output.h"

namespace orvalis::cli {

namespace {

// A command is added here with one line; it parses its own options.
const Command kCommands[] = {
    { "kwic", "The keyword-in-context lines of a word type in the texts to explore", kwicMain },
    { "count", "Count files into a frequency list, or add frequency lists up", countMain },
    { nullptr, nullptr, nullptr },
};

} // namespace

const Command* commands()
{
    return kCommands;
}
int commandCount()
{
    return static_cast<int>(std::size(kCommands)) - 1;
}

std::string commandsFooter()
{
    if (commandCount() == 0)
        return {};
    std::string footer = "Commands (orvalis-cli COMMAND --help for their options):";
    for (int i = 0; i < commandCount(); ++i)
        footer += std::string("\n  ") + kCommands[i].name + "  " + kCommands[i].summary;
    return footer;
}

} // namespace orvalis::cli

int main(int argc, char** argv)
{
    using namespace orvalis::cli;
    if (const std::string error = usePlainTwinsFromEnvironment(); !error.empty()) {
        std::cerr << error << '\n';
        return 2;
    }
    // A file grown past the file-size limit fails its write with EFBIG, which the command reports,
    // instead of ending the process without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const LocaleSettings locale = readLocale();
        // Only the first argument names a command, so that every analysis command line keeps its meaning
        // (a file called "kwic" given to -e stays a file).
        if (argc > 1) {
            for (int i = 0; i < commandCount(); ++i) {
                if (std::strcmp(argv[1], commands()[i].name) == 0)
                    return commands()[i].main(argc - 1, argv + 1, locale);
            }
        }
        return analyseMain(argc, argv, locale);
    } catch (const std::exception& e) {
        // What a command did not catch itself (memory running out while its options were read).
        return reportFailure(e);
    }
}
