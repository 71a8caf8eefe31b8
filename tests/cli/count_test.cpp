// orvalis-cli count end to end: a list made once gives a keyword run the results of the files it was
// counted from, and the lists of the parts of a corpus add up to the list of the whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

using test::readBytes;
using test::TempDir;

using Outcome = test::CliOutcome;

class Count : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two halves of a corpus with mixed case, accents and a few words of their own, and an
        // explored text; format 0 with a byte-order mark.
        std::mt19937 rng(3);
        const std::string words[] = { "The", "the", "THE", "cat", "Cat", "sat", "on", "mat",
            "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "dog", "Dog", "ran", "far", "and", "wide",
            "\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1" };
        const auto text = [&](int lines, const std::string& own) {
            std::string out = "\xEF\xBB\xBF";
            for (int line = 0; line < lines; ++line) {
                for (int k = 0; k < 12; ++k)
                    out += words[rng() % std::size(words)] + (k % 4 == 3 ? ". " : " ");
                out += own + "\n";
            }
            return out;
        };
        dir.write("a.txt", text(300, "Alpha"));
        dir.write("b.txt", text(200, "beta"));
        dir.write("explore.txt", text(20, "cat Cat CAT gamma"));
    }

    Outcome run(const std::vector<std::string>& args) { return test::runCli(dir.path(), args); }

    std::string bytes(const std::string& name) const { return readBytes(dir.path() / name); }

    TempDir dir;
};

// The results of a run: the two totals, the header, and the rows in any order (rows with equal keys
// keep the order in which the reference list yielded them).
std::vector<std::string> results(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (lines.size() > 3)
        std::sort(lines.begin() + 3, lines.end());
    return lines;
}

TEST_F(Count, ListGivesTheResultsOfTheFilesCaseSensitiveAndNot)
{
    using Args = std::vector<std::string>;
    for (const bool ignoreCase : { false, true }) {
        const std::string list = ignoreCase ? "folded.tsv" : "reference.tsv";
        Args count = { "count", "a", "b.txt", "-o", list };
        if (ignoreCase)
            count.push_back("--ignore-case");
        const Outcome counted = run(count);
        ASSERT_EQ(counted.status, 0) << counted.err;
        EXPECT_EQ(counted.out, "");
        EXPECT_EQ(counted.err, "");

        // Every word type, and the positive keywords only.
        for (const Args& options : { Args { "--all" }, Args {} }) {
            Args onFiles = { "-e", "explore.txt", "-r", "a.txt", "b.txt" };
            Args onList = { "-e", "explore.txt", "-r", list, "--reference-format", "freq" };
            for (Args* args : { &onFiles, &onList }) {
                args->insert(args->end(), options.begin(), options.end());
                if (ignoreCase)
                    args->push_back("--ignore-case");
            }
            const Outcome files = run(onFiles), fromList = run(onList);
            ASSERT_EQ(files.status, 0) << files.err;
            ASSERT_EQ(fromList.status, 0) << fromList.err;
            EXPECT_GT(results(files.out).size(), options.empty() ? 4u : 15u);
            EXPECT_EQ(results(fromList.out), results(files.out)) << "ignore case: " << ignoreCase;
        }
    }
}

TEST_F(Count, ListsOfTheHalvesAddUpToTheListOfTheWhole)
{
    ASSERT_EQ(run({ "count", "a.txt", "b.txt", "-o", "whole.tsv" }).status, 0);
    ASSERT_EQ(run({ "count", "a.txt", "-o", "a.tsv" }).status, 0);
    ASSERT_EQ(run({ "count", "b.txt", "-o", "b.tsv" }).status, 0);
    const Outcome combined = run({ "count", "--format", "freq", "b.tsv", "a.tsv" });
    ASSERT_EQ(combined.status, 0) << combined.err;
    EXPECT_EQ(combined.out, bytes("whole.tsv"));
    // Highest count first, no byte-order mark, LF line ends.
    std::istringstream lines(bytes("whole.tsv"));
    unsigned long previous = ~0ul, types = 0;
    for (std::string line; std::getline(lines, line); ++types) {
        const unsigned long count = std::stoul(line.substr(line.find('\t') + 1));
        EXPECT_LE(count, previous) << line;
        previous = count;
    }
    EXPECT_EQ(types, 19u);
    EXPECT_NE(bytes("whole.tsv").substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes("whole.tsv").find('\r'), std::string::npos);

    // The same with a list of names, and case folded.
    dir.write("names.txt", "a.txt\nb.txt\n");
    ASSERT_EQ(run({ "count", "--ignore-case", "--list", "names.txt", "-o", "whole-folded.tsv" }).status, 0);
    ASSERT_EQ(run({ "count", "--ignore-case", "a.txt", "-o", "a-folded.tsv" }).status, 0);
    ASSERT_EQ(run({ "count", "--ignore-case", "b.txt", "-o", "b-folded.tsv" }).status, 0);
    ASSERT_EQ(run({ "count", "--format", "5", "a-folded.tsv", "b-folded.tsv", "-o", "sum.tsv" }).status, 0);
    EXPECT_EQ(bytes("sum.tsv"), bytes("whole-folded.tsv"));
    EXPECT_NE(bytes("sum.tsv"), bytes("whole.tsv"));
}

// The lines of an export, the header first and the rows sorted.
std::vector<std::string> sortedRecords(const std::string& csv)
{
    std::vector<std::string> lines = results(csv);
    std::sort(lines.begin() + 1, lines.end());
    return lines;
}

