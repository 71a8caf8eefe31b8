// The main window driven through its controls, headless: its start, the lists, the runs in single and batch
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "analysis/base/messages.h"
#include "analysis/counting/counting.h"
#include "tests/ui/example.h"
#include "ui/INFO.h"
#include "ui/OVL.h"
#include "ui/Vysledkova.h"
#include "ui/kwicwindow.h"
#include "ui/plotwindow.h"
#include "ui/runner.h"

namespace orvalis {

// Each private slot is one test or its data, run by Qt Test in the order declared. A test that
// needs the window builds its own Program, so options, memos and queued answers do not pass from
// one test to the next, while the input files come from the shared fixture. A click on Jed returns
// when the run is over, which is why results are checked on the next line. What happens during a
// run is observed through the onMessage hook, a replaced analysis or a timer.
class OvlTest : public ExampleTest
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the tests, so the input files the tests name, such as
    // explore_ and reference_, are there for all of them. A test that adds or changes a file in
    // that folder must not disturb the later ones.
    void initTestCase() { setUpExample(); }

    // Pins the state of a fresh Program before anything is clicked: sizes, captions, options and
    // the two other windows. Captions are compared letter by letter, trailing spaces included, so
    // a change of wording in the window has to be made here too.
    void startsWithTheDefaults()
    {
        Program program;
        TOrvalis& w = *program.main;
        QCOMPARE(w.windowTitle(), QStringLiteral("Orvalis"));
        // As designed, or larger where the user's font needs it.
        QCOMPARE(w.minimumSize(), w.layout()->minimumSize().expandedTo(QSize(446, 230)));
        QCOMPARE(w.height(), 662);
        // A lower bound and not an equality, because a wider font may push the window beyond its
        // designed 522 pixels.
        QVERIFY(w.width() >= 522);
        QVERIFY(memoLines(w.JmenaVstupu).isEmpty());
        QVERIFY(memoLines(w.JmenaVstupu2).isEmpty());
        const QStringList formats { "Standard text (UTF-8)", "Arabic text (UTF-8), vocalisation insensitive",
            "Words delimited by new lines (UTF-8)", "Words delimited by white spaces (UTF-8)",
            "Words delimited by tabs (UTF-8)", "Concordance ( UTF-8)",
            "Frequency list with text counts (UTF-8)", "CoNLL-U (UTF-8)",
            "Vertical text: one token per line (UTF-8)", "Text with embedded tags, word_TAG (UTF-8)",
            "XML with word elements: TEI, BNC (UTF-8)" };
        // Both lists must offer the same formats in the same order. Other tests select by
        // position, and a missing or added entry fails the count before the texts are compared.
        for (QComboBox* combo : { w.InputDruh, w.InputDruh2 }) {
            QVERIFY(!combo->isEditable());
            QCOMPARE(combo->currentIndex(), 0);
            QCOMPARE(combo->count(), 11);
            for (int i = 0; i < 11; ++i)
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
        // The clear buttons have an icon in place of a caption, so a lost icon would leave them
        // blank. That is why the icon is checked along with the empty text.
        QVERIFY(w.btnclear->text().isEmpty() && !w.btnclear->icon().isNull());
        QVERIFY(w.BtnClear2->text().isEmpty() && !w.BtnClear2->icon().isNull());
        QCOMPARE(w.JmenaVstupu->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(w.JmenaVstupu2->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!w.JmenaVstupu->isReadOnly());

        // The Output and Info windows exist, hidden; nothing has created the results list yet.
        QVERIFY(program.output->isHidden());
        QVERIFY(program.info->isHidden());
        // The list stays null until Jed is first pressed, even if that run is refused, so code
        // that reads Data() before then has to expect null.
        QVERIFY(!program.output->Data());
        QCOMPARE(program.output->windowTitle(), QStringLiteral("Output"));
        QCOMPARE(program.output->height(), 520);
        QVERIFY(program.output->width() >= 992);
        // The prompt is free text in an editable combo with no item selected. If the box were not
        // editable, index -1 would show nothing, so these three checks belong together.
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
        QVERIFY(program.output->findChild<QToolButton*>(QStringLiteral("SpinButtonUp")));
        QVERIFY(program.output->findChild<QToolButton*>(QStringLiteral("SpinButtonDown")));
        const int widths[] = { 64, 126, 263, 259, 129, 119 };
        QHeaderView* columns = program.output->Tabulka->horizontalHeader();
        // Columns 2 and 3 must have exactly their designed width. The others may grow with the
        // font up to 180 pixels: column 0 may be 64 to 180 wide, column 4 may be 129 to 180.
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

    // Walks Qt's focus chain from the first memo and notes the expected controls in the order they
    // are met. Widgets that are not in the list are passed over, so inserting a container or a
    // label does not break the test, but swapping two controls does.
    void keepsTheFocusOrder()
    {
        Program program;
        TOrvalis& w = *program.main;
        const QList<QWidget*> expected { w.JmenaVstupu, w.InputDruh, w.btnclear, w.Nacti, w.JmenaVstupu2,
            w.InputDruh2, w.BtnClear2, w.Nacti2, w.BtnInfo, w.Jed, w.Button1, w.EdSignificance, w.ChPosOnly,
            w.ChObsahuje, w.ChCaseSensitive, w.ChBatchMode, w.ComboCount };
        QList<QWidget*> seen;
        QWidget* widget = w.JmenaVstupu;
        // The focus chain is a ring, so a control missing from it would keep the loop going for
        // ever. The limit of 1000 steps ends it, and the shorter list then fails the comparison.
        for (int step = 0; step < 1000 && seen.size() < expected.size(); ++step) {
            // The second condition keeps the first meeting of a control, since the walk can come
            // round to it again.
            if (expected.contains(widget) && !seen.contains(widget))
                seen << widget;
            widget = widget->nextInFocusChain();
        }
        QCOMPARE(seen, expected);
    }

    // Checks that captions fit at the starting size, then resizes the window and checks that the
    // two lists share the height while the option panel and button rows keep theirs.
    void keepsTheArrangementWhenResized()
    {
        Program program;
        TOrvalis& w = *program.main;
        // Geometry is final only once the window has been shown and laid out, so the widths below
        // are read after this wait.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // At the start every option shows its whole caption.
        for (QAbstractButton* option : std::initializer_list<QAbstractButton*> {
                 w.ChPosOnly, w.ChObsahuje, w.ChCaseSensitive, w.ChBatchMode })
            QVERIFY2(option->width() >= option->sizeHint().width(), qPrintable(option->objectName()));
        // Push buttons are measured by their text plus 8 pixels for the frame, not by their size
        // hint, so a button may be narrower than its hint as long as the caption is not cut.
        for (QAbstractButton* button :
            std::initializer_list<QAbstractButton*> { w.Jed, w.Button1, w.BtnInfo, w.Nacti, w.Nacti2 })
            QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()) + 8,
                qPrintable(button->objectName()));
        // The sizes go from the starting one to wide and low, to the designed minimum and to a
        // large one. Each starts from the layout the previous one left, so shrinking and growing
        // are both covered.
        for (const QSize size : { QSize(522, 662), QSize(800, 401), QSize(446, 230), QSize(1000, 900) }) {
            w.resize(size);
            QCoreApplication::processEvents();
            // Resizing may only post a layout request. Activating the layout applies it now, so
            // the geometry read below is that of the new size.
            w.layout()->activate();
            // An odd height cannot be halved evenly, hence the tolerance of one pixel.
            QVERIFY2(qAbs(w.Panel3->height() - w.Panel4->height()) <= 1,
                qPrintable(QString::number(size.height())));
            QCOMPARE(w.Panel5->height(), 135);
            QCOMPARE(w.Panel1->height(), 27);
            QCOMPARE(w.Panel2->height(), 27);
            // QRect::right() is x + width - 1, so a button flush with the panel's edge ends at the
            // panel's width minus 1. The same offset explains the + 1 further down, where two
            // buttons touch without a gap.
            QCOMPARE(w.BtnInfo->geometry().right(), w.Panel5->width() - 1);
            QCOMPARE(w.Nacti->geometry().right(), w.Panel1->width() - 1);
            QCOMPARE(w.btnclear->size(), QSize(29, 27));
            QCOMPARE(w.btnclear->geometry().right() + 1, w.Nacti->geometry().left());
            QCOMPARE(w.btnclear->x(), w.BtnClear2->x());
        }
    }

    // The load buttons append to what the memo holds, each to its own list, and the clear buttons
    // empty just their own list. A name chosen twice is kept twice: the expected list has
    // "/data/a.txt" at both ends of the loaded names.
    void loadingFilesAppendsAndCancellingChangesNothing()
    {
        Program program;
        TOrvalis& w = *program.main;
        w.JmenaVstupu->setPlainText(QStringLiteral("typed by hand"));
        // One inner list is used up by each opening of the dialog. Two are queued for three
        // clicks, so the third click finds none and counts as cancelled.
        program.dialogs.files = { { "/data/a.txt", "/data/b.txt" }, { "/data/a.txt" } };
        w.Nacti->click();
        w.Nacti->click();
        w.Nacti->click(); // cancelled
        // The cancelled dialog is counted too, which shows that the third click did reach the
        // dialog and was not simply ignored.
        QCOMPARE(program.dialogs.openFilesCalls, 3);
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
        // Neither loading, cancelling nor clearing may bring up a message.
        QVERIFY(program.prompts.messages.isEmpty() && program.prompts.errors.isEmpty());
    }

    // The rule behind the rows: a line break ends a line and does not start another. So "a\n" is
    // one line, "a\n\n" is "a" and an empty line, and a text without characters has no lines at
    // all, unlike "\n", which has one empty line.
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
        // The round trip is hardest for the single empty line: written back without a break it
        // would read as no lines, and "a" followed by an empty line would likewise lose its last
        // line.
        QCOMPARE(memoLines(&memo), lines);
    }

