// The Output window driven through its controls, headless: sorting, Save, Load and Export.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <map>
#include <utility>

#include "analysis/statistics/limits.h"
#include "results/extracolumns.h"
#include "tests/ui/example.h"
#include "ui/OVL.h"
#include "ui/Vysledkova.h"
#include "ui/filedialogs.h"
#include "ui/filterbar.h"
#include "ui/model/resultstablemodel.h"
#include "ui/plotwindow.h"
#include "ui/runner.h"

namespace orvalis {

// Clicks the Output window's controls and compares the shown rows, the files written and the
// errors reported. Most tests run the example first, which gives B, A and C with MR 2, 1 and 0.
// File dialogs are played by queues in program.dialogs: a test fills saves, opens or exports
// before the click, a click takes the next answer, and an empty queue acts as Cancel. Prompts are
// collected in lists, so a test can assert that nothing was reported.
class VysledkovaTest : public ExampleTest
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so the example is in place when a test calls
    // runExample().
    void initTestCase() { setUpExample(); }

    void showResultsBeforeAnyRunShowsTheDesignedTable()
    {
        Program program;
        program.main->Button1->click();
        QVERIFY(program.output->isVisible());
        // The result list exists before a run has filled it, while the table beside it is still in
        // its designed state.
        QVERIFY(program.output->Data());
        QVERIFY(program.output->table().isDesignState());
        QCOMPARE(program.output->Tabulka->model()->rowCount(), 1);
        // headers() and row() give the shown columns, so six blanks here mean that the extra
        // columns start hidden.
        QCOMPARE(headers(program.output), QStringList(6, QString()));
        QCOMPARE(row(program.output, 0), QStringList(6, QString()));
        QVERIFY(program.prompts.messages.isEmpty());
    }

    // The combo picks the key and the spin button the direction: Up is ascending, Down descending.
    // Sestupne is true while the order is descending. A new key keeps the direction, whereas a new
    // run or reopening the window sets it back to descending.
    void sortsThroughTheComboAndTheSpinButton()
    {
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        QCOMPARE(types(output), QStringLiteral("B A C"));

        // MR ascending, then descending again.
        output->SpinButton->Up->click();
        QVERIFY(!Sestupne);
        QCOMPARE(types(output), QStringLiteral("C A B"));
        // "Show results" while the window is open changes nothing.
        program.main->Button1->click();
        QCOMPARE(types(output), QStringLiteral("C A B"));
        output->SpinButton->Down->click();
        QCOMPARE(types(output), QStringLiteral("B A C"));

        // Frequency in the subtext keeps the direction.
        chooseSortKey(output, 3);
        // The counts in the subtext are B 8, A 2 and C 0, so descending gives the same order as MR
        // did.
        QCOMPARE(types(output), QStringLiteral("B A C"));
        output->SpinButton->Up->click();
        QCOMPARE(types(output), QStringLiteral("C A B"));
        chooseSortKey(output, 2); // F: B 2, C 48, A 50, ascending
        QCOMPARE(types(output), QStringLiteral("B C A"));

        // The type is always ascending, whichever half is pressed.
        chooseSortKey(output, 0);
        QCOMPARE(types(output), QStringLiteral("A B C"));
        output->SpinButton->Down->click();
        QCOMPARE(types(output), QStringLiteral("A B C"));
        // The rows do not move, but the direction is still stored: the next key, UCL, comes out
        // ascending because of this click.
        output->SpinButton->Up->click();
        QCOMPARE(types(output), QStringLiteral("A B C"));

        // A new run shows its results descending by the chosen key.
        chooseSortKey(output, 5); // UCL: A 9, C 8, B 4
        QCOMPARE(types(output), QStringLiteral("B C A"));
        QVERIFY(!Sestupne);
        program.main->Jed->click();
        QVERIFY(Sestupne);
        QCOMPARE(types(output), QStringLiteral("A C B"));

        // Closing and showing the window again sorts descending again.
        output->SpinButton->Up->click();
        // Ascending before the window is closed, so that the descending order after reopening
        // shows a real change. Button1 on an open window, as above, leaves the order alone.
        QCOMPARE(types(output), QStringLiteral("B C A"));
        output->close();
        QVERIFY(output->isHidden());
        program.main->Button1->click();
        QVERIFY(output->isVisible());
        QCOMPARE(types(output), QStringLiteral("A C B"));
        QVERIFY(program.prompts.errors.isEmpty());
    }

