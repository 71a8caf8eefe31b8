// orvalis-cli --plot: both kinds into SVG and PNG beside the usual output, headless, and usage errors.
#include <gtest/gtest.h>

#include "tests/support/testsupport.h"
#include "tests/support/xmlcheck.h"

namespace orvalis {
namespace {

using test::readBytes;

// Runs orvalis-cli in a temporary folder and judges it by exit status, by both output streams and
// by the plot files it leaves there. Each test builds an argument list, often the worked-example
// analysis plus a few options, and passes it through run(), which takes the display variables
// away. SVG files are searched for whole text elements such as ">B</text>", PNG files are checked
// by signature letters or size. Within a test the order of runs matters: a first run gives the
// output, the bytes or the results file that later runs are compared with or load.
class CliPlot : public ::testing::Test
{
protected:
    void SetUp() override
    {
#ifndef ORVALIS_CLI_PLOTS
        // GTEST_SKIP returns from SetUp and the test body is then not run, so a build without
        // plots does not even write the example files.
        GTEST_SKIP() << "orvalis-cli built without Qt draws no plots";
#endif
        test::writeWorkedExampleFiles(dir);
    }

    /// With no display at all, as in a build job.
    test::CliOutcome run(const std::vector<std::string>& args, const std::string& env = "")
    {
        // env comes after the removals, so a caller can set one of the removed variables again, as
        // QtStartsOnlyForAPlot does with QT_QPA_PLATFORM.
        return test::runCli(dir.path(), args, "C", "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + env);
    }

    // The extra options go behind the fixed ones; with an empty list this is the plain run that
    // others are compared with. Tests that load a results file build their own arguments, since
    // this list names texts to analyse.
    std::vector<std::string> analysis(std::vector<std::string> more)
    {
        std::vector<std::string> args { "-e", "explore.txt", "-r", "reference.txt", "--all" };
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    test::TempDir dir;
};

/// Width and height from a PNG's header.
std::pair<uint32_t, uint32_t> pngSize(const std::string& png)
{
    // Reads four bytes, highest first: 00 00 04 B0 gives 4 * 256 + 176 = 1200. Without the cast a
    // byte such as B0 could be a negative char and set all the higher bits. at() throws on a file
    // that is too short instead of reading past its end.
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<unsigned char>(png.at(at + i));
        return v;
    };
    // Eight bytes of signature, then four of length and four of type for the first chunk, put the
    // width at 16 and the height at 20.
    return { be32(16), be32(20) };
}

TEST_F(CliPlot, BothKindsIntoSvgAndPngBesideTheTable)
{
    const test::CliOutcome plain = run(analysis({}));
    ASSERT_EQ(plain.status, 0) << plain.err;

    test::CliOutcome o = run(analysis({ "--plot", "intervals.svg" }));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, plain.out); // the table is written as without the plot
    const std::string svg = readBytes(dir.path() / "intervals.svg");
    for (const char* word :
        { ">B</text>", ">A</text>", ">C</text>", "confidence level 95 %", "MR (Minimal Ratio), descending" })
        EXPECT_NE(svg.find(word), std::string::npos) << word;

    // The upper-case ending must choose PNG too, and -o moves the table to a file, which leaves
    // standard output empty.
    o = run(analysis({ "--plot", "scatter.PNG", "--plot-kind", "scatter", "-o", "keywords.tsv" }));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    const std::string png = readBytes(dir.path() / "scatter.PNG");
    // The first signature byte is not a letter, so the comparison starts at the second. It is an
    // ASSERT because the size means nothing in a file that is no PNG.
    ASSERT_EQ(png.substr(1, 3), "PNG");
    EXPECT_GE(pngSize(png).first, 1200u);
    EXPECT_GE(pngSize(png).second, 800u);

    o = run(
        analysis({ "--plot", "scatter.svg", "--plot-kind", "scatter", "--plot-top", "1", "--level", "99" }));
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string scatter = readBytes(dir.path() / "scatter.svg");
    EXPECT_NE(scatter.find(">B</text>"), std::string::npos);
    EXPECT_EQ(scatter.find(">A</text>"), std::string::npos); // only the first row labelled
    EXPECT_NE(scatter.find("confidence level 99 %"), std::string::npos);

