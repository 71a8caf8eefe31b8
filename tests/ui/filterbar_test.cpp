// The Output window's filters, find box, status line and header sorting, driven through the widgets
// headless: the filters keep the rows the command line keeps, and Save, Export, Copy and Plot take them.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include "tests/support/filtercases.h"
#include "tests/ui/example.h"
#include "ui/filterbar.h"
#include "ui/plotwindow.h"

namespace orvalis {

class FilterBarTest : public ExampleTest
{
    Q_OBJECT

    /// The filters of `set` through the strip's controls; the stop list through its button.
    void setControls(TVysledek* output, const RowFilters& f)
    {
        FilterBar* bar = output->Filters;
        bar->SpinMinFreq->setValue(f.minFreq ? static_cast<int>(*f.minFreq) : 0);
        bar->SpinMinRefFreq->setValue(f.minRefFreq ? static_cast<int>(*f.minRefFreq) : 0);
        bar->SpinMinRange->setValue(f.minRange ? static_cast<int>(*f.minRange) : 0);
        bar->SpinTop->setValue(f.top ? static_cast<int>(*f.top) : 0);
        QTest::keyClicks(bar->EdMaxP, f.maxP ? QString::number(*f.maxP) : QString());
    }

    void clickHeader(TVysledek* output, int column)
    {
        QHeaderView* header = output->Tabulka->horizontalHeader();
        const QPoint at(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    void initTestCase() { setUpExample(); }

    void filtersKeepTheRowsTheCommandLineKeeps()
    {
        for (const test::FilterCase& c : test::filterCases()) {
            Program program;
            runExample(program, c.secondText); // explore2.txt as kSecondText
            TVysledek* output = program.output;
            RowFilters f;
            c.set(f);
            setControls(output, f);
            if (!c.stopWords.empty()) {
                writeFile(path("stop.txt"), QByteArray::fromStdString(c.stopWords));
                program.output->Filters->BtnStopList->click(); // cancelled: nothing changes
                program.dialogs.stopLists = { path("stop.txt") };
                program.output->Filters->BtnStopList->click();
            }
            QVERIFY2(program.prompts.errors.isEmpty(), c.name);
            const QString kept = QString::fromStdString(c.kept);
            QCOMPARE(types(output), kept);
            const int rows = static_cast<int>(kept.split(' ').size());
            QVERIFY2(
                output->StatusLine->text().startsWith(QStringLiteral("showing %1 of 3 word types").arg(rows)),
                qPrintable(output->StatusLine->text()));

            // Save, Export, Copy and Plot take the rows shown; the sort keeps the filters.
            program.dialogs.saves = { path("filtered.txt") };
            output->BtnUloz->click();
            QCOMPARE(readFile(path("filtered.txt")).count("\r\n"), 3 + rows);
            program.dialogs.exports = { path("filtered.csv") };
            output->BtnExport->click();
            QCOMPARE(readFile(path("filtered.csv")).count("\r\n"), 1 + rows);
            output->Tabulka->selectAll();
            QTest::keyClick(output->Tabulka, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QApplication::clipboard()->text().count('\n'), 1 + rows);
            output->BtnPlot->click();
            QCOMPARE(output->Plot->Interval->figure()->interval.rows.size(), size_t(rows));
            chooseSortKey(output, 0);
            QCOMPARE(types(output).split(' ').size(), rows);
        }
    }

    void theFiltersGoOnToTheNextRunAndShowAllEndsThem()
    {
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        output->Filters->SpinMinFreq->setValue(2);
        QCOMPARE(types(output), QStringLiteral("B A"));
        program.main->Jed->click();
        QCOMPARE(types(output), QStringLiteral("B A"));
        // A maximum p that is no number is shown, and filters nothing.
        QTest::keyClicks(output->Filters->EdMaxP, QStringLiteral("x"));
        QVERIFY(!output->Filters->EdMaxP->styleSheet().isEmpty());
        QCOMPARE(types(output), QStringLiteral("B A"));
        output->Filters->BtnClear->click();
        QCOMPARE(types(output), QStringLiteral("B A C"));
        QCOMPARE(output->Filters->EdMaxP->text(), QString());
        QVERIFY(output->StatusLine->text().startsWith(QStringLiteral("showing 3 of 3 word types")));

        // The export's Settings sheet names the filters.
        output->Filters->SpinTop->setValue(1);
        program.dialogs.exports = { path("top.xlsx") };
        output->BtnExport->click();
        QVERIFY(program.prompts.errors.isEmpty());
        QCOMPARE(filterSettings(output->rowFilters()).size(), size_t(1));
    }

    void theRangeFilterCountsTextsForEachRunAndMarksALoadedFile()
    {
        Program program;
        runExample(program, true);
        TVysledek* output = program.output;
        QVERIFY(!output->Data()->texts); // the run counted no texts
        output->Filters->SpinMinRange->setValue(2);
        QCOMPARE(types(output), QStringLiteral("A"));
        QVERIFY(output->Filters->SpinMinRange->styleSheet().isEmpty());
        // The next run counts its texts itself.
        program.main->Jed->click();
        QVERIFY(output->Data()->texts);
        QCOMPARE(types(output), QStringLiteral("A"));
        program.dialogs.exports = { path("range.xlsx") };
        output->BtnExport->click();
        QVERIFY(program.prompts.errors.isEmpty());
        QVERIFY(filterSettings(output->rowFilters()).front().first == u"Minimum explored texts with it");

        // A results file has no texts: every row is hidden, and the field says why.
        output->Filters->BtnClear->click();
        program.dialogs.saves = { path("range.txt") };
        output->BtnUloz->click();
        output->Filters->SpinMinRange->setValue(1);
        program.dialogs.opens = { path("range.txt") };
        output->BtnNacti->click();
        QVERIFY2(program.prompts.errors.isEmpty(), qPrintable(program.prompts.errors.join(' ')));
        QCOMPARE(types(output), QString());
        QVERIFY(!output->Filters->SpinMinRange->styleSheet().isEmpty());
        QVERIFY(output->Filters->SpinMinRange->toolTip().startsWith(QStringLiteral("No texts were counted")));
        output->Filters->SpinMinRange->setValue(0);
        QCOMPARE(types(output).split(' ').size(), 3);
        QVERIFY(output->Filters->SpinMinRange->styleSheet().isEmpty());
    }

    void aFilterBeforeAnyResultsKeepsTheDesignedTable()
    {
        Program program;
        program.main->Button1->click();
        program.output->Filters->SpinMinFreq->setValue(3);
        QVERIFY(program.output->table().isDesignState());
        QCOMPARE(program.output->StatusLine->text(), QString());
    }

    void theFindBoxJumpsOrFilters()
    {
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        FindBox* find = output->Find;
        QTest::keySequence(output, QKeySequence::Find);
        QVERIFY(find->EdFind->hasFocus());
        const auto selected = [&] {
            const QModelIndexList rows = output->Tabulka->selectionModel()->selectedRows();
            return rows.isEmpty() ? -1 : rows.first().row();
        };

        // Jump: typing goes to the first match, Enter to the next, round to the top.
        QTest::keyClicks(find->EdFind, QStringLiteral("^[AC]$"));
        QCOMPARE(selected(), 1); // B A C: A
        QTest::keyClick(find->EdFind, Qt::Key_Return);
        QCOMPARE(selected(), 2);
        QTest::keyClick(find->EdFind, Qt::Key_Return);
        QCOMPARE(selected(), 1);
        QCOMPARE(types(output), QStringLiteral("B A C"));
        // The run was case sensitive: "b" finds nothing, and says so.
        find->EdFind->setText(QStringLiteral("b"));
        QCOMPARE(find->EdFind->toolTip(), QStringLiteral("No word type matches"));

        // Filter: only the rows that match.
        find->EdFind->setText(QStringLiteral("[AB]"));
        find->ChFilter->setChecked(true);
        QCOMPARE(types(output), QStringLiteral("B A"));
        QVERIFY(output->StatusLine->text().startsWith(QStringLiteral("showing 2 of 3 word types")));
        // A pattern that is no regular expression is named and hides nothing.
        find->EdFind->setText(QStringLiteral("(A"));
        QCOMPARE(types(output), QStringLiteral("B A C"));
        QVERIFY2(find->EdFind->toolTip().contains(QStringLiteral("is not a valid regular expression")),
            qPrintable(find->EdFind->toolTip()));
        QVERIFY(program.prompts.errors.isEmpty());
        find->EdFind->clear();
        QCOMPARE(types(output), QStringLiteral("B A C"));
    }

    void theStatusLineSaysWhatIsShown()
    {
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        QCOMPARE(output->StatusLine->text(),
            QStringLiteral("showing 3 of 3 word types · explore.txt against reference.txt · level 95 % · "
                           "no correction"));
        program.dialogs.saves = { path("status.txt") };
        output->BtnUloz->click();
        program.dialogs.opens = { path("status.txt") };
        output->BtnNacti->click();
        QCOMPARE(
            output->StatusLine->text(), QStringLiteral("showing 3 of 3 word types · loaded from status.txt"));
        QCOMPARE(output->StatusLine->toolTip(), path("status.txt"));
    }

    void aHeaderClickSortsAndTheBoxAndArrowFollow()
    {
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        QVERIFY(QTest::qWaitForWindowExposed(output));
        QHeaderView* header = output->Tabulka->horizontalHeader();
        // By MR while no key is chosen, descending: the down arrow, which the toolkit draws for its
        // ascending order.
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

        clickHeader(output, 3); // the subtext's frequency, in the direction set: B 8, A 2, C 0
        QCOMPARE(output->ComboSort->currentIndex(), 3);
        QCOMPARE(header->sortIndicatorSection(), 3);
        QCOMPARE(types(output), QStringLiteral("B A C"));
        clickHeader(output, 3); // again: the direction turns
        QVERIFY(!Sestupne);
        QCOMPARE(types(output), QStringLiteral("C A B"));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder); // the up arrow
        clickHeader(output, 0);
        QCOMPARE(output->ComboSort->currentIndex(), 0);
        QCOMPARE(types(output), QStringLiteral("A B C"));
        QCOMPARE(header->sortIndicatorSection(), 0);
        // The arrows move the header's arrow too.
        chooseSortKey(output, 5);
        output->SpinButton->Down->click();
        QCOMPARE(header->sortIndicatorSection(), 5);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    void numbersAreRightAligned()
    {
        Program program;
        runExample(program);
        const QAbstractItemModel* model = program.output->Tabulka->model();
        for (int column = 1; column < 6; ++column)
            QCOMPARE(model->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                Qt::AlignRight | Qt::AlignVCenter);
        QVERIFY(!model->index(0, 0).data(Qt::TextAlignmentRole).isValid());
        // The confidence level's field holds the longest level users type.
        QLineEdit* level = program.main->EdSignificance;
        QVERIFY(level->width() > level->fontMetrics().horizontalAdvance(QStringLiteral("99.9999")));
    }
};

} // namespace orvalis

QTEST_MAIN(orvalis::FilterBarTest)
#include "filterbar_test.moc"