    // Runs the small example from file dialogs to table, and checks the counts, the limits, the
    // order of rows and the names written back to the memos. Other tests rely on these numbers, so
    // a change to the example files has to be carried through to them.
    void findsTheKeywordsOfTheWorkedExample()
    {
        Program program;
        TOrvalis& w = *program.main;
        // A name without its extension and a name of no file: the run cleans both.
        program.dialogs.files = { { explore_, path("missing.txt") }, { path("reference") } };
        w.Nacti->click();
        w.Nacti2->click();
        // With the option on, A and C would be left out of the table, and this part needs all
        // three rows.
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
        // The cells are type, ratio, frequency in the reference text, frequency in the subtext,
        // and the lower and upper limit. B's 8 lies above its upper limit of 4, A's 2 lies within
        // 1 to 9, and C's 0 lies below its lower limit of 1. The ratios 2, 1 and 0 give the
        // descending order.
        QCOMPARE(row(program.output, 0), QStringList({ "B", "2", "2", "8", "0", "4" }));
        QCOMPARE(row(program.output, 1), QStringList({ "A", "1", "50", "2", "1", "9" }));
        QCOMPARE(row(program.output, 2), QStringList({ "C", "0", "48", "0", "1", "8" }));
        QVERIFY(Sestupne);
        // The reference column adds up to 2 + 50 + 48 = 100 and the subtext column to 8 + 2 + 0 =
        // 10. D is 110 because the explored text is added to the reference corpus while ChObsahuje
        // is not ticked.
        QCOMPARE(program.output->Data()->D, 110u);
        QCOMPARE(program.output->Data()->Subd, 10u);

        // The memos show the names as the run left them.
        QCOMPARE(memoLines(w.JmenaVstupu), QStringList({ explore_ }));
        QCOMPARE(memoLines(w.JmenaVstupu2), QStringList({ reference_ }));

        // Positive keywords only keeps B alone.
        w.ChPosOnly->setChecked(true);
        // This second run reads the memos as the first one rewrote them, so it also shows that the
        // cleaned names can be run again.
        w.Jed->click();
        QCOMPARE(types(program.output), QStringLiteral("B"));
    }

