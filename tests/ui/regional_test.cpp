// The regional settings come from the user's locale; this program runs under a Czech one.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

#include <unistd.h>

#include "analysis/run/run.h"
#include "ui/regional.h"

namespace orvalis {

// Checks the settings derived from the environment and the choice of folder for the batch output
// file. The first test expects a Czech locale to be set when the program starts and passes the
// codeset by hand. The second builds a small folder tree and changes its permissions step by step,
// so its checks depend on their order.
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
        // The code page follows the codeset passed in, so a different codeset under the same
        // locale gives its own page.
        QCOMPARE(regional.ansiCodePage.name, ansiCodePageForCodeset("UTF-8").name);
        QCOMPARE(systemRegional("ISO-8859-2").ansiCodePage.name, ansiCodePageForCodeset("ISO-8859-2").name);
    }

    void theBatchOutputFileGoesHomeWhereTheProgramsFolderCannotBeWritten()
    {
        QTemporaryDir dir;
        const std::filesystem::path root(QFile::encodeName(dir.path()).toStdString());
        const std::filesystem::path home = root / "home", program = root / "bin";
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(program);
        QCOMPARE(batchOutputFolderFor(program, home), program); // a build or a copied folder
        QCOMPARE(batchOutputFolderFor(root / "missing", home), home);
        // A path that exists but is a plain file cannot hold the output, so home is chosen.
        QFile file(QString::fromStdString((root / "file").string()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(batchOutputFolderFor(root / "file", home), home);
        // Root passes the permission checks, so removing the write bit would change nothing below.
        if (::geteuid() == 0)
            return; // every folder can be written
        std::filesystem::permissions(
            program, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
        QCOMPARE(batchOutputFolderFor(program, home), home); // an installed program
        // A file that is there already and can be written is written again.
        std::filesystem::permissions(
            program, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        // Created while the folder can be written, since making a new file needs that permission.
        QFile existing(QString::fromStdString(batchOutputFile(program).string()));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        std::filesystem::permissions(
            program, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
        // Rewriting an existing file needs write permission on the file, not on its folder.
        QCOMPARE(batchOutputFolderFor(program, home), program);
        // Given back so that QTemporaryDir can delete the file inside the folder.
        std::filesystem::permissions(
            program, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    }
};

} // namespace orvalis

// No widgets are used, but applicationDirPath() needs an application object, and this main creates
// a QCoreApplication.
QTEST_GUILESS_MAIN(orvalis::RegionalTest)
#include "regional_test.moc"
