// orvalis: the desktop application.
#include <QApplication>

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

int main(int argc, char** argv)
{
    using namespace orvalis;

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