    // Follows the notice through its life: hidden at the start, shown by a run that drops names,
    // kept through other actions, and hidden again by a run that drops none.
    void noticesTheNamesLeftOutUntilTheNextRun()
    {
        Program program;
        TOrvalis& w = *program.main;
        QVERIFY(w.NoticeLeftOut->isHidden());
        w.ChPosOnly->setChecked(false);
        w.JmenaVstupu->setPlainText(explore_ + "\n" + path("emmma.txt") + "\n");
        // Two names of no file stand around a good one, with an empty line among them. The notice
        // must list both in their order and say nothing of the empty line.
        w.JmenaVstupu2->setPlainText(path("refrence") + "\n" + reference_ + "\n\n" + path("nix.txt"));
        w.Jed->click();
        // The run goes on with the files there are, and says which names it left out.
        QVERIFY(program.output->isVisible());
        QVERIFY(w.NoticeLeftOut->isVisible());
        // One line for each list that lost names, the explored texts first, and the names as they
        // were typed, in quotes.
        QCOMPARE(w.NoticeLeftOut->text(),
            QStringLiteral("Left out of the texts to explore, no such file: \"%1\"\n"
                           "Left out of the reference corpus, no such file: \"%2\", \"%3\"")
                .arg(path("emmma.txt"), path("refrence"), path("nix.txt")));
        // Under the lists, above the options.
        QVERIFY(w.NoticeLeftOut->geometry().top() >= w.GridPanel1->geometry().bottom());
        QVERIFY(w.NoticeLeftOut->geometry().bottom() <= w.Panel5->geometry().top());
        QCOMPARE(memoLines(w.JmenaVstupu), QStringList({ explore_ }));

        // Kept while nothing runs; a run of files only hides it.
        program.output->BtnUloz->click();
        QVERIFY(w.NoticeLeftOut->isVisible());
        // The first run removed the bad names from the memos, so this one finds only files and has
        // nothing to report.
        w.Jed->click();
        QVERIFY(w.NoticeLeftOut->isHidden());

        // A list of misspelt names alone: the usual "No data" text, and the names it came from.
        w.JmenaVstupu->setPlainText(path("emmma.txt"));
        // After cleaning the list is empty, yet the message is kNoData and not the kUseLoadButton
        // text that an empty memo gets, because something had been entered.
        w.Jed->click();
        QCOMPARE(program.prompts.messages, QStringList({ kNoData }));
        QCOMPARE(w.NoticeLeftOut->text(),
            QStringLiteral("Left out of the texts to explore, no such file: \"%1\"").arg(path("emmma.txt")));
    }

    // Goes through the three answers to the question and then through two cases in which it must
    // not be asked. The token total tells the answers apart: 120 when the explored text is added
    // once more, 110 when it is not.
    void asksWhenTheTextsToExploreAreAlsoInTheReferenceCorpus()
    {
        Program program;
        TOrvalis& w = *program.main;
        const QString question
            = QStringLiteral("The texts to explore are also in the reference corpus. Tick \"The "
                             "reference corpus contains the text to explore\"?");
        w.ChPosOnly->setChecked(false);
        // This name has no extension while the other memo holds the full name of the file. The
        // overlap is therefore found between the files the names lead to, not between the texts
        // typed.
        w.JmenaVstupu->setPlainText(path("explore"));
        w.JmenaVstupu2->setPlainText(reference_ + "\n" + explore_);

        // Cancel: no run at all, the names as typed.
        program.prompts.answers = { Prompts::Answer::Cancel, Prompts::Answer::No, Prompts::Answer::Yes };
        w.Jed->click();
        QCOMPARE(program.prompts.questions, QStringList({ question }));
        // Cancelling comes before the results list is created and before the names are rewritten,
        // so the window stays as it was before the press.
        QVERIFY(!program.output->Data());
        QVERIFY(program.output->isHidden());
        QCOMPARE(memoLines(w.JmenaVstupu), QStringList({ path("explore") }));

        // No: the run as asked, the explored text counted twice.
        w.Jed->click();
        QCOMPARE(program.prompts.questions.size(), 2);
        QVERIFY(!w.ChObsahuje->isChecked());
        // The reference list now holds 100 + 10 = 110 tokens, and the 10 of the explored text are
        // added once more because the box is not ticked.
        QCOMPARE(program.output->Data()->D, 120u);

        // Yes: the box ticked, and the reference corpus as it is.
        w.Jed->click();
        QCOMPARE(program.prompts.questions.size(), 3);
        QVERIFY(w.ChObsahuje->isChecked());
        // With the box ticked nothing is added to the 110 tokens of the two listed files.
        QCOMPARE(program.output->Data()->D, 110u);

        // Ticked, or no file in both lists: nothing to ask.
        w.Jed->click();
        // The press before this line covers the ticked box. Unticking it and taking explore_ out
        // of the reference list covers the other case, where the files differ.
        w.ChObsahuje->setChecked(false);
        w.JmenaVstupu2->setPlainText(reference_);
        w.Jed->click();
        QCOMPARE(program.prompts.questions.size(), 3);
        QVERIFY(program.prompts.errors.isEmpty());
    }