TEST_F(Count, TextListsGiveTheTextColumnsOfTheFilesAndAddUp)
{
    ASSERT_EQ(run({ "count", "--texts", "a.txt", "b.txt", "-o", "whole.tsv" }).status, 0);
    ASSERT_EQ(run({ "count", "--texts", "a.txt", "-o", "a.tsv" }).status, 0);
    ASSERT_EQ(run({ "count", "--texts", "b.txt", "-o", "b.tsv" }).status, 0);
    const Outcome combined = run({ "count", "--format", "freqtexts", "b.tsv", "a.tsv" });
    ASSERT_EQ(combined.status, 0) << combined.err;
    EXPECT_EQ(combined.out, bytes("whole.tsv"));
    const std::string whole = bytes("whole.tsv");
    EXPECT_EQ(whole.substr(0, 8), "texts\t2\n");
    EXPECT_NE(whole.find("\nAlpha\t300\t1\n"), std::string::npos) << whole;
    EXPECT_NE(whole.find("\nbeta\t200\t1\n"), std::string::npos) << whole;

    // A run against the list gives the export of the run against the files, text columns and all.
    dir.write("second.txt", "gamma gamma Alpha the cat\n");
    for (const std::string contains : { "", "--contains" }) {
        std::vector<std::string> onFiles { "-e", "explore.txt", "second.txt", "-r", "a.txt", "b.txt", "--all",
            "--export", "files.csv", "-o", "files.tsv" };
        std::vector<std::string> onList { "-e", "explore.txt", "second.txt", "-r", "whole.tsv",
            "--reference-format", "freqtexts", "--all", "--export", "list.csv", "-o", "list.tsv" };
        if (!contains.empty()) {
            ASSERT_EQ(
                run({ "count", "--texts", "a.txt", "b.txt", "explore.txt", "second.txt", "-o", "whole.tsv" })
                    .status,
                0);
            for (auto* args : { &onFiles, &onList })
                args->push_back(contains);
            onFiles.insert(onFiles.begin() + 6, { "explore.txt", "second.txt" });
        }
        const Outcome files = run(onFiles), list = run(onList);
        ASSERT_EQ(files.status, 0) << files.err;
        ASSERT_EQ(list.status, 0) << list.err;
        const auto expected = sortedRecords(bytes("files.csv"));
        EXPECT_GT(expected.size(), 15u);
        EXPECT_EQ(sortedRecords(bytes("list.csv")), expected) << contains;
        // Reference texts and text limits are filled in.
        EXPECT_NE(bytes("list.csv").find(",1,50,"), std::string::npos) << bytes("list.csv");
    }

    // A frequency list without texts cannot give them.
    EXPECT_EQ(run({ "count", "--texts", "--format", "freq", "a.tsv" }).status, 2);
    dir.write("bad.tsv", "a\t3\n");
    const Outcome bad = run({ "count", "--format", "freqtexts", "bad.tsv" });
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("is not a frequency list with text counts"), std::string::npos) << bad.err;
}

TEST_F(Count, TypesWithTabsOrLineBreaksAreLeftOutAndReported)
{
    dir.write("words.txt", "plain\na\tb\nplain\nc\td\n");
    Outcome o = run({ "count", "--format", "lines", "words.txt" });
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "plain\t2\n");
    EXPECT_EQ(o.err,
        "Left out 2 word type(s) with 2 token(s): a word type with a tab or a line break cannot stand in a "
        "frequency list.\n");

    // Format 3 keeps the line breaks inside its tokens.
    o = run({ "count", "--format", "spaces", "words.txt" });
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("Left out 1 word type(s) with 1 token(s)"), std::string::npos) << o.err;
}

// Skipped lines of a frequency list are reported once per file, by count and by the run.
TEST_F(Count, SkippedLinesOfAListAreReportedOncePerFile)
{
    dir.write("list.tsv", "a\t3\nb\t2 \nc\t1\n\nd\t1\tx\ne\n");
    dir.write("good.tsv", "a\t1\nz\t4\n");
    const std::string note
        = "3 lines of list.tsv are not word<TAB>count lines and were skipped; the first is line 2.\n";
    Outcome o = run({ "count", "--format", "freq", "list.tsv", "good.tsv" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "a\t4\nz\t4\nc\t1\n");
    EXPECT_EQ(o.err, note);

    o = run({ "-e", "good.tsv", "--explore-format", "freq", "-r", "list.tsv", "--reference-format", "freq",
        "--all", "-o", "keywords.tsv" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, note);
}

TEST_F(Count, FailuresAndUsage)
{
    Outcome o = run({ "count", "missing.txt" });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "No data to process. Perhaps the input is in unexpected formating.\n");

    o = run({ "count" });
    EXPECT_EQ(o.status, 2);
    o = run({ "count", "--format", "11", "a.txt" });
    EXPECT_EQ(o.status, 2);

    // An output that cannot be written leaves the old list as it was.
    dir.write("kept.tsv", "old\t1\n");
    ::chmod((dir.path() / "kept.tsv").c_str(), 0444);
    o = run({ "count", "a.txt", "-o", "kept.tsv" });
    if (::geteuid() != 0) {
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err.rfind("Cannot create file \"", 0), 0u) << o.err;
        EXPECT_EQ(bytes("kept.tsv"), "old\t1\n");
    }

    o = run({ "count", "--help" });
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("--ignore-case"), std::string::npos);
    o = run({ "--help" });
    EXPECT_NE(o.out.find("count"), std::string::npos);
}

} // namespace
} // namespace orvalis
