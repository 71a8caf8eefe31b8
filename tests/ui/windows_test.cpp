// The three windows driven through their controls, headless.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "analysis/base/error.h"
#include "analysis/base/messages.h"
#include "analysis/counting/counting.h"
#include "tests/ui/program.h"
#include "ui/INFO.h"
#include "ui/OVL.h"
#include "ui/Vysledkova.h"
#include "ui/filedialogs.h"
#include "ui/kwicwindow.h"
#include "ui/model/resultstablemodel.h"
#include "ui/prompts.h"
#include "ui/regional.h"
#include "ui/runner.h"

namespace orvalis {

namespace {

// Reads the memo through TOrvalis::linesOf, so the tests see the same division into lines as the
// program does. The copy into a QStringList lets QCOMPARE set it against literal lists and print
// the strings when they differ.
QStringList memoLines(const QPlainTextEdit* memo)
{
    QStringList lines;
    for (const std::u16string& line : TOrvalis::linesOf(memo))
        lines << QString::fromStdU16String(line);
    return lines;
}

// Built from the program's own message constants, so a reworded message needs no change here.
// kLevelAbc is the level message with the rejected text at its end. It is expected whenever a test
// types "abc" as the confidence level and the run reaches its statistics.
const QString kUseLoadButton = QString::fromStdU16String(msg::kUseLoadButton);
const QString kNoData = QString::fromStdU16String(msg::kNoData);
const QString kLevelAbc = QString::fromStdU16String(msg::kLevelNotNumber) + QStringLiteral("abc");

/// The rows of the results list, for comparing before and after.
QStringList listRows(TVysledek* output)
{
    QStringList rows;
    // Data() is dereferenced without a check, so a run or "Show results" must have created the
    // list before this is called.
    const Results& results = *output->Data();
    // The totals come first as a row of their own, so the worked example with its three word types
    // gives four strings. Reading the list and not the table model matters: the two may differ,
    // for example after a failed load, where the table still shows the old rows.
    rows << QStringLiteral("%1 %2").arg(results.D).arg(results.Subd);
    for (const auto& r : results.Data.rows())
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(QString::fromStdU16String(std::u16string(results.Data.textOf(r))))
                    .arg(r.data.LPR)
                    .arg(r.data.F)
                    .arg(r.data.FSub)
                    .arg(r.data.LCL)
                    .arg(r.data.UCL);
    return rows;
}

} // namespace

// Each test builds its own Program, so window contents, queued dialog answers and recorded prompts
// start fresh. Shared between tests are the temporary folder and the input files that initTestCase
// writes into it. A test queues the answers for the file dialogs, clicks the real controls, then
// compares the table, the results list and the recorded messages. Results can be checked on the
// line after Jed->click(), because the click returns when the run is over.
class WindowsTest : public QObject
{
    Q_OBJECT

private:
    // Removes the folder with its contents when the test object is destroyed, so the files the
    // tests leave in it need no cleaning up.
    QTemporaryDir dir_;
    QString reference_; // A x 50, B x 2, C x 48
    QString explore_; // B x 8, A x 2
    QString explore2_; // C x 6, A x 4
    // A x 5: a single word type, for which the program computes no statistics.
    QString oneType_;

    // Gives a name inside the temporary folder without creating anything, so it also serves for
    // files that are meant to be missing.
    QString path(const QString& name) const { return dir_.filePath(name); }

    /// Loads the worked example into the memos and runs it with positive keywords only off.
    void runExample(Program& program)
    {
        // One inner list for each dialog that opens, used up in order: the first click takes
        // explore_, the second reference_. Exchanging the clicks would exchange the two corpora.
        // Loading appends to the memos, so a second call on the same Program would list both files
        // twice.
        program.dialogs.files = { { explore_ }, { reference_ } };
        program.main->Nacti->click();
        program.main->Nacti2->click();
        // With the option on, B would be the sole row. The tests that sort, save and compare need
        // all three rows: B, A and C.
        program.main->ChPosOnly->setChecked(false);
        program.main->Jed->click();
    }

private slots:
    // Qt Test calls this once before the test functions, and a failed check here keeps them from
    // running. The token counts written below are the basis of the expected numbers in the whole
    // class: 100 tokens in the reference file and 10 in each of the two texts to explore.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        reference_ = path("reference.txt");
        explore_ = path("explore.txt");
        explore2_ = path("explore2.txt");
        oneType_ = path("one.txt");
        writeFile(reference_, repeated("A", 50) + repeated("B", 2) + repeated("C", 48));
        writeFile(explore_, repeated("B", 8) + repeated("A", 2));
        writeFile(explore2_, repeated("C", 6) + repeated("A", 4));
        writeFile(oneType_, repeated("A", 5));
        // The folder into which rendersTheWindows saves its pictures. mkpath also succeeds when
        // the folder exists already, so repeated runs need no special case.
        QDir().mkpath(QStringLiteral(ORVALIS_UI_RENDER_DIR));
    }

