// What makes the windows easy to use beyond their design: a readable results table (column sizes,
// tool tips, Ctrl+C, the sort box and its arrows from the keyboard), files dropped on the lists,
// shortcuts, the minimum size and where the Output window opens. Headless.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include "analysis/files/filenames.h"
#include "tests/ui/program.h"
#include "ui/columnsizing.h"
#include "ui/filedrop.h"
#include "ui/helpwindow.h"
#include "ui/placement.h"
#include "ui/tablecells.h"

namespace orvalis {

namespace {

// Long enough to need a wide first column, yet short enough to be shown whole.
const std::u16string kThirtyLetters = u"Honorificabilitudinitatibusque"; // 30 characters
// Too wide for half the Output window at the size it opens with, so it meets the cap on the first
// column.
const std::u16string kVeryLong(300, u'w');

/// The Output window showing a few rows, one of them with a long word type, under large totals.
void showRows(TVysledek* output, const std::u16string& longType)
{
    // A reference to the window's own pointer, so the assignment below replaces the results the
    // window holds. They are filled before show(), and the table is first shown with these rows in
    // it.
    auto& data = output->Data();
    data = std::make_unique<Results>();
    data->D = 39649988;
    data->Subd = 1234567;
    // The five numbers follow the column order after the type. The rows are chosen so that sort
    // keys disagree: the first number puts Catherine on top (3.75) and the long type last (1.25),
    // while both confidence limits put the long type on top (2 and 16).
    data->Data.append(u"abhorrence", TDatova { 2.5, 10, 40, 1, 9 });
    data->Data.append(longType, TDatova { 1.25, 5, 20, 2, 16 });
    data->Data.append(u"Catherine", TDatova { 3.75, 3, 30, 0, 8 });
    output->show();
    QVERIFY(QTest::qWaitForWindowExposed(output));
}

/// The width a cell needs for its whole text, as the delegate lays it out.
bool shownWhole(TVysledek* output, int row, int column)
{
    // Rebuilds the option a paint would get, with the view's font and the cell's current
    // rectangle, so the answer follows the present column width. Ask again after a resize.
    QStyleOptionViewItem option;
    option.initFrom(output->Tabulka);
    option.rect = output->Tabulka->visualRect(output->Tabulka->model()->index(row, column));
    option.widget = output->Tabulka;
    auto* delegate = static_cast<ResultsCellDelegate*>(output->Tabulka->itemDelegateForColumn(column));
    // A column without a delegate of its own gives null here, and the view then paints it with its
    // general delegate. Either one must be a ResultsCellDelegate, as the casts are unchecked.
    if (!delegate)
        delegate = static_cast<ResultsCellDelegate*>(output->Tabulka->itemDelegate());
    return !delegate->isElided(option, output->Tabulka->model()->index(row, column));
}

// Finds the row by its text because sorting moves rows away from the order they were appended in.
// Gives -1 when the type is not shown; model->index(-1, 0) would then be an invalid index.
int rowOf(TVysledek* output, const std::u16string& type)
{
    const QAbstractItemModel* model = output->Tabulka->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toString() == QString::fromStdU16String(type))
            return r;
    return -1;
}

} // namespace