    // The caption must name both the correction and the number of word types it was made for: A, B
    // and C, so 3.
    o = run(analysis({ "--plot", "corrected.svg", "--correction", "bonferroni" }));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(readBytes(dir.path() / "corrected.svg").find("95 %, Bonferroni correction for 3 word types"),
        std::string::npos);
}

TEST_F(CliPlot, TopRowsSortOrderAndLoadedFiles)
{
    // Sorted by type the first two rows are A and B, so C falls outside the plot. The run also
    // saves k.tsv, which the second half loads.
    test::CliOutcome o
        = run(analysis({ "--plot", "top.svg", "--plot-top", "2", "--sort", "type", "-o", "k.tsv" }));
    ASSERT_EQ(o.status, 0) << o.err;
    std::string svg = readBytes(dir.path() / "top.svg");
    EXPECT_NE(svg.find(">A</text>"), std::string::npos);
    EXPECT_NE(svg.find(">B</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">C</text>"), std::string::npos);
    EXPECT_NE(svg.find("Type (alphabetically)"), std::string::npos);

    // A loaded results file knows no level.
    o = run({ "--load", "k.tsv", "--plot", "loaded.svg" });
    ASSERT_EQ(o.status, 0) << o.err;
    svg = readBytes(dir.path() / "loaded.svg");
    // C is back, so --plot-top cut the plot above but not the table saved with it.
    EXPECT_NE(svg.find(">C</text>"), std::string::npos);
    EXPECT_EQ(svg.find("confidence level"), std::string::npos);
}

TEST_F(CliPlot, UsageErrorsComeBeforeTheRun)
{
    // Each case pairs options with a piece of the message they must cause; the piece also labels a
    // failed check.
    const struct
    {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        { { "--plot", "out.pdf" }, ".png or .svg" },
        { { "--plot", "out" }, ".png or .svg" },
        { { "--plot-kind", "scatter" }, "--plot" },
        { { "--plot", "a.svg", "--plot-kind", "bars" }, "--plot-kind" },
        { { "--plot", "a.svg", "--plot-top", "0" }, "--plot-top" },
        { { "--plot", "a.svg", "--plot-top", "1001" },
            "--plot-top: the interval plot shows at most 1000 rows" },
        { { "--plot", "a.svg", "--batch", "--batch-output", "batch.txt" }, "--batch" },
    };
    for (const auto& c : cases) {
        const test::CliOutcome o = run(analysis(c.args));
        // Status 2 stands for a wrong call, in contrast to the 1 expected below when a correct
        // call cannot write its file.
        EXPECT_EQ(o.status, 2) << c.err;
        EXPECT_EQ(o.out, "") << c.err;
        EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
    }
    // Several refused calls name a.svg and one names batch.txt; neither may exist, which shows the
    // refusal came before any output was created.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "a.svg"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "batch.txt"));

    // The ending is valid, so this call passes the option checks and fails only when the file is
    // to be created in a folder that does not exist.
    const test::CliOutcome o = run(analysis({ "--plot", "missing/plot.png" }));
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("Cannot create file"), std::string::npos) << o.err;
}

TEST_F(CliPlot, KwicDrawsWhereTheHitsLieBesideItsLines)
{
    // Two hits in a.txt, none in b.txt, and none in the third file, because "X" does not match
    // "x". The third name holds the characters that XML needs escaped.
    dir.write("a.txt", "x y x z");
    dir.write("b.txt", "y");
    dir.write("c <&>.txt", "X");
    const std::vector<std::string> search { "kwic", "x", "-e", "a.txt", "-e", "b.txt", "-e", "c <&>.txt",
        "-q" };
    const test::CliOutcome plain = run(search);
    ASSERT_EQ(plain.status, 0) << plain.err;
    std::vector<std::string> args = search;
    // The plot's file name has to stay the last argument: the steps below swap it through
    // args.back().
    args.insert(args.end(), { "--plot", "hits.svg" });
    const test::CliOutcome o = run(args);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, plain.out); // the lines are written as without the plot
    const std::string svg = readBytes(dir.path() / "hits.svg");
    EXPECT_EQ(test::xmlProblem(svg), "");
    for (const char* text : { ">a.txt</text>", ">b.txt</text>", ">c &lt;&amp;&gt;.txt</text>", ">2</text>",
             ">0</text>", "2 hits in 1 of 3 files" })
        EXPECT_NE(svg.find(text), std::string::npos) << text;

    // The plain twin of the search places the hits alike, to the byte.
    const test::CliOutcome twin = run(args, "ORVALIS_PLAIN=kwic");
    // This run writes to hits.svg again; svg still holds the bytes of the first run, so the check
    // compares the two.
    ASSERT_EQ(twin.status, 0) << twin.err;
    EXPECT_EQ(readBytes(dir.path() / "hits.svg"), svg);

    args.back() = "hits.png";
    ASSERT_EQ(run(args).status, 0);
    const auto [width, height] = pngSize(readBytes(dir.path() / "hits.png"));
    EXPECT_EQ(width, 2400u);
    EXPECT_GE(height, 400u);

    for (const char* file : { "hits.pdf", "hits" }) {
        args.back() = file;
        const test::CliOutcome refused = run(args);
        EXPECT_EQ(refused.status, 2);
        // A search would have written its lines here, so the empty output shows that the ending is
        // checked first.
        EXPECT_EQ(refused.out, "");
        EXPECT_NE(refused.err.find("--plot: the file name must end in .png or .svg"), std::string::npos)
            << refused.err;
    }
}

TEST_F(CliPlot, KwicPlotOfManyFilesDrawsTheFirstAndGrowsWithThem)
{
    std::vector<std::string> args { "kwic", "x", "-q" };
    for (int i = 0; i < 510; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        dir.write(name, "x");
        args.insert(args.end(), { "-e", name });
    }
    args.insert(args.end(), { "--plot", "many.png" });
    const test::CliOutcome o = run(args);
    ASSERT_EQ(o.status, 0) << o.err;
    const auto [width, height] = pngSize(readBytes(dir.path() / "many.png"));
    EXPECT_EQ(width, 2400u);
    // Between 20000 and 20400 pixels: the image grows with the files drawn, but stays below what
    // the same product gives for all 510.
    EXPECT_GT(height, 2 * 500 * 20u);
    EXPECT_LT(height, 2 * 510 * 20u);
    args.back() = "many.svg";
    ASSERT_EQ(run(args).status, 0);
    const std::string svg = readBytes(dir.path() / "many.svg");
    // Hits and files are counted over the whole list, though only 500 are drawn. Names start at
    // f0, so f499 is the last one in the plot.
    EXPECT_NE(svg.find("510 hits in 510 of 510 files (the first 500 drawn)"), std::string::npos);
    EXPECT_NE(svg.find(">f499.txt</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">f500.txt</text>"), std::string::npos);
}

TEST_F(CliPlot, ExtremeLoadedValuesAndHostileTypesDrawWellFormed)
{
    // MR far beyond 10^64 once drew bytes that were never written as its label; control characters and
    // a noncharacter made the SVG invalid; a long word type made the label placement crawl.
    const std::string header = "Type\tMR (Minimal Ratio)\tFreq. in the ref. text (out of 110 tokens)\t"
                               "Freq. in the subtext (out of 10 tokens)\tLower confidence limit\t"
                               "Upper confidence limit";
    // The byte order mark is a literal of its own because a hex escape takes in every hex digit
    // after it: "\xBF110" would be read as one escape. The two totals, 110 and 10, agree with
    // those in the header.
    dir.write("extreme.tsv",
        "\xEF\xBB\xBF"
        "110\r\n10\r\n"
            + header + "\r\nhuge\t1e300\t2\t8\t0\t4\r\nbell\x07\t1.5\t3\t3\t0\t2\r\n"
            + std::string(65536, 'g') + "\t1.2\t3\t3\t0\t2\r\nnonchar\xEF\xBF\xBE\t1.1\t3\t3\t0\t2\r\n");
    for (const char* kind : { "interval", "scatter" }) {
        const std::string file = std::string(kind) + ".svg";
        const test::CliOutcome o = run({ "--load", "extreme.tsv", "--plot", file, "--plot-kind", kind });
        ASSERT_EQ(o.status, 0) << o.err;
        const std::string svg = readBytes(dir.path() / file);
        EXPECT_EQ(test::xmlProblem(svg), "") << kind;
        EXPECT_EQ(svg.find('\0'), std::string::npos) << kind;
        EXPECT_NE(svg.find(">huge</text>"), std::string::npos) << kind;
        // A run of 61 letters must not occur anywhere in the file, so a label keeps at most 60 of
        // the 65536.
        EXPECT_EQ(svg.find(std::string(61, 'g')), std::string::npos) << kind; // cut
        // Each kind is checked for what it writes: the interval plot the value as text, the
        // scatter plot the cut label, 60 letters followed by an ellipsis.
        if (std::string(kind) == "interval")
            EXPECT_NE(svg.find(">1e+300</text>"), std::string::npos);
        else
            EXPECT_NE(svg.find(">" + std::string(60, 'g') + "\xE2\x80\xA6<"), std::string::npos);
    }
}

TEST_F(CliPlot, QtStartsOnlyForAPlot)
{
    // A platform that does not exist makes Qt give up, but only a call that draws ever meets it.
    EXPECT_EQ(run(analysis({}), "QT_QPA_PLATFORM=no-such-platform").status, 0);
    // Any status but 0 will do, as it is Qt that ends this run.
    EXPECT_NE(run(analysis({ "--plot", "a.svg" }), "QT_QPA_PLATFORM=no-such-platform").status, 0);
}

} // namespace
} // namespace orvalis
