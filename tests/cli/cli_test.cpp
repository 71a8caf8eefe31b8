// End-to-end runs of orvalis-cli on small fixtures, comparing bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <tuple>

#include <sys/stat.h>

#include "analysis/statistics/statistics.h"
#include "analysis/text/numformat.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

using test::readBytes;
using test::TempDir;

using Outcome = test::CliOutcome;

// Each test starts with the worked example in its own directory. reference.txt holds 50 A, 2 B and
// 48 C, explore.txt 2 A and 8 B, and most expected outputs below follow from these counts.
class Cli : public ::testing::Test
{
protected:
    void SetUp() override { test::writeWorkedExampleFiles(dir); }

    // The default locale is C, so numbers are read and written with a decimal point unless a test
    // asks for another locale.
    Outcome run(const std::vector<std::string>& args, const std::string& locale = "C")
    {
        return test::runCli(dir.path(), args, locale);
    }

    std::string path(const std::string& name) const { return (dir.path() / name).string(); }

    TempDir dir;
};

// The totals 110 and 10 are part of the header text, so this constant fits only runs of
// explore.txt against reference.txt.
const std::string kHeader
    = "Type\tMR (Minimal Ratio)\tFreq. in the ref. text (out of 110 tokens)\t"
      "Freq. in the subtext (out of 10 tokens)\tLower confidence limit\tUpper confidence limit";

TEST_F(Cli, WorkedExampleToStdoutSortedByMrDescending)
{
    const Outcome o = run({ "--explore", "explore", "--reference", "reference.txt", "--all" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // The two frequency columns do not overlap: B occurs 10 times in all, 2 in the reference and 8
    // in the explored text. Its 8 is twice the upper limit 4, hence MR 2; A's 2 lies within 1 to 9
    // and has MR 1; C's 0 is below its lower limit 1 and has MR 0.
    EXPECT_EQ(o.out, "110\n10\n" + kHeader + "\nB\t2\t2\t8\t0\t4\nA\t1\t50\t2\t1\t9\nC\t0\t48\t0\t1\t8\n");
}

TEST_F(Cli, OutputFileIsTheResultsFileAndLoadsBack)
{
    Outcome o = run({ "-e", "explore.txt", "-r", "reference.txt", "--all", "-o", "keywords.tsv" });
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    const std::string saved = readBytes(path("keywords.tsv"));
    // The file has the rows of stdout, but with a UTF-8 byte-order mark in front and CR LF line
    // ends.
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

    // Loading and sorting by MR again must give the first file byte for byte, so nothing is lost
    // or reformatted on the way through a results file.
    o = run({ "--load", "keywords.tsv", "--sort", "mr", "-o", "again.tsv" });
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(readBytes(path("again.tsv")), saved);
}

TEST_F(Cli, PositiveKeywordsOnlyByDefault)
{
    const Outcome o = run({ "-e", "explore.txt", "-r", "reference.txt" });
    EXPECT_EQ(o.status, 0) << o.err;
    // Without --all a row needs MR above 1: A with exactly 1 and C with 0 are dropped, while the
    // totals and the header stay.
    EXPECT_EQ(o.out, "110\n10\n" + kHeader + "\nB\t2\t2\t8\t0\t4\n");
}

TEST_F(Cli, RefusalsAndFailuresExitWithOne)
{
    Outcome o = run({ "--reference", "reference.txt" });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Use the \"Load input files\" button to determine input files.\n");

    o = run({ "-e", "missing.txt", "-r", "reference.txt" });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
        "Left out of the explored files (no such file, or not a regular file): missing.txt\n"
        "No data to process. Perhaps the input is in unexpected formating.\n");

    // The explored text has 8 B and reference.txt only 2, so the claim made by --contains cannot
    // hold, and the counts show it.
    o = run({ "-e", "explore.txt", "-r", "reference.txt", "--contains" });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "The reference corpus does not contain the text to explore.\n");

    dir.write("bad.tsv", "12\nnot a number\n");
    o = run({ "--load", "bad.tsv" });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "''not a number'' is not a valid integer value\n");

    // Status 2 is for a command line that cannot be accepted, here an unknown option and a format
    // number outside the known ones; the cases above were accepted and then failed with 1.
    o = run({ "--no-such-option" });
    EXPECT_EQ(o.status, 2);
    o = run({ "-e", "explore.txt", "-r", "reference.txt", "--explore-format", "11" });
    EXPECT_EQ(o.status, 2);
}

