#include "ui/regional.h"

#include <clocale>
#include <langinfo.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include "analysis/run/run.h"

namespace orvalis {

std::string userCodeset()
{
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset ? codeset : "";
}

Regional systemRegional(const std::string& codeset)
{
    Regional regional;
    const QLocale system = QLocale::system();
    const QString point = system.decimalPoint();
    if (!point.isEmpty())
        regional.decimalSeparator = point.front().unicode();
    const QString collation = system.collation().name();
    if (collation != QLatin1String("C"))
        regional.collationLocale = collation.toStdString();
    regional.ansiCodePage = ansiCodePageForCodeset(codeset);
    regional.batchOutputFolder
        = std::filesystem::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    return regional;
}

} // namespace orvalis
