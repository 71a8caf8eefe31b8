// orvalis-screenshots: shows the windows, performs a run on the given files and saves a picture of
// each window; then a run of the first half of all the files against the other half, for the Output
// window's text columns. Usage: orvalis-screenshots OUTDIR EXPLORE REFERENCE...
// On a real display the pictures have the windows' frames. Without one (`make screenshots`, which
// runs scripts/screenshots.sh): QT_QPA_PLATFORM=offscreen:configfile=FILE with a screen of the size
// wanted.
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include "results/columns.h"
#include "results/extracolumns.h"
#include "ui/INFO.h"
#include "ui/OVL.h"
#include "ui/Vysledkova.h"
#include "ui/filedialogs.h"
#include "ui/filterbar.h"
#include "ui/helpwindow.h"
#include "ui/icons.h"
#include "ui/kwicwindow.h"
#include "ui/plotwindow.h"
#include "ui/prompts.h"
#include "ui/regional.h"

namespace {

using namespace orvalis;

class ListedFiles : public FileDialogs
{
public:
    QList<QStringList> files;
    QStringList openFiles(QWidget*) override { return files.isEmpty() ? QStringList() : files.takeFirst(); }
    QString saveFile(QWidget*) override { return {}; }
    QString openFile(QWidget*) override { return {}; }
};

class LoggedPrompts : public Prompts
{
public:
    void message(QWidget*, const QString& text) override { qWarning("message: %s", qPrintable(text)); }
    void error(QWidget*, const QString& text) override { qWarning("error: %s", qPrintable(text)); }
};

void settle()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(25);
    }
}

/// The window with its frame, as the screen shows it; without a display (offscreen), as it draws itself.
bool shoot(QWidget* window, const QString& file)
{
    window->raise();
    window->activateWindow();
    settle();
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return window->grab().save(file);
    const QRect frame = window->frameGeometry();
    QPixmap picture = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return picture.save(file);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string codeset = userCodeset();
    QApplication app(argc, argv);
    QApplication::setWindowIcon(programIcon());
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        qWarning("usage: orvalis-screenshots OUTDIR EXPLORE REFERENCE...");
        return 2;
    }
    const QString out = args[1];
    QDir().mkpath(out);

    const Regional regional = systemRegional(codeset);
    ListedFiles dialogs;
    LoggedPrompts prompts;
    TOrvalis Orvalis(dialogs, prompts, regional);
    auto* Vysledek = new TVysledek(dialogs, prompts, regional, &Orvalis);
    auto* frmInfo = new TfrmInfo(&Orvalis);
    Orvalis.attach(*Vysledek, *frmInfo);
    Orvalis.move(20, 20);
    Orvalis.show();

    dialogs.files = { { args[2] }, args.mid(3) };
    Orvalis.Nacti->click();
    Orvalis.Nacti2->click();
    bool ok = shoot(&Orvalis, out + "/main.png");

    Vysledek->move(60, 60);
    Orvalis.Jed->click();
    ok = shoot(Vysledek, out + "/output.png") && ok;

    // The lines of the first keyword in its texts, by the first word to the right.
    auto* kwic = Vysledek->findChild<KwicWindow*>();
    kwic->move(80, 80);
    kwic->resize(1000, 420);
    kwic->showRow(0);
    kwic->ComboSort->setCurrentIndex(static_cast<int>(KwicSort::Right1));
    kwic->ComboSortSelect();
    ok = shoot(kwic, out + "/kwic.png") && ok;

    // Where the first keyword lies in every file, in the order of the names: the Dispersion tab.
    QStringList all = args.mid(2);
    all.sort();
    ExploredTexts every;
    for (const QString& file : all)
        every.names.push_back(file.toStdU16String());
    kwic->search(Vysledek->table().cell(1, TypeColumn), every, false);
    kwic->Tabs->setCurrentIndex(1);
    ok = shoot(kwic, out + "/kwic-dispersion.png") && ok;
    kwic->Tabs->setCurrentIndex(0);
    kwic->hide();

    // The words in lower case found at least 20 times, by the filters and the find box.
    Vysledek->Filters->SpinMinFreq->setValue(20);
    Vysledek->Find->EdFind->setText(QStringLiteral("^[a-z]"));
    Vysledek->Find->ChFilter->setChecked(true);
    ok = shoot(Vysledek, out + "/output-filtered.png") && ok;
    Vysledek->Filters->BtnClear->click();
    Vysledek->Find->EdFind->clear();

    // The Plot window as the table is sorted, with its Rows setting.
    Vysledek->BtnPlot->click();
    Vysledek->Plot->move(60, 40);
    Vysledek->Plot->SpinRows->setValue(20);
    ok = shoot(Vysledek->Plot, out + "/plot-window.png") && ok;
    Vysledek->Plot->hide();

    Orvalis.BtnHelp->click();
    Orvalis.help()->move(40, 40);
    ok = shoot(Orvalis.help(), out + "/help.png") && ok;
    Orvalis.help()->hide();

    frmInfo->move(100, 100);
    Orvalis.BtnInfo->click();
    frmInfo->BtnClose->setFocus();
    ok = shoot(frmInfo, out + "/info.png") && ok;
    frmInfo->hide();

    // The first half of the files explored against the other half, with the text columns shown.
    Orvalis.btnclear->click();
    Orvalis.BtnClear2->click();
    const auto half = all.size() / 2;
    dialogs.files = { all.mid(0, half), all.mid(half) };
    Orvalis.Nacti->click();
    Orvalis.Nacti2->click();
    Orvalis.Jed->click();
    // Those of the texts to explore, and the MR with texts as the units.
    for (const int extra :
        { kFirstTextColumn, kFirstTextColumn + 1, kFirstTextColumn + 2, kFirstTextColumn + 4 })
        Vysledek->showExtraColumn(extra, true);
    // As wide as the screen lets it; on a small one the table is scrolled to the text columns.
    Vysledek->move(0, 40);
    Vysledek->resize(
        std::min(1910, Vysledek->screen()->availableGeometry().width() - 10), Vysledek->height());
    settle();
    QScrollBar* sideways = Vysledek->Tabulka->horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    ok = shoot(Vysledek, out + "/output-columns.png") && ok;
    return ok ? 0 : 1;
}
