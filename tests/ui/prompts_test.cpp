// The message boxes, the error reports and the progress box, headless.
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "analysis/base/error.h"
#include "tests/ui/program.h"
#include "ui/prompts.h"
#include "ui/runner.h"

namespace orvalis {

// Checks what the user reads when a run is in progress, fails or finishes. Two tests are driven by
// tables: QtTest runs the slot ending in _data first and then calls the test once for each row.
// The progress test puts a RunProgress into a state and reads the dialog built on it, while the
// report test checks the text both directly and through runHandler(). The last test opens real
// message boxes, which block, so a timer has to be started before each one to read and close it.
class PromptsTest : public QObject
{
    Q_OBJECT

private slots:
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
        // The bar counts in thousandths: 50 of 200 is 250 of 1000. With 0 files the text has no
        // "File" line.
        QTest::newRow("reference") << int(RunPhase::ReadingReference) << 200 << 50 << 0 << 0
                                   << "Reading the reference corpus" << 1000 << 250;
        // A total of 0 means the size is unknown. The maximum is then 0, which QProgressBar shows
        // as a busy indicator, and nothing is divided by the total.
        QTest::newRow("explore, no size")
            << int(RunPhase::ReadingExplore) << 0 << 0 << 0 << 0 << "Reading the texts to explore" << 0 << 0;
        QTest::newRow("limits") << int(RunPhase::Statistics) << 3 << 3 << 0 << 0
                                << "Computing the confidence limits" << 1000 << 1000;
        // More than one file puts its number on a line of its own above the phase.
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
        RunProgress progress;
        // The progress is set before the dialog exists, so the dialog must show the state already
        // reached when it is built.
        progress.setFile(uint32_t(file), uint32_t(files));
        progress.startPhase(RunPhase(phase), uint64_t(total));
        progress.advance(uint64_t(done));
        // Declared before the dialog, so the dialog is destroyed first and the parent does not
        // delete an object on the stack.
        QWidget parent;
        RunProgressDialog dialog(progress, &parent);
        QCOMPARE(dialog.Text->text(), text);
        QCOMPARE(dialog.Bar->maximum(), maximum);
        // A busy indicator has no share to compare.
        if (maximum > 0)
            QCOMPARE(dialog.Bar->value(), value);
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog.BtnCancel->text(), QStringLiteral("Cancel"));
        // Escape and the close box cancel the same way as the button.
        dialog.reject();
        // Cancelling sets a flag in the shared progress object, and the disabled button shows that
        // the request was taken.
        QVERIFY(progress.cancelled());
        QVERIFY(!dialog.BtnCancel->isEnabled());
    }

    void errorReportAddsAFullStop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("report");
        // The last character decides: a letter, a digit or a slash gets a full stop, while a full
        // stop, bracket, quote or comma stays as it is.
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
        // The last letter takes two bytes in UTF-8, so the rule has to look at characters, not
        // bytes.
        QTest::newRow("non-ASCII") << QString::fromUtf8("soubor č") << QString::fromUtf8("soubor č.");
        // There is no last character to look at, and the report stays empty instead of becoming a
        // lone full stop.
        QTest::newRow("empty") << ""
                               << "";
    }

    void errorReportAddsAFullStop()
    {
        QFETCH(QString, text);
        QFETCH(QString, report);
        QCOMPARE(errorReportText(text), report);
        RecordingPrompts prompts;
        // The same text thrown as an Error must reach the prompts once, with the same ending; the
        // handler catches it, so the test goes on.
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
        // Must be called before the box opens, because the box blocks its caller. The timer fires
        // inside the box's own event loop every 10 ms, returns while no message box is active,
        // then copies what is shown and clicks OK. The Seen object is held by reference and must
        // outlive that.
        const auto answer = [](Seen& seen) {
            auto* timer = new QTimer;
            timer->setInterval(10);
            QObject::connect(timer, &QTimer::timeout, [timer, &seen] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                seen = { box->text(), box->windowTitle(), box->icon(), box->buttons().size() };
                // Stopped before the click so it cannot answer a later box, and deleted later
                // because this code runs inside the timer's own signal.
                timer->stop();
                timer->deleteLater();
                box->button(QMessageBox::Ok)->click();
            });
            timer->start();
        };

        Seen error;
        answer(error);
        runHandler(
            &parent, prompts, [] { throw Error("Cannot open file \"/x\". No such file or directory"); });
        // The thrown text ends in a letter, so the box shows it with a full stop added.
        QCOMPARE(error.text, QStringLiteral("Cannot open file \"/x\". No such file or directory."));
        QCOMPARE(error.icon, QMessageBox::Critical);
        QCOMPARE(error.title, QStringLiteral("Orvalis"));
        QCOMPARE(error.buttons, 1);

        Seen message;
        answer(message);
        PromptSink sink(prompts, &parent);
        sink.show(u"Done!");
        // A plain message is shown unchanged and with the information icon.
        QCOMPARE(message.text, QStringLiteral("Done!"));
        QCOMPARE(message.icon, QMessageBox::Information);
        QCOMPARE(message.buttons, 1);
    }
};

} // namespace orvalis

QTEST_MAIN(orvalis::PromptsTest)
#include "prompts_test.moc"