TEST_F(Cli, LevelMessageGoesToStderrAndTheRunGoesOn)
{
    const Outcome o = run({ "-e", "explore.txt", "-r", "reference.txt", "--level", "abc" });
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "Significance level must be a number. Set to 5 % instead of abc\n");
    // The output equals that of a run without --level, which shows that the fallback of 5 % is
    // also the default.
    EXPECT_EQ(o.out, "110\n10\n" + kHeader + "\nB\t2\t2\t8\t0\t4\n");
}

// A number too large for a double is a number out of range, not "not a number".
TEST_F(Cli, OverflowingLevelIsOutOfRange)
{
    // The largest double is about 1.798e308, so 1.8e308 is just past it and 1e400 far past; the
    // negative one overflows the other way. All three must take the message about the range and
    // fall back to 95 %.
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
    dir.write("more\xE9.txt", "B A B B\n");
    dir.write("ref\xE9.txt", "C C C C C C C C C C\n");
    const Outcome o = run({ "-e", "explore.txt", "more\xE9", "-r", "reference.txt", "ref\xE9.txt", "--all" });
    // The search starts at offset 5, behind the first line end at offset 3, and so finds the end
    // of the second line: the text compared is the two totals.
    EXPECT_EQ(o.status, 0) << o.err;
    // 100 + 10 reference tokens, 10 + 4 explored ones.
    EXPECT_EQ(o.out.substr(0, o.out.find('\n', 5)), "124\n14");

    // The same names in list files: the same results.
    dir.write("explore.list", "explore.txt\nmore\xE9\n");
    // This list ends its lines with CR LF and the other with LF alone; a carriage return left on a
    // name would make the file impossible to find.
    dir.write("reference.list", "reference.txt\r\nref\xE9.txt\r\n");
    const Outcome listed
        = run({ "--explore-list", "explore.list", "--reference-list", "reference.list", "--all" });
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, o.out);

    // In batch mode the file's name line holds its name's bytes as they are.
    const Outcome batch
        = run({ "--batch", "--batch-output", "batch.txt", "-e", "more\xE9", "-r", "reference.txt", "--all" });
    EXPECT_EQ(batch.status, 0) << batch.err;
    // The 16 bytes are the byte-order mark (3), an empty line (2), the name (9, its é being a
    // single byte) and its line end (2).
    EXPECT_EQ(readBytes(path("batch.txt")).substr(0, 16), "\xEF\xBB\xBF\r\nmore\xE9.txt\r\n");
}

TEST_F(Cli, BatchModeWritesTheBatchFile)
{
    // One token is too little to analyse. In a batch that does not fail the run: the message about
    // missing data goes into the batch file in the place of results, without a line naming the
    // file, and the exit status stays 0.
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
    // The pipeline returns 0 only if grep finds the locale's name. Any other result skips the
    // test, since the comma could not be checked without that locale.
    if (std::system("locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'") != 0)
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    Outcome o = run({ "-e", "explore.txt", "-r", "reference.txt", "--level", "97,5" }, "de_DE.UTF-8");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // Under a comma locale the point is not accepted as a second spelling: 97.5 is no number
    // there, and the run goes on with the default level.
    o = run({ "-e", "explore.txt", "-r", "reference.txt", "--level", "97.5" }, "de_DE.UTF-8");
    EXPECT_EQ(o.err, "Significance level must be a number. Set to 5 % instead of 97.5\n");
}

