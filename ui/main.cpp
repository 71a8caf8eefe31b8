// orvalis: the desktop application.
#include <QApplication>

#include <cstdio>
#include <cstring>

#include <cstdlib>
#include <iostream>

#include "analysis/base/plaintwins.h"
#include "analysis/run/plaintwinsetup.h"
#include "ui/INFO.h"
#include "ui/OVL.h"
#include "ui/Vysledkova.h"
#include "ui/filedialogs.h"
#include "ui/icons.h"
#include "ui/prompts.h"
#include "ui/regional.h"

namespace {

const char usage[] = "Usage: orvalis [QT-OPTIONS]\n"
                     "Finds the keywords of a text against a reference corpus: the desktop program.\n"
                     "\n"
                     "  -h, --help  Print this help and exit.\n"
                     "  --version   Print the version and exit.\n"
                     "\n"
                     "Other options are those of Qt, such as -platform NAME and -style NAME.\n"
                     "The same analysis runs on the command line with orvalis-cli (orvalis-cli --help).\n"
                     "See orvalis(1) and orvalis-cli(1).\n";

/// Answers --help and --version, which must work without a display: before Qt looks for one.
/// Returns true when the program has answered and ends.
bool answeredWithoutGui(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("orvalis " ORVALIS_VERSION "\n", stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace orvalis;

    if (answeredWithoutGui(argc, argv))
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    if (const char* const names = std::getenv(kPlainTwinsVariable)) {
        if (const std::string error = forcePlainTwins(names); !error.empty()) {
            std::cerr << error << '\n';
            return 2;
        }
    }

    // Read before the application object switches a non-UTF-8 locale to UTF-8.
    const std::string codeset = userCodeset();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvalis"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvalis.Orvalis"));
    QApplication::setWindowIcon(programIcon());

    const Regional regional = systemRegional(codeset);
    QtFileDialogs dialogs;
    MessageBoxPrompts prompts;

    // The main window stands for the program: the other two are its own windows, kept above it and
    // out of the task bar, and live as long as it does.
    TOrvalis Orvalis(dialogs, prompts, regional);
    auto* Vysledek = new TVysledek(dialogs, prompts, regional, &Orvalis);
    auto* frmInfo = new TfrmInfo(&Orvalis);
    Orvalis.attach(*Vysledek, *frmInfo);

    Orvalis.show();
    return QApplication::exec();
}
