/*
 * Gathers locale and folder settings into one Regional. userCodeset runs before the application
 * object exists and its result is handed to systemRegional, which needs that object for the
 * executable's folder.
 */
#include "ui/regional.h"

#include <clocale>
#include <langinfo.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include "analysis/run/run.h"

namespace orvalis {

std::string userCodeset()
{
    // Until this call the process is in the "C" locale, and nl_langinfo would describe that one.
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset ? codeset : "";
}

Regional systemRegional(const std::string& codeset)
{
    Regional regional;
    const QLocale system = QLocale::system();
    const QString point = system.decimalPoint();
    // An empty string leaves the default '.' in place.
    if (!point.isEmpty())
        regional.decimalSeparator = point.front().unicode();
    const QString collation = system.collation().name();
    if (collation != QLatin1String("C"))
        regional.collationLocale = collation.toStdString();
    regional.ansiCodePage = ansiCodePageForCodeset(codeset);
    regional.batchOutputFolder = batchOutputFolderFor(
        std::filesystem::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()),
        std::filesystem::path(QFile::encodeName(QDir::homePath()).toStdString()));
    return regional;
}

std::filesystem::path batchOutputFolderFor(
    const std::filesystem::path& programFolder, const std::filesystem::path& home)
{
    const std::filesystem::path file = batchOutputFile(programFolder);
    std::error_code error;
    const bool exists = std::filesystem::exists(file, error);
    // An existing file is judged by its own write permission; a new one needs a folder that can be
    // both written and searched.
    const bool writable = exists ? ::access(file.c_str(), W_OK) == 0
                                 : std::filesystem::is_directory(programFolder, error)
            && ::access(programFolder.c_str(), W_OK | X_OK) == 0;
    // The condition groups as (writable || home.empty()), so an empty home yields the program
    // folder even when it is not writable.
    return writable || home.empty() ? programFolder : home;
}

} // namespace orvalis