    // Three kinds of refusal: empty memos in single mode, empty memos in batch mode, and a corpus
    // with too few word types. None of them may show the Output window or count as an error.
    void refusesARunWithoutData()
    {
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
        // Batch mode gives the same refusal but still ends with its closing text, so two messages
        // are expected in this order.
        QCOMPARE(program.prompts.messages, QStringList({ kUseLoadButton, doneIn(batchFolder.path()) }));

        // A reference corpus of one word type: no statistics, no Output window.
        program.prompts.messages.clear();
        w.ChBatchMode->setChecked(false);
        w.JmenaVstupu->setPlainText(explore_);
        // Here the files exist and are read, so the refusal comes from the statistics and its text
        // is kNoData, not the advice to load files.
        w.JmenaVstupu2->setPlainText(oneType_);
        w.Jed->click();
        QCOMPARE(program.prompts.messages, QStringList({ kNoData }));
        QVERIFY(program.output->isHidden());
        QVERIFY(program.prompts.errors.isEmpty());
    }

    // The choice of what to count is open as soon as one of the two lists has a tagged format.
    // Whether both lists can supply the chosen attribute is settled by the run, which reports it
    // as a message.
    void countsTheAttributeOfTaggedLists()
    {
        Program program;
        TOrvalis& w = *program.main;
        QCOMPARE(w.ComboCountLabel->text(), QStringLiteral("Count  "));
        QCOMPARE(w.ComboCount->count(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(w.ComboCount->itemText(i), QStringList({ "word", "lemma", "tag", "lemma+tag" })[i]);
        QCOMPARE(w.ComboCount->currentIndex(), 0);
        QVERIFY(!w.ComboCount->isEnabled()); // no list is tagged
        w.InputDruh2->setCurrentIndex(ConllU);
        QVERIFY(w.ComboCount->isEnabled());
        w.InputDruh2->setCurrentIndex(StandardText);
        QVERIFY(!w.ComboCount->isEnabled());

        // Lemmas of a tagged text against a tagged corpus: "be" covers is, was and were.
        const auto line = [](int id, const char* word, const char* lemma) {
            // CoNLL-U wants ten tab-separated columns: the id, the word, the lemma, one filled
            // column and six empty ones written as underscores. With fewer columns the line would
            // not count as a token line.
            return QByteArray::number(id) + '\t' + word + '\t' + lemma + "\tX\t_\t_\t_\t_\t_\t_\n";
        };
        const QString explore = path("explore.conllu"), reference = path("reference.conllu");
        writeFile(
            explore, line(1, "is", "be") + line(2, "was", "be") + line(3, "were", "be") + line(4, "a", "a"));
        // The corpus has "be" once, "a" twice and "b" once. The last line has no columns and
        // stands fifth, which is the number the message must give.
        writeFile(reference,
            line(1, "is", "be") + line(2, "a", "a") + line(3, "a", "a") + line(4, "b", "b")
                + "typed by hand\n");
        w.JmenaVstupu->setPlainText(explore);
        w.JmenaVstupu2->setPlainText(reference);
        w.InputDruh->setCurrentIndex(ConllU);
        w.InputDruh2->setCurrentIndex(ConllU);
        w.ComboCount->setCurrentIndex(1);
        w.ChPosOnly->setChecked(false);
        w.Jed->click();
        // The line that is not a token line is told of once the run is over.
        QCOMPARE(program.prompts.messages,
            QStringList(
                { "1 line of " + reference + " is not a token line of CoNLL-U and was skipped: line 5." }));
        program.prompts.messages.clear();
        // Four token lines were read. By word they would be four types, but by lemma "be" has
        // three of the four tokens against one of four in the corpus, so it heads the table.
        QCOMPARE(program.output->Data()->Subd, 4u);
        QCOMPARE(row(program.output, 0).first(), QStringLiteral("be"));

        // A tagged list beside a running text cannot be counted by lemma: the run says why.
        w.InputDruh->setCurrentIndex(StandardText);
        // The second list is still tagged, so the box stays enabled with lemma selected, and the
        // press below reaches the run with a combination it has to turn down.
        QVERIFY(w.ComboCount->isEnabled());
        w.Jed->click();
        QCOMPARE(program.prompts.messages,
            QStringList({ "Counting by lemma needs a tagged format (conllu, vertical, embedded or xml); this "
                          "format has only words." }));
    }

    // Batch results go to a file and the Output window stays hidden. The test covers the default
    // file in the batch folder and then one chosen by the user, and checks that the messages, the
    // tooltip and the written file agree on the path.
    void batchModeWritesTheBatchFileAndShowResultsRefuses()
    {
        QTemporaryDir batchFolder;
        Program program(batchFolder.path());
        TOrvalis& w = *program.main;
        w.ChBatchMode->setChecked(true);
        // Pressed before any run, so the refusal depends on the mode alone. It must not create the
        // results list either, which Data() confirms.
        w.Button1->click();
        QCOMPARE(program.prompts.messages,
            QStringList(
                { QStringLiteral("This action is not available for the batchmode. The result is to be "
                                 "found \"%1/BatchKeywordsOutput.txt\".")
                        .arg(batchFolder.path()) }));
        QVERIFY(program.output->isHidden());
        QVERIFY(!program.output->Data());

        program.prompts.messages.clear();
        runExample(program);
        QCOMPARE(program.prompts.messages, QStringList({ doneIn(batchFolder.path()) }));
        QVERIFY(program.output->isHidden());
        const QByteArray batch = readFile(batchFolder.filePath(QStringLiteral("BatchKeywordsOutput.txt")));
        // The batch file starts with the UTF-8 byte order mark.
        QVERIFY(batch.startsWith("\xEF\xBB\xBF"));
        // The file is compared as bytes, so the name is turned into the bytes used for file names,
        // not compared as a QString.
        QVERIFY(batch.contains(QFile::encodeName(explore_)));

        // "Batch output file…" beside "Batch mode" chooses another file; a cancelled dialog keeps it.
        QCOMPARE(w.BtnBatchFile->text(), QString::fromUtf8("Batch output file\xE2\x80\xA6"));
        // The button and the check box may differ in height, so their centres are compared, with
        // two pixels allowed for rounding.
        QVERIFY(qAbs(w.BtnBatchFile->geometry().center().y() - w.ChBatchMode->geometry().center().y()) <= 2);
        QVERIFY(w.BtnBatchFile->geometry().left() > w.ChBatchMode->geometry().right());
        QCOMPARE(w.BtnBatchFile->toolTip(), batchFolder.filePath("BatchKeywordsOutput.txt"));
        const QString chosen = batchFolder.filePath("chosen.txt");
        // One path for two clicks: the first sets the file, the second finds the queue empty and
        // must leave the path alone.
        program.dialogs.batchFiles = { chosen };
        w.BtnBatchFile->click();
        w.BtnBatchFile->click(); // cancelled
        QCOMPARE(w.batchOutputPath(), chosen);
        QCOMPARE(w.BtnBatchFile->toolTip(), chosen);
        program.prompts.messages.clear();
        w.Jed->click();
        QCOMPARE(program.prompts.messages,
            QStringList({ QStringLiteral("Done! The result is to be found \"%1\".").arg(chosen) }));
        QVERIFY(readFile(chosen).contains(QFile::encodeName(explore_)));
        w.Button1->click();
        QVERIFY(program.prompts.messages.last().endsWith(QStringLiteral("\"%1\".").arg(chosen)));
    }

    // A read error ends the run at that file. In single mode the earlier results stay as they
    // were, and in batch mode the blocks already written stay while the texts after the bad one
    // are not processed.
    void reportsAnUnreadableInputAndKeepsWhatWasThere()
    {
        // A file that passes the name cleaning but cannot be read: larger than memory.
        const QString huge = path("huge.txt");
        {
            // The inner block closes the file before the window tries to read it.
            QFile file(huge);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // This is 4 TiB, which takes next to no disk space where the file system supports
            // sparse files. The shift is done on a qint64 because 42 is beyond the width of an
            // int.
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
        // runExample leaves the window open. Hiding it lets the check below prove that a failed
        // run does not show it.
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
        // The unreadable file stands between two good ones, so the output shows both sides:
        // explore_ is written and explore2_ is never reached.
        w.JmenaVstupu->setPlainText(explore_ + "\n" + huge + "\n" + explore2_);
        w.Jed->click();
        // The errors are not cleared between the two runs, so the second adds the same report to
        // the first.
        QCOMPARE(program.prompts.errors, QStringList({ report, report }));
        QVERIFY(program.prompts.messages.isEmpty());
        const QByteArray batch = readFile(batchFolder.filePath(QStringLiteral("BatchKeywordsOutput.txt")));
        QVERIFY(batch.contains(QFile::encodeName(explore_)));
        QVERIFY(!batch.contains(QFile::encodeName(huge)));
        QVERIFY(!batch.contains(QFile::encodeName(explore2_)));
        // Later tests share this folder, and a file of this size should not stay in it.
        QFile::remove(huge);
    }

    // A run that fails on writing must report the cause, skip the closing text and still put the
    // cleaned names in the memos. The expected wording ends with the system's own text for a path
    // that goes through a plain file.
    void reportsAFailedRunAndShowsTheNamesAsLeft()
    {
        // A batch output folder that is a file: the run fails when it writes the batch output file.
        const QString notAFolder = path("not-a-folder");
        writeFile(notAFolder, "x");
        Program program(notAFolder);
        TOrvalis& w = *program.main;
        w.ChBatchMode->setChecked(true);
        w.JmenaVstupu->setPlainText(explore_);
        w.JmenaVstupu2->setPlainText(path("missing") + "\n" + path("reference"));
        w.Jed->click();
        QCOMPARE(program.prompts.errors,
            QStringList(
                { QStringLiteral("Cannot create file \"%1/BatchKeywordsOutput.txt\". Not a directory.")
                        .arg(notAFolder) }));
        QVERIFY(program.prompts.messages.isEmpty()); // no "Done!"
        // The cleaning had finished before the write failed: "missing" is gone and "reference" has
        // become the full file name.
        QCOMPARE(memoLines(w.JmenaVstupu2), QStringList({ reference_ }));
        QCOMPARE(memoLines(w.JmenaVstupu), QStringList({ explore_ }));

        // The window goes on working.
        w.ChBatchMode->setChecked(false);
        // Single mode does not write the batch file, so the same Program with the same bad folder
        // now succeeds, and the error count stays at one.
        w.Jed->click();
        QVERIFY(program.output->isVisible());
        QCOMPARE(program.prompts.errors.size(), 1);
    }

    // Memory running out in a handler is the program's message, and the window goes on working.
    void memoryRunningOutIsAnErrorReport()
    {
        Program program;
        TOrvalis& w = *program.main;
        // The replaced analysis throws whatever the input, so the memos can stay empty. The return
        // type is spelled out because a body that only throws would be deduced as void.
        w.setAnalysis([](RunSettings&, std::unique_ptr<Results>&, MessageSink&, ResultsPresenter&,
                          const RunEnvironment&) -> RunOutcome { throw std::bad_alloc(); });
        w.Jed->click();
        QCOMPARE(program.prompts.errors,
            QStringList(
                { QStringLiteral("Out of memory: the task is too large for the memory available.") }));
        // If the flag stayed set after the exception, the window would go on behaving as if a run
        // were under way.
        QVERIFY(!w.running());
    }

    // The analysis must run on a thread other than the GUI thread and be given a progress object,
    // while prompts and results are handled on the GUI thread. The flags are set from inside the
    // run and read after it.
    void theRunWorksOffTheGuiThreadAndShowsOnIt()
    {
        Program program;
        TOrvalis& w = *program.main;
        bool analysedOffGuiThread = false;
        bool runningDuringTheRun = false;
        // The wrapper notes the thread and then hands over to the real analysis, so the results
        // below are genuine. Capturing locals by reference works because the press of Jed does not
        // return before the run ends.
        w.setAnalysis([&](RunSettings& settings, std::unique_ptr<Results>& data, MessageSink& sink,
                          ResultsPresenter& presenter, const RunEnvironment& environment) {
            analysedOffGuiThread
                = QThread::currentThread() != QCoreApplication::instance()->thread() && environment.progress;
            return runAnalysis(settings, data, sink, presenter, environment);
        });
        program.prompts.onMessage = [&](const QString&) { runningDuringTheRun = w.running(); };
        // A level that is no number makes the run show a message, and that gives the onMessage
        // hook a moment in the middle of the run.
        w.EdSignificance->setText(QStringLiteral("abc"));
        runExample(program);

        QVERIFY(analysedOffGuiThread);
        QVERIFY(runningDuringTheRun);
        QVERIFY(!w.running());
        // The prompts set this flag when they are called from another thread, where no widget may
        // be touched.
        QVERIFY(!program.prompts.offGuiThread);
        QCOMPARE(program.prompts.messages, QStringList({ kLevelAbc }));
        QVERIFY(program.prompts.errors.isEmpty());
        // The level falls back to 95 %: the rows of the worked example, shown by the Output window.
        QVERIFY(program.output->isVisible());
        QCOMPARE(types(program.output), QStringLiteral("B A C"));
        QCOMPARE(row(program.output, 0), QStringList({ "B", "2", "2", "8", "0", "4" }));
    }

    // A message raised in a batch holds the run until it has been shown. The hook reads the batch
    // file at each message and so records how far the run had got.
    void batchModeShowsItsTextsOneAtATimeInOrder()
    {
        QTemporaryDir batchFolder;
        Program program(batchFolder.path());
        TOrvalis& w = *program.main;
        w.ChBatchMode->setChecked(true);
        w.ChPosOnly->setChecked(false);
        // Used to get one message for each text that reaches the statistics, which makes the
        // progress of the batch visible.
        w.EdSignificance->setText(QStringLiteral("abc"));
        // The one-type file gives no statistics, so no level text.
        w.JmenaVstupu->setPlainText(explore_ + "\n" + oneType_ + "\n" + explore2_);
        w.JmenaVstupu2->setPlainText(reference_);
        QStringList seenWhenShown;
        program.prompts.onMessage = [&](const QString&) {
            // Each text is shown before the run goes on: the batch file has only the blocks before it.
            seenWhenShown << QString::fromUtf8(readFile(batchFolder.filePath("BatchKeywordsOutput.txt")));
        };
        w.Jed->click();
        QCOMPARE(program.prompts.messages, QStringList({ kLevelAbc, kLevelAbc, doneIn(batchFolder.path()) }));
        QVERIFY(!program.prompts.offGuiThread);
        QVERIFY(program.prompts.errors.isEmpty());
        // One snapshot for explore_, one for explore2_ and one for the closing text. The one-type
        // file raises no message and so has none.
        QCOMPARE(seenWhenShown.size(), 3);
        QVERIFY(!seenWhenShown[0].contains(explore_));
        // At the second message the first text's block is already in the file and the current
        // one's is not.
        QVERIFY(seenWhenShown[1].contains(explore_) && !seenWhenShown[1].contains(explore2_));
        QVERIFY(seenWhenShown[2].contains(explore2_));
        // The file without data is a line of the batch file, between the blocks of the others.
        const QString batch = seenWhenShown[2];
        const auto noData = batch.indexOf(kNoData);
        // indexOf gives -1 for a text that is not found, so a missing line would fail the first
        // half of this check.
        QVERIFY(batch.indexOf(explore_) < noData && noData < batch.indexOf(explore2_));
    }

    // A run cancelled midway must leave the results list, the table and its headings as the
    // previous run made them. The names in the memo are the exception: they are cleaned before the
    // cancel and stay so.
    void aCancelledRunChangesNothing()
    {
        Program program;
        TOrvalis& w = *program.main;
        runExample(program);
        QCOMPARE(types(program.output), QStringLiteral("B A C"));
        const QStringList before = listRows(program.output);

        // Another text, cancelled while the level text is shown.
        w.EdSignificance->setText(QStringLiteral("abc"));
        w.JmenaVstupu->setPlainText(explore2_ + "\n" + path("missing.txt"));
        // The message is the one certain point inside the run, so the cancel comes after the
        // analysis has begun and before it has delivered anything.
        program.prompts.onMessage = [&](const QString&) { w.cancelRun(); };
        w.Jed->click();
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
        w.cancelRun(); // no run: nothing happens
        w.Jed->click();
        // The order differs from the "B A C" of the first text, which proves that the table now
        // holds the results of explore2_.
        QCOMPARE(types(program.output), QStringLiteral("C A B"));
        QVERIFY(program.prompts.errors.isEmpty());
    }

    // Compares the batch file left by a cancelled batch with one from a full run over just the
    // texts finished before the cancel. They must be equal byte for byte, and the results list
    // must not change.
    void aCancelledBatchKeepsTheLastCompleteBatchFile()
    {
        QTemporaryDir batchFolder;
        Program program(batchFolder.path());
        TOrvalis& w = *program.main;
        const QString batchFile = batchFolder.filePath(QStringLiteral("BatchKeywordsOutput.txt"));
        w.ChPosOnly->setChecked(false);
        w.JmenaVstupu2->setPlainText(reference_);
        const auto batchRun = [&](const QString& explore, int cancelAt) {
            program.prompts.messages.clear();
            int shown = 0;
            // The count starts at 1 for the first message, so a cancelAt of 0 lets the run go to
            // its end.
            program.prompts.onMessage = [&, cancelAt](const QString&) {
                if (++shown == cancelAt)
                    w.cancelRun();
            };
            w.ChBatchMode->setChecked(true);
            w.EdSignificance->setText(QStringLiteral("abc"));
            w.JmenaVstupu->setPlainText(explore);
            w.Jed->click();
            // The hook refers to shown, a local of this lambda, so it has to be removed before the
            // lambda returns.
            program.prompts.onMessage = nullptr;
        };

        // Leaves a file with explore2_ alone, so the later comparison can tell a rewritten file
        // from one left untouched.
        batchRun(explore2_, 0);
        const QByteArray secondAlone = readFile(batchFile);
        QVERIFY(secondAlone.contains(QFile::encodeName(explore2_)));
        // Results in the list, which the cancelled batch must keep.
        w.ChBatchMode->setChecked(false);
        w.EdSignificance->setText(QStringLiteral("95"));
        w.JmenaVstupu->setPlainText(explore_);
        w.Jed->click();
        const QStringList before = listRows(program.output);
        QCOMPARE(before.size(), 4);

        // Cancelled at the second file: the file as written after the first one.
        batchRun(explore_ + "\n" + explore2_, 2);
        QCOMPARE(program.prompts.messages, QStringList({ kLevelAbc, kLevelAbc })); // no "Done!"
        QVERIFY(program.prompts.errors.isEmpty());
        // Read now because the next batch writes to the same path.
        const QByteArray cancelled = readFile(batchFile);
        QCOMPARE(listRows(program.output), before);
        QCOMPARE(types(program.output), QStringLiteral("B A C"));

        batchRun(explore_, 0);
        QCOMPARE(program.prompts.messages, QStringList({ kLevelAbc, doneIn(batchFolder.path()) }));
        QCOMPARE(cancelled, readFile(batchFile));
        // Guards the equality above: if the batch file had never been rewritten since the first
        // run, its bytes would still be those of explore2_ alone.
        QVERIFY(cancelled != secondAlone);
    }

    // Holds a run open and plays a user who clicks and types meanwhile. The input must be dropped,
    // the progress box must appear, its Cancel button must end the run, and the windows must work
    // again afterwards.
    void aLongRunShowsItsProgressAndTakesNoOtherInput()
    {
        Program program;
        TOrvalis& w = *program.main;
        runExample(program);
        const QStringList before = listRows(program.output);
        // The test takes a visible Info window as proof that a click got through, so it must start
        // hidden.
        program.info->hide();

        // A run held until it is cancelled.
        w.setAnalysis([](RunSettings& settings, std::unique_ptr<Results>& data, MessageSink& sink,
                          ResultsPresenter& presenter, const RunEnvironment& environment) {
            // Waits for the cancel, but for no more than 30000 sleeps of a millisecond or longer,
            // so the test ends even if the cancel never arrives. The real analysis then starts
            // with the cancel already set.
            for (int i = 0; i < 30000 && !environment.progress->cancelled(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return runAnalysis(settings, data, sink, presenter, environment);
        });
        QString text;
        int barMaximum = -1;
        bool infoOpened = false;
        bool memoTyped = false;
        QTimer driver;
        driver.setInterval(10);
        // The press of Jed below does not return until the run is over, so the checks during the
        // run hang on this timer, which the event loop of the run keeps firing.
        connect(&driver, &QTimer::timeout, [&] {
            // Clicks and keys for the windows are dropped, before the box and while it is shown.
            QTest::mouseClick(w.BtnInfo, Qt::LeftButton);
            QTest::keyClicks(w.EdSignificance, QStringLiteral("1"));
            // Both flags remember a single slip among many ticks, even if a later tick finds the
            // window as it should be.
            infoOpened = infoOpened || program.info->isVisible();
            memoTyped = memoTyped || w.EdSignificance->text() != QStringLiteral("95");
            // The cast gives null while no modal window is open or it is of another type, and the
            // next tick tries again.
            auto* dialog = qobject_cast<RunProgressDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the click, because a further tick might otherwise find the box while
            // it is closing. The text and the maximum are read first for the same reason.
            driver.stop();
            text = dialog->Text->text();
            barMaximum = dialog->Bar->maximum();
            QTest::mouseClick(dialog->BtnCancel, Qt::LeftButton);
        });
        driver.start();
        w.Jed->click();
        // If the box never appeared the timer would still be running and would go on clicking
        // during the checks.
        driver.stop();

        QCOMPARE(text, QStringLiteral("Starting the analysis"));
        QCOMPARE(barMaximum, 0); // no total yet: a busy bar
        QVERIFY(!infoOpened);
        QVERIFY(!memoTyped);
        QVERIFY(program.prompts.messages.isEmpty());
        QVERIFY(program.prompts.errors.isEmpty());
        QCOMPARE(listRows(program.output), before);
        // The box must be gone as a modal window and also as a child of the main window, so that
        // runs do not pile up hidden dialogs.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!w.findChild<RunProgressDialog*>());

        // Afterwards the windows take input again.
        QTest::mouseClick(w.BtnInfo, Qt::LeftButton);
        QVERIFY(program.info->isVisible());
    }

    // The Output window outlives the close, so its results list has to be released by the closing
    // itself, and Data() is null again as before the first run.
    void closingTheMainWindowReleasesTheResults()
    {
        Program program;
        runExample(program);
        QVERIFY(program.output->Data());
        QVERIFY(program.main->close());
        QVERIFY(!program.output->Data());
    }

    // Checks the choice of correction and where it stands, then runs the example with and without
    // Bonferroni. The table is compared with limits computed directly by SpocitejMeze from the
    // corrected level.
    void correctionDropDownBesideTheLevel()
    {
        Program program;
        TOrvalis& w = *program.main;
        QCOMPARE(w.ComboCorrection->count(), 3);
        QCOMPARE(w.ComboCorrection->itemText(0), QStringLiteral("None"));
        QCOMPARE(w.ComboCorrection->itemText(1), QStringLiteral("Bonferroni"));
        QCOMPARE(w.ComboCorrection->itemText(2), QString::fromUtf8("\xC5\xA0id\xC3\xA1k"));
        QCOMPARE(w.ComboCorrection->currentIndex(), 0);
        QVERIFY(!w.ComboCorrection->isEditable());
        // On the level's row, to its right, within the window as it starts.
        const QRect level = w.EdSignificance->geometry(), combo = w.ComboCorrection->geometry();
        QVERIFY(combo.left() > level.right());
        QVERIFY(qAbs(combo.center().y() - level.center().y()) <= 2);
        // The geometry above is relative to the parent, so the right edge is converted to the
        // window's coordinates before it is compared with the window's width.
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
        // A level of 95 % leaves 5 %, which is 0.025 for each side. Divided by the three word
        // types this is about 0.00833.
        QCOMPARE(used.alpha, 0.025 / 3);
        // Frequencies in both texts together: A has 50 + 2, B has 2 + 8 and C has 48 + 0, which
        // adds up to the 110 tokens passed below.
        const std::map<QString, uint32_t> counts { { "A", 52 }, { "B", 10 }, { "C", 48 } };
        bool wider = false;
        for (int r = 0; r < 3; ++r) {
            const QStringList cells = row(program.output, r);
            const uint32_t n = counts.at(cells.at(0));
            // The limits depend on the total of the word type, so they are looked up by the name
            // in the row and the order of the table does not matter.
            const ConfidenceLimits m = SpocitejMeze(110, 10, n, 0.025 / 3),
                                   plain = SpocitejMeze(110, 10, n, 0.025);
            QCOMPARE(cells.at(4), QString::number(m.LCL));
            QCOMPARE(cells.at(5), QString::number(m.UCL));
            // The limits are shown as whole numbers, so a stricter level need not move each of
            // them. One limit moving outward among the three rows is enough.
            wider = wider || m.LCL < plain.LCL || m.UCL > plain.UCL;
        }
        QVERIFY(wider);
    }

    // Whatever brings up a window must also bring it back when it is minimized. Each window is
    // paired with an action that shows it, and the Output window has two: the results button and a
    // whole run.
    void aMinimizedWindowIsRestoredAndRaised()
    {
        Program program;
        runExample(program);
        TVysledek* output = program.output;
        // The plot is opened first because the table below copies the pointer output->Plot when it
        // is built.
        output->BtnPlot->click();
        auto* kwic = output->findChild<KwicWindow*>();
        // The window is shown once here, and the action in the table then asks for a different
        // row, so it is tested with new content while minimized.
        kwic->showRow(0);
        const std::pair<QWidget*, std::function<void()>> windows[] = {
            { output, [&] { program.main->Button1->click(); } },
            { output, [&] { program.main->Jed->click(); } },
            { program.info, [&] { program.main->BtnInfo->click(); } },
            { output->Plot, [&] { output->BtnPlot->click(); } },
            { kwic, [&] { kwic->showRow(1); } },
        };
        for (const auto& [window, bringUp] : windows) {
            window->showMinimized();
            // Makes sure the window really is minimized, as otherwise the check after the action
            // would pass without proving anything.
            QVERIFY(window->isMinimized());
            bringUp();
            QVERIFY2(window->isVisible() && !window->isMinimized(), qPrintable(window->objectName()));
        }
        QVERIFY(program.prompts.errors.isEmpty());
    }

    // Saves pictures of the windows to look at. The test fails if a picture cannot be written, but
    // the pictures themselves are compared with nothing.
    void rendersTheWindows()
    {
        Program program;
        runExample(program);
        program.main->BtnInfo->click();
        // The macro has to be a string literal, and the folder must exist beforehand because
        // saving a picture does not create it.
        const QString folder = QStringLiteral(ORVALIS_UI_RENDER_DIR);
        QVERIFY(program.main->grab().save(folder + "/main.png"));
        QVERIFY(program.output->grab().save(folder + "/output.png"));
        QVERIFY(program.info->grab().save(folder + "/info.png"));
        // The Info window is taken a second time after this click, under another file name, so
        // both of its states are kept.
        program.info->Button2->click();
        QVERIFY(program.info->grab().save(folder + "/info-documentation.png"));
    }
};

} // namespace orvalis

// Makes the application object and runs the slots. The generated .moc file is included below
// because a class with Q_OBJECT defined in a .cpp file needs its meta-object code in the same
// unit.
QTEST_MAIN(orvalis::OvlTest)
#include "ovl_test.moc"
