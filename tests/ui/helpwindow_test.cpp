// The Help window: the manual built into the program, its pages, links between them, and its search.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

#include "tests/ui/program.h"
#include "ui/helpwindow.h"

namespace orvalis {

// Drives the Help window as a user would and checks its page list, reader and search field against
// each other. The first test opens it from a whole Program, by button and then by F1, and walks
// through the built-in pages. The other two make a HelpWindow alone, call showPage to fix the
// starting page, then emit link clicks or type a search. No window is shared between tests.
class HelpWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void helpAndF1OpenTheManualWithTheVersion()
    {
        Program program;
        QCOMPARE(program.main->BtnHelp->text(), QStringLiteral("Help"));
        program.main->BtnHelp->click();
        HelpWindow* help = program.main->help();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->windowTitle(), QStringLiteral("Orvalis %1 Help").arg(QStringLiteral(ORVALIS_VERSION)));
        QCOMPARE(help->currentPage(), QStringLiteral("docs/desktop.md"));
        QVERIFY(help->Browser->toPlainText().startsWith(QStringLiteral("The desktop program")));
        // Every page is built in and named by its heading; each picture it shows is there too.
        QCOMPARE(help->Pages->count(), HelpWindow::pageFiles().size());
        QCOMPARE(help->Pages->item(0)->text(), QStringLiteral("Orvalis"));
        // Choosing a row must load its page, and row i must stand for entry i of pageFiles(), so
        // the two orders have to agree.
        for (int i = 0; i < help->Pages->count(); ++i) {
            help->Pages->setCurrentRow(i);
            QCOMPARE(help->currentPage(), HelpWindow::pageFiles().at(i));
            // Read whole: the toolkit's reader stops at inline HTML when it is left in.
            QFile markdown(QStringLiteral(":/help/") + help->currentPage());
            QVERIFY(markdown.open(QIODevice::ReadOnly));
            // Characters shown are compared with bytes in the file, and markup and link targets
            // vanish from the text, so some loss is allowed: a file of 10000 bytes must show more
            // than 8000 characters.
            QVERIFY2(help->Browser->toPlainText().size() > markdown.size() * 8 / 10,
                qPrintable(help->currentPage()));
            QVERIFY(!help->Pages->item(i)->text().endsWith(QLatin1String(".md")));
            for (QTextBlock block = help->Browser->document()->begin(); block.isValid();
                 block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat format = it.fragment().charFormat();
                    if (format.isImageFormat()) {
                        const QUrl image(format.toImageFormat().name());
                        QVERIFY2(!help->Browser->loadResource(QTextDocument::ImageResource, image).isNull(),
                            qPrintable(help->currentPage() + QLatin1Char(' ') + image.toString()));
                    }
                }
            }
        }
        // Closed so that the check after F1 cannot pass on a window still open. The same pointer
        // is used again, so closing must not delete the window.
        help->close();
        // F1 from the Output window too.
        program.main->Button1->click();
        program.output->activateWindow();
        // Activation is asynchronous and a shortcut needs its window active, so the key press has
        // to wait.
        QVERIFY(QTest::qWaitForWindowActive(program.output));
        QTest::keyClick(program.output->Tabulka, Qt::Key_F1);
        QVERIFY(help->isVisible());
        // The Info window keeps its own texts and button.
        program.main->BtnInfo->click();
        QVERIFY(program.info->isVisible());
    }

    void linksLeadToOtherPagesAndTheirHeadings()
    {
        HelpWindow help;
        help.showPage(QStringLiteral("docs/desktop.md"));
        // As a click on a link does: relative to the page shown.
        emit help.Browser->anchorClicked(QUrl(QStringLiteral("formats.md#the-results-file")));
        QCOMPARE(help.currentPage(), QStringLiteral("docs/formats.md"));
        QCOMPARE(help.Pages->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("docs/formats.md"));
        QCOMPARE(help.Browser->textCursor().block().text(), QStringLiteral("The results file"));
        help.showPage(QStringLiteral("README.md"));
        emit help.Browser->anchorClicked(QUrl(QStringLiteral("docs/statistics.md")));
        QCOMPARE(help.currentPage(), QStringLiteral("docs/statistics.md"));
    }

    void theSearchListsThePagesThatHoldTheText()
    {
        HelpWindow help;
        help.showPage(QStringLiteral("README.md"));
        QTest::keyClicks(help.EdSearch, QStringLiteral("hypergeometric"));
        int shown = 0;
        for (int i = 0; i < help.Pages->count(); ++i)
            shown += !help.Pages->item(i)->isHidden();
        // At least one page must match and at least one must be hidden, or the filter would not be
        // tested.
        QVERIFY(shown >= 1 && shown < help.Pages->count());
        QCOMPARE(help.Found->text(),
            shown == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(shown));
        // The page shown holds it, and it is selected there; Enter finds the next.
        QCOMPARE(help.Browser->textCursor().selectedText(), QStringLiteral("hypergeometric"));
        const int first = help.Browser->textCursor().position();
        QTest::keyClick(help.EdSearch, Qt::Key_Return);
        QCOMPARE(help.Browser->textCursor().selectedText(), QStringLiteral("hypergeometric"));
        // With several matching pages Enter has to move the cursor; with one, a lone hit may be
        // found again at the same position.
        QVERIFY(help.Browser->textCursor().position() != first || shown == 1);
        help.EdSearch->clear();
        for (int i = 0; i < help.Pages->count(); ++i)
            QVERIFY(!help.Pages->item(i)->isHidden());
        QCOMPARE(help.Found->text(), QString());
        QTest::keyClicks(help.EdSearch, QStringLiteral("no such text in the manual"));
        QCOMPARE(help.Found->text(), QStringLiteral("0 pages"));
    }
};

} // namespace orvalis

// The class is defined in a .cpp file, so its generated moc code is included below, after the full
// definition.
QTEST_MAIN(orvalis::HelpWindowTest)
#include "helpwindow_test.moc"
