// What the command line takes from the user's machine: the locale's regional settings and the folder
// of the executable.
#pragma once

#include <filesystem>
#include <string>

#include "analysis/reading/textfile.h"

namespace orvalis::cli {

/// The regional settings the core needs, read from the user's locale.
struct LocaleSettings
{
    char16_t decimalSeparator = u'.';
    AnsiCodePage ansiCodePage;
    std::string collation; // ICU locale id
};

/// Sets the process locale from the environment (LC_ALL, LC_*, LANG) and reads what the core needs.
LocaleSettings readLocale();

/// The folder of the running executable (the batch output file goes there by default).
std::filesystem::path executableFolder();

} // namespace orvalis::cli
