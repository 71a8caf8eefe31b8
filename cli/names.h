// File names and format names as the command line takes them.
#pragma once

#include <string>
#include <vector>

#include "analysis/text/utf.h"

namespace orvalis::cli {

/// The input format of a name (text, arabic, lines, spaces, tabs, freq, freqtexts) or an index 0 to 6. Throws
/// CLI::ValidationError otherwise.
int parseFormat(const std::string& text);

/// A check for CLI11 options that take a format.
std::string checkFormat(const std::string& text);

/// Command-line arguments as names of the name lists.
NameList toNames(const std::vector<std::string>& args);

/// Appends the names listed in a file, one per line, as the lines of the main window's lists; names
/// are bytes, as on the command line.
void appendNames(NameList& names, const std::string& listFile);

/// The line that says which names of a list the cleaning will leave out (named no regular file), e.g.
/// "Left out of the explored files (not regular files): a.txt, b.txt"; empty when there are none.
/// `list` names the list ("explored files").
std::string leftOutText(const NameList& names, const std::string& list);

} // namespace orvalis::cli
