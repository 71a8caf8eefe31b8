/*
 * Runs whole analyses on small files in a temporary folder and checks the results list, the
 * messages, the returned outcome and the batch output file. The fixture keeps its settings,
 * results and recording sink between runs within a test, so a second run shows what a refusal or a
 * cancelled run leaves of the first one's results. A sink that cancels at a chosen message stops
 * runs at a known point. The merging of frequency lists and the choice of a code page are tested
 * by direct calls.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/base/error.h"
#include "analysis/base/messages.h"
#include "analysis/base/progress.h"
#include "analysis/run/run.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

using test::readBytes;
using test::RecordingSink;
using test::TempDir;

// Leaves a space after every word, so that results can be joined directly: repeat("C", 9) + "A" is
// ten separate words.
std::string repeat(const std::string& word, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += word + " ";
    return out;
}

// Holds what one run needs and what it leaves behind. A test that runs twice must clear or replace
// whatever should not carry over, the recorded texts above all.
class AnalysisRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env.batchOutputFolder = dir.path();
        // The worked example: reference {A: 50, B: 2, C: 48}, explored {B: 8, A: 2}.
        reference = dir.write("reference.txt", repeat("A", 50) + repeat("B", 2) + "\n" + repeat("C", 48));
        // Ten words against the reference's hundred: merged they make the D of 110 and the Subd of
        // 10 that the tests below expect.
        explore = dir.write("explore.txt", repeat("B", 8) + repeat("A", 2));
        // The tests count on three rows, including C, which does not occur in the explored text.
        settings.positiveOnly = false;
    }

    NameList names(std::initializer_list<std::filesystem::path> files)
    {
        NameList out;
        for (const auto& f : files)
            out.push_back(f.u16string());
        return out;
    }

    // The same sink is passed for both receivers, so texts and shown can be checked on one object.
    // The settings are passed as they are, and a run may rewrite their name lists.
    RunOutcome run() { return runAnalysis(settings, data, sink, sink, env); }

    std::string batchFile() const { return readBytes(batchOutputFile(dir.path())); }

    TempDir dir;
    RunEnvironment env;
    RunSettings settings;
    // Empty until the first run creates the list; later runs in the same test get the same
    // pointer.
    std::unique_ptr<Results> data;
    RecordingSink sink;
    std::filesystem::path reference, explore;
};

TEST_F(AnalysisRun, WorkedExampleFillsTheResultsList)
{
    settings.referenceNames = names({ reference });
    settings.exploreNames = names({ explore });
    run();

    ASSERT_TRUE(data);
    EXPECT_TRUE(sink.texts.empty());
    EXPECT_EQ(sink.shown, 1);
    test::expectWorkedExampleRows(*data);
}

TEST_F(AnalysisRun, EmptyNameListsAreRefusedOnce)
{
    run();
    // Both lists are empty, yet the message comes only once.
    EXPECT_EQ(sink.texts, std::vector<std::u16string> { msg::kUseLoadButton });
    EXPECT_TRUE(data) << "the results list is created before any test";

    settings.batch = true;
    settings.referenceNames = names({ reference });
    // The sink goes on collecting from run to run, so the first run's message has to go before the
    // batch run is checked.
    sink.texts.clear();
    run();
    // In batch mode the closing message follows even a refusal.
    EXPECT_EQ(sink.texts, (std::vector<std::u16string> { msg::kUseLoadButton, msg::kDone }));
}

TEST_F(AnalysisRun, FewerThanTwoTypesLeaveTheResultsAsTheyWere)
{
    settings.referenceNames = names({ reference });
    settings.exploreNames = names({ explore });
    run();
    // Makes sure there are earlier results to lose before the refused run.
    ASSERT_EQ(data->Data.count(), 3u);

    // A reference of one word type is refused although the merge would add more types.
    auto single = dir.write("single.txt", repeat("A", 100));
    settings.referenceNames = names({ single });
    run();
    EXPECT_EQ(sink.texts, std::vector<std::u16string> { msg::kNoData });
    // Merged with the explored text, the new reference would have two types, A and B, so a count
    // of 3 means the old rows are still there.
    EXPECT_EQ(data->Data.count(), 3u);
    EXPECT_EQ(data->D, 110u);
}

TEST_F(AnalysisRun, NameListsAreLeftCleaned)
{
    dir.write("notes.txt", "x y");
    settings.referenceNames = names({ reference });
    // Four kinds of name: one lacking its .txt, an empty one, one of a file that does not exist,
    // and a complete one.
    settings.exploreNames = { (dir.path() / "notes").u16string(), u"",
        (dir.path() / "missing.txt").u16string(), explore.u16string() };
    run();
    // The run changes the caller's list itself: the extension is filled in, the empty and missing
    // names are dropped, and the order of the rest is kept.
    EXPECT_EQ(
        settings.exploreNames, (NameList { (dir.path() / "notes.txt").u16string(), explore.u16string() }));
}

TEST_F(AnalysisRun, MergeAddsTheExploredCounts)
{
    FrequencyList exploreList { { u"a", { 2 } }, { u"b", { 1 } } };
    FrequencyList referenceList { { u"a", { 5 } }, { u"c", { 3 } } };
    // Adds into the second list and leaves the first as it was: a becomes 5 + 2 = 7, b is new with
    // 1, and c keeps 3.
    PridejDoReference(exploreList, referenceList);
    EXPECT_EQ(referenceList.size(), 3u);
    EXPECT_EQ(referenceList[u"a"].H, 7u);
    EXPECT_EQ(referenceList[u"b"].H, 1u);
    EXPECT_EQ(referenceList[u"c"].H, 3u);
    EXPECT_EQ(exploreList.size(), 2u);
    EXPECT_EQ(exploreList[u"a"].H, 2u);
}

TEST_F(AnalysisRun, MergeAddsPastThirtyTwoBitsAndRefusesPastSixtyFour)
{
    FrequencyList referenceList { { u"a", { 4294967295u } } };
    PridejDoReference(FrequencyList { { u"a", { 1 } } }, referenceList);
    EXPECT_EQ(referenceList[u"a"].H, 4294967296u);
    // The largest 64-bit count: one more would wrap round to 0, so the merge has to throw instead.
    referenceList[u"a"].H = 18446744073709551615u;
    EXPECT_THROW(PridejDoReference(FrequencyList { { u"a", { 1 } } }, referenceList), Error);
}

TEST_F(AnalysisRun, ContainsFlagKeepsTheReferenceAsRead)
{
    // The reference as read already holds the explored text: {A: 52, B: 10, C: 48} gives the worked example.
    auto whole = dir.write("whole.txt", repeat("A", 52) + repeat("B", 10) + repeat("C", 48));
    settings.referenceNames = names({ whole });
    settings.exploreNames = names({ explore });
    settings.contains = true;
    run();
    ASSERT_EQ(data->Data.count(), 3u);
    // 52 + 10 + 48 = 110. Adding the explored ten words again would give 120.
    EXPECT_EQ(data->D, 110u);
    EXPECT_EQ(data->Subd, 10u);
}

TEST_F(AnalysisRun, ContainsFlagRefusesAReferenceThatLacksTheText)
{
    settings.referenceNames = names({ reference }); // B: 2 there, 8 in the explored text
    settings.exploreNames = names({ explore });
    settings.contains = true;
    run();
    EXPECT_EQ(sink.texts, std::vector<std::u16string> { msg::kNotContained });
    // The results list exists, because it is created before the tests, but it has no rows and is
    // never shown.
    EXPECT_EQ(data->Data.count(), 0u);
    EXPECT_EQ(sink.shown, 0);
}

// How a run ended comes back as a value with the text the user was given, in both modes.
TEST_F(AnalysisRun, OutcomeSaysHowTheRunEnded)
{
    const auto single = dir.write("single.txt", repeat("A", 100));
    struct Case
    {
        const char* what;
        std::vector<std::filesystem::path> explore, reference;
        bool contains, batch;
        RunStatus status;
        std::u16string message;
    };
    // The message is empty exactly where the status is Done.
    const Case cases[] = {
        { "done", { explore }, { reference }, false, false, RunStatus::Done, u"" },
        { "no explore names", {}, { reference }, false, false, RunStatus::Refused, msg::kUseLoadButton },
        { "no names in batch mode", { explore }, {}, false, true, RunStatus::Refused, msg::kUseLoadButton },
        { "one word type", { explore }, { single }, false, false, RunStatus::NoData, msg::kNoData },
        { "not contained", { explore }, { reference }, true, false, RunStatus::NotContained,
            msg::kNotContained },
        // In batch mode a file without data is a line of the batch output file; the run is done.
        { "batch without data", { single }, { reference }, false, true, RunStatus::Done, u"" },
    };
    for (const Case& c : cases) {
        // Both lists are built anew for each case, since the settings outlive the loop round and a
        // run may have altered them.
        settings.exploreNames = names({});
        for (const auto& f : c.explore)
            settings.exploreNames.push_back(f.u16string());
        settings.referenceNames = names({});
        for (const auto& f : c.reference)
            settings.referenceNames.push_back(f.u16string());
        settings.contains = c.contains;
        settings.batch = c.batch;
        const RunOutcome outcome = run();
        EXPECT_EQ(outcome.status, c.status) << c.what;
        EXPECT_EQ(outcome.message, c.message) << c.what;
    }
}

TEST_F(AnalysisRun, BatchFileHoldsABlockOrTheNoDataLinePerFile)
{
    // A single word type, too few for statistics.
    auto poor = dir.write("poor.txt", "A A A");
    settings.batch = true;
    settings.referenceNames = names({ reference });
    // The empty name is kept in batch mode and gets its own no-data line, which is why two such
    // lines stand between the blocks below.
    settings.exploreNames = { explore.u16string(), poor.u16string(), u"", explore.u16string() };
    run();

    EXPECT_EQ(sink.texts, std::vector<std::u16string> { msg::kDone });
    EXPECT_EQ(sink.shown, 0);
    EXPECT_EQ(data->Data.count(), 0u);
    // The figures of the last file remain, 100 + 10, though the list has no rows.
    EXPECT_EQ(data->D, 110u);

    const std::string name = explore.string();
    const std::string block = "\r\n" + name + "\r\n";
    const std::string noData = test::u8(msg::kNoData) + "\r\n";
    const std::string file = batchFile();
    // The file begins with the UTF-8 byte order mark, so the text proper starts at offset 3.
    ASSERT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
    // Each block: an empty line, the name, then "B\t2" and "C\t0" in the map's order; A (MR 1) has no line.
    const std::string b = "B\t2\r\n", c = "C\t0\r\n";
    const std::string body = file.substr(3);
    // Either order of B and C is accepted, but it is read off the first block and then required of
    // the last one too.
    const std::string first = block + (body.find(block + b) == 0 ? b + c : c + b);
    EXPECT_EQ(body, first + noData + noData + first);
}

TEST_F(AnalysisRun, BatchMergeComparesEachFileWithTheReferencePlusItselfAlone)
{
    // Had these counts stayed in the reference, the explore file would meet {A: 51, B: 2, C: 57}
    // instead of {A: 50, B: 2, C: 48}.
    auto other = dir.write("other.txt", repeat("C", 9) + "A");
    settings.batch = true;
    settings.referenceNames = names({ reference });
    settings.exploreNames = names({ other, explore });
    run();
    // Read now, because the next run writes to the same file name.
    const std::string afterOther = batchFile();

    settings.exploreNames = names({ explore });
    run();
    const std::string alone = batchFile();
    // The explore file's block is the same whether or not another file came before it.
    EXPECT_NE(afterOther.find(alone.substr(3)), std::string::npos);
}

TEST_F(AnalysisRun, BatchOutputThatCannotBeCreatedEndsThePress)
{
    env.batchOutputFolder = dir.path() / "no" / "such" / "folder";
    settings.batch = true;
    settings.referenceNames = names({ reference });
    settings.exploreNames = names({ explore });
    const RunOutcome outcome = run();
    // The failure comes back as an outcome, not as an exception.
    EXPECT_EQ(outcome.status, RunStatus::Failed);
    const std::string text = toUtf8(outcome.message);
    // Finding the text at position 0 makes this a test of the beginning only; the reason that
    // follows is left open.
    EXPECT_EQ(text.rfind("Cannot create file \""
                      + (env.batchOutputFolder / "BatchKeywordsOutput.txt").string() + "\". ",
                  0),
        0u)
        << text;
    EXPECT_TRUE(std::find(sink.texts.begin(), sink.texts.end(), msg::kDone) == sink.texts.end());
}

/// Cancels the run when it is given its n-th text.
class CancellingSink : public RecordingSink
{
public:
    CancellingSink(RunProgress& progress, size_t at)
        : progress_(progress)
        , at_(at)
    {
    }
    // Records before it compares, so at = 1 cancels on the very first text. It only sets the
    // request; the run itself ends by throwing Cancelled.
    void show(const std::u16string& text) override
    {
        RecordingSink::show(text);
        if (texts.size() == at_)
            progress_.cancel();
    }

private:
    // Held by reference, so the progress object must outlive the sink.
    RunProgress& progress_;
    size_t at_;
};

TEST_F(AnalysisRun, CancelLeavesTheResultsAsBeforeThePress)
{
    settings.referenceNames = names({ reference });
    settings.exploreNames = names({ explore });
    run();
    ASSERT_EQ(data->Data.count(), 3u);

    // The level message comes before the limits; cancelling there stops the run before any change.
    RunProgress progress;
    env.progress = &progress;
    CancellingSink cancelling(progress, 1);
    settings.confidenceLevel = u"abc";
    // Explores the hundred-word reference file, so a run that went through would leave a Subd of
    // 100, not 10.
    settings.exploreNames = names({ reference });
    EXPECT_THROW(runAnalysis(settings, data, cancelling, cancelling, env), Cancelled);
    EXPECT_EQ(cancelling.shown, 0);
    EXPECT_EQ(data->Data.count(), 3u);
    EXPECT_EQ(data->D, 110u);
    EXPECT_EQ(data->Subd, 10u);
}

TEST_F(AnalysisRun, CancelInBatchModeKeepsTheLastCompleteWrite)
{
    settings.referenceNames = names({ reference });
    settings.exploreNames = names({ explore });
    run();
    ASSERT_EQ(data->Data.count(), 3u);

    RunProgress progress;
    env.progress = &progress;
    // The unreadable level brings one message per file, so the second text arrives when the first
    // block is already written.
    CancellingSink cancelling(progress, 2); // during the second file's statistics
    settings.batch = true;
    settings.confidenceLevel = u"abc";
    settings.exploreNames = names({ explore, explore, explore });
    EXPECT_THROW(runAnalysis(settings, data, cancelling, cancelling, env), Cancelled);

    const std::string file = batchFile();
    const std::string block = "\r\n" + explore.string() + "\r\n";
    EXPECT_EQ(file.find(block), 3u);
    // The search starts one past the first block's position and so finds only a second one.
    EXPECT_EQ(file.find(block, 4), std::string::npos) << "only the first file's block was written";
    // A batch run that completes leaves no rows, so three rows show that the earlier list was
    // kept.
    EXPECT_EQ(data->Data.count(), 3u) << "the results list is as before the press";
    EXPECT_TRUE(
        std::find(cancelling.texts.begin(), cancelling.texts.end(), msg::kDone) == cancelling.texts.end());
}

// UTF-8, plain ASCII under its formal name and an unknown codeset give an empty name; a known
// 8-bit codeset gives its own.
TEST(CodePage, LocaleCodesetChoosesTheStandIn)
{
    EXPECT_EQ(ansiCodePageForCodeset("UTF-8").name, "");
    EXPECT_EQ(ansiCodePageForCodeset("ANSI_X3.4-1968").name, "");
    EXPECT_EQ(ansiCodePageForCodeset("ISO-8859-2").name, "ISO-8859-2");
    EXPECT_EQ(ansiCodePageForCodeset("CP1251").name, "CP1251");
    EXPECT_EQ(ansiCodePageForCodeset("no-such-codeset").name, "");
}

} // namespace
} // namespace orvalis