// Each test that needs windows builds its own Program, so sizes, focus and list contents do not
// carry over from one test to the next. Sizes and positions are read after the event loop has run
// or the window is exposed, since a layout may lag behind the call that changes it.
class ConveniencesTest : public QObject
{
    Q_OBJECT

private slots:
    void theTableShowsWholeWordTypesAndHeaders()
    {
        Program program;
        TVysledek* output = program.output;
        showRows(output, kThirtyLetters);
        QHeaderView* header = output->Tabulka->horizontalHeader();
        const int row = rowOf(output, kThirtyLetters);
        // Checked before the row is used, since an invalid index has no cell to measure.
        QVERIFY(row >= 0);
        QVERIFY(shownWhole(output, row, TypeColumn));
        QVERIFY(header->sectionSize(TypeColumn) > 64);
        for (int column = 0; column < ColumnCount; ++column) {
            // A section narrower than its hint would cut the header's text. The message names the
            // column that failed, which the loop would otherwise hide.
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                qPrintable(headers(output)[column]));
            QVERIFY(shownWhole(output, 0, column));
        }
        // The reference total is written into this header, so an eight-digit total makes the
        // header, not the cells, decide how wide the column must be.
        QVERIFY(headers(output)[RefFreqColumn].contains(QStringLiteral("39649988")));
    }

    void aVeryLongTypeIsCappedAndShownInItsToolTip()
    {
        Program program;
        TVysledek* output = program.output;
        showRows(output, kVeryLong);
        QHeaderView* header = output->Tabulka->horizontalHeader();
        // The 300 letters would fill the window; the cap leaves at least half of it to the
        // numbers. The next two checks show that the long type is cut while an ordinary one in the
        // same column is not.
        QVERIFY(header->sectionSize(TypeColumn) <= output->width() / 2);
        QVERIFY(!shownWhole(output, rowOf(output, kVeryLong), TypeColumn));
        QVERIFY(shownWhole(output, rowOf(output, u"Catherine"), TypeColumn));
        // The cap follows the window; the measured width stays.
        const int natural = output->columns().naturalWidth(TypeColumn);
        // At three times the natural width, half the window is one and a half times that width, so
        // the cap no longer applies and the column must return to exactly its measured size.
        output->resize(natural * 3, output->height());
        QCoreApplication::processEvents();
        QCOMPARE(header->sectionSize(TypeColumn), natural);
        QVERIFY(shownWhole(output, rowOf(output, kVeryLong), TypeColumn));
    }

    void scrollsSidewaysWhenNarrowAndStretchesTheLastColumnWhenWide()
    {
        Program program;
        TVysledek* output = program.output;
        showRows(output, kThirtyLetters);
        QTableView* table = output->Tabulka;
        QHeaderView* header = table->horizontalHeader();

        // Too narrow for the columns together: they keep their widths and the table scrolls,
        // instead of squeezing the last column below its header.
        output->resize(400, 300);
        QCoreApplication::processEvents();
        QVERIFY(table->horizontalScrollBar()->isVisible());
        QVERIFY(table->horizontalScrollBar()->maximum() > 0);
        QVERIFY(header->sectionSize(ColumnCount - 1) >= header->sectionSizeHint(ColumnCount - 1));

        // Measured from the present column widths, so there is spare room whatever the font. The
        // last column must take it.
        output->resize(header->length() + 600, 300);
        QCoreApplication::processEvents();
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        // Equal lengths mean that no empty strip is left to the right of the last column.
        QCOMPARE(header->length(), table->viewport()->width());
    }

    void ctrlCCopiesTheSelectedRowsUnderTheHeader()
    {
        Program program;
        TVysledek* output = program.output;
        showRows(output, kThirtyLetters);
        QTableView* table = output->Tabulka;
        // Sorted by MR, descending: Catherine, abhorrence, the long one.
        table->selectRow(2);
        // Adds the top row to the selection without dropping row 2. The rows are thus picked
        // bottom first with a gap between them, while the copy must follow the table's order and
        // leave out abhorrence.
        table->selectionModel()->select(
            table->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Emptied first, so text left from before cannot satisfy the comparison.
        QApplication::clipboard()->clear();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        const QString header = headers(output).join(QLatin1Char('\t'));
        // Cells are separated by tabs and each row, the last included, ends with a line feed.
        QCOMPARE(QApplication::clipboard()->text(),
            header + "\nCatherine\t3.75\t3\t30\t0\t8\n" + QString::fromStdU16String(kThirtyLetters)
                + "\t1.25\t5\t20\t2\t16\n");
    }

    void theSortBoxHoldsOnlyItsItems()
    {
        Program program;
        TVysledek* output = program.output;
        showRows(output, kThirtyLetters);
        QComboBox* box = output->ComboSort;
        QLineEdit* edit = box->lineEdit();
        box->setFocus();

        // Selecting the text makes the keys replace it instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("xyz"));
        QCOMPARE(edit->text(), QStringLiteral("Sort according to:")); // no key begins with x
        edit->selectAll();
        // Lower case and incomplete on purpose: completion must find the item, and Return must
        // choose it.
        QTest::keyClicks(edit, QStringLiteral("low"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(box->currentIndex(), 4);
        QCOMPARE(edit->text(), QStringLiteral("Lower confidence limit"));
        // The long type has the highest lower limit (2 against 1 and 0). Before this choice
        // Catherine came first, so the change shows that the table was really sorted again.
        QCOMPARE(types(output).split(' ').first(), QStringLiteral("Honorificabilitudinitatibusque"));

        // Leaving the box with an item typed (completed as it is typed) chooses that item.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Up"));
        // Moving the focus is the only step that commits the choice here; no Return is pressed.
        output->BtnUloz->setFocus();
        QCOMPARE(box->currentIndex(), 5);
        QCOMPARE(edit->text(), QStringLiteral("Upper confidence limit"));
        QCOMPARE(types(output).split(' ').first(), QStringLiteral("Honorificabilitudinitatibusque"));
    }

    void theArrowsAreReachedFromTheKeyboard()
    {
        Program program;
        TVysledek* output = program.output;
        showRows(output, kThirtyLetters);
        // Keyboard focus exists only in an active window; without this wait focusWidget() could be
        // null.
        QVERIFY(QTest::qWaitForWindowActive(output));
        output->ComboSort->setFocus();
        // Sent to whichever widget has the focus, so the real tab order is followed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), output->SpinButton->Up);
        // Space presses the focused button and turns the order to ascending, which brings the
        // lowest first number, 1.25, to the top.
        QTest::keyClick(output->SpinButton->Up, Qt::Key_Space);
        QVERIFY(!Sestupne);
        QCOMPARE(types(output).split(' ').first(), QString::fromStdU16String(kThirtyLetters));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), output->SpinButton->Down);

        // Alt+Down and Alt+Up from anywhere in the window, the table included.
        output->Tabulka->setFocus();
        // Starts from the ascending order left above, so each of the two shortcuts has to change
        // the direction. The table has the focus, and must not use up the keys to move its current
        // row.
        QTest::keyClick(output->Tabulka, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(Sestupne);
        QCOMPARE(types(output).split(' ').first(), QStringLiteral("Catherine"));
        QTest::keyClick(output->Tabulka, Qt::Key_Up, Qt::AltModifier);
        QVERIFY(!Sestupne);
        QCOMPARE(types(output).split(' ').first(), QString::fromStdU16String(kThirtyLetters));
    }

    void filesDroppedOnAListAreAppended()
    {
        Program program;
        TOrvalis& w = *program.main;
        // The text ends with a line break, so the dropped names must start on the next line
        // without an empty one between.
        w.JmenaVstupu2->setPlainText(QStringLiteral("first.txt\n"));
        QMimeData mime;
        // The first name has a space. The second has the single byte E9, which is not valid UTF-8,
        // and must reach the list as that byte, not as a replacement character.
        mime.setUrls({ QUrl::fromLocalFile(QStringLiteral("/corpus/a b.txt")),
            QUrl::fromEncoded("file:///corpus/caf%E9.txt") });
        // The viewport, not the text edit around it, is the widget that receives drag events in a
        // scroll area.
        QWidget* target = w.JmenaVstupu2->viewport();
        // Sent before the drop, as in a real drag, where a target that refuses the enter event
        // gets no drop.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(TOrvalis::linesOf(w.JmenaVstupu2),
            (Lines { u"first.txt", u"/corpus/a b.txt", nameFromBytes("/corpus/caf\xE9.txt") }));
        // The drop must reach the list under the pointer and leave the other one alone.
        QVERIFY(TOrvalis::linesOf(w.JmenaVstupu).empty());

        // Anything but local files is left to the list as it was (text is inserted as text).
        QMimeData web;
        web.setUrls({ QUrl(QStringLiteral("https://example.org/a.txt")) });
        QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &refused);
        QVERIFY(droppedNames(&web).empty());
    }

    void aNameThatIsNotUtf8IsReadFromTheList()
    {
        QTemporaryDir dir;
        const std::string folder = QFile::encodeName(dir.path()).toStdString() + "/";
        for (const auto& [name, text] :
            { std::pair<std::string, std::string> { "caf\xE9.txt", "A A B B C\n" },
                { "ref.txt", "A B C D D D D D D D D D D\n" } }) {
            // Opened through the system call so that the bytes of the name go to the file system
            // unchanged, without a conversion to and from QString.
            const int fd = ::open((folder + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, text.data(), text.size()), ssize_t(text.size()));
            ::close(fd);
        }
        Program program;
        TOrvalis& w = *program.main;
        // Given without its extension, so the run must add .txt to a name that holds an
        // undecodable byte and still find the file.
        TOrvalis::setLines(w.JmenaVstupu, { nameFromBytes(folder + "caf\xE9") });
        TOrvalis::setLines(w.JmenaVstupu2, { nameFromBytes(folder + "ref.txt") });
        w.ChPosOnly->setChecked(false);
        w.Jed->click();
        QVERIFY(program.prompts.messages.isEmpty());
        // The five words of "A A B B C": proof that the file was opened and read, not just
        // accepted by name.
        QCOMPARE(program.output->Data()->Subd, 5u);
        // The list keeps the name as it was given, the extension added.
        QCOMPARE(TOrvalis::linesOf(w.JmenaVstupu), (Lines { nameFromBytes(folder + "caf\xE9.txt") }));
        ::unlink((folder + "caf\xE9.txt").c_str()); // a name the temporary folder cannot remove
    }

    void placeholdersAndShortcuts()
    {
        Program program;
        TOrvalis& w = *program.main;
        QCOMPARE(w.JmenaVstupu->placeholderText(),
            QStringLiteral("Texts to explore: one file name per line, or drop files here"));
        QCOMPARE(w.JmenaVstupu2->placeholderText(),
            QStringLiteral("Reference corpus: one file name per line, or drop files here"));
        QVERIFY(QTest::qWaitForWindowActive(&w));

        int runs = 0;
        // Puts a counter in place of the analysis, so the shortcut can be tested without input
        // files. The lambda refers to the local counter, so it must not be called after this test
        // ends.
        w.setAnalysis([&](RunSettings&, std::unique_ptr<Results>&, MessageSink&, ResultsPresenter&,
                          const RunEnvironment&) {
            ++runs;
            return RunOutcome {};
        });
        w.JmenaVstupu->setFocus();
        // Sent to the list itself, where Return would normally break the line; the window must
        // take the combination first.
        QTest::keyClick(w.JmenaVstupu, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(runs, 1);
        QVERIFY(TOrvalis::linesOf(w.JmenaVstupu).empty()); // no line break typed
        QTest::keyClick(w.JmenaVstupu, Qt::Key_F1);
        // Tests the pointer first, because there may be no help window to ask.
        QVERIFY(w.help() && w.help()->isVisible());
    }

    void theMinimumSizeCutsNoControl()
    {
        Program program;
        TOrvalis& w = *program.main;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(w.minimumSize());
        QCoreApplication::processEvents();
        // Forces pending geometry to be worked out now; otherwise the sizes below could still be
        // those of the larger window.
        w.layout()->activate();
        // Shows that the window really accepts its minimum, so the checks below are made at the
        // smallest size.
        QCOMPARE(w.size(), w.minimumSize());
        const QList<QAbstractButton*> options { w.ChBatchMode, w.ChPosOnly, w.ChObsahuje, w.ChCaseSensitive };
        const QList<QAbstractButton*> buttons
            = options + QList<QAbstractButton*> { w.Jed, w.Button1, w.BtnInfo, w.Nacti, w.Nacti2 };
        for (QAbstractButton* button : buttons) {
            // An option must fit its whole size hint, which counts the check box beside the text.
            // A push button's hint includes generous padding, so its text plus 8 pixels is enough.
            const int needed = options.contains(button)
                ? button->sizeHint().width()
                : button->fontMetrics().horizontalAdvance(button->text()) + 8;
            QVERIFY2(button->width() >= needed, qPrintable(button->objectName()));
            // Buttons may sit in nested containers, so their corner is mapped to the window before
            // the comparison.
            QVERIFY2(w.rect().contains(QRect(button->mapTo(&w, QPoint(0, 0)), button->size())),
                qPrintable(button->objectName()));
        }
        // geometry() is relative to the parent, so the comparison makes sense just between buttons
        // that share one.
        for (QAbstractButton* a : buttons)
            for (QAbstractButton* b : buttons)
                if (a != b && a->parentWidget() == b->parentWidget())
                    QVERIFY2(!a->geometry().intersects(b->geometry()),
                        qPrintable(a->objectName() + " " + b->objectName()));
        QVERIFY(w.EdSignificanceLabel->width() >= w.EdSignificanceLabel->sizeHint().width());
        QVERIFY(w.InputDruh->width() >= w.InputDruh->minimumSizeHint().width());
    }

    // besidePosition takes the main window's rectangle, the size of the window to place and the
    // screen, so the rule can be checked without showing a window.
    void theOutputWindowOpensBesideTheMainWindow()
    {
        // With this screen the cases work out as follows. Right: 10 + 530 = 540, and 540 + 1000 =
        // 1540 fits in 1920. Left: 1730 + 1000 is too far, but 1200 - 1000 = 200 is on the screen.
        // Vertical: 700 + 560 = 1260 passes 1040, so the top moves up to 1040 - 560 = 480.
        // Neither: 1030 + 1000 = 2030 is too far right and 500 - 1000 is negative, so there is no
        // position.
        const QRect screen(0, 0, 1920, 1040);
        // Room on the right.
        QCOMPARE(besidePosition(QRect(10, 20, 530, 700), QSize(1000, 560), screen), QPoint(540, 20));
        // None on the right, room on the left.
        QCOMPARE(besidePosition(QRect(1200, 20, 530, 700), QSize(1000, 560), screen), QPoint(200, 20));
        // Kept on the screen vertically.
        QCOMPARE(besidePosition(QRect(10, 700, 530, 300), QSize(1000, 560), screen), QPoint(540, 480));
        // No room either side: left to the window manager.
        QCOMPARE(besidePosition(QRect(500, 20, 530, 700), QSize(1000, 560), screen), std::nullopt);
    }
};

} // namespace orvalis

// Supplies main() with a QApplication, which widgets need. The moc output is included after the
// class because the class is defined in this source file and has no header.
QTEST_MAIN(orvalis::ConveniencesTest)
#include "conveniences_test.moc"
