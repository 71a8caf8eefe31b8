// orvalis: the desktop application.
#include <QApplication>

#include "INFO.h"
#include "OVL.h"
#include "Vysledkova.h"
#include "filedialogs.h"
#include "icons.h"
#include "prompts.h"
#include "regional.h"

int main(int argc, char** argv)
{
    using namespace orvalis;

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
