// "Count to frequency list…" in the main window, headless: the files of a list counted and written as
// a frequency list that a run reads back in format 5.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QtTest>

#include "tests/ui/example.h"
#include "ui/countlist.h"

namespace orvalis {

// Drives the count menu with scripted answers: a test queues file names in program.dialogs,
// triggers an action through count(), then reads what was said from program.prompts and what was
// written from the disk. Paths come from the temporary folder of ExampleTest, which the tests here
// share, so each one writes under names of its own.
class CountListTest : public ExampleTest
{
    Q_OBJECT

    void count(Program& program, const char* action)
    {
        // Looks the action up by object name, so translated or reworded menu text does not matter.
        // A failed check leaves this helper before the null pointer is used, but the calling test
        // goes on.
        auto* item = program.main->BtnCount->menu()->findChild<QAction*>(QString::fromLatin1(action));
        QVERIFY(item);
        item->trigger();
    }

private slots:
    // Runs once before the tests and writes the sample texts they read.
    void initTestCase() { setUpExample(); }

    void countsAListIntoAFrequencyListThatARunReads()
    {
        Program program;
        // The three escaped bytes are the UTF-8 form of the ellipsis character.
        QCOMPARE(program.main->BtnCount->text(), QString::fromUtf8("Count to frequency list\xE2\x80\xA6"));
        // One entry for each click below, in order: the first answers the explored list, the
        // second the reference list. The name "nope" has no file behind it, to see that it is
        // reported and the rest still counted.
        program.dialogs.files = { { explore_ }, { reference_, path("nope") } };
        program.main->Nacti->click();
        program.main->Nacti2->click();
        const QStringList before = memoLines(program.main->JmenaVstupu2);

        count(program, "CountReference"); // the dialog cancelled: nothing happens
        QVERIFY(program.prompts.messages.isEmpty());
        const QString list = path("reference.tsv");
        // Removed so that the content read below can come just from this count.
        QFile::remove(list);
        program.dialogs.frequencyLists = { list };
        count(program, "CountReference");
        QVERIFY(program.prompts.errors.isEmpty());
        // Highest count first, so C with 48 comes before B with 2.
        QCOMPARE(readFile(list), QByteArray("A\t50\nC\t48\nB\t2\n"));
        // 50 + 48 + 2 makes the 100 tokens. The missing file is not among the files counted.
        QCOMPARE(program.prompts.messages,
            QStringList({ QStringLiteral("Counted 3 word types (100 tokens) of 1 file into \"%1\".\n"
                                         "Left out, no such file: \"%2\"")
                              .arg(list, path("nope")) }));
        QCOMPARE(memoLines(program.main->JmenaVstupu2), before); // the list stays as it was

        // The texts to explore, in their format and case: read as a frequency list, the list counts again.
        program.prompts.messages.clear();
        program.main->JmenaVstupu->setPlainText(list);
        program.main->InputDruh->setCurrentIndex(5);
        program.dialogs.frequencyLists = { path("again.tsv") };
        count(program, "CountExplore");
        // Counting a frequency list must weigh each type by its count; counting its lines as text
        // would give different numbers. Equal bytes prove the round trip.
        QCOMPARE(readFile(path("again.tsv")), readFile(list));
        QCOMPARE(program.prompts.messages.size(), 1);
    }

    void anEmptyListOrAFailedWriteIsSaid()
    {
        Program program;
        // No answer is queued for the dialog: the empty list is noticed and reported.
        count(program, "CountExplore");
        QCOMPARE(
            program.prompts.messages, QStringList({ QStringLiteral("The list names no file to count.") }));
        program.main->JmenaVstupu2->setPlainText(reference_);
        // The parent folder does not exist, so creating the file fails. This goes to errors, not
        // to the ordinary messages.
        const QString target = path("no/such/folder.tsv");
        program.dialogs.frequencyLists = { target };
        count(program, "CountReference");
        QCOMPARE(program.prompts.errors,
            QStringList(
                { QStringLiteral("Cannot create file \"%1\". No such file or directory.").arg(target) }));
    }

    void countsTheAttributeOfATaggedList()
    {
        Program program;
        const QString tagged = path("tagged.vert");
        // Word, tag and lemma in tab-separated columns. "Is" and "was" share the lemma "be", so
        // counting by lemma gives 2 and 1 where counting by word would give three types.
        writeFile(tagged, QByteArray("Is\tAUX\tbe\nwas\tAUX\tbe\ndogs\tNOUN\tdog\n"));
        program.main->JmenaVstupu->setPlainText(tagged);
        program.main->InputDruh->setCurrentIndex(VerticalText);
        // The enumerator's value serves as the index, so the items of the box must stay in the
        // order of TokenAttribute.
        program.main->ComboCount->setCurrentIndex(static_cast<int>(TokenAttribute::Lemma));
        program.dialogs.frequencyLists = { path("lemmas.tsv") };
        count(program, "CountExplore");
        QVERIFY2(program.prompts.errors.isEmpty(), qPrintable(program.prompts.errors.join('\n')));
        QCOMPARE(readFile(path("lemmas.tsv")), QByteArray("be\t2\ndog\t1\n"));

        // Text with embedded tags has no lemmas: said, and nothing asked or written.
        program.prompts.messages.clear();
        // The box still says lemma; just the format changes, which makes the combination
        // impossible.
        program.main->InputDruh->setCurrentIndex(EmbeddedTags);
        count(program, "CountExplore");
        QCOMPARE(program.prompts.messages,
            QStringList(
                { QStringLiteral("Counting by lemma needs lemmas, and text with embedded tags has none.") }));
    }

    void theSummaryNamesWhatWasLeftOut()
    {
        // One takes the singular and two the plural, and the zero counts and the empty last
        // argument add no line.
        QCOMPARE(countSummary(1, 1, 2, QStringLiteral("/a.tsv"), 0, 0, {}),
            QStringLiteral("Counted 1 word type (1 token) of 2 files into \"/a.tsv\"."));
        // Large numbers get thousands separators, and each nonzero count of omitted types gets a
        // line of its own.
        QCOMPARE(countSummary(4964, 161973, 1, QStringLiteral("/a.tsv"), 2, 1, {}),
            QStringLiteral(
                "Counted 4,964 word types (161,973 tokens) of 1 file into \"/a.tsv\".\n"
                "Left out 2 word type(s) with a tab or a line break, which a frequency list cannot "
                "hold.\nLeft out 1 word type(s) whose count wrapped around to 0 (counts are modulo "
                "2^32)."));
    }
};

} // namespace orvalis

QTEST_MAIN(orvalis::CountListTest)
#include "countlist_test.moc"