    void startsWithTheDefaults()
    {
        Program program;
        TOrvalis& w = *program.main;
        QCOMPARE(w.windowTitle(), QStringLiteral("Orvalis"));
        // As designed, or larger where the user's font needs it.
        QCOMPARE(w.minimumSize(), w.layout()->minimumSize().expandedTo(QSize(446, 230)));
        QCOMPARE(w.height(), 662);
        // A lower bound and not an exact width, because a wider font may push the window out
        // beyond its designed 522 pixels.
        QVERIFY(w.width() >= 522);
        QVERIFY(memoLines(w.JmenaVstupu).isEmpty());
        QVERIFY(memoLines(w.JmenaVstupu2).isEmpty());
        const QStringList formats { "Standard text (UTF-8)", "Arabic text (UTF-8), vocalisation insensitive",
            "Words delimited by new lines (UTF-8)", "Words delimited by white spaces (UTF-8)",
            "Words delimited by tabs (UTF-8)", "Concordance ( UTF-8)" };
        for (QComboBox* combo : { w.InputDruh, w.InputDruh2 }) {
            QVERIFY(!combo->isEditable());
            QCOMPARE(combo->currentIndex(), 0);
            QCOMPARE(combo->count(), 6);
            for (int i = 0; i < 6; ++i)
                QCOMPARE(combo->itemText(i), formats[i]);
            QCOMPARE(combo->toolTip(), QStringLiteral("Input files format"));
        }
        QCOMPARE(w.EdSignificance->text(), QStringLiteral("95"));
        QCOMPARE(w.EdSignificanceLabel->text(), QStringLiteral("Confidence level (%)  "));
        QVERIFY(w.ChPosOnly->isChecked());
        QVERIFY(w.ChCaseSensitive->isChecked());
        QVERIFY(!w.ChBatchMode->isChecked());
        QVERIFY(!w.ChObsahuje->isChecked());
        QCOMPARE(w.ChObsahuje->text(), QStringLiteral("The reference corpus contains the text to explore "));
        QCOMPARE(w.ChPosOnly->text(), QStringLiteral("Positive keywords only"));
        QCOMPARE(w.ChCaseSensitive->text(), QStringLiteral("Case sensitive"));
        QCOMPARE(w.ChBatchMode->text(), QStringLiteral("Batch mode"));
        QCOMPARE(w.Nacti->text(), QStringLiteral("Load input files (texts to explore)"));
        QCOMPARE(w.Nacti2->text(), QStringLiteral("Load input files (reference corpus)"));
        QCOMPARE(w.Jed->text(), QStringLiteral("Find the keywords"));
        QCOMPARE(w.Button1->text(), QStringLiteral("Show results"));
        QCOMPARE(w.BtnInfo->text(), QStringLiteral("Info"));
        // The clear buttons carry a picture and no caption, so an icon that failed to load would
        // leave them blank. The check for a null icon catches that.
        QVERIFY(w.btnclear->text().isEmpty() && !w.btnclear->icon().isNull());
        QVERIFY(w.BtnClear2->text().isEmpty() && !w.BtnClear2->icon().isNull());
        QCOMPARE(w.JmenaVstupu->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(w.JmenaVstupu2->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!w.JmenaVstupu->isReadOnly());

        // The Output and Info windows exist, hidden; nothing has created the results list yet.
        QVERIFY(program.output->isHidden());
        QVERIFY(program.info->isHidden());
        // The list is created by the first press of "Find the keywords" or "Show results". Until
        // then Data() is null, which is why the tests that look into the list press one of them
        // first.
        QVERIFY(!program.output->Data());
        QCOMPARE(program.output->windowTitle(), QStringLiteral("Output"));
        QCOMPARE(program.output->height(), 520);
        QVERIFY(program.output->width() >= 992);
        // No key is chosen at the start, yet the box shows a prompt. That works because the combo
        // is editable: its text may then be one that matches none of the six items.
        QCOMPARE(program.output->ComboSort->currentIndex(), -1);
        QCOMPARE(program.output->ComboSort->currentText(), QStringLiteral("Sort according to:"));
        QVERIFY(program.output->ComboSort->isEditable());
        const QStringList keys { "Type (alphabetically)", "MR (Minimal Ratio)",
            "Frequency in the reference text", "Frequency in the subtext", "Lower confidence limit",
            "Upper confidence limit" };
        QCOMPARE(program.output->ComboSort->count(), 6);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(program.output->ComboSort->itemText(i), keys[i]);
        QCOMPARE(program.output->BtnUloz->text(), QStringLiteral("Save"));
        QCOMPARE(program.output->BtnNacti->text(), QStringLiteral("Load"));
        // Looked up by object name, and findChild gives null when no child has that name and
        // class, so the names of the two halves are part of what is checked.
        QVERIFY(program.output->findChild<QToolButton*>(QStringLiteral("SpinButtonUp")));
        QVERIFY(program.output->findChild<QToolButton*>(QStringLiteral("SpinButtonDown")));
        // Columns 2 and 3 must have exactly these widths. The other four may grow with the font,
        // but to no more than 180 pixels: column 0 may lie between 64 and 180, column 1 between
        // 126 and 180.
        const int widths[] = { 64, 126, 263, 259, 129, 119 };
        QHeaderView* columns = program.output->Tabulka->horizontalHeader();
        for (int column = 0; column < 6; ++column) {
            // As designed, or as wide as a fixed header needs under a wider font.
            if (column == 2 || column == 3)
                QCOMPARE(columns->sectionSize(column), widths[column]);
            else
                QVERIFY(columns->sectionSize(column) >= widths[column]
                    && columns->sectionSize(column) <= qMax(widths[column], 180));
            QCOMPARE(columns->sectionResizeMode(column), QHeaderView::Fixed);
        }
        QCOMPARE(program.output->Tabulka->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(program.output->Tabulka->selectionBehavior(), QAbstractItemView::SelectRows);
        // Sideways only when the window is narrower than the columns.
        QCOMPARE(program.output->Tabulka->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    }

    // Walks the real focus chain from the first memo and notes the expected controls in the order
    // they turn up. Other widgets in the chain are passed over, so adding a control does not break
    // the test unless it changes the order of those listed.
    void keepsTheFocusOrder()
    {
        Program program;
        TOrvalis& w = *program.main;
        const QList<QWidget*> expected { w.JmenaVstupu, w.InputDruh, w.btnclear, w.Nacti, w.JmenaVstupu2,
            w.InputDruh2, w.BtnClear2, w.Nacti2, w.BtnInfo, w.Jed, w.Button1, w.EdSignificance, w.ChPosOnly,
            w.ChObsahuje, w.ChCaseSensitive, w.ChBatchMode };
        QList<QWidget*> seen;
        QWidget* widget = w.JmenaVstupu;
        // The focus chain is a ring, so the walk needs its own ends: it stops when all expected
        // controls were seen, or after 1000 steps if one of them is not in the chain. In the
        // second case the lists differ and the comparison below fails. The test for widgets
        // already seen keeps a second time round from adding duplicates.
        for (int step = 0; step < 1000 && seen.size() < expected.size(); ++step) {
            if (expected.contains(widget) && !seen.contains(widget))
                seen << widget;
            widget = widget->nextInFocusChain();
        }
        QCOMPARE(seen, expected);
    }

    void keepsTheArrangementWhenResized()
    {
        Program program;
        TOrvalis& w = *program.main;
        // Sizes are final once the window is on screen and its layout has run. Measured earlier,
        // the widths below could be those of widgets not yet laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // At the start every option shows its whole caption.
        for (QAbstractButton* option : std::initializer_list<QAbstractButton*> {
                 w.ChPosOnly, w.ChObsahuje, w.ChCaseSensitive, w.ChBatchMode })
            QVERIFY2(option->width() >= option->sizeHint().width(), qPrintable(option->objectName()));
        // The 8 pixels leave room for the button's frame around its caption: a text 100 pixels
        // wide needs a button of at least 108.
        for (QAbstractButton* button :
            std::initializer_list<QAbstractButton*> { w.Jed, w.Button1, w.BtnInfo, w.Nacti, w.Nacti2 })
            QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()) + 8,
                qPrintable(button->objectName()));
        // The starting size, a wide and low one, the designed minimum and a large one. Where the
        // font raises the minimum above 446 x 230, resize stops at that minimum, and the checks
        // below still hold since they compare the panels with each other or with fixed heights.
        for (const QSize size : { QSize(522, 662), QSize(800, 401), QSize(446, 230), QSize(1000, 900) }) {
            w.resize(size);
            // Resizing leaves layout requests pending. Handling the events and then activating the
            // layout makes the geometry current before it is measured.
            QCoreApplication::processEvents();
            w.layout()->activate();
            // The two panels share the height equally, and an odd number of pixels leaves one of
            // them a pixel taller.
            QVERIFY2(qAbs(w.Panel3->height() - w.Panel4->height()) <= 1,
                qPrintable(QString::number(size.height())));
            QCOMPARE(w.Panel5->height(), 135);
            QCOMPARE(w.Panel1->height(), 27);
            QCOMPARE(w.Panel2->height(), 27);
            // QRect::right() is the last pixel inside the rectangle, left + width - 1. A button
            // flush with the edge of a panel 500 wide therefore ends at 499.
            QCOMPARE(w.BtnInfo->geometry().right(), w.Panel5->width() - 1);
            QCOMPARE(w.Nacti->geometry().right(), w.Panel1->width() - 1);
            QCOMPARE(w.btnclear->size(), QSize(29, 27));
            // The same rule seen from the other side: one past the last pixel of the clear button
            // is the first pixel of the load button, so the two touch with no gap and no overlap.
            QCOMPARE(w.btnclear->geometry().right() + 1, w.Nacti->geometry().left());
            QCOMPARE(w.btnclear->x(), w.BtnClear2->x());
        }
    }

    void loadingFilesAppendsAndCancellingChangesNothing()
    {
        Program program;
        TOrvalis& w = *program.main;
        w.JmenaVstupu->setPlainText(QStringLiteral("typed by hand"));
        // Two answers for three clicks: the third finds none left, which stands for a dialog that
        // was cancelled. The paths need not exist, because loading just adds names to the memo and
        // the files are looked at when a run starts.
        program.dialogs.files = { { "/data/a.txt", "/data/b.txt" }, { "/data/a.txt" } };
        w.Nacti->click();
        w.Nacti->click();
        w.Nacti->click(); // cancelled
        QCOMPARE(program.dialogs.openFilesCalls, 3);
        // The line typed by hand stays on top and a.txt is listed twice: loading neither replaces
        // what is there nor drops duplicates.
        QCOMPARE(memoLines(w.JmenaVstupu),
            QStringList({ "typed by hand", "/data/a.txt", "/data/b.txt", "/data/a.txt" }));
        QVERIFY(memoLines(w.JmenaVstupu2).isEmpty());

        program.dialogs.files = { { "/ref/x.txt" } };
        w.Nacti2->click();
        w.Nacti2->click(); // cancelled
        QCOMPARE(memoLines(w.JmenaVstupu2), QStringList({ "/ref/x.txt" }));

        w.btnclear->click();
        QVERIFY(memoLines(w.JmenaVstupu).isEmpty());
        QCOMPARE(memoLines(w.JmenaVstupu2), QStringList({ "/ref/x.txt" }));
        w.BtnClear2->click();
        QVERIFY(memoLines(w.JmenaVstupu2).isEmpty());
        QVERIFY(program.prompts.messages.isEmpty() && program.prompts.errors.isEmpty());
    }

    // A line break ends a line and does not begin another. So "a" and "a\n" both give one line,
    // "a\n\n" gives "a" and an empty line, and a break on its own gives one empty line. Text
    // without any character gives no lines at all.
    void memoLinesFollowTheLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("one line") << QStringLiteral("a") << QStringList({ "a" });
        QTest::newRow("final break") << QStringLiteral("a\n") << QStringList({ "a" });
        QTest::newRow("empty last line") << QStringLiteral("a\n\n") << QStringList({ "a", "" });
        QTest::newRow("only a break") << QStringLiteral("\n") << QStringList({ "" });
        QTest::newRow("inner empty") << QStringLiteral("a\n\nb") << QStringList({ "a", "", "b" });
    }

