// File names and format names as the command line takes them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "analysis/base/tagging.h"
#include "analysis/text/utf.h"

namespace CLI {
class App;
}

namespace orvalis::cli {

/// The input format of a name (text, arabic, lines, spaces, tabs, freq, freqtexts, conllu, vertical,
/// embedded, xml) or an index 0 to 10. Throws
/// CLI::ValidationError otherwise.
int parseFormat(const std::string& text);

/// A check for CLI11 options that take a format.
std::string checkFormat(const std::string& text);

/// The options of the tagged formats as the command line gives them.
struct TaggedOptionTexts
{
    std::string attribute = "word";
    std::string columns = "word,tag,lemma";
    std::string tagSeparator = "_";
    std::string tagAttribute;
};

/// Adds --attribute, --columns, --tag-separator and --tag-attribute, checked as they are parsed.
void addTaggedOptions(CLI::App& app, TaggedOptionTexts& texts);

/// The settings the parsed options give.
TaggedSettings taggedSettings(const TaggedOptionTexts& texts);

/// Why the attribute cannot be counted in one of the formats (the first that cannot); empty when it can.
std::string attributeUsageError(TokenAttribute attribute, std::initializer_list<int> formats);

/// Command-line arguments as names of the name lists.
NameList toNames(const std::vector<std::string>& args);

/// Appends the names listed in a file, one per line, as the lines of the main window's lists; names
/// are bytes, as on the command line.
void appendNames(NameList& names, const std::string& listFile);

/// The line that says which names of a list the cleaning will leave out (named no regular file), e.g.
/// "Left out of the explored files (no such file, or not a regular file): a.txt, b.txt"; empty when there are
/// none. `list` names the list ("explored files").
std::string leftOutText(const NameList& names, const std::string& list);

} // namespace orvalis::cli
