#include "cli/names.h"

#include <filesystem>
#include <optional>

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
    throw CLI::ValidationError(
        "format", "must be 0 to " + std::to_string(kInputFormatCount - 1) + " or one of " + formatNames());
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

std::string leftOutText(const NameList& names, const std::string& list)
{
    const LeftOutNames left = leftOutNames(names);
    if (left.names.empty())
        return {};
    std::string text = "Left out of the " + list + " (not regular files): ";
    for (size_t i = 0; i < left.names.size(); ++i)
        text += (i > 0 ? ", " : "") + toUtf8(left.names[i]);
    if (left.pipes)
        text += ". Pipes are not read as input files.";
    return text;
}

} // namespace orvalis::cli
