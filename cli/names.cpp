/*
 * Turns the texts of the command line into the values the analysis takes: input formats, the
 * settings of the tagged formats and lists of file names. The tagged options take two steps:
 * addTaggedOptions binds them to a TaggedOptionTexts and checks them during parsing, then
 * taggedSettings converts the parsed texts. A bad format name ends in an exception, while
 * attributeUsageError and leftOutText hand back a text that is empty when there is nothing to
 * report.
 */
#include "cli/names.h"

#include <filesystem>
#include <optional>
#include <utility>

#include <CLI/CLI.hpp>

#include "analysis/base/inputformat.h"
#include "analysis/files/filenames.h"
#include "analysis/files/namelist.h"
#include "analysis/reading/textfile.h"
#include "analysis/text/utf.h"

namespace orvalis::cli {

namespace {

std::string formatNames()
{
    std::string names;
    for (const InputFormatName& entry : kInputFormats)
        names += (names.empty() ? "" : ", ") + std::string(entry.commandName);
    return names;
}

} // namespace

int parseFormat(const std::string& text)
{
    if (const std::optional<InputFormat> format = inputFormatOfName(text))
        return *format;
    // The upper bound comes from the count, so 11 formats give "must be 0 to 10 or one of …".
    throw CLI::ValidationError(
        "format", "must be 0 to " + std::to_string(kAllInputFormatCount - 1) + " or one of " + formatNames());
}

std::string checkFormat(const std::string& text)
{
    // The comma drops the parsed number: CLI11 takes an empty string as a pass, and a bad name
    // leaves as the exception of parseFormat.
    return (parseFormat(text), std::string());
}

// CLI11 writes into the fields of `texts`, which must therefore outlive the parsing; the defaults
// in the help are the values the fields hold at this call.
void addTaggedOptions(CLI::App& app, TaggedOptionTexts& texts)
{
    app.add_option("--attribute", texts.attribute,
           "What a token of a tagged format counts as: word, lemma, tag or lemma+tag (lemma, '_', tag)")
        ->check(CLI::IsMember({ "word", "lemma", "tag", "lemma+tag" }))
        ->capture_default_str();
    app.add_option("--columns", texts.columns,
           "Vertical text: the names of the columns of a token line (word, lemma, tag; other names are read "
           "past)")
        ->check([](const std::string& list) {
            // Only whether the list parses matters here; taggedSettings parses it again for the
            // columns.
            return parseColumns(list)
                ? std::string()
                : std::string("the columns must name word once, lemma and tag at most once");
        })
        ->capture_default_str();
    app.add_option("--tag-separator", texts.tagSeparator,
           "Text with embedded tags: what stands between a word and its tag")
        ->check([](const std::string& separator) {
            return separator.empty() ? std::string("the tag separator must not be empty") : std::string();
        })
        ->capture_default_str();
    app.add_option("--tag-attribute", texts.tagAttribute,
        "XML: the attribute of <w> that holds the tag (default: the first of pos, c5, type, ana)");
}

TaggedSettings taggedSettings(const TaggedOptionTexts& texts)
{
    TaggedSettings settings;
    settings.attribute = attributeFromName(texts.attribute).value_or(TokenAttribute::Word);
    // Columns that do not parse leave the default of TaggedSettings in place.
    if (auto columns = parseColumns(texts.columns))
        settings.columns = std::move(*columns);
    settings.tagSeparator = texts.tagSeparator;
    settings.tagAttribute = texts.tagAttribute;
    return settings;
}

std::string attributeUsageError(TokenAttribute attribute, std::initializer_list<int> formats)
{
    // The order of `formats` decides which problem is told, as the first one ends the search.
    for (const int format : formats)
        if (std::u16string problem = attributeProblem(format, attribute); !problem.empty())
            return toUtf8(problem);
    return {};
}

NameList toNames(const std::vector<std::string>& args)
{
    NameList names;
    for (const auto& arg : args)
        names.push_back(nameFromBytes(arg));
    return names;
}

void appendNames(NameList& names, const std::string& listFile)
{
    // Read as bytes, so that a name that is not UTF-8 is kept as it is.
    for (auto& name : namesFromList(readFileBytes(std::filesystem::path(listFile))))
        names.push_back(std::move(name));
}

std::string leftOutText(const NameList& names, const std::string& list)
{
    const LeftOutNames left = leftOutNames(names);
    if (left.names.empty())
        return {};
    std::string text = "Left out of the " + list + " (no such file, or not a regular file): ";
    for (size_t i = 0; i < left.names.size(); ++i)
        text += (i > 0 ? ", " : "") + toUtf8(left.names[i]);
    // The leading full stop ends the list of names, which otherwise closes without one.
    if (left.pipes)
        text += ". Pipes are not read as input files.";
    return text;
}

} // namespace orvalis::cli