    void savesAndLoadsTheTable()
    {
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        const QString saved = path("saved.txt");
        // A file left from before would make the check after the cancelled Save fail.
        QFile::remove(saved);

        output->BtnUloz->click(); // cancelled
        QVERIFY(!QFile::exists(saved));
        program.dialogs.saves = { saved };
        output->BtnUloz->click();
        // The format in full: a UTF-8 byte order mark, the two totals on lines of their own, the
        // header line, then tab-separated rows ending in CRLF. The rows stand as sorted on screen,
        // B A C.
        QCOMPARE(readFile(saved),
            QByteArray(
                "\xEF\xBB\xBF"
                "110\r\n10\r\n"
                "Type\tMR (Minimal Ratio)\tFreq. in the ref. text (out of 110 tokens)\t"
                "Freq. in the subtext (out of 10 tokens)\tLower confidence limit\tUpper confidence limit\r\n"
                "B\t2\t2\t8\t0\t4\r\nA\t1\t50\t2\t1\t9\r\nC\t0\t48\t0\t1\t8\r\n"));

        // A cancelled Load changes nothing: the next sort shows the same rows.
        output->BtnNacti->click();
        // Shows that the dialog was really opened, so the unchanged rows below come from the
        // cancel and not from a dead button.
        QCOMPARE(program.dialogs.openFileCalls, 1);
        QCOMPARE(output->Data()->Data.count(), size_t(3));
        QCOMPARE(types(output), QStringLiteral("B A C"));
        chooseSortKey(output, 1);
        QCOMPARE(types(output), QStringLiteral("B A C"));
        QCOMPARE(headers(output).at(2), QStringLiteral("Freq. in the ref. text (out of 110 tokens)"));

        // Loaded rows are sorted at once, in the direction last set.
        output->SpinButton->Up->click();
        program.dialogs.opens = { saved };
        output->BtnNacti->click();
        QVERIFY(program.prompts.errors.isEmpty());
        // The file holds B A C, so C A B proves that the rows were sorted after loading and not
        // just shown in file order.
        QCOMPARE(types(output), QStringLiteral("C A B"));
        QCOMPARE(row(output, 2), QStringList({ "B", "2", "2", "8", "0", "4" }));

        // A file of totals only gives an empty list with the totals in the headers.
        writeFile(path("totals.txt"), "7\n3\n");
        // This file has no byte order mark, plain LF line ends and no header line, and must load
        // all the same.
        program.dialogs.opens = { path("totals.txt") };
        output->BtnNacti->click();
        // An empty list has no rows at all; the one blank row belongs to the designed table.
        QCOMPARE(output->Tabulka->model()->rowCount(), 0);
        QCOMPARE(headers(output).at(2), QStringLiteral("Freq. in the ref. text (out of 7 tokens)"));
        QCOMPARE(headers(output).at(3), QStringLiteral("Freq. in the subtext (out of 3 tokens)"));
    }

