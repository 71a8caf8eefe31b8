// The Info window, headless.
#include <QPlainTextEdit>
#include <QtTest>

#include "tests/ui/example.h"
#include "ui/INFO.h"
#include "ui/OVL.h"

namespace orvalis {

// Opens the Info window from the main window's button and follows it through switching texts,
// closing and reopening. One window object serves throughout, so the text chosen before a close
// must still be there afterwards. The steps build on each other: each click of Button2 flips the
// state that the next checks expect. The end compares chosen lines of both memos.
class InfoTest : public ExampleTest
{
    Q_OBJECT

private slots:
    // QtTest calls the slot of this name once, before the first test.
    void initTestCase() { setUpExample(); }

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

        // The button names the text it would switch to, not the one shown, so its caption changes
        // with each click.
        info->Button2->click();
        QVERIFY(info->Doc->isVisible());
        QCOMPARE(info->Button2->text(), QStringLiteral("Terms Of Use"));
        info->Button2->click();
        QVERIFY(!info->Doc->isVisible());
        QCOMPARE(info->Button2->text(), QStringLiteral("Documentation"));
        // A third click leaves the documentation showing, which is not the starting state, so the
        // reopening below can tell a kept choice from a reset one.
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
        // The main window still owns the same object: reopening has not replaced it.
        QVERIFY(program.main->findChild<TfrmInfo*>() == info);

        // The memos hold the texts line for line and cannot be changed.
        for (QPlainTextEdit* memo : { info->terms, info->Doc }) {
            QVERIFY(memo->isReadOnly());
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        }
        // Splitting keeps empty lines, so blank lines count towards the 16 and shift the indexes
        // below.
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
        // Trailing spaces and the tabs in the next lines are part of the text and are compared
        // exactly.
        QCOMPARE(doc[12], QStringLiteral("used: "));
        QCOMPARE(doc[13], QStringLiteral("WordType1\t8"));
        QCOMPARE(doc[14], QStringLiteral("WordType2\t19"));
        QCOMPARE(doc[19], QStringLiteral("first text). "));
        QCOMPARE(doc[20], QStringLiteral("7) Press the \"Find the keywords\" button."));
        QCOMPARE(doc[32],
            QStringLiteral("2) The \"Show results\" button shows the results when they are not visible."));
    }
};

} // namespace orvalis

QTEST_MAIN(orvalis::InfoTest)
#include "info_test.moc"