    void memoLinesFollowTheLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QPlainTextEdit memo;
        memo.setPlainText(text);
        QCOMPARE(memoLines(&memo), lines);
        // Written back, the lines read the same.
        TOrvalis::setLines(&memo, TOrvalis::linesOf(&memo));
        // What must survive is the list of lines, not the exact text: "a" and "a\n" read the same,
        // so a final break may appear or vanish in the memo without failing here.
        QCOMPARE(memoLines(&memo), lines);
    }

    // Follows the worked example from the file dialogs to the table. B occurs 8 times in the text,
    // above its upper limit of 4. A's 2 lies within 1 to 9. C's 0 lies below its lower limit of 1.
    // This gives the ratios 2, 1 and 0 and, descending, the order B A C that many other tests rely
    // on.
    void findsTheKeywordsOfTheWorkedExample()
    {
        Program program;
        TOrvalis& w = *program.main;
        // A name without its extension and a name of no file: the run cleans both.
        program.dialogs.files = { { explore_, path("missing.txt") }, { path("reference") } };
        // After the two clicks the memos still hold the names as given, "missing.txt" and
        // "reference" among them. The run drops the first and completes the second to
        // reference.txt, as the comparison of the memos further down shows.
        w.Nacti->click();
        w.Nacti2->click();
        w.ChPosOnly->setChecked(false);
        w.Jed->click();

        QVERIFY2(program.prompts.errors.isEmpty(), qPrintable(program.prompts.errors.join('\n')));
        QVERIFY2(program.prompts.messages.isEmpty(), qPrintable(program.prompts.messages.join('\n')));
        QVERIFY(program.output->isVisible());
        QCOMPARE(headers(program.output),
            QStringList({ "Type", "MR (Minimal Ratio)", "Freq. in the ref. text (out of 110 tokens)",
                "Freq. in the subtext (out of 10 tokens)", "Lower confidence limit",
                "Upper confidence limit" }));
        QCOMPARE(program.output->Tabulka->model()->rowCount(), 3);
        QCOMPARE(row(program.output, 0), QStringList({ "B", "2", "2", "8", "0", "4" }));
        QCOMPARE(row(program.output, 1), QStringList({ "A", "1", "50", "2", "1", "9" }));
        QCOMPARE(row(program.output, 2), QStringList({ "C", "0", "48", "0", "1", "8" }));
        // A finished run leaves the direction set to descending. The variable belongs to no window
        // object, so it is read here without going through the Program.
        QVERIFY(Sestupne);
        // 110 is the 100 tokens of the reference file plus the 10 of the text to explore, as the
        // option saying that the reference already contains the text is off.
        QCOMPARE(program.output->Data()->D, 110u);
        QCOMPARE(program.output->Data()->Subd, 10u);

        // The memos show the names as the run left them.
        QCOMPARE(memoLines(w.JmenaVstupu), QStringList({ explore_ }));
        QCOMPARE(memoLines(w.JmenaVstupu2), QStringList({ reference_ }));

        // Positive keywords only keeps B alone.
        w.ChPosOnly->setChecked(true);
        // This second run starts from the names as the first one cleaned them. No dialog is
        // involved, so no answers have to be queued.
        w.Jed->click();
        QCOMPARE(types(program.output), QStringLiteral("B"));
    }

    void refusesARunWithoutData()
    {
        // Declared before the Program, so that the folder is destroyed after it and still exists
        // while the windows are open.
        QTemporaryDir batchFolder;
        Program program(batchFolder.path());
        TOrvalis& w = *program.main;
        w.Jed->click();
        QCOMPARE(program.prompts.messages, QStringList({ kUseLoadButton }));
        // The first press creates the results list, even when refused.
        QVERIFY(program.output->Data());
        QVERIFY(program.output->isHidden());

        program.prompts.messages.clear();
        w.ChBatchMode->setChecked(true);
        w.Jed->click();
        // Batch mode reports its end even when there was nothing to do, so the refusal is followed
        // by "Done!". Single mode gives the refusal alone.
        QCOMPARE(program.prompts.messages, QStringList({ kUseLoadButton, QStringLiteral("Done!") }));

        // A reference corpus of one word type: no statistics, no Output window.
        program.prompts.messages.clear();
        w.ChBatchMode->setChecked(false);
        w.JmenaVstupu->setPlainText(explore_);
        // The reference now holds nothing but A. The run reads both files and then finds no
        // statistics to compute, which is a message to the user and not an error.
        w.JmenaVstupu2->setPlainText(oneType_);
        w.Jed->click();
        QCOMPARE(program.prompts.messages, QStringList({ kNoData }));
        QVERIFY(program.output->isHidden());
        QVERIFY(program.prompts.errors.isEmpty());
    }

    void batchModeWritesTheBatchFileAndShowResultsRefuses()
    {
        QTemporaryDir batchFolder;
        Program program(batchFolder.path());
        TOrvalis& w = *program.main;
        w.ChBatchMode->setChecked(true);
        // The refusal comes before the results list is created, so Data() is still null
        // afterwards. In single mode the same button creates the list.
        w.Button1->click();
        QCOMPARE(program.prompts.messages, QStringList({ QString::fromStdU16String(msg::kNotForBatchMode) }));
        QVERIFY(program.output->isHidden());
        QVERIFY(!program.output->Data());

        program.prompts.messages.clear();
        runExample(program);
        QCOMPARE(program.prompts.messages, QStringList({ QStringLiteral("Done!") }));
        QVERIFY(program.output->isHidden());
        const QByteArray batch = readFile(batchFolder.filePath(QStringLiteral("BatchKeywordsOutput.txt")));
        // The three bytes are the UTF-8 byte order mark with which the batch file begins.
        QVERIFY(batch.startsWith("\xEF\xBB\xBF"));
        // The batch file is read as bytes, so the path is turned into the bytes of a file name
        // before it is looked for.
        QVERIFY(batch.contains(QFile::encodeName(explore_)));
    }

    // With no run behind it, the table shows its design state: one row of six empty cells under
    // six empty headers. QStringList(6, QString()) is such a row. The results list exists all the
    // same, so it can be sorted or loaded into.
    void showResultsBeforeAnyRunShowsTheDesignedTable()
    {
        Program program;
        program.main->Button1->click();
        QVERIFY(program.output->isVisible());
        QVERIFY(program.output->Data());
        QVERIFY(program.output->table().isDesignState());
        QCOMPARE(program.output->Tabulka->model()->rowCount(), 1);
        QCOMPARE(headers(program.output), QStringList(6, QString()));
        QCOMPARE(row(program.output, 0), QStringList(6, QString()));
        QVERIFY(program.prompts.messages.isEmpty());
    }

    // The steps depend on each other: the direction set by one press is still in force when the
    // next key is chosen. When adding a step, work out the direction left by the steps before it.
    void sortsThroughTheComboAndTheSpinButton()
    {
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        QCOMPARE(types(output), QStringLiteral("B A C"));

        // MR ascending, then descending again.
        output->SpinButton->Up->click();
        // The upper half sets ascending and the lower half descending. By ratio, C 0, A 1 and B 2
        // ascending gives C A B.
        QVERIFY(!Sestupne);
        QCOMPARE(types(output), QStringLiteral("C A B"));
        // "Show results" while the window is open changes nothing.
        program.main->Button1->click();
        QCOMPARE(types(output), QStringLiteral("C A B"));
        output->SpinButton->Down->click();
        QCOMPARE(types(output), QStringLiteral("B A C"));

        // Frequency in the subtext keeps the direction.
        chooseSortKey(output, 3);
        // In the text B occurs 8 times, A 2 times and C not at all, so descending gives the same
        // order as the ratio did. Pressing Up afterwards turns it round, which shows that the new
        // key is really in use.
        QCOMPARE(types(output), QStringLiteral("B A C"));
        output->SpinButton->Up->click();
        QCOMPARE(types(output), QStringLiteral("C A B"));
        chooseSortKey(output, 2); // F: B 2, C 48, A 50, ascending
        QCOMPARE(types(output), QStringLiteral("B C A"));

        // The type is always ascending, whichever half is pressed.
        chooseSortKey(output, 0);
        // Letters ignore the direction when sorting, but the two presses below still set it. The
        // last one is Up, so the choice of key 5 that follows starts out ascending.
        QCOMPARE(types(output), QStringLiteral("A B C"));
        output->SpinButton->Down->click();
        QCOMPARE(types(output), QStringLiteral("A B C"));
        output->SpinButton->Up->click();
        QCOMPARE(types(output), QStringLiteral("A B C"));

        // A new run shows its results descending by the chosen key.
        chooseSortKey(output, 5); // UCL: A 9, C 8, B 4
        QCOMPARE(types(output), QStringLiteral("B C A"));
        QVERIFY(!Sestupne);
        // The chosen key survives a run while the direction does not: still by the upper limit,
        // now descending, A 9, C 8, B 4.
        program.main->Jed->click();
        QVERIFY(Sestupne);
        QCOMPARE(types(output), QStringLiteral("A C B"));

        // Closing and showing the window again sorts descending again.
        output->SpinButton->Up->click();
        QCOMPARE(types(output), QStringLiteral("B C A"));
        // Closing hides the window and keeps its results, so "Show results" can bring them back
        // without a new run. Only showing it again resets the direction, unlike pressing the
        // button while the window is open.
        output->close();
        QVERIFY(output->isHidden());
        program.main->Button1->click();
        QVERIFY(output->isVisible());
        QCOMPARE(types(output), QStringLiteral("A C B"));
        QVERIFY(program.prompts.errors.isEmpty());
    }

    // Saves the worked example, checks the file byte by byte and loads it back. Between the two it
    // looks at the cases where list and table differ, so the order of the steps matters.
    void savesAndLoadsTheTable()
    {
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        const QString saved = path("saved.txt");
        QFile::remove(saved);

        output->BtnUloz->click(); // cancelled
        QVERIFY(!QFile::exists(saved));
        program.dialogs.saves = { saved };
        output->BtnUloz->click();
        // The file format: byte order mark, the two totals on a line each, the six headers, then
        // one line for each row in the order of the table. Fields are separated by tabs and lines
        // end with CR LF. Loading reads the same layout.
        QCOMPARE(readFile(saved),
            QByteArray(
                "\xEF\xBB\xBF"
                "110\r\n10\r\n"
                "Type\tMR (Minimal Ratio)\tFreq. in the ref. text (out of 110 tokens)\t"
                "Freq. in the subtext (out of 10 tokens)\tLower confidence limit\tUpper confidence limit\r\n"
                "B\t2\t2\t8\t0\t4\r\nA\t1\t50\t2\t1\t9\r\nC\t0\t48\t0\t1\t8\r\n"));

        // A cancelled Load empties the list but leaves the table as it was, until the next rebuild.
        output->BtnNacti->click();
        QCOMPARE(program.dialogs.openFileCalls, 1);
        QCOMPARE(output->Data()->Data.count(), size_t(0));
        QCOMPARE(types(output), QStringLiteral("B A C"));
        // Choosing a key rebuilds the table from the list, which the cancelled load has emptied,
        // so the rows vanish now. The totals were not touched, and the header still says 110.
        chooseSortKey(output, 1);
        QCOMPARE(output->Tabulka->model()->rowCount(), 0);
        QCOMPARE(headers(output).at(2), QStringLiteral("Freq. in the ref. text (out of 110 tokens)"));

        // Loaded rows are sorted at once, in the direction last set.
        output->SpinButton->Up->click();
        // Pressed while the list is empty, so nothing moves on screen, but the direction is
        // remembered. The rows loaded next are therefore sorted by ratio ascending and come out as
        // C A B, although the file has them as B A C.
        program.dialogs.opens = { saved };
        output->BtnNacti->click();
        QVERIFY(program.prompts.errors.isEmpty());
        QCOMPARE(types(output), QStringLiteral("C A B"));
        QCOMPARE(row(output, 2), QStringList({ "B", "2", "2", "8", "0", "4" }));

        // A file of totals only gives an empty list with the totals in the headers.
        writeFile(path("totals.txt"), "7\n3\n");
        program.dialogs.opens = { path("totals.txt") };
        output->BtnNacti->click();
        QCOMPARE(output->Tabulka->model()->rowCount(), 0);
        QCOMPARE(headers(output).at(2), QStringLiteral("Freq. in the ref. text (out of 7 tokens)"));
        QCOMPARE(headers(output).at(3), QStringLiteral("Freq. in the subtext (out of 3 tokens)"));
    }

    // The expected values show how far a load gets before it fails. The list is emptied first,
    // then the first total, the second total and the rows are read one after the other, and what
    // was read before the failure stays. Totals not reached keep the 110 and 10 of the worked
    // example.
    void reportsAFailedLoadAndGoesOn_data()
    {
        // A null array and an empty one are different here: null means that no file is written at
        // all.
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<uint>("D"); // the example's totals are 110 and 10
        QTest::addColumn<uint>("Subd");
        // The report contains the path of the missing file, which is not known in this table, so
        // the test function fills it in.
        QTest::newRow("no file") << QByteArray() << QString() << 0 << 110u << 10u;
        // The first total, 5, is taken over before the missing second line is noticed. The index
        // in the message counts from zero, so 1 is the second line.
        QTest::newRow("one line") << QByteArray("5\r\n") << QStringLiteral("List index out of bounds (1)")
                                  << 0 << 5u << 10u;
        // The length of 6 has to be given, because the zero bytes would otherwise end the text: FF
        // FE 35 00 0D 00. The literal is split before the 5 because a hex escape takes in all hex
        // digits that follow it. Text that is not UTF-8 gives no lines, so already the line with
        // index 0 is missing.
        QTest::newRow("not UTF-8") << QByteArray("\xFF\xFE"
                                                 "5\0\r\0",
            6) << QStringLiteral("List index out of bounds (0)")
                                   << 0 << 110u << 10u;
        QTest::newRow("bad total") << QByteArray("1x\r\n2\r\n")
                                   << QStringLiteral("''1x'' is not a valid integer value.") << 0 << 110u
                                   << 10u;
        // Two rows are left, the good one and the one being read: a row joins the list with its
        // word before its numbers are read. The third line of the file, here "header", is passed
        // over whatever it says.
        QTest::newRow("bad MR") << QByteArray("9\r\n3\r\nheader\r\ngood\t1\t1\t1\t0\t2\r\nword\tabc\t1\r\n")
                                << QStringLiteral("'abc' is not a valid floating point value.") << 2 << 9u
                                << 3u;
        QTest::newRow("bad count") << QByteArray(
            "9\r\n3\r\nheader\r\ngood\t1\t1\t1\t0\t2\r\nword\t2\t7\tx\r\n")
                                   << QStringLiteral("''x'' is not a valid integer value.") << 2 << 9u << 3u;
        // Five tabs separate six empty fields. The empty word is accepted, and the failure comes
        // at the first number, so one row is left.
        QTest::newRow("empty MR") << QByteArray("9\r\n3\r\n\r\n\t\t\t\t\t\r\n")
                                  << QStringLiteral("'' is not a valid floating point value.") << 1 << 9u
                                  << 3u;
    }

    void reportsAFailedLoadAndGoesOn()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, report);
        QFETCH(int, rowsLeft);
        QFETCH(uint, D);
        QFETCH(uint, Subd);
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        const QString file = path("broken.txt");
        // All data rows use the same file name, so what the row before wrote must go, or "no file"
        // would find a file to load.
        QFile::remove(file);
        if (!content.isNull())
            writeFile(file, content);
        else
            report = QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(file);

        program.dialogs.opens = { file };
        output->BtnNacti->click();
        QCOMPARE(program.prompts.errors, QStringList({ report }));
        // The table keeps what it showed; the list holds what was read.
        QCOMPARE(types(output), QStringLiteral("B A C"));
        // The count includes the row at which reading stopped, so it can be one more than the
        // number of complete rows.
        QCOMPARE(output->Data()->Data.count(), size_t(rowsLeft));
        QCOMPARE(output->Data()->D, D);
        QCOMPARE(output->Data()->Subd, Subd);
        // The tag is wrapped in a QByteArray so that its characters are compared and not two
        // pointers.
        if (QByteArray(QTest::currentDataTag()) == "bad count") {
            // The current row holds its text and the values before the bad field.
            const TDatova& current = output->Data()->Data.record(1);
            QCOMPARE(output->Data()->Data.text(1), u"word");
            QCOMPARE(current.LPR, 2.0);
            QCOMPARE(current.F, 7u);
            // The field that failed to convert keeps its starting value of zero, while those
            // before it hold what the file said.
            QCOMPARE(current.FSub, 0u);
        }

        // The window goes on working.
        chooseSortKey(output, 0);
        // Sorting rebuilds the table from the list, so the partly read rows show up now, in place
        // of the old ones.
        QCOMPARE(output->Tabulka->model()->rowCount(), rowsLeft);
        QCOMPARE(program.prompts.errors.size(), 1);
    }

    void reportsAFailedSaveAndChangesNothing()
    {
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        // The missing folder makes the save fail before any file can be created under the final
        // name.
        const QString target = path("no-such-folder/saved.txt");
        program.dialogs.saves = { target };
        output->BtnUloz->click();
        QCOMPARE(program.prompts.errors,
            QStringList(
                { QStringLiteral("Cannot create file \"%1\". No such file or directory.").arg(target) }));
        QVERIFY(!QFile::exists(target));
        // Looks for hidden files with "saved" in their names, as a save through a temporary file
        // might leave behind. The pattern is a wildcard in which the dot is a plain dot, so files
        // like saved.txt from other tests do not match. QDir::Hidden is needed for such names to
        // be listed at all.
        QVERIFY(QDir(dir_.path())
                    .entryList({ QStringLiteral(".*saved*") }, QDir::Files | QDir::Hidden)
                    .isEmpty());
        QCOMPARE(types(output), QStringLiteral("B A C"));
        QCOMPARE(output->Data()->Data.count(), size_t(3));

        // The window goes on working.
        const QString saved = path("saved-after-failure.txt");
        program.dialogs.saves = { saved };
        output->BtnUloz->click();
        QVERIFY(readFile(saved).contains("B\t2\t2\t8\t0\t4\r\n"));
        QCOMPARE(program.prompts.errors.size(), 1);
    }

    void reportsAnUnreadableInputAndKeepsWhatWasThere()
    {
        // A file that passes the name cleaning but cannot be read: larger than memory.
        const QString huge = path("huge.txt");
        {
            // The inner block closes the file before the run tries to open it.
            QFile file(huge);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 2 to the power of 42 bytes is 4 TiB. Resizing sets the length without writing data,
            // but the file system of the temporary folder must allow a file of that length. The
            // shift is done in qint64 because it would not fit into an int.
            QVERIFY(file.resize(qint64 { 1 } << 42));
        }
        const QString report
            = QStringLiteral("Cannot open file \"%1\". The file is too large to be read into memory.")
                  .arg(huge);

        // Single mode: the results list and the table keep the last statistics.
        QTemporaryDir batchFolder;
        Program program(batchFolder.path());
        TOrvalis& w = *program.main;
        runExample(program);
        // Hidden on purpose: if the failed run opened the window in spite of the error, the check
        // below would notice.
        program.output->hide();
        w.JmenaVstupu->setPlainText(huge);
        w.Jed->click();
        QCOMPARE(program.prompts.errors, QStringList({ report }));
        QVERIFY(program.prompts.messages.isEmpty());
        QVERIFY(program.output->isHidden());
        QCOMPARE(program.output->Data()->Data.count(), size_t(3));
        QCOMPARE(types(program.output), QStringLiteral("B A C"));

        // Batch mode: the batch output file keeps the files before the unreadable one; no "Done!".
        w.ChBatchMode->setChecked(true);
        // The unreadable file stands in the middle, to tell apart the part before it, which must
        // be in the batch file, and the part after it, which the run must not reach.
        w.JmenaVstupu->setPlainText(explore_ + "\n" + huge + "\n" + explore2_);
        w.Jed->click();
        // The error of the single run above is still in the list, so two equal reports mean one
        // from each mode.
        QCOMPARE(program.prompts.errors, QStringList({ report, report }));
        QVERIFY(program.prompts.messages.isEmpty());
        const QByteArray batch = readFile(batchFolder.filePath(QStringLiteral("BatchKeywordsOutput.txt")));
        QVERIFY(batch.contains(QFile::encodeName(explore_)));
        QVERIFY(!batch.contains(QFile::encodeName(huge)));
        QVERIFY(!batch.contains(QFile::encodeName(explore2_)));
        // Removed at once and not left for the end, so that no later test works in a folder with a
        // file of this size.
        QFile::remove(huge);
    }

    void reportsAFailedRunAndShowsTheNamesAsLeft()
    {
        // A batch output folder that is a file: the run fails when it writes the batch output file.
        const QString notAFolder = path("not-a-folder");
        // A plain file where a folder is expected makes the path of the batch file impossible,
        // which gives a failure that does not depend on access rights.
        writeFile(notAFolder, "x");
        Program program(notAFolder);
        TOrvalis& w = *program.main;
        w.ChBatchMode->setChecked(true);
        w.JmenaVstupu->setPlainText(explore_);
        // One name to be dropped and one to be completed. The run cleans the names before it fails
        // at writing, and the memos must show the cleaned names even though the run ended in an
        // error.
        w.JmenaVstupu2->setPlainText(path("missing") + "\n" + path("reference"));
        w.Jed->click();
        QCOMPARE(program.prompts.errors,
            QStringList(
                { QStringLiteral("Cannot create file \"%1/BatchKeywordsOutput.txt\". Not a directory.")
                        .arg(notAFolder) }));
        QVERIFY(program.prompts.messages.isEmpty()); // no "Done!"
        QCOMPARE(memoLines(w.JmenaVstupu2), QStringList({ reference_ }));
        QCOMPARE(memoLines(w.JmenaVstupu), QStringList({ explore_ }));

        // The window goes on working.
        w.ChBatchMode->setChecked(false);
        // The same Program with the same unusable folder: a single run writes no batch file and
        // therefore succeeds.
        w.Jed->click();
        QVERIFY(program.output->isVisible());
        QCOMPARE(program.prompts.errors.size(), 1);
    }

    // Memory running out in a handler is the program's message, and the window goes on working.
    void memoryRunningOutIsAnErrorReport()
    {
        Program program;
        TOrvalis& w = *program.main;
        // Takes the place of the analysis that the run calls, so the memos can stay empty. The
        // return type has to be written out, because a lambda that just throws would be taken to
        // return void and would not match the signature. The exception has to find its way from
        // the run to the report on the window.
        w.setAnalysis([](RunSettings&, std::unique_ptr<Results>&, MessageSink&, ResultsPresenter&,
                          const RunEnvironment&) -> RunOutcome { throw std::bad_alloc(); });
        w.Jed->click();
        QCOMPARE(program.prompts.errors,
            QStringList(
                { QStringLiteral("Out of memory: the task is too large for the memory available.") }));
        // After an exception the window must count as idle again, or it would go on behaving as if
        // the run were still under way.
        QVERIFY(!w.running());
    }

    void theRunWorksOffTheGuiThreadAndShowsOnIt()
    {
        Program program;
        TOrvalis& w = *program.main;
        bool analysedOffGuiThread = false;
        bool runningDuringTheRun = false;
        // Wraps the real analysis to note where it is called and then passes everything on, so the
        // results are genuine. The flags are written during the run and read after the click has
        // returned, so no lock is needed.
        w.setAnalysis([&](RunSettings& settings, std::unique_ptr<Results>& data, MessageSink& sink,
                          ResultsPresenter& presenter, const RunEnvironment& environment) {
            // The application object lives in the GUI thread, so a different current thread means
            // a worker. The flag also requires a progress object, without which a run could
            // neither be watched nor cancelled.
            analysedOffGuiThread
                = QThread::currentThread() != QCoreApplication::instance()->thread() && environment.progress;
            return runAnalysis(settings, data, sink, presenter, environment);
        });
        program.prompts.onMessage = [&](const QString&) { runningDuringTheRun = w.running(); };
        // A level that is not a number makes the run show a message in the middle of its work.
        // That gives onMessage a moment at which running() must be true, and shows whether the
        // prompt appears on the GUI thread.
        w.EdSignificance->setText(QStringLiteral("abc"));
        runExample(program);

        QVERIFY(analysedOffGuiThread);
        QVERIFY(runningDuringTheRun);
        QVERIFY(!w.running());
        QVERIFY(!program.prompts.offGuiThread);
        QCOMPARE(program.prompts.messages, QStringList({ kLevelAbc }));
        QVERIFY(program.prompts.errors.isEmpty());
        // The level falls back to 95 %: the rows of the worked example, shown by the Output window.
        QVERIFY(program.output->isVisible());
        QCOMPARE(types(program.output), QStringLiteral("B A C"));
        QCOMPARE(row(program.output, 0), QStringList({ "B", "2", "2", "8", "0", "4" }));
    }

    void batchModeShowsItsTextsOneAtATimeInOrder()
    {
        QTemporaryDir batchFolder;
        Program program(batchFolder.path());
        TOrvalis& w = *program.main;
        w.ChBatchMode->setChecked(true);
        w.ChPosOnly->setChecked(false);
        w.EdSignificance->setText(QStringLiteral("abc"));
        // The one-type file gives no statistics, so no level text.
        w.JmenaVstupu->setPlainText(explore_ + "\n" + oneType_ + "\n" + explore2_);
        w.JmenaVstupu2->setPlainText(reference_);
        QStringList seenWhenShown;
        // Takes a copy of the batch file at the moment each message is shown. If the worker went
        // on without waiting for the message to be answered, a copy could already contain the
        // block that belongs after it.
        program.prompts.onMessage = [&](const QString&) {
            // Each text is shown before the run goes on: the batch file has only the blocks before it.
            seenWhenShown << QString::fromUtf8(readFile(batchFolder.filePath("BatchKeywordsOutput.txt")));
        };
        w.Jed->click();
        QCOMPARE(program.prompts.messages, QStringList({ kLevelAbc, kLevelAbc, QStringLiteral("Done!") }));
        QVERIFY(!program.prompts.offGuiThread);
        QVERIFY(program.prompts.errors.isEmpty());
        QCOMPARE(seenWhenShown.size(), 3);
        // Neither path is a part of the other, "explore.txt" and "explore2.txt", so looking for
        // one cannot find the other by mistake.
        QVERIFY(!seenWhenShown[0].contains(explore_));
        QVERIFY(seenWhenShown[1].contains(explore_) && !seenWhenShown[1].contains(explore2_));
        QVERIFY(seenWhenShown[2].contains(explore2_));
        // The file without data is a line of the batch file, between the blocks of the others.
        const QString batch = seenWhenShown[2];
        // The first copy is taken before any block, the second after the first file, the third at
        // "Done!" with all files dealt with. Only the third is complete enough for checking the
        // order: first text, line without data, second text.
        const auto noData = batch.indexOf(kNoData);
        QVERIFY(batch.indexOf(explore_) < noData && noData < batch.indexOf(explore2_));
    }

    void aCancelledRunChangesNothing()
    {
        Program program;
        TOrvalis& w = *program.main;
        runExample(program);
        QCOMPARE(types(program.output), QStringLiteral("B A C"));
        // Taken from the list as text, so it stays as it is whatever the cancelled run does to the
        // list.
        const QStringList before = listRows(program.output);

        // Another text, cancelled while the level text is shown.
        w.EdSignificance->setText(QStringLiteral("abc"));
        w.JmenaVstupu->setPlainText(explore2_ + "\n" + path("missing.txt"));
        // Cancels from inside the message, while the run is waiting for it to be answered. This is
        // a fixed point in the run, so the test does not depend on timing.
        program.prompts.onMessage = [&](const QString&) { w.cancelRun(); };
        w.Jed->click();
        // One message and nothing more: a cancelled run is neither an error nor a result, so it
        // ends without a word.
        QCOMPARE(program.prompts.messages, QStringList({ kLevelAbc }));
        QVERIFY(program.prompts.errors.isEmpty());
        QCOMPARE(listRows(program.output), before);
        QCOMPARE(types(program.output), QStringLiteral("B A C"));
        QCOMPARE(headers(program.output).at(2), QStringLiteral("Freq. in the ref. text (out of 110 tokens)"));
        // The names as the run left them.
        QCOMPARE(memoLines(w.JmenaVstupu), QStringList({ explore2_ }));
        QVERIFY(!w.running());

        // The next run goes through.
        program.prompts.onMessage = nullptr;
        // A request made while idle must not be remembered, or it would stop the run that follows.
        w.cancelRun(); // no run: nothing happens
        w.Jed->click();
        // The second text has C 6 times, A 4 times and no B, which puts C first and B last.
        QCOMPARE(types(program.output), QStringLiteral("C A B"));
        QVERIFY(program.prompts.errors.isEmpty());
    }

    void aCancelledBatchKeepsTheLastCompleteBatchFile()
    {
        QTemporaryDir batchFolder;
        Program program(batchFolder.path());
        TOrvalis& w = *program.main;
        const QString batchFile = batchFolder.filePath(QStringLiteral("BatchKeywordsOutput.txt"));
        w.ChPosOnly->setChecked(false);
        w.JmenaVstupu2->setPlainText(reference_);
        // Runs a batch over the given files and cancels at the message with the number cancelAt,
        // counted from 1. With 0 the number is never reached and the batch runs to its end. The
        // level "abc" supplies one message for each file with statistics.
        const auto batchRun = [&](const QString& explore, int cancelAt) {
            program.prompts.messages.clear();
            int shown = 0;
            program.prompts.onMessage = [&, cancelAt](const QString&) {
                if (++shown == cancelAt)
                    w.cancelRun();
            };
            w.ChBatchMode->setChecked(true);
            w.EdSignificance->setText(QStringLiteral("abc"));
            w.JmenaVstupu->setPlainText(explore);
            w.Jed->click();
            // The handler refers to the counter above, which ends with this call, so it must be
            // taken away before returning.
            program.prompts.onMessage = nullptr;
        };

        batchRun(explore2_, 0);
        // The state of the batch file before the cancelled run, with the second text alone. It is
        // needed at the end to show that the cancelled batch did write something.
        const QByteArray secondAlone = readFile(batchFile);
        QVERIFY(secondAlone.contains(QFile::encodeName(explore2_)));
        // Results in the list, which the cancelled batch must keep.
        w.ChBatchMode->setChecked(false);
        w.EdSignificance->setText(QStringLiteral("95"));
        w.JmenaVstupu->setPlainText(explore_);
        w.Jed->click();
        const QStringList before = listRows(program.output);
        // One string for the totals and one for each of the three rows. This makes sure that there
        // is something to lose before the batch is cancelled.
        QCOMPARE(before.size(), 4);

        // Cancelled at the second file: the file as written after the first one.
        batchRun(explore_ + "\n" + explore2_, 2);
        QCOMPARE(program.prompts.messages, QStringList({ kLevelAbc, kLevelAbc })); // no "Done!"
        QVERIFY(program.prompts.errors.isEmpty());
        const QByteArray cancelled = readFile(batchFile);
        QCOMPARE(listRows(program.output), before);
        QCOMPARE(types(program.output), QStringLiteral("B A C"));

        batchRun(explore_, 0);
        QCOMPARE(program.prompts.messages, QStringList({ kLevelAbc, QStringLiteral("Done!") }));
        // A complete batch over the first text alone must give the same bytes as the cancelled one
        // left. So a cancelled batch leaves a well-formed file that ends with the last finished
        // text. The copy was read before this run overwrote the file.
        QCOMPARE(cancelled, readFile(batchFile));
        // Rules out that the comparison held merely because the file had stayed the same
        // throughout.
        QVERIFY(cancelled != secondAlone);
    }

    void aLongRunShowsItsProgressAndTakesNoOtherInput()
    {
        Program program;
        TOrvalis& w = *program.main;
        runExample(program);
        const QStringList before = listRows(program.output);
        program.info->hide();

        // A run held until it is cancelled.
        w.setAnalysis([](RunSettings& settings, std::unique_ptr<Results>& data, MessageSink& sink,
                          ResultsPresenter& presenter, const RunEnvironment& environment) {
            for (int i = 0; i < 30000 && !environment.progress->cancelled(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return runAnalysis(settings, data, sink, presenter, environment);
        });
        QString text;
        int barMaximum = -1;
        bool infoOpened = false;
        bool memoTyped = false;
        // Jed->click() does not return before the run is over, so the actions of the user in
        // between must come from a timer that fires in the event loop of the run.
        QTimer driver;
        driver.setInterval(10);
        connect(&driver, &QTimer::timeout, [&] {
            // Clicks and keys for the windows are dropped, before the box and while it is shown.
            QTest::mouseClick(w.BtnInfo, Qt::LeftButton);
            QTest::keyClicks(w.EdSignificance, QStringLiteral("1"));
            infoOpened = infoOpened || program.info->isVisible();
            memoTyped = memoTyped || w.EdSignificance->text() != QStringLiteral("95");
            // Null until the progress box is on screen. The ticks before that end here, having
            // sent their clicks and keys.
            auto* dialog = qobject_cast<RunProgressDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            driver.stop();
            // Text and maximum are copied now because the box is gone once the run has ended, as
            // the findChild check below confirms.
            text = dialog->Text->text();
            barMaximum = dialog->Bar->maximum();
            QTest::mouseClick(dialog->BtnCancel, Qt::LeftButton);
        });
        driver.start();
        w.Jed->click();
        driver.stop();

        QCOMPARE(text, QStringLiteral("Starting the analysis"));
        // A progress bar whose minimum and maximum are both 0 shows a moving busy sign in place of
        // a share.
        QCOMPARE(barMaximum, 0); // no total yet: a busy bar
        QVERIFY(!infoOpened);
        QVERIFY(!memoTyped);
        QVERIFY(program.prompts.messages.isEmpty());
        QVERIFY(program.prompts.errors.isEmpty());
        QCOMPARE(listRows(program.output), before);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!w.findChild<RunProgressDialog*>());

        // Afterwards the windows take input again.
        QTest::mouseClick(w.BtnInfo, Qt::LeftButton);
        QVERIFY(program.info->isVisible());
    }

    // The bar counts in thousandths of the phase: 50 of 200 gives 250 and 3 of 3 gives 1000. A
    // total of 0 has no share, so the maximum is 0 as well. The line "File 2 of 5" appears when
    // there is a number of files, and is left out when that number is 0.
    void theProgressBoxShowsPhaseAndShare_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("file");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::newRow("reference") << int(RunPhase::ReadingReference) << 200 << 50 << 0 << 0
                                   << "Reading the reference corpus" << 1000 << 250;
        QTest::newRow("explore, no size")
            << int(RunPhase::ReadingExplore) << 0 << 0 << 0 << 0 << "Reading the texts to explore" << 0 << 0;
        QTest::newRow("limits") << int(RunPhase::Statistics) << 3 << 3 << 0 << 0
                                << "Computing the confidence limits" << 1000 << 1000;
        QTest::newRow("batch") << int(RunPhase::Statistics) << 1000 << 1 << 2 << 5
                               << "File 2 of 5\nComputing the confidence limits" << 1000 << 1;
    }

    void theProgressBoxShowsPhaseAndShare()
    {
        QFETCH(int, phase);
        QFETCH(int, total);
        QFETCH(int, done);
        QFETCH(int, file);
        QFETCH(int, files);
        QFETCH(QString, text);
        QFETCH(int, maximum);
        QFETCH(int, value);
        // The progress is brought to its state before the box is built, so the box must read it
        // when it is constructed and not wait for a first update.
        RunProgress progress;
        progress.setFile(uint32_t(file), uint32_t(files));
        progress.startPhase(RunPhase(phase), uint64_t(total));
        progress.advance(uint64_t(done));
        QWidget parent;
        RunProgressDialog dialog(progress, &parent);
        QCOMPARE(dialog.Text->text(), text);
        QCOMPARE(dialog.Bar->maximum(), maximum);
        // A busy bar has no meaningful value, so it is compared just for rows with a known total.
        if (maximum > 0)
            QCOMPARE(dialog.Bar->value(), value);
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog.BtnCancel->text(), QStringLiteral("Cancel"));
        // Escape and the close box cancel the same way as the button.
        dialog.reject();
        QVERIFY(progress.cancelled());
        QVERIFY(!dialog.BtnCancel->isEnabled());
    }

    // A full stop is added after a letter, a digit or a slash, and the letter need not be ASCII.
    // Text that ends with a full stop, a closing bracket, a quote or a comma stays as it is, and
    // so does empty text.
    void errorReportAddsAFullStop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("report");
        QTest::newRow("letter") << "No such file"
                                << "No such file.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("bracket") << "out of bounds (1)"
                                 << "out of bounds (1)";
        QTest::newRow("quote") << "named \"x\""
                               << "named \"x\"";
        QTest::newRow("comma") << "a,"
                               << "a,";
        QTest::newRow("slash") << "a/"
                               << "a/.";
        QTest::newRow("digit") << "code 5"
                               << "code 5.";
        QTest::newRow("non-ASCII") << QString::fromUtf8("soubor č") << QString::fromUtf8("soubor č.");
        QTest::newRow("empty") << ""
                               << "";
    }

    void errorReportAddsAFullStop()
    {
        QFETCH(QString, text);
        QFETCH(QString, report);
        QCOMPARE(errorReportText(text), report);
        RecordingPrompts prompts;
        // The same texts once more by the way a real failure takes: a handler throws, runHandler
        // catches the error and hands the completed text to the prompts.
        runHandler(nullptr, prompts, [&] { throw Error(text.toStdString()); });
        QCOMPARE(prompts.errors, QStringList({ report }));
    }

    void messageBoxesShowTheTexts()
    {
        MessageBoxPrompts prompts;
        QWidget parent;
        parent.show();
        struct Seen
        {
            QString text;
            QString title;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            qsizetype buttons = 0;
        };
        // Must be called before the box is opened, because the call that shows a box returns only
        // after it has been answered. The timer looks every 10 ms for an open message box, notes
        // what it shows and presses OK. It writes into the caller's variable, which has to live
        // until then.
        const auto answer = [](Seen& seen) {
            auto* timer = new QTimer;
            timer->setInterval(10);
            QObject::connect(timer, &QTimer::timeout, [timer, &seen] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                // Noted before OK is pressed, since the box may be gone afterwards.
                seen = { box->text(), box->windowTitle(), box->icon(), box->buttons().size() };
                timer->stop();
                // The timer is deleted later and not here, because this code runs inside its own
                // signal.
                timer->deleteLater();
                box->button(QMessageBox::Ok)->click();
            });
            timer->start();
        };

        Seen error;
        answer(error);
        runHandler(
            &parent, prompts, [] { throw Error("Cannot open file \"/x\". No such file or directory"); });
        // The thrown text had no full stop at its end, so the report reaches the box through the
        // same completion as in errorReportAddsAFullStop. The message further down, "Done!", is
        // shown unchanged.
        QCOMPARE(error.text, QStringLiteral("Cannot open file \"/x\". No such file or directory."));
        QCOMPARE(error.icon, QMessageBox::Critical);
        QCOMPARE(error.title, QStringLiteral("Orvalis"));
        QCOMPARE(error.buttons, 1);

        Seen message;
        answer(message);
        PromptSink sink(prompts, &parent);
        sink.show(u"Done!");
        QCOMPARE(message.text, QStringLiteral("Done!"));
        QCOMPARE(message.icon, QMessageBox::Information);
        QCOMPARE(message.buttons, 1);
    }

    // The button names the page it leads to, not the one on screen: "Documentation" while the
    // terms are shown, "Terms Of Use" while the documentation is. Hiding the window keeps the
    // page, so an odd number of presses before closing leaves the documentation in place.
    void infoWindowTogglesAndKeepsItsState()
    {
        Program program;
        TfrmInfo* info = program.info;
        QCOMPARE(info->windowTitle(), QStringLiteral("Info"));
        QCOMPARE(info->size(), QSize(537, 489));
        program.main->BtnInfo->click();
        QVERIFY(info->isVisible());
        QVERIFY(info->terms->isVisible());
        QVERIFY(!info->Doc->isVisible());
        QCOMPARE(info->Button2->text(), QStringLiteral("Documentation"));
        QCOMPARE(info->BtnClose->text(), QStringLiteral("Close"));

        info->Button2->click();
        QVERIFY(info->Doc->isVisible());
        QCOMPARE(info->Button2->text(), QStringLiteral("Terms Of Use"));
        info->Button2->click();
        QVERIFY(!info->Doc->isVisible());
        QCOMPARE(info->Button2->text(), QStringLiteral("Documentation"));
        info->Button2->click();

        // Close, then Info: the documentation is still shown.
        info->BtnClose->click();
        QVERIFY(info->isHidden());
        program.main->BtnInfo->click();
        QVERIFY(info->isVisible());
        QVERIFY(info->Doc->isVisible());
        QCOMPARE(info->Button2->text(), QStringLiteral("Terms Of Use"));

        // The frame's close box only hides it too.
        QVERIFY(info->close());
        QVERIFY(info->isHidden());
        program.main->BtnInfo->click();
        QVERIFY(info->Doc->isVisible());
        QVERIFY(program.main->findChild<TfrmInfo*>() == info);

        // The memos hold the texts line for line and cannot be changed.
        for (QPlainTextEdit* memo : { info->terms, info->Doc }) {
            QVERIFY(memo->isReadOnly());
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        }
        // The texts are compared with their line numbers, counted from zero, and with the spaces
        // at the ends of lines. Adding or removing a line in either text shifts the numbers below
        // it and changes the count.
        const QStringList about = info->terms->toPlainText().split('\n');
        QCOMPARE(about.size(), 16);
        QCOMPARE(about[0], QStringLiteral("Orvalis"));
        QCOMPARE(about[11], QStringLiteral("Terms of Use"));
        const QStringList doc = info->Doc->toPlainText().split('\n');
        QCOMPARE(doc.size(), 33);
        QCOMPARE(doc[0], QStringLiteral("Documentation"));
        QCOMPARE(doc[9],
            QStringLiteral("2) Choose the reference text(s) (the first text will be compared with it). Use "
                           "multiple selection if you want to "));
        QCOMPARE(doc[12], QStringLiteral("used: "));
        QCOMPARE(doc[13], QStringLiteral("WordType1\t8"));
        QCOMPARE(doc[14], QStringLiteral("WordType2\t19"));
        QCOMPARE(doc[19], QStringLiteral("first text). "));
        QCOMPARE(doc[20], QStringLiteral("7) Press the \"Find the keywords\" button."));
        QCOMPARE(doc[32],
            QStringLiteral("2) The \"Show results\" button shows the results when they are not visible."));
    }

    void closingTheMainWindowReleasesTheResults()
    {
        Program program;
        runExample(program);
        QVERIFY(program.output->Data());
        // Closing the main window frees the results list, but the Output window object itself is
        // still there to be asked for it. Closing the Output window, in contrast, keeps the list.
        QVERIFY(program.main->close());
        QVERIFY(!program.output->Data());
    }

    void theTableViewModelStaysConsistent()
    {
        Program program;
        // Attached before the first change, so it follows the model through each state: design
        // row, results of a run, new direction, new key, and empty after a cancelled load. It
        // checks that the model announces its changes properly, and in this mode a violation
        // counts as a failed test.
        QAbstractItemModelTester tester(
            &program.output->tableModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        program.main->Button1->click();
        runExample(program);
        program.output->SpinButton->Up->click();
        chooseSortKey(program.output, 0);
        program.output->BtnNacti->click();
        chooseSortKey(program.output, 1);
        QCOMPARE(program.output->Tabulka->model()->rowCount(), 0);
    }

    void correctionDropDownBesideTheLevel()
    {
        Program program;
        TOrvalis& w = *program.main;
        QCOMPARE(w.ComboCorrection->count(), 3);
        QCOMPARE(w.ComboCorrection->itemText(0), QStringLiteral("None"));
        QCOMPARE(w.ComboCorrection->itemText(1), QStringLiteral("Bonferroni"));
        // Written as UTF-8 bytes so that the encoding of the source file does not matter. The
        // letters after the escapes are not hex digits, so the literal needs no splitting.
        QCOMPARE(w.ComboCorrection->itemText(2), QString::fromUtf8("\xC5\xA0id\xC3\xA1k"));
        QCOMPARE(w.ComboCorrection->currentIndex(), 0);
        QVERIFY(!w.ComboCorrection->isEditable());
        // On the level's row, to its right, within the window as it starts.
        const QRect level = w.EdSignificance->geometry(), combo = w.ComboCorrection->geometry();
        QVERIFY(combo.left() > level.right());
        QVERIFY(qAbs(combo.center().y() - level.center().y()) <= 2);
        // The geometry above is relative to the parent, so the right edge is converted to the
        // coordinates of the window before it is compared with the window's width.
        QVERIFY(w.ComboCorrection->mapTo(&w, QPoint(combo.width(), 0)).x() <= w.width());

        // Bonferroni over the three word types: the limits widen, B (8 of 10) stays beyond its limit.
        runExample(program);
        QCOMPARE(row(program.output, 0), QStringList({ "B", "2", "2", "8", "0", "4" }));
        QCOMPARE(program.output->Data()->significance.correction, Correction::None);
        w.ComboCorrection->setCurrentIndex(1);
        w.Jed->click();
        QVERIFY(program.prompts.errors.isEmpty());
        const Significance& used = program.output->Data()->significance;
        QCOMPARE(used.correction, Correction::Bonferroni);
        QCOMPARE(used.comparisons, uint64_t(3));
        // The level of 95 % leaves 5 %, half of it on each side: 0.025. Divided by the three
        // comparisons this is about 0.00833 for each word type.
        QCOMPARE(used.alpha, 0.025 / 3);
        // Occurrences in both files together, which is what the limits are computed from: A 50 +
        // 2, B 2 + 8, C 48 + 0. The table shows the reference and the text separately, so these
        // sums do not appear in it.
        const std::map<QString, uint32_t> counts { { "A", 52 }, { "B", 10 }, { "C", 48 } };
        bool wider = false;
        for (int r = 0; r < 3; ++r) {
            const QStringList cells = row(program.output, r);
            const uint32_t n = counts.at(cells.at(0));
            // The limits are computed afresh with the corrected and the plain share. The first
            // pair must be the one in the table, and the second shows what it would be without
            // correction.
            const ConfidenceLimits m = SpocitejMeze(110, 10, n, 0.025 / 3),
                                   plain = SpocitejMeze(110, 10, n, 0.025);
            QCOMPARE(cells.at(4), QString::number(m.LCL));
            QCOMPARE(cells.at(5), QString::number(m.UCL));
            // The limits are whole numbers, so a smaller share need not move each of them. It is
            // enough that one limit of one word type has moved outwards.
            wider = wider || m.LCL < plain.LCL || m.UCL > plain.UCL;
        }
        QVERIFY(wider);
    }

    void exportsTheTableAsShown()
    {
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        QCOMPARE(output->BtnExport->text(), QString::fromUtf8("Export\xE2\x80\xA6"));
        QVERIFY(output->BtnExport->geometry().left() > output->BtnNacti->geometry().right());
        QVERIFY(output->BtnExport->geometry().right() < output->ComboSort->geometry().left());

        output->BtnExport->click(); // cancelled
        // Sorted by type before exporting, so that the order in the file, A B C, differs from the
        // B A C of the run and proves that the export follows the table.
        chooseSortKey(output, 0); // by type: A B C
        const QString csv = path("export.csv"), xlsx = path("export.xlsx");
        QFile::remove(csv);
        QFile::remove(xlsx);
        // Two clicks, two answers. The ending of each name decides whether a CSV file or a
        // workbook is written.
        program.dialogs.exports = { csv, xlsx };
        output->BtnExport->click();
        output->BtnExport->click();
        QVERIFY(program.prompts.errors.isEmpty());
        const QByteArray bytes = readFile(csv);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBFWord type,MR,Freq. in reference,"));
        // The line break in front ties each match to the beginning of a line, and the comma at the
        // end shows that further columns follow the six of the table.
        const int a = bytes.indexOf("\r\nA,1,50,2,1,9,"), b = bytes.indexOf("\r\nB,2,2,8,0,4,"),
                  c = bytes.indexOf("\r\nC,0,48,0,1,8,");
        // indexOf gives -1 for a text that is not there. Since a must be above 0 and b and c
        // larger still, this also proves that all three rows were found.
        QVERIFY(a > 0 && a < b && b < c);
        // The header line and three rows, each with its line end, the last one included.
        QCOMPARE(bytes.count("\r\n"), 4);
        // A workbook is a ZIP archive, and those begin with the letters PK.
        QVERIFY(readFile(xlsx).startsWith("PK"));

        // A failed write keeps the usual file error.
        program.dialogs.exports = { path("no/such/folder.csv") };
        output->BtnExport->click();
        QCOMPARE(program.prompts.errors.size(), 1);
        QVERIFY(program.prompts.errors.first().startsWith(QStringLiteral("Cannot create file \"")));
    }

    // The second argument says whether the workbook filter was chosen. It counts only for a name
    // without a known ending. An ending the user typed wins over the filter, in capitals too, and
    // is left as typed. The empty name of a cancelled dialog stays empty and does not turn into
    // ".xlsx".
    void exportFileNamesGetTheFiltersEnding()
    {
        QCOMPARE(exportName(QStringLiteral("/a/keywords"), false), QStringLiteral("/a/keywords.csv"));
        QCOMPARE(exportName(QStringLiteral("/a/keywords"), true), QStringLiteral("/a/keywords.xlsx"));
        QCOMPARE(exportName(QStringLiteral("/a/k.XLSX"), false), QStringLiteral("/a/k.XLSX"));
        QCOMPARE(exportName(QStringLiteral("/a/k.csv"), true), QStringLiteral("/a/k.csv"));
        QCOMPARE(exportName(QString(), true), QString());
    }

    // ---- Keyword in context ----

    void keywordInContextFromTheOutputWindow()
    {
        Program program;
        const QString text = path("naomi.txt");
        // Three lines with the name once in each, so the line numbers 1, 2 and 3 identify the
        // hits. Both kinds of line end occur, and neither may show up in the contexts.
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
        // Gives -1 for a word that is not in the table. An index built from that is invalid, which
        // the check after the first use reports.
        const auto rowOf = [&](const QString& type) {
            for (int r = 0; r < results->model()->rowCount(); ++r)
                if (results->model()->index(r, 0).data().toString() == type)
                    return r;
            return -1;
        };
        const QModelIndex naomi = results->model()->index(rowOf("Naomi"), 0);
        QVERIFY(naomi.isValid());
        // The clicks go to a position on the screen, so the row has to be scrolled into view
        // first. A row outside the view would have a rectangle that no click can reach.
        results->scrollTo(naomi);
        // A double-click as the toolkit delivers it: a press on the row, then the double-click.
        const QPoint at = results->visualRect(naomi).center();
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, at);

        auto* window = program.output->findChild<KwicWindow*>();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Naomi: 3 hits in 1 file"));
        QAbstractItemModelTester tester(
            &window->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Leaves out the first column, the path, which changes from one temporary folder to the
        // next. The rest is line, left context, keyword and right context.
        const auto cells = [&](int r) {
            QStringList texts;
            for (int c = 0; c < KwicTableModel::ColumnCount; ++c)
                texts << window->model().index(r, c).data().toString();
            return texts.mid(1).join(QLatin1Char('|'));
        };
        QCOMPARE(window->model().rowCount(), 3);
        // The context is 40 characters on each side and may end in the middle of a word: the right
        // part stops at "Nao". It runs on across line ends, which appear as single spaces. The
        // first hit opens the file, so its left part is empty.
        QCOMPARE(cells(0), QStringLiteral("1||Naomi| went home. Then Naomi said yes. And Nao"));
        QCOMPARE(cells(1),
            QStringLiteral("2|Naomi went home. Then |Naomi| said yes. And Naomi ate bread, Ruth wep"));
        QCOMPARE(window->model().index(0, 0).data().toString(), text);

        // By the first word to the right: ate, said, went.
        window->ComboSort->setCurrentIndex(static_cast<int>(KwicSort::Right1));
        // Setting the index from code does not emit activated, which a combo box sends when the
        // user makes a choice, so the test sends it itself.
        emit window->ComboSort->activated(static_cast<int>(KwicSort::Right1));
        QCOMPARE(window->model().index(0, 1).data().toString(), QStringLiteral("3"));
        QCOMPARE(window->model().index(1, 1).data().toString(), QStringLiteral("2"));
        QCOMPARE(window->model().index(2, 1).data().toString(), QStringLiteral("1"));

        // A narrower context searches again; Save writes the lines as shown.
        window->SpinWidth->setValue(5);
        QCOMPARE(cells(0), QStringLiteral("3| And |Naomi| ate "));
        const QString saved = path("naomi-kwic.tsv");
        program.dialogs.saves << saved;
        window->BtnSave->click();
        QCOMPARE(readFile(saved),
            QByteArray("File\tLine\tLeft\tKeyword\tRight\n") + text.toUtf8() + "\t3\t And \tNaomi\t ate \n"
                + text.toUtf8() + "\t2\tThen \tNaomi\t said\n" + text.toUtf8() + "\t1\t\tNaomi\t went\n");

        // Enter and the context menu open the same window for another row.
        results->setCurrentIndex(results->model()->index(rowOf("Ruth"), 0));
        QTest::keyClick(results, Qt::Key_Return);
        QCOMPARE(window->windowTitle(), QStringLiteral("Ruth: 1 hit in 1 file"));
        // A comes from the reference file and does not occur in the text. A window with 0 hits is
        // the right answer here, not an error.
        results->setCurrentIndex(results->model()->index(rowOf("A"), 0));
        QAction* action = results->findChild<QAction*>(QStringLiteral("ShowInContext"));
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Show in context"));
        action->trigger();
        QCOMPARE(window->windowTitle(), QStringLiteral("A: 0 hits in 1 file"));
        QVERIFY(program.prompts.errors.isEmpty());
        // The double-click, the Enter key and the menu action have all used the one window, whose
        // content is replaced each time.
        QCOMPARE(program.output->findChildren<KwicWindow*>().size(), 1);
    }

    // Results loaded from a file have no run behind them that could say which texts they came
    // from. The search then takes the files and the format as the main window has them now, and
    // the window says so in a note. This is the opposite of the rule after a run.
    void keywordInContextAfterALoadSearchesTheMainWindowsTexts()
    {
        Program program;
        runExample(program);
        const QString saved = path("kwic-results.tsv");
        program.dialogs.saves << saved;
        program.output->BtnUloz->click();
        program.dialogs.opens << saved;
        program.output->BtnNacti->click();
        // A concordance file is a list of words with their counts and has no running text, so a
        // message appears and the window stays closed.
        program.main->InputDruh->setCurrentIndex(Concordance);
        auto* window = program.output->findChild<KwicWindow*>();
        window->showRow(0);
        QCOMPARE(program.prompts.messages, QStringList { "A frequency list has no context to show." });
        QVERIFY(!window->isVisible());
        program.main->InputDruh->setCurrentIndex(StandardText);
        window->showRow(0);
        QVERIFY(window->isVisible());
        QVERIFY(window->Note->text().contains("loaded from a file"));
        // Row 0 is B, the first row in the saved order, and the text to explore contains it 8
        // times.
        QCOMPARE(window->windowTitle(), QStringLiteral("B: 8 hits in 1 file"));
    }

    // Saves pictures of the windows for looking at. The test fails if a picture cannot be written,
    // but the pictures are not compared with anything. Info is saved twice, once for each of its
    // pages.
    void rendersTheWindows()
    {
        Program program;
        runExample(program);
        program.main->BtnInfo->click();
        const QString folder = QStringLiteral(ORVALIS_UI_RENDER_DIR);
        QVERIFY(program.main->grab().save(folder + "/main.png"));
        QVERIFY(program.output->grab().save(folder + "/output.png"));
        QVERIFY(program.info->grab().save(folder + "/info.png"));
        program.info->Button2->click();
        QVERIFY(program.info->grab().save(folder + "/info-documentation.png"));
    }
};

} // namespace orvalis

// Supplies main(), which sets up the application object and runs the private slots above. The
// include of the .moc file after it is needed because the class with Q_OBJECT is defined in a
// source file and not in a header.
QTEST_MAIN(orvalis::WindowsTest)
#include "windows_test.moc"
