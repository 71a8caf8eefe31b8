// End-to-end runs of orvalis-cli on small fixtures, comparing bytes.
#include <gtest/gtest.h>

#include "clirun.h"
#include "support/testsupport.h"

namespace orvalis {
namespace {

using test::readBytes;
using test::TempDir;

using Outcome = test::CliOutcome;

class Cli : public ::testing::Test
{
protected:
    void SetUp() override { test::writeWorkedExampleTexts(dir); }

    Outcome run(const std::vector<std::string>& args, const std::string& locale = "C")
    {
        return test::runCli(dir.path(), args, "LC_ALL=" + locale);
    }

    std::string path(const std::string& name) const { return (dir.path() / name).string(); }

    TempDir dir;
};

const std::string kHeader
    = "Type\tMR (Minimal Ratio)\tFreq. in the ref. text (out of 110 tokens)\t"
      "Freq. in the subtext (out of 10 tokens)\tLower confidence limit\tUpper confidence limit";

TEST_F(Cli, WorkedExampleToStdoutSortedByMrDescending)
{
    const Outcome o = run({ "--explore", "explore", "--reference", "reference.txt", "--all" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "110\n10\n" + kHeader + "\nB\t2\t2\t8\t0\t4\nA\t1\t50\t2\t1\t9\nC\t0\t48\t0\t1\t8\n");
}

TEST_F(Cli, OutputFileIsTheResultsFileAndLoadsBack)
{
    Outcome o = run({ "-e", "explore.txt", "-r", "reference.txt", "--all", "-o", "keywords.tsv" });
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    const std::string saved = readBytes(path("keywords.tsv"));
    EXPECT_EQ(saved,
        "\xEF\xBB\xBF"
        "110\r\n10\r\n"
            + kHeader + "\r\nB\t2\t2\t8\t0\t4\r\nA\t1\t50\t2\t1\t9\r\nC\t0\t48\t0\t1\t8\r\n");

    o = run({ "--load", "keywords.tsv", "--sort", "type", "-o", "by-type.tsv" });
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(readBytes(path("by-type.tsv")),
        "\xEF\xBB\xBF"
        "110\r\n10\r\n"
            + kHeader + "\r\nA\t1\t50\t2\t1\t9\r\nB\t2\t2\t8\t0\t4\r\nC\t0\t48\t0\t1\t8\r\n");

    o = run({ "--load", "keywords.tsv", "--sort", "mr", "-o", "again.tsv" });
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(readBytes(path("again.tsv")), saved);
}

TEST_F(Cli, PositiveKeywordsOnlyByDefault)
{
    const Outcome o = run({ "-e", "explore.txt", "-r", "reference.txt" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "110\n10\n" + kHeader + "\nB\t2\t2\t8\t0\t4\n");
}

TEST_F(Cli, RefusalsAndFailuresExitWithOne)
{
    Outcome o = run({ "--reference", "reference.txt" });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Use the \"Load input files\" button to determine input files.\n");

    o = run({ "-e", "missing.txt", "-r", "reference.txt" });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "No data to process. Perhaps the input is in unexpected formating.\n");

    o = run({ "-e", "explore.txt", "-r", "reference.txt", "--contains" });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "The reference corpus does not contain the text to explore.\n");

    dir.write("bad.tsv", "12\nnot a number\n");
    o = run({ "--load", "bad.tsv" });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "''not a number'' is not a valid integer value\n");

    o = run({ "--no-such-option" });
    EXPECT_EQ(o.status, 2);
    o = run({ "-e", "explore.txt", "-r", "reference.txt", "--explore-format", "9" });
    EXPECT_EQ(o.status, 2);
}

TEST_F(Cli, LevelMessageGoesToStderrAndTheRunGoesOn)
{
    const Outcome o = run({ "-e", "explore.txt", "-r", "reference.txt", "--level", "abc" });
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "Significance level must be a number. Set to 5 % instead of abc\n");
    EXPECT_EQ(o.out, "110\n10\n" + kHeader + "\nB\t2\t2\t8\t0\t4\n");
}

// A number too large for a double is a number out of range, not "not a number".
TEST_F(Cli, OverflowingLevelIsOutOfRange)
{
    for (const std::string level : { "1e400", "1.8e308", "-1e400" }) {
        const Outcome o = run({ "-e", "explore.txt", "-r", "reference.txt", "--level", level });
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err,
            "Confidence level must be greater than 0 and less than 100. Set to 95 % instead of " + level
                + "\n");
        EXPECT_EQ(o.out, "110\n10\n" + kHeader + "\nB\t2\t2\t8\t0\t4\n");
    }
}

// File names are bytes: one that is not UTF-8 (Latin-1 "é" here) is read in either list, not dropped.
TEST_F(Cli, FileNamesThatAreNotUtf8AreRead)
{
    dir.write("more\xE9.txt", "B B B B\n");
    dir.write("ref\xE9.txt", "C C C C C C C C C C\n");
    const Outcome o = run({ "-e", "explore.txt", "more\xE9", "-r", "reference.txt", "ref\xE9.txt", "--all" });
    EXPECT_EQ(o.status, 0) << o.err;
    // 100 + 10 reference tokens, 10 + 4 explored ones.
    EXPECT_EQ(o.out.substr(0, o.out.find('\n', 5)), "124\n14");
}

TEST_F(Cli, BatchModeWritesTheBatchFile)
{
    dir.write("poor.txt", "A");
    const Outcome o = run(
        { "--batch", "--batch-output", "batch.txt", "-e", "explore.txt", "poor", "-r", "reference.txt" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "Done!\n");
    EXPECT_EQ(o.out, "");
    const std::string file = readBytes(path("batch.txt"));
    const std::string noData = "No data to process. Perhaps the input is in unexpected formating.\r\n";
    // Positive keywords only: B alone gets a line.
    EXPECT_EQ(file, "\xEF\xBB\xBF\r\nexplore.txt\r\nB\t2\r\n" + noData);
}

TEST_F(Cli, DecimalSeparatorComesFromTheLocale)
{
    if (std::system("locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'") != 0)
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    Outcome o = run({ "-e", "explore.txt", "-r", "reference.txt", "--level", "97,5" }, "de_DE.UTF-8");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    o = run({ "-e", "explore.txt", "-r", "reference.txt", "--level", "97.5" }, "de_DE.UTF-8");
    EXPECT_EQ(o.err, "Significance level must be a number. Set to 5 % instead of 97.5\n");
}

} // namespace
} // namespace orvalis
