/*
 * Checks the tab-separated results file from both ends: the exact bytes the savers write, and the
 * rows, totals and error text the loader leaves for given bytes. The first tests call the free
 * functions for saving and loading directly; the later ones drive an OutputModel, where rows go
 * into its list, a sort rebuilds the table from that list, and saving writes the table. List and
 * table are separate states, so several tests change one and check that the other still shows what
 * it held. A model needs ensureData before its list can be filled or loaded. Files are made in a
 * TempDir belonging to the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/base/error.h"
#include "results/outputmodel.h"
#include "results/resultsfile.h"
#include "tests/support/testsupport.h"

#include <sys/resource.h>

namespace orvalis {
namespace {

using namespace std::string_literals;
using test::readBytes;
using test::TempDir;
namespace fs = std::filesystem;

// The UTF-8 byte order mark the savers put first. The loader takes files with or without it.
const std::string bom = "\xEF\xBB\xBF";
// The column titles for totals of exactly 1000 and 100, since the totals are part of the text. A
// test comparing saved bytes with it has to set D to 1000 and Subd to 100; the loader accepts
// other text in that line.
const std::string header
    = "Type\tMR (Minimal Ratio)\tFreq. in the ref. text (out of 1000 tokens)\t"
      "Freq. in the subtext (out of 100 tokens)\tLower confidence limit\tUpper confidence limit";

// One expected row of a list: the word type and its numbers.
struct Row
{
    std::u16string text;
    TDatova data;
};

// Compares the MR exactly, without the tolerance the sort uses, so a loaded number has to be the
// very double the literal in the test gives.
bool operator==(const TDatova& a, const TDatova& b)
{
    return a.LPR == b.LPR && a.F == b.F && a.FSub == b.FSub && a.LCL == b.LCL && a.UCL == b.UCL;
}

// Compares texts and records in list order. The numbers are put in the message by hand because a
// failed EXPECT_TRUE shows only the expression.
void expectRows(const ResultsList& list, const std::vector<Row>& rows, const std::string& what)
{
    // A wrong count ends this function before the loop can read past the shorter side. It does not
    // end the calling test, which goes on after the call.
    ASSERT_EQ(list.count(), rows.size()) << what;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(list.text(i), rows[i].text) << what << " row " << i;
        EXPECT_TRUE(list.record(i) == rows[i].data)
            << what << " row " << i << " LPR " << list.record(i).LPR << " F " << list.record(i).F << " FSub "
            << list.record(i).FSub << " LCL " << list.record(i).LCL << " UCL " << list.record(i).UCL;
    }
}

// Two ways of saving must agree: saveResultsFile copies the cells of a table built beforehand,
// while saveResultsList gets the list and the decimal separator and no table. The rows are chosen
// for what is hard to format or to encode.
TEST(SaveResultsFile, TheListWrittenWithoutItsTableGivesTheTablesBytes)
{
    TempDir dir;
    Results results;
    results.D = 4294967295u;
    results.Data.append(u"word", { 2.5, 100, 30, 5, 12 });
    // One third has no finite decimal form, so both ways must cut its digits alike. The text mixes
    // a character of two UTF-8 bytes with a surrogate pair that becomes four.
    results.Data.append(u"\u010D\U0001F600", { 1.0 / 3.0, 0, 1, 0, 1 });
    results.Data.append(std::u16string(1, char16_t(0xD800)) + u"x", { 1e-20, 1, 2, 3, 4 }); // lone surrogate
    results.Data.append(u"", { 1e20, 7, 7, 7, 7 });
    results.Data.append(u"same", { 2.5, 1, 2, 3, 4 }); // an MR again, after others
    // Replaces a text after other rows were appended; both files must show the new one.
    results.Data.setText(0, u"renamed");
    // The separator changes how the MR is written, so both are tried. The second round overwrites
    // the files of the first.
    for (const char16_t separator : { u'.', u',' }) {
        TableModel table;
        table.VyplnTabulku(results, separator);
        saveResultsFile(dir.path() / "table.txt", results, table);
        saveResultsList(dir.path() / "list.txt", results, separator);
        EXPECT_EQ(readBytes(dir.path() / "list.txt"), readBytes(dir.path() / "table.txt"));
    }
    // With no rows both ways must still write the same totals and header.
    Results empty;
    TableModel table;
    table.VyplnTabulku(empty, u'.');
    saveResultsFile(dir.path() / "table.txt", empty, table);
    saveResultsList(dir.path() / "list.txt", empty, u'.');
    EXPECT_EQ(readBytes(dir.path() / "list.txt"), readBytes(dir.path() / "table.txt"));
}

// Fixes the whole layout: byte order mark, D, Subd, header, then one line for a row with six
// fields parted by tabs. Lines end in CR LF, the last one too.
TEST(SaveResultsFile, WritesTotalsHeaderAndRows)
{
    TempDir dir;
    Results results;
    results.D = 1000;
    results.Subd = 100;
    results.Data.append(u"word", { 2.5, 100, 30, 5, 12 });
    results.Data.append(u"č", { 0.5, 4294967295u, 0, 0, 1 });
    TableModel table;
    table.VyplnTabulku(results, u'.');
    saveResultsFile(dir.path() / "r.txt", results, table);
    EXPECT_EQ(readBytes(dir.path() / "r.txt"),
        bom + "1000\r\n100\r\n" + header
            + "\r\nword\t2.5\t100\t30\t5\t12\r\n\xC4\x8D\t0.5\t4294967295\t0\t0\t1\r\n");

    // Cells come from the table as it stands; the totals lines from the totals now.
    results.D = 7;
    results.Data.clear();
    // The header cell takes the total 7 at this moment. The larger D set next reaches only the
    // first line of the file, and the row appended after it is missing there because the table is
    // not built again.
    table.VyplnTabulku(results, u',');
    results.D = 4294967295u;
    results.Data.append(u"not shown", {});
    saveResultsFile(dir.path() / "r.txt", results, table);
    EXPECT_EQ(readBytes(dir.path() / "r.txt"),
        bom
            + "4294967295\r\n100\r\nType\tMR (Minimal Ratio)\tFreq. in the ref. text (out of 7 tokens)\t"
              "Freq. in the subtext (out of 100 tokens)\tLower confidence limit\tUpper confidence limit\r\n");
}

TEST(SaveResultsFile, RowsLongerThanWhatIsGatheredAtOnce)
{
    // Word types of several megabytes in UTF-8: ASCII then other characters, the other way round, and
    // one of pairs of surrogates; the rows around them come out whole as well.
    TempDir dir;
    Results results;
    results.D = 1000;
    results.Subd = 100;
    // In UTF-8 this text takes 2 + 1,500,000 * 2 + 1 = 3,000,003 bytes, and the next one 2,000,000
    // * 3 + 3 = 6,000,003. The ASCII letters at one end shift the longer characters, so a cut at a
    // round size can fall inside one.
    const std::u16string mixed = u"ab" + std::u16string(1'500'000, u'\u010D') + u"z";
    const std::u16string otherFirst = std::u16string(2'000'000, u'\u20AC') + u"end";
    // 600,000 pairs are 1,200,000 UTF-16 units and 2,400,000 bytes. Splitting the text between the
    // halves of a pair would spoil the character there.
    std::u16string pairs;
    for (int i = 0; i < 600'000; ++i)
        pairs += u"\U0001F600";
    std::string expected = bom + "1000\r\n100\r\n" + header + "\r\n";
    // Adds the row to the list and its line to the expected bytes together, so the two cannot get
    // out of step.
    const auto row = [&](std::u16string_view text, const std::string& bytes) {
        results.Data.append(text, { 2.5, 1, 2, 3, 4 });
        expected += bytes + "\t2.5\t1\t2\t3\t4\r\n";
    };
    // The expected UTF-8 is spelled out byte by byte, so it does not rest on the conversion being
    // tested.
    std::string c, euro, smile;
    for (int i = 0; i < 1'500'000; ++i)
        c += "\xC4\x8D";
    for (int i = 0; i < 2'000'000; ++i)
        euro += "\xE2\x82\xAC";
    for (int i = 0; i < 600'000; ++i)
        smile += "\xF0\x9F\x98\x80";
    row(u"before", "before");
    row(mixed, "ab" + c + "z");
    row(otherFirst, euro + "end");
    row(pairs, smile);
    row(u"after", "after");
    saveResultsList(dir.path() / "long.txt", results, u'.');
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of more than 11
    // million bytes.
    EXPECT_TRUE(readBytes(dir.path() / "long.txt") == expected);
}

// A table that was not filled has two rows of six empty cells, which gives five tabs a line. The
// totals above them come from the results, so D is written as 5 although no header mentions it.
TEST(SaveResultsFile, NeverBuiltTableWritesTwoLinesOfTabs)
{
    TempDir dir;
    Results results;
    results.D = 5;
    saveResultsFile(dir.path() / "design.txt", results, TableModel {});
    EXPECT_EQ(readBytes(dir.path() / "design.txt"), bom + "5\r\n0\r\n\t\t\t\t\t\r\n\t\t\t\t\t\r\n");
}

// The parent directory does not exist, so the file cannot be opened for writing. The error must
// name the whole path.
TEST(SaveResultsFile, CannotCreate)
{
    TempDir dir;
    try {
        saveResultsFile(dir.path() / "missing" / "r.txt", Results {}, TableModel {});
        FAIL() << "no error";
    } catch (const Error& e) {
        const std::string expected
            = "Cannot create file \"" + (dir.path() / "missing" / "r.txt").string() + "\". ";
        // Only the start of the message is compared; the text after it is left open.
        EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
    }
    // The failed save must not have made the directory on its way.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

// One input for the loader with everything it should leave behind, whether it succeeds or fails.
struct LoadCase
{
    const char* name;
    // A std::string and not a pointer, because one case has a NUL in the middle of its bytes. That
    // literal needs the s suffix, or it would end at the NUL.
    std::string bytes;
    char16_t separator;
    // No value means the load must succeed; otherwise the whole message must match.
    std::optional<std::string> error;
    Count D, Subd; // both start at 11 and 22
    // For a failing case these are the rows read before the error, with the row that failed as the
    // last one.
    std::vector<Row> rows;
};

// The first two lines are the totals, the third is skipped whatever it says, and the nonempty
// lines after it are rows. Reading goes field by field straight into the results, and nothing is
// taken back on an error. In "stops at the bad field" row a is complete, row b keeps 6 and 7 and
// has zeros from the field 8z on, and row c is missing.
TEST(LoadResultsFile, Cases)
{
    const std::string crlf = "\r\n";
    // Counts may be decimal or hexadecimal, with $ or 0x, up to 18446744073709551615. Negative
    // ones are accepted down to -2147483648 and wrap at 32 bits, not 64: -1 is read as 4294967295
    // and -2 as 4294967294, while -2147483649 is an error. A trailing tab is not a separator: it
    // stays in the last field, so "word" followed by a tab is a type with a tab in it, and "3"
    // followed by a tab is no integer.
    const LoadCase cases[] = {
        { "as saved", bom + "1000\r\n100\r\n" + header + "\r\nword\t2.5\t100\t30\t5\t12\r\n", u'.', {}, 1000,
            100, { { u"word", { 2.5, 100, 30, 5, 12 } } } },
        { "decimal comma", bom + "1\r\n2\r\nh\r\nword\t2,5\t1\t2\t3\t4\r\n", u',', {}, 1, 2,
            { { u"word", { 2.5, 1, 2, 3, 4 } } } },
        { "header only", bom + "3\r\n4\r\n" + header + "\r\n", u'.', {}, 3, 4, {} },
        { "two lines", "3\r\n4", u'.', {}, 3, 4, {} },
        { "LF only, no BOM", "1\n2\n\nw\t1.5\t1\t2\t3\t4\nv\t2\t5\t6\t7\t8\n", u'.', {}, 1, 2,
            { { u"w", { 1.5, 1, 2, 3, 4 } }, { u"v", { 2, 5, 6, 7, 8 } } } },
        { "CR only", bom + "1\r2\rwhatever\tit\tsays\rw\t1.5\t1\t2\t3\t4\r", u'.', {}, 1, 2,
            { { u"w", { 1.5, 1, 2, 3, 4 } } } },
        { "type alone", "1\r\n2\r\nh\r\nword\r\n", u'.', {}, 1, 2, { { u"word", {} } } },
        { "one character", "1\r\n2\r\nh\r\nx\r\n", u'.', {}, 1, 2, { { u"x", {} } } },
        { "leading spaces kept", "1\r\n2\r\nh\r\n  two words \t3\r\n", u'.', {}, 1, 2,
            { { u"  two words ", { 3, 0, 0, 0, 0 } } } },
        { "fields after the sixth dropped", "1\r\n2\r\nh\r\nw\t1\t2\t3\t4\t5\tx\ty\t\tz\r\n", u'.', {}, 1, 2,
            { { u"w", { 1, 2, 3, 4, 5 } } } },
        { "trailing tab kept in the type", "1\r\n2\r\nh\r\nword\t\r\n", u'.', {}, 1, 2,
            { { u"word\t", {} } } },
        { "empty fields", "1\r\n2\r\nh\r\n\t1\r\n", u'.', {}, 1, 2, { { u"", { 1, 0, 0, 0, 0 } } } },
        { "empty row lines skipped", "1\r\n2\r\nh\r\n\r\nw\t1\r\n\r\n\r\n", u'.', {}, 1, 2,
            { { u"w", { 1, 0, 0, 0, 0 } } } },
        { "integer forms", "-1\r\n$10\r\nh\r\nw\t1E3\t4294967295\t2147483648\t 0x1F\t-2\r\n", u'.', {},
            4294967295u, 16, { { u"w", { 1000, 4294967295u, 2147483648u, 31, 4294967294u } } } },
        { "64-bit counts",
            "20000000000\r\n18446744073709551615\r\nh\r\n"
            "w\t2\t4294967296\t$FFFFFFFFFFFFFFFF\t-2147483648\t+9007199254740993\r\n",
            u'.', {}, 20000000000u, 18446744073709551615u,
            { { u"w", { 2, 4294967296u, 18446744073709551615u, 2147483648u, 9007199254740993u } } } },
        { "NUL ends the text", "1\r\n2\r\nh\r\nw\t1\r\nv\0\t2\r\nu\r\n"s, u'.', {}, 1, 2,
            { { u"w", { 1, 0, 0, 0, 0 } }, { u"v", {} } } },

        // failures, with the state they leave
        { "empty file", "", u'.', "List index out of bounds (0)", 11, 22, {} },
        { "BOM only", bom, u'.', "List index out of bounds (0)", 11, 22, {} },
        { "not UTF-8", "1\r\n2\r\nh\r\nw\xE9\t1\r\n", u'.', "List index out of bounds (0)", 11, 22, {} },
        { "one line", "5\r\n", u'.', "List index out of bounds (1)", 5, 22, {} },
        { "line 1 not a number", "abc\r\n2\r\n", u'.', "''abc'' is not a valid integer value", 11, 22, {} },
        { "line 2 too big", "1\r\n18446744073709551616\r\n", u'.',
            "''18446744073709551616'' is not a valid integer value", 1, 22, {} },
        { "negative below the 32-bit range", "1\r\n-2147483649\r\n", u'.',
            "''-2147483649'' is not a valid integer value", 1, 22, {} },
        { "line 2 empty", "1\r\n\r\nh\r\n", u'.', "'''' is not a valid integer value", 1, 22, {} },
        { "never built table", bom + "0\r\n0\r\n\t\t\t\t\t\r\n\t\t\t\t\t\r\n", u'.',
            "'' is not a valid floating point value", 0, 0, { { u"", {} } } },
        { "trailing tab after five fields", "1\r\n2\r\nh\r\nw\t1.5\t1\t2\t3\t\r\n", u'.',
            "''3\t'' is not a valid integer value", 1, 2, { { u"w", { 1.5, 1, 2, 0, 0 } } } },
        { "sixth field a lone tab", "1\r\n2\r\nh\r\nw\t1.5\t1\t2\t3\t\t\r\n", u'.',
            "''\t'' is not a valid integer value", 1, 2, { { u"w", { 1.5, 1, 2, 3, 0 } } } },
        { "comma under a point", "1\r\n2\r\nh\r\nw\t1,5\t1\r\n", u'.',
            "'1,5' is not a valid floating point value", 1, 2, { { u"w", {} } } },
        { "stops at the bad field", "1\r\n2\r\nh\r\na\t1\t2\t3\t4\t5\r\nb\t6\t7\t8z\t9\t10\r\nc\t1\r\n", u'.',
            "''8z'' is not a valid integer value", 1, 2,
            { { u"a", { 1, 2, 3, 4, 5 } }, { u"b", { 6, 7, 0, 0, 0 } } } },
        { "bad number in the last field", "1\r\n2\r\nh\r\nb\t6\t7\t8\t9\t1 0\r\n", u'.',
            "''1 0'' is not a valid integer value", 1, 2, { { u"b", { 6, 7, 8, 9, 0 } } } },
    };
    // Each case gets its own directory and results, so nothing left by a failed load reaches the
    // next one.
    for (const LoadCase& c : cases) {
        TempDir dir;
        const auto file = dir.write("load.txt", c.bytes);
        Results results;
        // Starting values other than zero tell a total that was not reached from one read as 0. In
        // the case "one line" D becomes 5 and Subd is still 22.
        results.D = 11;
        results.Subd = 22;
        std::optional<std::string> error;
        try {
            loadResultsFile(file, results, c.separator);
        } catch (const Error& e) {
            error = e.what();
        }
        // An empty optional equals only another empty one, so this catches an unexpected error as
        // well as one that did not come.
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(results.D, c.D) << c.name;
        EXPECT_EQ(results.Subd, c.Subd) << c.name;
        expectRows(results.Data, c.rows, c.name);
    }
}

// The error on a missing file must come before any row is added.
TEST(LoadResultsFile, MissingFile)
{
    TempDir dir;
    Results results;
    try {
        loadResultsFile(dir.path() / "none.txt", results, u'.');
        FAIL() << "no error";
    } catch (const Error& e) {
        const std::string expected = "Cannot open file \"" + (dir.path() / "none.txt").string() + "\". ";
        EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
    }
    EXPECT_EQ(results.Data.count(), 0u);
}

#if !defined(__SANITIZE_ADDRESS__)
// Memory running out while the lines are built is the file's fault, not a crash: in a child process with
// little address space, a file of ten million short lines.
TEST(LoadResultsFile, RunningOutOfMemoryIsTooLarge)
{
    TempDir dir;
    // Ten million lines of two bytes after a beginning of 14 bytes make a file of 20,000,014
    // bytes. That is small beside the limit set below; it is the number of lines that uses up the
    // memory.
    std::string content = "1\r\n1\r\nheader\r\n";
    for (int i = 0; i < 10'000'000; ++i)
        content += "x\n";
    const fs::path file = dir.write("many.txt", content);
    // Built before the limit is set, so that the child can compare the message without allocating
    // for it.
    const std::string expected
        = "Cannot open file \"" + file.string() + "\". The file is too large to be read into memory.";
    // Must run only in the child process: it lowers a limit of the whole process and does not
    // return.
    const auto loadWithLittleMemory = [&] {
        rlimit limit = {};
        // 256 << 20 is 268,435,456 bytes. RLIMIT_AS counts all address space of the process,
        // including what it had before the call, so less than this is left for the load.
        limit.rlim_cur = limit.rlim_max = rlim_t { 256 } << 20;
        ::setrlimit(RLIMIT_AS, &limit);
        Results results;
        try {
            loadResultsFile(file, results, u'.');
        } catch (const Error& e) {
            // The exit code carries the result to the parent: 0 for the expected message, 1 for
            // another one, 2 below when the load succeeds. _Exit leaves without running
            // destructors or exit handlers, which might need memory.
            std::_Exit(e.what() == expected ? 0 : 1);
        }
        std::_Exit(2);
    };
    // EXPECT_EXIT runs the call in a child process, so the limit does not touch the tests that
    // follow.
    EXPECT_EXIT(loadWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}
#endif

// Reads the word types as the table shows them, which may differ from the list. Row 0 is the
// header, so reading starts at 1.
std::vector<std::u16string> shownTypes(const TableModel& table)
{
    std::vector<std::u16string> out;
    for (size_t row = 1; row < table.rowCount(); ++row)
        out.push_back(table.cell(row, TypeColumn));
    return out;
}

// ensureData returns true only when it made the list, so the second call gives false and keeps
// what is there. Making the list does not build the table, and release drops the list, so Data is
// null again.
TEST(OutputModel, ListIsMadeOnFirstNeed)
{
    OutputModel model(TextCollator("en_US"), u'.');
    EXPECT_EQ(model.Data(), nullptr);
    EXPECT_TRUE(model.table().isDesignState());
    EXPECT_TRUE(model.ensureData());
    EXPECT_FALSE(model.ensureData());
    ASSERT_NE(model.Data(), nullptr);
    EXPECT_EQ(model.Data()->Data.count(), 0u);
    EXPECT_TRUE(model.table().isDesignState());
    model.release();
    EXPECT_EQ(model.Data(), nullptr);
}

// SeradData sorts by a column and builds the table again, with the totals of that moment in the
// header. Key -1 sorts by MR just as key 1 does.
TEST(OutputModel, SortsAndRebuilds)
{
    OutputModel model(TextCollator("en_US"), u'.');
    model.ensureData();
    // Refers to the list owned by the model, so it is good only while the model keeps that list.
    Results& results = *model.Data();
    results.D = 60;
    results.Subd = 6;
    results.Data.append(u"one", { 1, 10, 1, 0, 2 });
    results.Data.append(u"fifty", { 50, 30, 3, 1, 4 });
    results.Data.append(u"thirty", { 30, 20, 2, 0, 3 });
    model.SeradData(-1, true);
    EXPECT_EQ(shownTypes(model.table()), (std::vector<std::u16string> { u"fifty", u"thirty", u"one" }));
    EXPECT_EQ(model.table().cell(0, RefFreqColumn), u"Freq. in the ref. text (out of 60 tokens)");
    // Key 0 is the word type, which sorts ascending even though descending is asked for.
    model.SeradData(0, true);
    EXPECT_EQ(shownTypes(model.table()), (std::vector<std::u16string> { u"fifty", u"one", u"thirty" }));
    model.SeradData(3, false);
    EXPECT_EQ(shownTypes(model.table()), (std::vector<std::u16string> { u"one", u"thirty", u"fifty" }));
    EXPECT_EQ(results.Data.text(0), u"one"); // the list itself is reordered
}

// The command line's sort before Save leaves the rows in their slots and Save reads them through the
// order; the Output window puts them in order and saves its table. Both write the same bytes, for every
// key and direction, from a list sorted before by another key (its rows in slots all over), with many
// ties and more rows than one thread sorts alone.
TEST(OutputModel, SortAndSaveWritesWhatTheSortedTableSaves)
{
    TempDir dir;
    Results results;
    results.D = 100000;
    results.Subd = 10000;
    // A fixed start makes the same sequence of numbers in every run, so a failure can be repeated.
    uint64_t state = 12345;
    const auto next = [&state](uint64_t bound) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // Takes the upper 31 bits, because the low bits of such a generator, counted modulo 2^64,
        // repeat after short periods.
        return (state >> 33) % bound;
    };
    // The MR takes only 8 values, 0 to 1.75 in steps of 0.25, so some 7,500 rows tie on each, and
    // LCL takes only 5. With that many ties the order depends on every exchange the sort makes.
    for (size_t i = 0; i < 60000; ++i) {
        const auto F = next(50), FSub = next(20);
        const std::u16string text
            = u"w" + std::u16string(1 + next(3), static_cast<char16_t>(u'a' + next(26)));
        results.Data.append(
            text + static_cast<char16_t>(u'A' + i % 26), { next(8) / 4.0, F, FSub, next(5), next(30) });
    }
    for (int key = -1; key <= 5; ++key) {
        for (const bool descending : { true, false }) {
            OutputModel window(TextCollator("en_US"), u'.');
            window.ensureData();
            *window.Data() = results;
            // The key of the earlier sort is a valid one and differs from the key tested: -1 gives
            // 2, 3 gives 0, 5 gives 2. Tied rows end up according to the order they start from, so
            // both models must go through the same two sorts.
            window.SeradData((key + 3) % 6, !descending);
            window.SeradData(key, descending);
            window.save(dir.path() / "window.txt");

            OutputModel line(TextCollator("en_US"), u'.');
            line.ensureData();
            *line.Data() = results;
            line.sortAndSave((key + 3) % 6, !descending, dir.path() / "line.txt");
            // Overwrites the file of the first call. That call matters only for the order it
            // leaves in the list.
            line.sortAndSave(key, descending, dir.path() / "line.txt");
            const std::string written = readBytes(dir.path() / "line.txt");
            const std::string expected = readBytes(dir.path() / "window.txt");
            // Compared whole, reported by where they part: the files are too long to print.
            const size_t parted = static_cast<size_t>(
                std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first
                - written.begin());
            ASSERT_TRUE(written == expected) << "key " << key << (descending ? " descending" : " ascending")
                                             << ": the files part at byte " << parted;
        }
    }
}

// clearForLoad removes the rows but keeps the totals and the table, so after a cancelled dialog
// the old rows are still shown. The next sort builds the table from the emptied list, and they
// disappear.
TEST(OutputModel, CancelledLoadEmptiesTheListButNotTheTable)
{
    OutputModel model(TextCollator("en_US"), u'.');
    model.ensureData();
    model.Data()->D = 5;
    model.Data()->Data.append(u"kept", { 2, 1, 1, 0, 3 });
    model.SeradData(-1, true);

    model.clearForLoad(); // and then the dialog is cancelled
    EXPECT_EQ(model.Data()->Data.count(), 0u);
    EXPECT_EQ(model.Data()->D, 5u);
    EXPECT_EQ(shownTypes(model.table()), std::vector<std::u16string> { u"kept" });

    model.SeradData(2, true); // choosing a key shows the header alone
    EXPECT_EQ(model.table().rowCount(), 1u);
    EXPECT_EQ(model.table().cell(0, RefFreqColumn), u"Freq. in the ref. text (out of 5 tokens)");
}

TEST(OutputModel, FailedLoadLeavesTheTable)
{
    TempDir dir;
    // The totals 8 and 9 and the row "good" can be read; the last row fails at its MR, as x is not
    // a number.
    const auto file = dir.write("bad.txt", "8\r\n9\r\nh\r\ngood\t1\r\nbad\tx\r\n");
    OutputModel model(TextCollator("en_US"), u'.');
    model.ensureData();
    model.Data()->Data.append(u"shown", { 2, 1, 1, 0, 3 });
    // The table is built while D is still 0. That is the total its header must go on showing after
    // the failed load has set D to 8.
    model.SeradData(-1, true);
    model.clearForLoad();
    // The error leaves load before the table is built again, so list and table disagree from here
    // on: the list holds the partial rows, the table the old one.
    EXPECT_THROW(model.load(file, -1, true), Error);
    EXPECT_EQ(model.Data()->D, 8u);
    EXPECT_EQ(model.Data()->Subd, 9u);
    expectRows(model.Data()->Data, { { u"good", { 1, 0, 0, 0, 0 } }, { u"bad", {} } }, "partial");
    EXPECT_EQ(shownTypes(model.table()), std::vector<std::u16string> { u"shown" });
    EXPECT_EQ(model.table().cell(0, RefFreqColumn), u"Freq. in the ref. text (out of 0 tokens)");
}

TEST(OutputModel, LoadedRowsAreSortedAtOnce)
{
    TempDir dir;
    OutputModel saver(TextCollator("en_US"), u'.');
    saver.ensureData();
    // The name carries twice the MR as a digit: 3 becomes mr6, 1 becomes mr2, 2 becomes mr4 and
    // 0.5 becomes mr1.
    for (double mr : { 3.0, 1.0, 2.0, 0.5 })
        saver.Data()->Data.append(
            u"mr" + std::u16string(1, static_cast<char16_t>(u'0' + mr * 2)), { mr, 1, 1, 0, 2 });
    saver.SeradData(-1, true);
    saver.save(dir.path() / "desc.txt");

    OutputModel loader(TextCollator("en_US"), u'.');
    loader.ensureData();
    loader.clearForLoad();
    // The file has its rows from the highest MR down, so the ascending order checked next can only
    // come from the sort done by load.
    loader.load(dir.path() / "desc.txt", 1, false); // after a click on the up half
    EXPECT_EQ(shownTypes(loader.table()), (std::vector<std::u16string> { u"mr1", u"mr2", u"mr4", u"mr6" }));
}

// Loading a saved file and saving it again must change nothing. The rows all have different MRs,
// so the sort within load has only one order to give and the files can be compared byte by byte.
TEST(OutputModel, SaveLoadSaveGivesTheSameBytes)
{
    for (char16_t separator : { u'.', u',' }) {
        TempDir dir;
        OutputModel first(TextCollator("cs_CZ"), separator);
        first.ensureData();
        Results& results = *first.Data();
        results.D = 4294967295u;
        results.Subd = 2147483648u;
        results.Data.append(u"  spaced word", { 123.456789012345, 7, 8, 1, 9 });
        results.Data.append(u"tiny", { 0.00001234, 0, 1, 0, 3 });
        results.Data.append(u"huge", { 1.5e20, 4294967295u, 2147483648u, 2147483647u, 4294967294u });
        // 9007199254740993 is 2^53 + 1, which a double cannot hold. A count that passed through
        // one would come back as 9007199254740992.
        results.Data.append(
            u"wider", { 3, 4294967296u, 9007199254740993u, 18446744073709551615u, 12345678901234567u });
        results.Data.append(u"Žluťoučký kůň", { 1, 3, 3, 1, 5 });
        results.Data.append(u"\U0001F600", { 0.333333333333333, 12, 1, 0, 2 });
        // The line of this row begins with a tab. It must be read as a row with an empty type and
        // not be skipped as an empty line.
        results.Data.append(u"", { 2, 1, 1, 0, 2 });
        first.SeradData(-1, true);
        first.save(dir.path() / "a.txt");

        OutputModel second(TextCollator("cs_CZ"), separator);
        second.ensureData();
        second.clearForLoad();
        // The same key and direction as in the first model, otherwise the second file would have
        // its rows in another order.
        second.load(dir.path() / "a.txt", -1, true);
        EXPECT_EQ(second.Data()->D, 4294967295u);
        EXPECT_EQ(second.Data()->Subd, 2147483648u);
        EXPECT_EQ(second.Data()->Data.count(), 7u);
        second.save(dir.path() / "b.txt");
        EXPECT_EQ(readBytes(dir.path() / "a.txt"), readBytes(dir.path() / "b.txt"));
    }
}

// Looks at the numbers in memory as well as at the file, since two saves could agree on a count
// that was already cut short. The totals and all four counts go past 32 bits.
TEST(OutputModel, TotalsAndCountsBeyondThirtyTwoBitsComeBackExactly)
{
    TempDir dir;
    OutputModel first(TextCollator("cs_CZ"), u'.');
    first.ensureData();
    Results& results = *first.Data();
    results.D = 20000000000u;
    results.Subd = 18446744073709551615u;
    results.Data.append(u"w", { 2, 19999999999u, 9007199254740993u, 4294967296u, 18446744073709551615u });
    first.SeradData(-1, true);
    first.save(dir.path() / "a.txt");
    // The digits as they are: no rounding to 15 significant digits, no scientific form.
    EXPECT_EQ(readBytes(dir.path() / "a.txt"),
        "\xEF\xBB\xBF"
        "20000000000\r\n18446744073709551615\r\nType\tMR (Minimal Ratio)\t"
        "Freq. in the ref. text (out of 20000000000 tokens)\t"
        "Freq. in the subtext (out of 18446744073709551615 tokens)\tLower confidence limit\t"
        "Upper confidence limit\r\n"
        "w\t2\t19999999999\t9007199254740993\t4294967296\t18446744073709551615\r\n");

    OutputModel second(TextCollator("cs_CZ"), u'.');
    second.ensureData();
    second.clearForLoad();
    second.load(dir.path() / "a.txt", -1, true);
    EXPECT_EQ(second.Data()->D, 20000000000u);
    EXPECT_EQ(second.Data()->Subd, 18446744073709551615u);
    // Stops the test here if the row is missing, because record(0) is read next.
    ASSERT_EQ(second.Data()->Data.count(), 1u);
    const TDatova& row = second.Data()->Data.record(0);
    EXPECT_EQ(row.F, 19999999999u);
    EXPECT_EQ(row.FSub, 9007199254740993u);
    EXPECT_EQ(row.LCL, 4294967296u);
    EXPECT_EQ(row.UCL, 18446744073709551615u);
}

TEST(OutputModel, SaveLoadSaveKeepsEveryRowsBytesWhenRowsTie)
{
    // Load sorts, and the sort is not stable: rows tied on the key may change places, but every row comes
    // back with its bytes and the order by the key holds.
    TempDir dir;
    OutputModel first(TextCollator("cs_CZ"), u'.');
    first.ensureData();
    Results& results = *first.Data();
    results.D = 100000;
    results.Subd = 1000;
    for (uint32_t i = 0; i < 200; ++i) {
        // Three values shared by 200 rows: 67 rows with 2.5, 67 with 1 and 66 with 0.125.
        const double mr = i % 3 == 0 ? 2.5 : i % 3 == 1 ? 1 : 0.125;
        // The letter and the number of z's together are different for each i: 0 gives typeAz, 26
        // gives typeAzz and 27 typeBzz. No two lines of the file are equal, so a lost or doubled
        // row cannot hide.
        results.Data.append(u"type" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26))
                + std::u16string(i / 26 + 1, u'z'),
            { mr, 10 + i, i % 7, i % 5, 20 + i });
    }
    first.SeradData(-1, true);
    first.save(dir.path() / "a.txt");

    OutputModel second(TextCollator("cs_CZ"), u'.');
    second.ensureData();
    second.clearForLoad();
    second.load(dir.path() / "a.txt", -1, true);
    second.save(dir.path() / "b.txt");

    // Splits a file at CR LF without keeping those bytes. Text after the last CR LF would be left
    // out, but the savers end every line with one.
    const auto lines = [&](const char* name) {
        std::vector<std::string> out;
        const std::string bytes = readBytes(dir.path() / name);
        for (size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
            out.push_back(bytes.substr(at, end - at));
        return out;
    };
    std::vector<std::string> a = lines("a.txt"), b = lines("b.txt");
    // Two totals, the header and 200 rows. Both sizes are asserted because the code below steps
    // three lines into each vector.
    ASSERT_EQ(a.size(), 203u);
    ASSERT_EQ(b.size(), a.size());
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 3, b.begin())); // totals and header
    // Larger than every MR here, so the first row passes the comparison.
    double previous = 1e300;
    for (size_t i = 3; i < b.size(); ++i) {
        const size_t tab = b[i].find('\t');
        // stod stops at the tab after the MR, so the rest of the line need not be cut off.
        const double mr = std::stod(b[i].substr(tab + 1));
        EXPECT_LE(mr, previous) << b[i];
        previous = mr;
    }
    // With the rows of both files sorted as plain bytes, the places of tied rows no longer matter,
    // and equality means the same lines the same number of times.
    std::sort(a.begin() + 3, a.end());
    std::sort(b.begin() + 3, b.end());
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace orvalis
