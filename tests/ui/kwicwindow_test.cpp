// The Keyword in context window opened from the Output window, headless.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "analysis/counting/counting.h"
#include "tests/support/dispersionpixels.h"
#include "tests/ui/example.h"
#include "ui/OVL.h"
#include "ui/Vysledkova.h"
#include "ui/dispersionview.h"
#include "ui/kwicwindow.h"

namespace orvalis {

// Checks the Keyword in context window from opening to saving: hits as table lines, sorting, the
// choice of one file, the dispersion strips and text direction. The window is a child of the
// Output window and is reused, so a test first does a run and then finds it there. Searches start
// from a row of the results, from a changed width, or by a direct call to search() with a list of
// files. Dialog answers are queued in program.dialogs before the click that needs them, and texts
// are written to disk before they are searched.
class KwicWindowTest : public ExampleTest
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpExample(); }

    void keywordInContextFromTheOutputWindow()
    {
        Program program;
        const QString text = path("naomi.txt");
        // Three lines with one Naomi each, and both kinds of line end, so that line numbers and
        // contexts are tested across either.
        writeFile(text, "Naomi went home.\r\nThen Naomi said yes.\nAnd Naomi ate bread, Ruth wept.\n");
        program.dialogs.files = { { text }, { reference_ } };
        program.main->Nacti->click();
        program.main->Nacti2->click();
        program.main->ChPosOnly->setChecked(false);
        program.main->Jed->click();
        QVERIFY(program.output->isVisible());
        // A run changes nothing of the main window that the search uses after it.
        program.main->InputDruh->setCurrentIndex(WordsByLines);

        QTableView* results = program.output->Tabulka;
        // Gives -1 for a type not in the results; index(-1, 0) is then invalid, which the check
        // after the first call catches.
        const auto rowOf = [&](const QString& type) {
            for (int r = 0; r < results->model()->rowCount(); ++r)
                if (results->model()->index(r, 0).data().toString() == type)
                    return r;
            return -1;
        };
        const QModelIndex naomi = results->model()->index(rowOf("Naomi"), 0);
        QVERIFY(naomi.isValid());
        // visualRect answers in viewport coordinates, so the row must be scrolled into view for
        // the click to land on it.
        results->scrollTo(naomi);
        // A double-click as the toolkit delivers it: a press on the row, then the double-click.
        const QPoint at = results->visualRect(naomi).center();
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, at);

        auto* window = program.output->findChild<KwicWindow*>();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Naomi: 3 hits in 1 file"));
        // Watches the model from here to the end of the test, so a wrong signal during a later
        // sort or search fails it too.
        QAbstractItemModelTester tester(
            &window->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Joins a row as line|left|keyword|right. The first column, the file name, is dropped here
        // and checked by itself.
        const auto cells = [&](int r) {
            QStringList texts;
            for (int c = 0; c < KwicTableModel::ColumnCount; ++c)
                texts << window->model().index(r, c).data().toString();
            return texts.mid(1).join(QLatin1Char('|'));
        };
        QCOMPARE(window->model().rowCount(), 3);
        // The context is 40 characters a side and runs over line ends, shown as spaces: the right
        // side stops inside the third Naomi. Nothing precedes the first hit, so its left side is
        // empty.
        QCOMPARE(cells(0), QStringLiteral("1||Naomi| went home. Then Naomi said yes. And Nao"));
        QCOMPARE(cells(1),
            QStringLiteral("2|Naomi went home. Then |Naomi| said yes. And Naomi ate bread, Ruth wep"));
        // The file's name, its whole path in the tool tip.
        QCOMPARE(window->model().index(0, 0).data().toString(), QStringLiteral("naomi.txt"));
        QCOMPARE(window->model().index(0, 0).data(Qt::ToolTipRole).toString(), text);

        // By the first word to the right: ate, said, went.
        window->ComboSort->setCurrentIndex(static_cast<int>(KwicSort::Right1));
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // test emits it to set off the sort. The cast also requires the box's entries to follow
        // the order of KwicSort.
        emit window->ComboSort->activated(static_cast<int>(KwicSort::Right1));
        QCOMPARE(window->model().index(0, 1).data().toString(), QStringLiteral("3"));
        QCOMPARE(window->model().index(1, 1).data().toString(), QStringLiteral("2"));
        QCOMPARE(window->model().index(2, 1).data().toString(), QStringLiteral("1"));
        // The word sorted by is marked in the Right column, and drawn in the link colour.
        const auto sortWord = [&](int r, int column) {
            return window->model().index(r, column).data(KwicTableModel::SortWordRole);
        };
        // The point holds the start and length of the word: after the leading space "ate" starts
        // at 1 and has 3 letters. Columns without the sort word give an invalid value.
        QCOMPARE(sortWord(0, KwicTableModel::RightColumn).toPoint(), QPoint(1, 3)); // " ate bread, ..."
        QVERIFY(!sortWord(0, KwicTableModel::LeftColumn).isValid());
        QVERIFY(!sortWord(0, KwicTableModel::KeywordColumn).isValid());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The cell's rectangle belongs to the viewport, so the picture is grabbed from the
        // viewport and not from the table.
        const QRect cell = window->Table->visualRect(window->model().index(0, KwicTableModel::RightColumn));
        const QImage drawn = window->Table->viewport()->grab(cell).toImage();
        const QColor link = window->Table->palette().color(QPalette::Link);
        bool linkDrawn = false;
        // One pixel of exactly the link colour is enough; the flag in both conditions ends the
        // search there.
        for (int y = 0; y < drawn.height() && !linkDrawn; ++y)
            for (int x = 0; x < drawn.width() && !linkDrawn; ++x)
                linkDrawn = drawn.pixelColor(x, y) == link;
        QVERIFY(linkDrawn);
        // By the second word to the left: none (line 1), home (line 2), yes (line 3).
        window->ComboSort->setCurrentIndex(static_cast<int>(KwicSort::Left2));
        emit window->ComboSort->activated(static_cast<int>(KwicSort::Left2));
        QVERIFY(!sortWord(0, KwicTableModel::LeftColumn).isValid()); // line 1 has no word to its left
        QVERIFY(!sortWord(1, KwicTableModel::RightColumn).isValid());
        // "Naomi went " takes 11 characters, so "home" starts at 11 and is 4 long.
        QCOMPARE(
            sortWord(1, KwicTableModel::LeftColumn).toPoint(), QPoint(11, 4)); // "Naomi went home. Then "
        window->ComboSort->setCurrentIndex(static_cast<int>(KwicSort::Right1));
        emit window->ComboSort->activated(static_cast<int>(KwicSort::Right1));

        // A narrower context searches again; Save writes the lines as shown.
        window->SpinWidth->setValue(5);
        QCOMPARE(cells(0), QStringLiteral("3| And |Naomi| ate "));
        const QString saved = path("naomi-kwic.tsv");
        program.dialogs.saves << saved;
        window->BtnSave->click();
        QCOMPARE(readFile(saved),
            QByteArray("File\tLine\tLeft\tKeyword\tRight\n") + text.toUtf8() + "\t3\t And \tNaomi\t ate \n"
                + text.toUtf8() + "\t2\tThen \tNaomi\t said\n" + text.toUtf8() + "\t1\t\tNaomi\t went\n");

        // Past the window's limit the first hits are kept, and the note says so.
        window->hitLimit = 2;
        // The new limit counts from the next search, and only a value that differs starts one:
        // hence 6 here and 5 again further down.
        window->SpinWidth->setValue(6);
        QCOMPARE(window->windowTitle(), QStringLiteral("Naomi: 2 hits in 1 file"));
        // The note quotes the fixed maximum, not the limit of 2 set for this test.
        QCOMPARE(window->Note->text(),
            QStringLiteral("Only the first 2 hits are shown: the window holds at most 1000000 hits, or as "
                           "many as fit in 1 GB. orvalis-cli kwic writes them all."));
        window->ComboSort->setCurrentIndex(static_cast<int>(KwicSort::TextOrder));
        emit window->ComboSort->activated(static_cast<int>(KwicSort::TextOrder));
        QCOMPARE(cells(1), QStringLiteral("2| Then |Naomi| said "));
        window->hitLimit = kMaxWindowHits;
        window->SpinWidth->setValue(5);
        QCOMPARE(window->windowTitle(), QStringLiteral("Naomi: 3 hits in 1 file"));
        QVERIFY(!window->Note->text().contains(QStringLiteral("Only the first")));

        // Enter and the context menu open the same window for another row.
        results->setCurrentIndex(results->model()->index(rowOf("Ruth"), 0));
        QTest::keyClick(results, Qt::Key_Return);
        QCOMPARE(window->windowTitle(), QStringLiteral("Ruth: 1 hit in 1 file"));
        results->setCurrentIndex(results->model()->index(rowOf("A"), 0));
        QAction* action = results->findChild<QAction*>(QStringLiteral("ShowInContext"));
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Show in context"));
        action->trigger();
        // The text has no word A, yet the window opens with 0 hits and reports no error.
        QCOMPARE(window->windowTitle(), QStringLiteral("A: 0 hits in 1 file"));
        QVERIFY(program.prompts.errors.isEmpty());
        // Every way of opening has reused the same window.
        QCOMPARE(program.output->findChildren<KwicWindow*>().size(), 1);
    }

    void showsEachFileByNameAndTheHitsOfOneFile()
    {
        Program program;
        const QString emma = path("emma.txt"), persuasion = path("persuasion.txt");
        writeFile(emma, "Emma said no. Then Emma went home.\n");
        writeFile(persuasion, "Anne saw Emma.\n");
        runExample(program);
        auto* window = program.output->findChild<KwicWindow*>();
        // The search is called directly, so the files need not be those of the run above. Emma
        // occurs twice in the first and once in the second, which gives 3 rows.
        window->search(u"Emma",
            ExploredTexts { { emma.toStdU16String(), persuasion.toStdU16String() }, 0, true }, false);
        QCOMPARE(window->model().rowCount(), 3);
        QCOMPARE(window->ComboFile->count(), 3);
        QCOMPARE(window->ComboFile->itemText(0), QStringLiteral("All files"));
        QCOMPARE(window->ComboFile->itemText(2), QStringLiteral("persuasion.txt"));
        QCOMPARE(window->ComboFile->itemData(2, Qt::ToolTipRole).toString(), persuasion);

        // One file: its hits alone, in the title, in Save and in Ctrl+C.
        window->ComboFile->setCurrentIndex(2);
        emit window->ComboFile->activated(2);
        QCOMPARE(window->model().rowCount(), 1);
        QCOMPARE(window->model().index(0, KwicTableModel::FileColumn).data().toString(),
            QStringLiteral("persuasion.txt"));
        // The title keeps the totals of the whole search and adds how many lines the chosen file
        // leaves.
        QCOMPARE(window->windowTitle(), QStringLiteral("Emma: 3 hits in 2 files (1 shown)"));
        const QString saved = path("emma-kwic.tsv");
        program.dialogs.saves << saved;
        window->BtnSave->click();
        QCOMPARE(program.dialogs.suggestions, QStringList({ "Emma-in-context.tsv" }));
        const QByteArray lines = readFile(saved);
        QCOMPARE(lines,
            QByteArray("File\tLine\tLeft\tKeyword\tRight\n") + persuasion.toUtf8()
                + "\t1\tAnne saw \tEmma\t.\n");
        window->Table->selectAll();
        QTest::keySequence(window->Table, QKeySequence::Copy);
        // Copying must give the same text as Save, with the header line and the full path.
        QCOMPARE(QApplication::clipboard()->text().toUtf8(), lines);

        // A new search keeps the file while it is searched; a word type of no file name makes one.
        window->search(
            u"a/b", ExploredTexts { { emma.toStdU16String(), persuasion.toStdU16String() }, 0, true }, false);
        QCOMPARE(window->ComboFile->currentIndex(), 2);
        program.dialogs.saves << path("slash.tsv");
        window->BtnSave->click();
        QCOMPARE(program.dialogs.suggestions.last(), QStringLiteral("a_b-in-context.tsv"));
        QVERIFY(program.prompts.errors.isEmpty());
    }

    void dispersionShowsAStripPerFileWithATickWhereEachHitLies()
    {
        Program program;
        const QString emma = path("emma.txt"), persuasion = path("persuasion.txt"), none = path("none.txt");
        writeFile(emma, "Emma said no. Then Emma went home.\n"); // hits at tokens 0 and 4 of 7
        writeFile(persuasion, "Anne saw Emma.\n"); // at 2 of 3
        writeFile(none, "No one.\n");
        runExample(program);
        auto* window = program.output->findChild<KwicWindow*>();
        const ExploredTexts texts {
            { emma.toStdU16String(), persuasion.toStdU16String(), none.toStdU16String() }, 0, true
        };
        window->hitLimit = 1; // the strips place every hit all the same
        window->search(u"Emma", texts, false);
        // The limit cuts the table to one line, while the strips below still show all three hits.
        QCOMPARE(window->model().rowCount(), 1);
        QCOMPARE(window->Tabs->count(), 2);
        QCOMPARE(window->Tabs->tabText(0), QStringLiteral("Lines"));
        QCOMPARE(window->Tabs->tabText(1), QStringLiteral("Dispersion"));
        window->Tabs->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        DispersionView* view = window->Dispersion;
        const plot::DispersionPlot& plot = view->plot();
        QCOMPARE(plot.strips.size(), size_t { 3 });
        const std::u16string labels[] = { u"emma.txt", u"persuasion.txt", u"none.txt" };
        const std::u16string counts[] = { u"2", u"1", u"0" };
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(plot.strips[i].label, labels[i]);
            QCOMPARE(plot.strips[i].count, counts[i]);
        }
        // A tick is the hit's token number divided by the tokens in its file, so token 4 of 7 lies
        // at 4/7. The outer parentheses keep the comma in the braces from splitting the macro's
        // arguments.
        QCOMPARE(plot.strips[0].ticks, (std::vector<double> { 0, 4.0 / 7 }));
        QCOMPARE(plot.strips[1].ticks, (std::vector<double> { 2.0 / 3 }));
        QVERIFY(plot.strips[2].ticks.empty());
        QCOMPARE(view->describe(1), persuasion + QStringLiteral("\n1 hit in 3 tokens"));

        // The ticks as drawn: blue where a hit lies, the strip's grey elsewhere.
        const QImage image = view->grab().toImage();
        const plot::DispersionGeometry& g = view->stripGeometry();
        const auto tick = [&](size_t strip, double place) { return test::tickDrawn(image, g, strip, place); };
        QVERIFY(tick(0, 0));
        QVERIFY(tick(0, 4.0 / 7));
        // 0.3 lies between the ticks at 0 and about 0.57, so only the strip's own colour may be
        // there.
        QVERIFY(!tick(0, 0.3));
        QVERIFY(tick(1, 2.0 / 3));
        QVERIFY(!tick(2, 0.5));
        // One and a half bands below the top is the middle of the second strip, index 1.
        const auto strip = view->stripAt(QPointF(g.area.x + 10, g.area.y + 1.5 * g.band));
        QVERIFY(strip);
        QCOMPARE(*strip, size_t { 1 });

        // "Save…" on this tab writes the plot, by the name's extension.
        const QString svg = path("emma-dispersion.svg");
        program.dialogs.plots << svg;
        window->BtnSave->click();
        const QByteArray drawn = readFile(svg);
        QVERIFY(drawn.contains("<svg"));
        QVERIFY(drawn.contains(">persuasion.txt</text>"));
        // The file without a hit counts among the 3 files but not among the 2 that hold the word.
        QVERIFY(drawn.contains("3 hits in 2 of 3 files"));
        QVERIFY(program.dialogs.saves.isEmpty());

        // A click on a strip shows the lines of its file.
        window->hitLimit = kMaxWindowHits;
        // Searched again with the full limit: under a limit of 1 the table would hold only a hit
        // from emma.txt, and the click on persuasion.txt would have no line to show.
        window->search(u"Emma", texts, false);
        window->Tabs->setCurrentIndex(1);
        QTest::qWait(10); // the search's progress box, if it came up, gone
        QCOMPARE(view->stripAt(QPointF(g.area.x + 20, g.area.y + 1.5 * g.band)), std::optional<size_t> { 1 });
        // The click goes to the same point that stripAt has just placed in strip 1.
        QTest::mouseClick(view, Qt::LeftButton, {},
            QPoint(static_cast<int>(g.area.x + 20), static_cast<int>(g.area.y + 1.5 * g.band)));
        QCOMPARE(window->Tabs->currentIndex(), 0);
        QCOMPARE(window->ComboFile->currentText(), QStringLiteral("persuasion.txt"));
        QCOMPARE(window->model().rowCount(), 1);
        QCOMPARE(window->model().index(0, KwicTableModel::FileColumn).data().toString(),
            QStringLiteral("persuasion.txt"));
        window->ComboFile->setCurrentIndex(0);
        // Called directly because setting the index does not emit activated. It puts the choice
        // back to all files before the next search.
        window->ComboFileSelect();

        // Many files: the strips scroll, in list order.
        window->hitLimit = kMaxWindowHits;
        ExploredTexts many { {}, 0, true };
        for (int i = 0; i < 60; ++i) {
            // The number is padded to two digits, many00.txt to many59.txt. Odd numbers hold Emma,
            // so the last file must show a count of 1.
            const QString file = path(QStringLiteral("many%1.txt").arg(i, 2, 10, QLatin1Char('0')));
            writeFile(file, i % 2 ? "Emma\n" : "Anne\n");
            many.names.push_back(file.toStdU16String());
        }
        window->search(u"Emma", many, false);
        window->Tabs->setCurrentIndex(1);
        // Lets pending layout and resize events run before the heights and the scroll range are
        // read.
        QApplication::processEvents();
        QCOMPARE(view->plot().strips.size(), size_t { 60 });
        QCOMPARE(view->plot().strips[59].label, u"many59.txt");
        QCOMPARE(view->plot().strips[59].count, u"1");
        QVERIFY(view->height() > window->DispersionArea->viewport()->height());
        QVERIFY(window->DispersionArea->verticalScrollBar()->maximum() > 0);
        QVERIFY(program.prompts.errors.isEmpty());
    }

    void rightToLeftTextReadsFromTheRight()
    {
        Program program;
        const QString arabic = path("arabic.txt");
        // Three words, of which the first and last are the same; the middle one is searched, so
        // there is one hit.
        writeFile(arabic,
            QString::fromUtf8("\xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8 \xD9\x82\xD9\x84\xD9\x85 "
                              "\xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8\n")
                .toUtf8());
        runExample(program);
        auto* window = program.output->findChild<KwicWindow*>();
        window->search(QString::fromUtf8("\xD9\x82\xD9\x84\xD9\x85").toStdU16String(),
            ExploredTexts { { arabic.toStdU16String() }, 1, true }, false);
        QCOMPARE(window->model().rowCount(), 1);
        QCOMPARE(window->Table->layoutDirection(), Qt::RightToLeft);
        // The same window then searches a left-to-right text: the direction has to follow each
        // search and not stick.
        window->search(u"B", ExploredTexts { { explore_.toStdU16String() }, 0, true }, false);
        QCOMPARE(window->Table->layoutDirection(), Qt::LeftToRight);
    }

    void keywordInContextAfterALoadSearchesTheMainWindowsTexts()
    {
        Program program;
        runExample(program);
        const QString saved = path("kwic-results.tsv");
        program.dialogs.saves << saved;
        program.output->BtnUloz->click();
        // The file just saved is opened again, so the results on show come from a file and no
        // longer from the run.
        program.dialogs.opens << saved;
        program.output->BtnNacti->click();
        program.main->InputDruh->setCurrentIndex(Concordance);
        auto* window = program.output->findChild<KwicWindow*>();
        window->showRow(0);
        // The kind of input set in the main window decides: with Concordance the row is refused
        // with a message and the window stays hidden.
        QCOMPARE(program.prompts.messages, QStringList { "A frequency list has no context to show." });
        QVERIFY(!window->isVisible());
        // Only the kind of input changes; the same row now opens the window, with a note that the
        // results were loaded.
        program.main->InputDruh->setCurrentIndex(StandardText);
        window->showRow(0);
        QVERIFY(window->isVisible());
        QVERIFY(window->Note->text().contains("loaded from a file"));
        QCOMPARE(window->windowTitle(), QStringLiteral("B: 8 hits in 1 file"));
    }
};

} // namespace orvalis

QTEST_MAIN(orvalis::KwicWindowTest)
#include "kwicwindow_test.moc"
