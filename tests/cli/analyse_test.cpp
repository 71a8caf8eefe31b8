// The analyse command's checks and filters, run end to end on the worked example.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/filtercases.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

using test::TempDir;

class Analyse : public ::testing::Test
{
protected:
    // The directory is a member of the fixture, and GoogleTest builds a new fixture for each test,
    // so files written by one test are not seen by the next.
    void SetUp() override { test::writeWorkedExampleFiles(dir); }

    test::CliOutcome run(const std::vector<std::string>& args) { return test::runCli(dir.path(), args); }

    TempDir dir;
};

TEST_F(Analyse, SaysWhenTheTextsToExploreAreAlsoInTheReferenceCorpus)
{
    const std::string warning
        = "The texts to explore are also in the reference corpus and are counted twice; "
          "--contains says that the reference corpus contains them.\n";
    // The run as asked: the explored text counted twice.
    test::CliOutcome o = run({ "-e", "explore", "-r", "reference.txt", "-r", "./explore.txt", "--all" });
    // The warning changes neither the exit status nor the counts: 100 tokens of reference.txt, 10
    // of the explored text as reference and the same 10 again as explored text make 120. With
    // --contains the 10 are counted once, giving 110. The names "explore" and "./explore.txt" must
    // be recognised as one file.
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, warning);
    EXPECT_EQ(o.out.substr(0, 7), "120\n10\n");
    o = run({ "-e", "explore", "-r", "reference.txt", "-r", "explore.txt", "--all", "--contains" });
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out.substr(0, 7), "110\n10\n");
    o = run({ "-e", "explore", "-r", "reference.txt", "--all" });
    EXPECT_EQ(o.err, "");
}

/// The word types of the table on stdout, in order.
std::string typesOf(const std::string& out)
{
    std::string types;
    size_t line = 0;
    for (size_t at = 0; at < out.size(); ++line) {
        const size_t end = out.find('\n', at);
        if (line >= 3)
            types += (types.empty() ? "" : " ") + out.substr(at, out.find('\t', at) - at);
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return types;
}

TEST_F(Analyse, FiltersKeepTheRowsTheWindowKeeps)
{
    for (const test::FilterCase& c : test::filterCases()) {
        std::vector<std::string> args { "-e", "explore", "-r", "reference.txt", "--all" };
        if (c.secondText) {
            dir.write("explore2.txt", test::kSecondText);
            args.insert(args.end(), { "-e", "explore2" });
        }
        args.insert(args.end(), c.options.begin(), c.options.end());
        // The path goes last, directly behind the case's own options, so an option that takes the
        // stop list must be the final one among them.
        if (!c.stopWords.empty())
            args.push_back(dir.write("stop.txt", c.stopWords).string());
        test::CliOutcome o = run(args);
        EXPECT_EQ(o.status, 0) << c.name << o.err;
        EXPECT_EQ(typesOf(o.out), c.kept) << c.name;
        // The results file, the export and the plot take the same rows.
        args.insert(args.end(), { "-o", "out.txt", "--export", "out.csv" });
        o = run(args);
        EXPECT_EQ(o.status, 0) << c.name << o.err;
        std::string saved = test::readBytes(dir.path() / "out.txt");
        std::erase(saved, '\r');
        EXPECT_EQ(typesOf(saved.substr(3)), c.kept) << c.name; // after the byte-order mark
        const std::string exported = test::readBytes(dir.path() / "out.csv");
        // One header line and one line per row. The row count comes from the length of the kept
        // string, which works only for one-byte types joined by single spaces: "B A" has length 3,
        // so (3 + 1) / 2 = 2 rows and 3 lines; an empty string gives the header alone.
        EXPECT_EQ(static_cast<size_t>(std::count(exported.begin(), exported.end(), '\n')),
            1 + (c.kept.size() + 1) / 2)
            << c.name;
    }
}

TEST_F(Analyse, FilterOptionsAreChecked)
{
    EXPECT_EQ(run({ "-e", "explore", "-r", "reference.txt", "--max-p", "2" }).status, 2);
    EXPECT_EQ(run({ "-e", "explore", "-r", "reference.txt", "--top", "0" }).status, 2);
    EXPECT_EQ(run({ "-e", "explore", "-r", "reference.txt", "--batch", "--top", "3" }).status, 2);
    EXPECT_EQ(run({ "-e", "explore", "-r", "reference.txt", "--batch", "--min-range", "1" }).status, 2);
    // A results file has no text measures to keep rows by.
    run({ "-e", "explore", "-r", "reference.txt", "-o", "saved.txt" });
    EXPECT_EQ(run({ "--load", "saved.txt", "--min-range", "1" }).status, 2);
    // The option itself is well formed, so this is a failure of the run, status 1, and not a usage
    // error, status 2.
    const test::CliOutcome o = run({ "-e", "explore", "-r", "reference.txt", "--stop-list", "missing.txt" });
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("Cannot open file"), std::string::npos) << o.err;
}

} // namespace
} // namespace orvalis
