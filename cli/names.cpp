#include "cli/names.h"

#include <filesystem>
#include <map>

#include <CLI/CLI.hpp>

#include "analysis/counting/counting.h"
#include "analysis/files/filenames.h"
#include "analysis/reading/textfile.h"

namespace orvalis::cli {

namespace {

const std::map<std::string, int> kFormats {
    { "text", StandardText },
    { "arabic", ArabicText },
    { "lines", WordsByLines },
    { "spaces", WordsBySpaces },
    { "tabs", WordsByTabs },
    { "freq", Concordance },
};

} // namespace

int parseFormat(const std::string& text)
{
    if (auto it = kFormats.find(text); it != kFormats.end())
        return it->second;
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '5')
        return text[0] - '0';
    throw CLI::ValidationError("format", "must be 0 to 5 or one of text, arabic, lines, spaces, tabs, freq");
}

std::string checkFormat(const std::string& text)
{
    return (parseFormat(text), std::string());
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

} // namespace orvalis::cli
