// What the core needs to know of the user's machine, read once at start-up.
#pragma once

#include <filesystem>
#include <string>

#include "analysis/reading/textfile.h"

namespace orvalis {

struct Regional
{
    char16_t decimalSeparator = u'.';
    std::string collationLocale; // ICU locale id; empty for the root collation
    AnsiCodePage ansiCodePage;
    std::filesystem::path batchOutputFolder;
};

/// The codeset of the user's locale as the environment sets it. Must be read before the application
/// object exists, since that switches the character type of a non-UTF-8 locale to UTF-8.
std::string userCodeset();

/// The regional settings of the user from the toolkit's system locale, with the codeset read by
/// userCodeset() and batchOutputFolderFor() the executable's folder and the user's home.
Regional systemRegional(const std::string& codeset);

/// Where the batch output file goes: the program's folder where the file can be written there (a build
/// or a copied folder), else `home` (an installed program).
std::filesystem::path batchOutputFolderFor(
    const std::filesystem::path& programFolder, const std::filesystem::path& home);

} // namespace orvalis
