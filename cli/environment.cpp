/*
 * Reads what the commands need from their surroundings: the locale, an environment variable and
 * the link to the executable. Most gaps fall back to a default instead of failing.
 */
#include "cli/environment.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>

#include "analysis/base/plaintwins.h"
#include "analysis/run/plaintwinsetup.h"
#include "analysis/run/run.h"
#include "analysis/text/utf.h"

namespace orvalis::cli {

LocaleSettings readLocale()
{
    LocaleSettings settings;
    // Has to come first: a C program starts in the "C" locale, and the queries below would
    // describe only that.
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    settings.ansiCodePage = ansiCodePageForCodeset(codeset ? codeset : "");
    if (const lconv* conv = std::localeconv(); conv && conv->decimal_point && *conv->decimal_point) {
        const std::u16string point = fromUtf8(conv->decimal_point);
        // Only the first UTF-16 unit is kept. U+FFFD marks bytes that could not be decoded; the
        // default point then stays.
        if (!point.empty() && point[0] != u'\uFFFD')
            settings.decimalSeparator = point[0];
    }
    // "cs_CZ.UTF-8@euro" -> "cs_CZ"; "C" and "POSIX" -> the root collation.
    std::string name = std::setlocale(LC_COLLATE, nullptr) ? std::setlocale(LC_COLLATE, nullptr) : "";
    // Without "." or "@" the search gives npos and the whole name is kept.
    name = name.substr(0, name.find_first_of(".@"));
    settings.collation = (name == "C" || name == "POSIX") ? std::string() : name;
    return settings;
}

std::string usePlainTwinsFromEnvironment()
{
    const char* const names = std::getenv(kPlainTwinsVariable);
    return names ? forcePlainTwins(names) : std::string();
}

std::filesystem::path executableFolder()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

} // namespace orvalis::cli