    // A reference frequency list of 2 x 10^10 tokens analysed in the windows: the totals and counts
    // beyond 32 bits in the headers and cells, the limits those of the literal computation.
    void analysesAReferenceListBeyondThirtyTwoBits()
    {
        Program program;
        TOrvalis& w = *program.main;
        writeFile(path("big-reference.tsv"), "the\t12000000000\nof\t7999999000\nrare\t1000\n");
        writeFile(path("big-explore.tsv"), "the\t620\nof\t370\nrare\t10\n");
        // One inner list answers one dialog, so the order matters: Nacti takes the explored file
        // and Nacti2 the reference.
        program.dialogs.files = { { path("big-explore.tsv") }, { path("big-reference.tsv") } };
        w.Nacti->click();
        w.Nacti2->click();
        w.InputDruh->setCurrentIndex(5);
        w.InputDruh2->setCurrentIndex(5);
        // Here the explored tokens count as part of the reference. D is therefore the reference
        // total alone, and the reference column shows what is left after subtraction: for "the",
        // 12000000000 - 620 = 11999999380.
        w.ChObsahuje->setChecked(true);
        w.ChPosOnly->setChecked(false);
        w.Jed->click();
        QVERIFY2(program.prompts.errors.isEmpty(), qPrintable(program.prompts.errors.join('\n')));
        QCOMPARE(headers(program.output).at(2),
            QStringLiteral("Freq. in the ref. text (out of 20000000000 tokens)"));
        QCOMPARE(headers(program.output).at(3), QStringLiteral("Freq. in the subtext (out of 1000 tokens)"));
        // The counts add up to this total: 12000000000 + 7999999000 + 1000. Cut to 32 bits it
        // would read 2820130816.
        QCOMPARE(program.output->Data()->D, Count { 20000000000u });
        // For each type, the count in the whole reference and then the count in the explored text.
        const std::map<QString, std::pair<Count, Count>> counts { { "the", { 12000000000u, 620 } },
            { "of", { 7999999000u, 370 } }, { "rare", { 1000, 10 } } };
        QCOMPARE(program.output->Tabulka->model()->rowCount(), 3);
        for (int r = 0; r < 3; ++r) {
            const QStringList cells = row(program.output, r);
            // Looked up by the type in the first cell, so the test does not depend on the row
            // order. An unknown type makes at() throw.
            const auto [n, x] = counts.at(cells.at(0));
            // The limits follow from the two totals and n; the observed count x plays no part in
            // them.
            const ConfidenceLimits m = SpocitejMeze(20000000000u, 1000, n, 0.025);
            // Leaves out the type and the MR, which are not checked here.
            QCOMPARE(cells.mid(2),
                QStringList({ QString::number(n - x), QString::number(x), QString::number(m.LCL),
                    QString::number(m.UCL) }));
        }
    }

    // A reference of 2 x 10^10 tokens: the totals of eleven digits stand whole in the headers, and the
    // count columns are as wide as their largest counts, up to 20 digits; Save writes the same bytes.
    void showsTotalsAndCountsBeyondThirtyTwoBitsWhole()
    {
        Program program;
        TVysledek* output = program.output;
        output->show();
        // Loaded directly, with no run. The limits of v are 2^64 - 1, the largest unsigned 64-bit
        // number and 20 digits long. The rows already stand by MR descending, 1.5 before 1, so
        // sorting on load leaves them in place and Save can give back identical bytes.
        const QByteArray file
            = "\xEF\xBB\xBF"
              "20000000000\r\n12345678901\r\n"
              "Type\tMR (Minimal Ratio)\tFreq. in the ref. text (out of 20000000000 tokens)\t"
              "Freq. in the subtext (out of 12345678901 tokens)\tLower confidence limit\t"
              "Upper confidence limit\r\n"
              "v\t1.5\t3\t1\t18446744073709551615\t18446744073709551615\r\n"
              "w\t1\t19999999999\t5000000000\t4999000000\t5001000000\r\n";
        writeFile(path("wide.txt"), file);
        program.dialogs.opens = { path("wide.txt") };
        output->BtnNacti->click();
        QVERIFY(program.prompts.errors.isEmpty());
        QCOMPARE(headers(output).at(2), QStringLiteral("Freq. in the ref. text (out of 20000000000 tokens)"));
        QCOMPARE(headers(output).at(3), QStringLiteral("Freq. in the subtext (out of 12345678901 tokens)"));
        QCOMPARE(row(output, 0),
            QStringList({ "v", "1.5", "3", "1", "18446744073709551615", "18446744073709551615" }));
        QCOMPARE(row(output, 1),
            QStringList({ "w", "1", "19999999999", "5000000000", "4999000000", "5001000000" }));

        QHeaderView* columns = output->Tabulka->horizontalHeader();
        // Header and cells are measured separately, since their fonts may differ.
        const QFontMetrics cells = output->Tabulka->fontMetrics();
        const QFontMetrics heads = columns->fontMetrics();
        for (int column = 2; column < 6; ++column) {
            // The header text may fill the column exactly, but a cell's text must be narrower than
            // the column, which leaves some room around it.
            QVERIFY2(columns->sectionSize(column) >= heads.horizontalAdvance(headers(output).at(column)),
                qPrintable(headers(output).at(column)));
            for (int r = 0; r < 2; ++r)
                QVERIFY2(columns->sectionSize(column) > cells.horizontalAdvance(row(output, r).at(column)),
                    qPrintable(row(output, r).at(column)));
        }

        program.dialogs.saves = { path("again.txt") };
        output->BtnUloz->click();
        QCOMPARE(readFile(path("again.txt")), file);
    }

