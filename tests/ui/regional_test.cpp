// The regional settings come from the user's locale; this program runs under a Czech one.
#include <QCoreApplication>
#include <QtTest>

#include "analysis/run/run.h"
#include "ui/regional.h"

namespace orvalis {

class RegionalTest : public QObject
{
    Q_OBJECT

private slots:
    void followsTheUsersLocale()
    {
        const Regional regional = systemRegional("UTF-8");
        QCOMPARE(regional.decimalSeparator, u',');
        QCOMPARE(QString::fromStdString(regional.collationLocale), QStringLiteral("cs_CZ"));
        QCOMPARE(QString::fromStdString(regional.batchOutputFolder.string()),
            QCoreApplication::applicationDirPath());
        QCOMPARE(regional.ansiCodePage.name, ansiCodePageForCodeset("UTF-8").name);
        QCOMPARE(systemRegional("ISO-8859-2").ansiCodePage.name, ansiCodePageForCodeset("ISO-8859-2").name);
    }
};

} // namespace orvalis

QTEST_GUILESS_MAIN(orvalis::RegionalTest)
#include "regional_test.moc"