TEST_F(Cli, CorrectionForMultipleComparisons)
{
    const Outcome plain = run({ "-e", "explore.txt", "-r", "reference.txt", "--all" });
    Outcome o = run({ "-e", "explore.txt", "-r", "reference.txt", "--all", "--correction", "none" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, plain.out);

    // m = 3 word types: each limit at 0.025 / 3, B's count 8 still beyond the widened upper limit.
    o = run({ "-e", "explore.txt", "-r", "reference.txt", "--all", "--correction", "bonferroni", "--sort",
        "type" });
    EXPECT_EQ(o.status, 0) << o.err;
    std::string rows;
    for (const auto& [word, n, x] : { std::tuple { "A", 52u, 2u }, { "B", 10u, 8u }, { "C", 48u, 0u } }) {
        // n is the count in both texts together and x the count in the explored one, so the
        // reference column is n - x: 52 - 2 = 50 for A. The expected limits come from the library
        // function itself, which makes this a check that the command line divides the tail of
        // 0.025 by the number of word types and prints what results.
        const ConfidenceLimits m = SpocitejMeze(110, 10, n, 0.025 / 3.0);
        rows += std::string(word) + "\t" + toUtf8(formatGeneral(mrRule(x, m), u'.')) + "\t"
            + std::to_string(n - x) + "\t" + std::to_string(x) + "\t" + std::to_string(m.LCL) + "\t"
            + std::to_string(m.UCL) + "\n";
    }
    EXPECT_EQ(o.out, "110\n10\n" + kHeader + "\n" + rows);
    // Guards against a correction that is accepted but has no effect: the corrected table must
    // differ from the plain one in the same order.
    EXPECT_NE(o.out, run({ "-e", "explore.txt", "-r", "reference.txt", "--all", "--sort", "type" }).out);

    // For sidak only acceptance is checked, not its numbers; holm is not a known value and is
    // refused as a usage error.
    o = run({ "-e", "explore.txt", "-r", "reference.txt", "--correction", "sidak" });
    EXPECT_EQ(o.status, 0) << o.err;
    o = run({ "-e", "explore.txt", "-r", "reference.txt", "--correction", "holm" });
    EXPECT_EQ(o.status, 2);
}

TEST_F(Cli, BatchFileUnchangedWithoutCorrection)
{
    const std::vector<std::string> args { "--batch", "-e", "explore.txt", "-r", "reference.txt", "--all" };
    // Runs the batch with the extra options and returns the bytes of its output file. The two
    // calls inside one EXPECT_EQ may be evaluated in either order, which is harmless because each
    // writes a file of its own.
    auto with = [&](std::vector<std::string> extra, const std::string& file) {
        std::vector<std::string> all = args;
        all.insert(all.end(), { "--batch-output", file });
        all.insert(all.end(), extra.begin(), extra.end());
        EXPECT_EQ(run(all).status, 0);
        return readBytes(path(file));
    };
    EXPECT_EQ(with({}, "plain.txt"), with({ "--correction", "none" }, "none.txt"));
    // Even with --all the batch file leaves out A, whose MR is 1; the rows with MR above or below
    // 1 are the ones listed.
    EXPECT_EQ(with({}, "plain.txt"), "\xEF\xBB\xBF\r\nexplore.txt\r\nB\t2\r\nC\t0\r\n");
}

TEST_F(Cli, ExportBesideTheUsualOutput)
{
    Outcome o = run({ "-e", "explore.txt", "-r", "reference.txt", "--all", "--export", "out.csv" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "110\n10\n" + kHeader + "\nB\t2\t2\t8\t0\t4\nA\t1\t50\t2\t1\t9\nC\t0\t48\t0\t1\t8\n");
    const std::string csv = readBytes(path("out.csv"));
    ASSERT_EQ(csv.rfind("\xEF\xBB\xBFWord type,MR,", 0), 0u) << csv;
    // In the table's order, reals in their shortest form; C's absent x counts as half a token of the
    // larger corpus.
    const size_t b = csv.find("\r\nB,2,2,8,0,4,20000,8e+05,5.321928094887363,3900,"),
                 a = csv.find("\r\nA,1,50,2,1,9,5e+05,2e+05,-1.3219280948873622,-60,"),
                 c = csv.find("\r\nC,0,48,0,1,8,480000,0,-6.584962500721156,-100,");
    EXPECT_TRUE(b != std::string::npos && a != std::string::npos && c != std::string::npos) << csv;
    EXPECT_TRUE(b < a && a < c) << csv;

    o = run({ "-e", "explore.txt", "-r", "reference.txt", "--export", "out.xlsx", "-o", "keywords.tsv" });
    EXPECT_EQ(o.status, 0) << o.err;
    // An .xlsx workbook is a ZIP archive, and those begin with the letters PK; the contents are
    // not looked at here.
    EXPECT_EQ(readBytes(path("out.xlsx")).substr(0, 2), "PK");

    // A results file converted: the loaded rows, in the chosen order.
    o = run({ "--load", "keywords.tsv", "--export", "loaded.csv", "-o", "again.tsv" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(readBytes(path("again.tsv")), readBytes(path("keywords.tsv")));
    const std::string loaded = readBytes(path("loaded.csv"));
    EXPECT_NE(loaded.find("\r\nB,2,2,8,0,4,20000,"), std::string::npos) << loaded;

    // The kind of export is taken from the extension, and an unsuitable one is refused before any
    // result is printed, hence the empty stdout.
    for (const char* bad : { "out.txt", "out", "out.xls" }) {
        o = run({ "-e", "explore.txt", "-r", "reference.txt", "--export", bad });
        EXPECT_EQ(o.status, 2) << bad;
        EXPECT_EQ(o.out, "") << bad;
    }
    // The extension is fine but the folder does not exist. That shows only when the file is
    // created, so the status is 1 and the message names the full path.
    o = run({ "-e", "explore.txt", "-r", "reference.txt", "--export", "no/such/folder.csv" });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(
        o.err, "Cannot create file \"" + path("no/such/folder.csv") + "\". No such file or directory\n");
}

TEST_F(Cli, BatchExportHasEveryFilesRows)
{
    dir.write("poor.txt", "A");
    dir.write("second.txt", "C C C A");
    // poor.txt has no data and adds no record. second.txt has no B, yet gets three rows like
    // explore.txt, because with --all a type found only in the reference corpus has a row too.
    const Outcome o = run({ "--batch", "--batch-output", "batch.txt", "-e", "explore.txt", "poor",
        "second.txt", "-r", "reference.txt", "--all", "--export", "batch.csv" });
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string csv = readBytes(path("batch.csv"));
    ASSERT_EQ(csv.rfind("\xEF\xBB\xBF"
                        "File,Word type,MR,",
                  0),
        0u)
        << csv;
    size_t records = 0;
    // Moving on by 2 steps over the CR LF just found; without it the same line end would be found
    // forever.
    for (size_t at = 0; (at = csv.find("\r\n", at)) != std::string::npos; at += 2)
        ++records;
    EXPECT_EQ(records, 1u + 3u + 3u) << csv; // the header, three rows of each file with data
    const size_t first = csv.find("\r\nexplore.txt,B,2,"), second = csv.find("\r\nsecond.txt,C,");
    EXPECT_TRUE(first != std::string::npos && second != std::string::npos && first < second) << csv;
    // The batch output file is the same with or without the export.
    const Outcome plain = run({ "--batch", "--batch-output", "plain.txt", "-e", "explore.txt", "poor",
        "second.txt", "-r", "reference.txt", "--all" });
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(readBytes(path("batch.txt")), readBytes(path("plain.txt")));
}

TEST_F(Cli, KeyKeywordsOfABatchWithTheirChanceBound)
{
    dir.write("poor.txt", "A"); // no data: not among the files analysed
    dir.write("second.txt", "B B B B B B C A A");
    dir.write("third.txt", "C C C C C C C C C C C C A");
    const Outcome o = run({ "--batch", "--batch-output", "batch.txt", "-e", "explore.txt", "poor",
        "second.txt", "third.txt", "-r", "reference.txt", "--key-keywords", "keys.csv" });
    ASSERT_EQ(o.status, 0) << o.err;

    // k from the batch output file: its lines with MR above 1, file by file.
    std::map<std::string, unsigned> expected;
    // The expected counts are read back from the batch file. Name lines and the message about
    // missing data have no tab and are passed over; the number after the tab is the MR, and each
    // file lists a type at most once, so every line adds one file.
    std::istringstream batch(readBytes(path("batch.txt")));
    for (std::string line; std::getline(batch, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t tab = line.find('\t');
        if (tab != std::string::npos && std::stod(line.substr(tab + 1)) > 1)
            ++expected[line.substr(0, tab)];
    }
    // The counts are also pinned by hand, so that an empty or misread batch file cannot make the
    // comparison below pass: B is key in explore.txt and second.txt, C in third.txt.
    ASSERT_EQ(expected, (std::map<std::string, unsigned> { { "B", 2 }, { "C", 1 } }));

    // P(Bin(3, 0.025) >= k) by hand: k = 2: 3 a^2 (1 - a) + a^3; k = 1: 1 - (1 - a)^3.
    const double a = (100.0 - 95) / 200;
    const double two = 3 * a * a * (1 - a) + a * a * a, one = 1 - (1 - a) * (1 - a) * (1 - a);
    const std::string csv = readBytes(path("keys.csv"));
    std::istringstream lines(csv);
    std::vector<std::vector<std::string>> records;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        std::istringstream cells(line);
        // Splitting at each comma is enough for these records, since none of their fields contains
        // a comma or a quotation mark.
        for (std::string cell; std::getline(cells, cell, ',');)
            fields.push_back(cell);
        records.push_back(fields);
    }
    // The header, B and C. A is key in no file and so has no record.
    ASSERT_EQ(records.size(), 3u) << csv;
    EXPECT_EQ(records[0],
        (std::vector<std::string> { "\xEF\xBB\xBFWord type", "Files where key", "Files analysed",
            "Share of files (%)", "Chance bound" }));
    EXPECT_EQ(records[1][0], "B");
    EXPECT_EQ(records[1][1], "2");
    EXPECT_EQ(records[1][2], "3");
    EXPECT_DOUBLE_EQ(std::stod(records[1][3]), 200.0 / 3);
    // The tolerance is relative and only a few rounding steps of a double wide, so the file must
    // carry the bound with nearly all its digits; a value rounded for display would fail.
    EXPECT_NEAR(std::stod(records[1][4]), two, two * 1e-15);
    EXPECT_EQ(records[2][0], "C");
    EXPECT_NEAR(std::stod(records[2][4]), one, one * 1e-15);

    // Only with --batch, and only to .csv or .xlsx.
    EXPECT_EQ(run({ "-e", "explore.txt", "-r", "reference.txt", "--key-keywords", "k.csv" }).status, 2);
    EXPECT_EQ(
        run({ "--batch", "-e", "explore.txt", "-r", "reference.txt", "--key-keywords", "k.txt" }).status, 2);
    // A workbook too.
    const Outcome book = run({ "--batch", "--batch-output", "b2.txt", "-e", "explore.txt", "second.txt", "-r",
        "reference.txt", "--key-keywords", "keys.xlsx" });
    EXPECT_EQ(book.status, 0) << book.err;
    EXPECT_EQ(readBytes(path("keys.xlsx")).substr(0, 2), "PK");
}

// ---- kwic ----

TEST_F(Cli, KwicWritesTheHeaderAndOneLinePerHit)
{
    dir.write("n.txt", "Naomi said to Ruth.\r\nAnd naomi wept\twith NAOMI\n");
    Outcome o = run({ "kwic", "naomi", "-e", "n", "--ignore-case", "--width", "10" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // Each side holds at most 10 characters, cut inside a word if need be: " said to R". The CR LF
    // and the tab each appear as one space, so context crosses lines without breaking the table.
    // At the start and end of the text the side is simply empty, and the keyword keeps its own
    // capitals.
    EXPECT_EQ(o.out,
        "File\tLine\tLeft\tKeyword\tRight\n"
        "n.txt\t1\t\tNaomi\t said to R\n"
        "n.txt\t2\tRuth. And \tnaomi\t wept with\n"
        "n.txt\t2\twept with \tNAOMI\t\n");

    // The same bytes into a file; no hits give the header alone.
    o = run({ "kwic", "naomi", "-e", "n.txt", "--ignore-case", "--width=10", "-o", "out.tsv" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(readBytes(dir.path() / "out.tsv"),
        run({ "kwic", "naomi", "-e", "n", "--ignore-case", "--width", "10" }).out);
    o = run({ "kwic", "naomi", "-e", "n.txt", "--explore-format", "lines" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "File\tLine\tLeft\tKeyword\tRight\n");
}

// Names that are no regular file are left out, and said so on stderr, one line per list.
TEST_F(Cli, LeftOutNamesAreNamed)
{
    std::filesystem::create_directory(path("folder.d"));
    // Opening a pipe that nobody writes to would block, so the program has to look at the kind of
    // file before it opens it; otherwise this test would hang.
    ASSERT_EQ(::mkfifo(path("pipe.fifo").c_str(), 0600), 0);
    Outcome o
        = run({ "kwic", "B", "-e", "explore.txt", "-e", "missing", "-e", "folder.d", "-e", "pipe.fifo" });
    EXPECT_EQ(o.status, 0) << o.err;
    // The name without an extension is reported as it was looked for, missing.txt, while names
    // that have one stay as typed. The sentence about pipes follows because one of the names is a
    // pipe.
    EXPECT_EQ(o.err,
        "Left out of the explored files (no such file, or not a regular file): missing.txt, folder.d, "
        "pipe.fifo. Pipes are "
        "not read as input files.\n");

    // One bad name in either list does not stop the run: the remaining files give exactly the
    // results of the worked example.
    o = run({ "-e", "explore.txt", "-e", "nothing", "-r", "reference.txt", "-r", "folder.d", "--all" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err,
        "Left out of the explored files (no such file, or not a regular file): nothing.txt\n"
        "Left out of the reference files (no such file, or not a regular file): folder.d\n");
    EXPECT_EQ(o.out, "110\n10\n" + kHeader + "\nB\t2\t2\t8\t0\t4\nA\t1\t50\t2\t1\t9\nC\t0\t48\t0\t1\t8\n");
}

TEST_F(Cli, KwicExitCodes)
{
    dir.write("f.txt", "house\t8\n");
    // Sets the length to 2 to the power 42 bytes, 4 TiB, without writing them; where the file
    // system keeps sparse files it takes next to no space. The file exists and is a regular one,
    // so it passes the check of names and fails only when it is to be read.
    std::filesystem::resize_file(dir.write("huge.txt", ""), uintmax_t { 1 } << 42);
    struct Case
    {
        std::vector<std::string> args;
        int status;
        // The start of the expected message; only this many characters are compared, so a path or
        // system message may follow.
        std::string err;
    };
    const Case cases[] = {
        { { "kwic", "house", "-e", "f", "--explore-format", "freq" }, 1,
            "A frequency list has no context to show.\n" },
        { { "kwic", "New York", "-e", "f" }, 0,
            "\"New York\" cannot be a word of running text: it holds characters that are not letters.\n" },
        { { "kwic", "house", "-e", "f", "--explore-format", "spaces", "-o", "missing/out.tsv" }, 1,
            "Cannot create file" },
        { { "kwic", "house", "-e", "f", "-e", "huge" }, 1, "Cannot open file" },
        { { "kwic", "house" }, 2, "No texts to explore" },
        { { "kwic", "-e", "f" }, 2, "WORD is required" },
        { { "kwic", "house", "-e", "f", "--width", "-1" }, 2, "--width" },
        { { "kwic", "house", "-e", "f", "--width", "x" }, 2, "--width" },
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, c.status) << c.args[1] << ": " << o.err;
        EXPECT_EQ(o.err.substr(0, c.err.size()), c.err) << o.err;
    }
    // The analysis stays the default command: a file named kwic is a text to explore.
    dir.write("kwic.txt", "A B");
    // The name comes after -e and is therefore that option's value; only as the first argument, as
    // in the cases above, does the word select the command.
    EXPECT_EQ(run({ "-e", "kwic", "-r", "reference.txt", "--all" }).status, 0);
}

// Every fast path forced to its plain twin changes no byte of what the command line writes; a name the
// variable does not know stops it before it does anything.
TEST_F(Cli, PlainTwinsWriteTheSameBytes)
{
    // The fixed seed makes the texts the same on each run. The generator is captured by reference
    // and runs on from the first text into the second, so swapping the two writes would change
    // both.
    uint32_t seed = 5;
    // The explored text takes its numbered words from a narrower range: many keywords either way.
    const auto text = [&](size_t tokens, uint32_t numbers) {
        const char* const words[] = { "the", "The", "caf\xC3\xA9", "Caf\xC3\xA9", "house", "of", "and",
            "\xD8\xA3\xD8\xAD\xD9\x8E", "river", "a" };
        std::string out;
        for (size_t i = 0; i < tokens; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat after short periods, so they are shifted out
            // before the value is reduced to 0 to 999.
            const uint32_t r = (seed >> 8) % 1000;
            // Seven tokens in ten come from the fixed list, which mixes capitals, accents and
            // Arabic. The rest are w and two letters: r = 725 gives 725 % 60 = 5 and the word
            // "wfa" in the explored text, but "wxb" with a range of 1000. The reference thus
            // spreads over 300 such words and the explored text over 60.
            out += r < 700
                ? words[r % 10]
                : std::string { 'w', char('a' + r % numbers % 26), char('a' + r % numbers / 26 % 26) };
            // Line ends, tabs and spaces all occur, so each of the formats tried below finds its
            // own separator in the text.
            out += r % 7 == 0 ? "\r\n" : (r % 5 == 0 ? "\t" : " ");
        }
        return out;
    };
    dir.write("big-reference.txt", text(40000, 1000));
    dir.write("big-explore.txt", text(3000, 60));
    const auto both = [&](const std::vector<std::string>& args, const std::string& written) {
        // These are arguments in the manner of env: -u removes the variable in case the tests
        // themselves were started with it, so that this run really takes the fast paths.
        const Outcome fast = test::runCli(dir.path(), args, "C", "-u ORVALIS_PLAIN");
        // Read before the second run, which writes to the same name and would replace it.
        const std::string fastFile = written.empty() ? "" : readBytes(path(written));
        const Outcome plain = test::runCli(dir.path(), args, "C", "ORVALIS_PLAIN=all");
        EXPECT_EQ(fast.status, 0) << fast.err;
        EXPECT_EQ(plain.status, fast.status) << plain.err;
        EXPECT_EQ(plain.out, fast.out) << args[0];
        EXPECT_EQ(plain.err, fast.err);
        if (!written.empty()) {
            EXPECT_EQ(readBytes(path(written)), fastFile) << written;
        }
        // The size lets a caller demand a substantial output; two empty results would be equal as
        // well and prove nothing.
        return fast.out.size() + fastFile.size();
    };
    for (const char* format : { "text", "arabic", "lines", "spaces", "tabs" })
        for (const bool ignoreCase : { false, true }) {
            std::vector<std::string> args { "-e", "big-explore", "-r", "big-reference", "--all",
                "--explore-format", format, "--reference-format", format, "--level", "99.9" };
            if (ignoreCase)
                args.push_back("--ignore-case");
            EXPECT_GT(both(args, ""), 1000u) << format;
        }
    both({ "--batch", "--batch-output", "batch.txt", "-e", "big-explore", "explore", "-r", "big-reference" },
        "batch.txt");
    both({ "-e", "big-explore", "-r", "big-reference", "-o", "results.tsv" }, "results.tsv");
    // Ignoring case makes Café a hit too, so folding of a letter outside ASCII is compared on both
    // paths.
    EXPECT_GT(both({ "kwic", "caf\xC3\xA9", "-e", "big-explore", "--ignore-case" }, ""), 1000u);

    // counting is a known name and fast is not: one unknown name refuses the whole list. No
    // results file may be left behind.
    const Outcome refused = test::runCli(dir.path(),
        { "-e", "explore", "-r", "reference", "-o", "never.tsv" }, "C", "ORVALIS_PLAIN=counting,fast");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
        "ORVALIS_PLAIN: unknown name \"fast\"; the names are counting, kwic, limits, memory, all\n");
    EXPECT_FALSE(std::filesystem::exists(path("never.tsv")));
}

} // namespace
} // namespace orvalis

namespace orvalis {
namespace {

// A tagged text explored by lemma against a tagged reference corpus: "be" stands for is, was, were.
class TaggedCli : public Cli
{
protected:
    // Replaces the base class's SetUp without calling it, so explore.txt and reference.txt do not
    // exist in these tests.
    void SetUp() override
    {
        // A CoNLL-U token line has ten fields separated by tabs; after number, word, lemma and tag
        // the other six are left as underscores.
        const auto line = [](int id, const std::string& word, const std::string& lemma,
                              const std::string& tag) {
            return std::to_string(id) + "\t" + word + "\t" + lemma + "\t" + tag + "\t_\t_\t_\t_\t_\t_\n";
        };
        dir.write("explore.conllu",
            line(1, "Is", "be", "AUX") + line(2, "was", "be", "AUX") + line(3, "were", "be", "VERB")
                + line(4, "dogs", "dog", "NOUN"));
        std::string reference;
        for (int i = 0; i < 10; ++i)
            reference += line(1, "dog", "dog", "NOUN") + line(2, "cats", "cat", "NOUN") + "\n";
        reference
            += line(1, "is", "be", "AUX") + "not a token line\n" + line(2, "x", "x", "X") + "3\tshort\n";
        dir.write("reference.conllu", reference);
    }
};

TEST_F(TaggedCli, LemmaKeywordsTheirLinesAndTheirList)
{
    // A format may be given by name or by number; 7 is conllu here, as the message about the
    // skipped lines confirms.
    Outcome o = run({ "-e", "explore.conllu", "-r", "reference.conllu", "--explore-format", "conllu",
        "--reference-format", "7", "--attribute", "lemma", "--all" });
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("\nbe\t"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("\nwas\t"), std::string::npos) << o.out;
    EXPECT_EQ(o.err,
        "2 lines of reference.conllu are not token lines of CoNLL-U and were skipped; the first is line "
        "32.\n");

    o = run({ "kwic", "BE", "-e", "explore.conllu", "--explore-format", "conllu", "--attribute", "lemma",
        "--ignore-case" });
    ASSERT_EQ(o.status, 0) << o.err;
    // The search compares lemmas, so BE finds three different words, but the keyword and its
    // context show the words as they stand in the text.
    EXPECT_EQ(o.out,
        "File\tLine\tLeft\tKeyword\tRight\nexplore.conllu\t1\t\tIs\t was were dogs\n"
        "explore.conllu\t2\tIs \twas\t were dogs\nexplore.conllu\t3\tIs was \twere\t dogs\n");

    o = run(
        { "count", "--format", "conllu", "--attribute", "lemma+tag", "explore.conllu", "-o", "list.tsv" });
    ASSERT_EQ(o.status, 0) << o.err;
    // Lemma and tag together form the counted unit, so be splits into 2 as AUX and 1 as VERB. The
    // list has neither a header nor a byte-order mark.
    EXPECT_EQ(readBytes(dir.path() / "list.tsv"), "be_AUX\t2\nbe_VERB\t1\ndog_NOUN\t1\n");

    // A tagged text against a list of the corpus's lemmas gives the run against the corpus itself.
    o = run(
        { "count", "--format", "conllu", "--attribute", "lemma", "reference.conllu", "-o", "lemmas.tsv" });
    ASSERT_EQ(o.status, 0) << o.err;
    const Outcome direct = run({ "-e", "explore.conllu", "-r", "reference.conllu", "--explore-format",
        "conllu", "--reference-format", "conllu", "--attribute", "lemma", "--all" });
    const Outcome fromList = run({ "-e", "explore.conllu", "-r", "lemmas.tsv", "--explore-format", "conllu",
        "--reference-format", "freq", "--attribute", "lemma", "--all" });
    ASSERT_EQ(fromList.status, 0) << fromList.err;
    // Rows tied on MR keep the order of their reference list: compared in any order.
    const auto rows = [](const std::string& out) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    // Only stdout is compared, totals and header included: the direct run also reports skipped
    // lines on stderr, which the run from the list has no cause to do.
    EXPECT_EQ(rows(fromList.out), rows(direct.out));
}

TEST_F(TaggedCli, UsageErrorsAndXmlThatIsNotWellFormed)
{
    // An attribute the format cannot give is a usage error, before anything is read.
    const struct
    {
        std::vector<std::string> args;
        std::string err;
    } usage[] = {
        { { "-e", "explore.conllu", "-r", "reference.txt", "--explore-format", "conllu", "--attribute",
              "lemma" },
            "Counting by lemma needs a tagged format (conllu, vertical, embedded or xml); this format has "
            "only "
            "words.\n" },
        { { "count", "--format", "embedded", "--attribute", "lemma", "explore.conllu" },
            "Counting by lemma needs lemmas, and text with embedded tags has none.\n" },
        { { "kwic", "be", "-e", "explore.txt", "--attribute", "tag" },
            "Counting by tag needs a tagged format (conllu, vertical, embedded or xml); this format has only "
            "words.\n" },
    };
    for (const auto& c : usage) {
        // Two of these commands name files that do not exist in this fixture, yet the message is
        // about the attribute, which shows that the options are checked first.
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, 2) << c.args[1];
        EXPECT_EQ(o.err, c.err) << c.args[1];
    }
    // Each pair is added to a command that is otherwise complete, so the refusal is due to it
    // alone: an unknown attribute, columns without one for the word, and an empty separator.
    for (const auto& args : std::vector<std::vector<std::string>> {
             { "--attribute", "pos" }, { "--columns", "lemma,tag" }, { "--tag-separator", "" } }) {
        std::vector<std::string> all { "-e", "explore.conllu", "-r", "reference.conllu", "--explore-format",
            "conllu", "--reference-format", "conllu" };
        all.insert(all.end(), args.begin(), args.end());
        EXPECT_EQ(run(all).status, 2) << args[0];
    }

    // Malformed XML ends the run: exit 1, its reason on stderr, no output file.
    dir.write("good.xml", "<text><w lemma=\"a\">a</w><w lemma=\"b\">b</w><w lemma=\"b\">b</w></text>");
    dir.write("bad.xml", "<text>\n<w>a</w>\n<w>b</text>\n");
    const Outcome o = run({ "-e", "bad.xml", "-r", "good.xml", "--explore-format", "10", "--reference-format",
        "xml", "-o", "out.tsv" });
    EXPECT_EQ(o.status, 1);
    // The third line, <w>b</text>, has 11 characters, and the fault is noticed once its closing
    // tag has been read, at column 12. The words before it are not used for a partial result.
    EXPECT_EQ(o.err,
        "\"" + path("bad.xml")
            + "\" is not well-formed XML (line 3, column 12: Opening and ending tag mismatch: w line 3 and "
              "text)\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.tsv"));
}

} // namespace
} // namespace orvalis