    void reportsAFailedLoadAndKeepsTheResults_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<QString>("report");
        // The expected report contains the path of the missing file, so the test itself fills it
        // in.
        QTest::newRow("no file") << QByteArray() << QString();
        // The first total is read; the second, at index 1, is missing.
        QTest::newRow("one line") << QByteArray("5\r\n") << QStringLiteral("List index out of bounds (1)");
        // The length 6 is given because the zero bytes would otherwise end the string early. The
        // literal is in two pieces because \xFE followed directly by 5 would be read as one longer
        // escape. The index 0 in the report means that not even a first line was obtained.
        QTest::newRow("not UTF-8") << QByteArray("\xFF\xFE"
                                                 "5\0\r\0",
            6) << QStringLiteral("List index out of bounds (0)");
        // The reports are compared to the letter: those about integers have the value in doubled
        // quotes, those about floating point numbers in single ones.
        QTest::newRow("bad total") << QByteArray("1x\r\n2\r\n")
                                   << QStringLiteral("''1x'' is not a valid integer value.");
        // A good row comes before the bad one, so a loader that filled the list while reading
        // would leave "good" behind and fail the comparison of the rows. The same holds for the
        // bad count below.
        QTest::newRow("bad MR") << QByteArray("9\r\n3\r\nheader\r\ngood\t1\t1\t1\t0\t2\r\nword\tabc\t1\r\n")
                                << QStringLiteral("'abc' is not a valid floating point value.");
        QTest::newRow("bad count") << QByteArray(
            "9\r\n3\r\nheader\r\ngood\t1\t1\t1\t0\t2\r\nword\t2\t7\tx\r\n")
                                   << QStringLiteral("''x'' is not a valid integer value.");
        // Six empty fields: the empty type is let through and the empty MR is the first to be
        // refused.
        QTest::newRow("empty MR") << QByteArray("9\r\n3\r\n\r\n\t\t\t\t\t\r\n")
                                  << QStringLiteral("'' is not a valid floating point value.");
    }

    void reportsAFailedLoadAndKeepsTheResults()
    {
        QFETCH(QByteArray, content);
        // QFETCH makes a local copy, which the row without a file can overwrite below.
        QFETCH(QString, report);
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        // Opened before the failed load, so that the Plot has a figure of the run to keep.
        output->BtnPlot->click();
        const QStringList before = listRows(output);
        const QString file = path("broken.txt");
        QFile::remove(file);
        // Null means that no file is written; an empty but non-null content would still create
        // one.
        if (!content.isNull())
            writeFile(file, content);
        else
            report = QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(file);

        program.dialogs.opens = { file };
        output->BtnNacti->click();
        QCOMPARE(program.prompts.errors, QStringList({ report }));
        // The list, the table, the Plot and Export all keep the results of the run.
        QCOMPARE(listRows(output), before);
        QCOMPARE(types(output), QStringLiteral("B A C"));
        QCOMPARE(output->Plot->Interval->figure()->interval.rows.size(), size_t(3));
        const QString csv = path("after-failed-load.csv");
        program.dialogs.exports = { csv };
        output->BtnExport->click();
        // One header line and three rows.
        QCOMPARE(readFile(csv).count("\r\n"), 4);

        // The window goes on working.
        chooseSortKey(output, 0);
        QCOMPARE(types(output), QStringLiteral("A B C"));
        // Still the one error of the load: neither the export nor the sort added another.
        QCOMPARE(program.prompts.errors.size(), 1);
    }

    void reportsAFailedSaveAndChangesNothing()
    {
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        // The folder does not exist, so the file cannot be created in it.
        const QString target = path("no-such-folder/saved.txt");
        program.dialogs.saves = { target };
        output->BtnUloz->click();
        QCOMPARE(program.prompts.errors,
            QStringList(
                { QStringLiteral("Cannot create file \"%1\". No such file or directory.").arg(target) }));
        QVERIFY(!QFile::exists(target));
        // Looks for a hidden temporary file left by the failed save. QDir::Hidden is needed
        // because names starting with a dot are otherwise left out on Unix.
        QVERIFY(QDir(dir_.path())
                    .entryList({ QStringLiteral(".*saved*") }, QDir::Files | QDir::Hidden)
                    .isEmpty());
        QCOMPARE(types(output), QStringLiteral("B A C"));
        QCOMPARE(output->Data()->Data.count(), size_t(3));

        // The window goes on working.
        const QString saved = path("saved-after-failure.txt");
        program.dialogs.saves = { saved };
        output->BtnUloz->click();
        // A Save right after the failed one must write the same rows, which shows that the failure
        // left the list whole.
        QVERIFY(readFile(saved).contains("B\t2\t2\t8\t0\t4\r\n"));
        QCOMPARE(program.prompts.errors.size(), 1);
    }

    void theTableViewModelStaysConsistent()
    {
        Program program;
        // Attached before the window is first shown, so it follows the model from the designed
        // table through a run, two sorts, a cancelled load and a failed one. As the later local it
        // is destroyed before the program that owns the model.
        QAbstractItemModelTester tester(
            &program.output->tableModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        program.main->Button1->click();
        runExample(program);
        program.output->SpinButton->Up->click();
        chooseSortKey(program.output, 0);
        program.output->BtnNacti->click(); // cancelled
        program.dialogs.opens = { path("no-such-results.txt") };
        program.output->BtnNacti->click(); // fails
        chooseSortKey(program.output, 1);
        QCOMPARE(program.output->Tabulka->model()->rowCount(), 3);
    }

    void exportsTheTableAsShown()
    {
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        // The three bytes are the UTF-8 form of the ellipsis character.
        QCOMPARE(output->BtnExport->text(), QString::fromUtf8("Export\xE2\x80\xA6"));
        // The button stands between Load and the sort combo, without touching either.
        QVERIFY(output->BtnExport->geometry().left() > output->BtnNacti->geometry().right());
        QVERIFY(output->BtnExport->geometry().right() < output->ComboSort->geometry().left());

        output->BtnExport->click(); // cancelled
        // Another order than the B A C of the run, so that the file shows whether the export
        // follows the screen.
        chooseSortKey(output, 0); // by type: A B C
        const QString csv = path("export.csv"), xlsx = path("export.xlsx");
        QFile::remove(csv);
        QFile::remove(xlsx);
        // The first click takes the CSV name, the second the workbook's.
        program.dialogs.exports = { csv, xlsx };
        output->BtnExport->click();
        output->BtnExport->click();
        QVERIFY(program.prompts.errors.isEmpty());
        const QByteArray bytes = readFile(csv);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBFWord type,MR,Freq. in reference,"));
        // The leading line break ties each match to the start of a line.
        const int a = bytes.indexOf("\r\nA,1,50,2,1,9,"), b = bytes.indexOf("\r\nB,2,2,8,0,4,"),
                  c = bytes.indexOf("\r\nC,0,48,0,1,8,");
        // indexOf gives -1 for a missing row, so this chain proves that the three rows are there
        // as well as their order.
        QVERIFY(a > 0 && a < b && b < c);
        // The run's files counted again by texts: one explored text and one reference text.
        const QByteArray lineC = bytes.mid(c + 2, bytes.indexOf("\r\n", c + 2) - c - 2);
        // C is absent from the one explored text, hence 0 texts and 0 percent; A occurs in it,
        // hence 1 and 100 in the check below.
        QVERIFY2(lineC.endsWith(",0,0,,1,1,0,2,"), lineC.constData());
        const QByteArray lineA = bytes.mid(a + 2, bytes.indexOf("\r\n", a + 2) - a - 2);
        QVERIFY2(lineA.endsWith(",1,100,,1,1,0,2,"), lineA.constData());
        QCOMPARE(bytes.count("\r\n"), 4);
        // An .xlsx workbook is a ZIP archive, and those begin with these two letters.
        QVERIFY(readFile(xlsx).startsWith("PK"));

        // A failed write keeps the usual file error.
        program.dialogs.exports = { path("no/such/folder.csv") };
        output->BtnExport->click();
        QCOMPARE(program.prompts.errors.size(), 1);
        QVERIFY(program.prompts.errors.first().startsWith(QStringLiteral("Cannot create file \"")));
    }

    void extraColumnsFromTheHeadersMenu()
    {
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        QTableView* table = output->Tabulka;
        for (int c = ColumnCount; c < ColumnCount + kExtraColumns; ++c)
            QVERIFY(table->isColumnHidden(c));
        QCOMPARE(output->HeaderMenu->actions().size(), 1);
        QCOMPARE(output->ColumnsMenu->title(), QStringLiteral("Columns"));
        QCOMPARE(output->ColumnsMenu->actions().size(), kExtraColumns);
        // The actions stand in the order of the extra columns: action 2 belongs to column
        // ColumnCount + 2, action 7 to ColumnCount + 7.
        QAction* logRatio = output->ColumnsMenu->actions().at(2);
        QAction* range = output->ColumnsMenu->actions().at(7);
        QCOMPARE(logRatio->text(), QStringLiteral("Log Ratio"));
        QCOMPARE(range->text(), QStringLiteral("Range in explored texts (%)"));
        logRatio->trigger();
        range->trigger(); // the run counted no texts: its files are counted again
        QVERIFY(!table->isColumnHidden(ColumnCount + 2) && !table->isColumnHidden(ColumnCount + 7));
        QCOMPARE(headers(output).mid(6),
            QStringList({ QStringLiteral("Log Ratio"), QStringLiteral("Range in explored texts (%)") }));
        // The last of the six stretches over what the extra columns leave, so that they stay in sight.
        output->resize(2400, output->height());
        // Lets the resize reach the header before the section positions are read.
        QApplication::processEvents();
        QHeaderView* sections = table->horizontalHeader();
        // The right edge of the last shown column meets the edge of the viewport: nothing is cut
        // off and no gap is left.
        QCOMPARE(sections->sectionViewportPosition(ColumnCount + 7) + sections->sectionSize(ColumnCount + 7),
            table->viewport()->width());

        // A click on a shown extra column's header sorts by it, descending, then ascending.
        QHeaderView* header = table->horizontalHeader();
        // Clicks at half height, a few pixels inside the section's left edge. The position is
        // relative to the viewport, so the section has to be in sight, as it is in the widened
        // window.
        const auto click = [&](int section) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(section) + 4, header->height() / 2));
        };
        click(ColumnCount + 2);
        QCOMPARE(types(output), QStringLiteral("B A C"));
        // B has 8 of the 10 tokens explored and 2 of the other 100, a ratio of 0.8 / 0.02 = 40,
        // and log2(40) = 5.3219. C does not occur in the explored text at all and still gets a
        // finite value, not minus infinity.
        QCOMPARE(row(output, 0).mid(6),
            QStringList({ QStringLiteral("5.32192809488736"), QStringLiteral("100") }));
        QCOMPARE(
            row(output, 2).mid(6), QStringList({ QStringLiteral("-6.58496250072116"), QStringLiteral("0") }));
        click(ColumnCount + 2);
        QCOMPARE(types(output), QStringLiteral("C A B"));

        // Ctrl+C copies what is shown; Save still writes the six columns.
        table->selectRow(0);
        // Emptied first, so that text left on the clipboard cannot pass for the copy.
        QApplication::clipboard()->clear();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(copied.section(QLatin1Char('\n'), 0, 0)
                     .endsWith(QStringLiteral("\tLog Ratio\tRange in explored texts (%)")),
            qPrintable(copied));
        // The header line comes first in the copy, then the selected row: C, which the ascending
        // sort has put on top.
        QVERIFY2(copied.section(QLatin1Char('\n'), 1, 1).startsWith(QStringLiteral("C\t0\t48\t0\t1\t8\t")),
            qPrintable(copied));
        const QString saved = path("shown.txt");
        program.dialogs.saves = { saved };
        output->BtnUloz->click();
        const QByteArray bytes = readFile(saved);
        QVERIFY(!bytes.contains("Log Ratio"));

        // With a filter the rows shown keep their text columns, and sort by them.
        output->Filters->SpinMinFreq->setValue(1); // C (absent from the explored text) hidden
        // The ascending order by Log Ratio outlives the filter: A has 0.2 / 0.5 = 0.4, a negative
        // logarithm, and so comes before B.
        QCOMPARE(types(output), QStringLiteral("A B"));
        QCOMPARE(row(output, 1).mid(6),
            QStringList({ QStringLiteral("5.32192809488736"), QStringLiteral("100") }));
        // The next click on the same header turns the direction round, as it did without the
        // filter.
        click(ColumnCount + 2);
        QCOMPARE(types(output), QStringLiteral("B A"));
        output->Filters->SpinMinFreq->setValue(0);

        // Hidden again.
        logRatio->trigger();
        QVERIFY(table->isColumnHidden(ColumnCount + 2));
        // The six columns and the Range column, which stays shown when Log Ratio is hidden.
        QCOMPARE(headers(output).size(), 7);
    }

    // The flag says whether the workbook filter is chosen, and it counts only for a name without
    // an ending. A .csv or .xlsx already typed wins over the filter, in capitals too, and an empty
    // name stays empty instead of becoming a bare ".xlsx".
    void exportFileNamesGetTheFiltersEnding()
    {
        QCOMPARE(exportName(QStringLiteral("/a/keywords"), false), QStringLiteral("/a/keywords.csv"));
        QCOMPARE(exportName(QStringLiteral("/a/keywords"), true), QStringLiteral("/a/keywords.xlsx"));
        QCOMPARE(exportName(QStringLiteral("/a/k.XLSX"), false), QStringLiteral("/a/k.XLSX"));
        QCOMPARE(exportName(QStringLiteral("/a/k.csv"), true), QStringLiteral("/a/k.csv"));
        QCOMPARE(exportName(QString(), true), QString());
    }
};

} // namespace orvalis

// Starts a full QApplication, which the widgets need, unlike the test of the model alone.
QTEST_MAIN(orvalis::VysledkovaTest)
#include "vysledkova_test.moc"
