// What the command line takes from the user's machine: the locale's regional settings, the folder of
// the executable, and the plain twins the environment forces.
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

/// Forces the plain twins that the environment variable ORVALIS_PLAIN names (none when it is unset).
/// Returns the error text for a name it does not know, else the empty text.
std::string usePlainTwinsFromEnvironment();

/// The folder of the running executable (the batch output file goes there by default).
std::filesystem::path executableFolder();

} // namespace orvalis::cli
