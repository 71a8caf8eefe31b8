// The export: CSV quoting and bytes, the workbook read back by openpyxl, safe writing.
#include <gtest/gtest.h>

#include <charconv>
#include <csignal>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "analysis/base/error.h"
#include "analysis/base/inputformat.h"
#include "results/export.h"
#include "results/export_csv.h"
#include "results/export_xlsx.h"
#include "results/measures.h"
#include "tests/support/testsupport.h"
#include "tests/support/xmlcheck.h"

namespace orvalis {
namespace {

using test::readBytes;
using test::TempDir;

TEST(Csv, FieldQuoting)
{
    const struct
    {
        // Input and expected field; both view literals, which outlive the loop.
        std::u16string_view in, out;
    } cases[] = {
        { u"plain", u"plain" },
        { u"", u"" },
        { u"a,b", u"\"a,b\"" },
        { u"say \"hi\"", u"\"say \"\"hi\"\"\"" },
        { u"line\nbreak", u"\"line\nbreak\"" },
        { u"cr\rhere", u"\"cr\rhere\"" },
        { u"semi;colon tab\t", u"semi;colon tab\t" },
    };
    // The comma, the quote and the two line break characters force quotes, and inner quotes are
    // doubled. A semicolon or a tab does not, since the comma is the separator.
    for (const auto& c : cases)
        EXPECT_EQ(csvField(c.in), c.out) << toUtf8(c.in);
}

TEST(Csv, TextThatASpreadsheetWouldRunIsKeptText)
{
    const struct
    {
        // The apostrophe is put in front first and the quoting is applied to the result, so it
        // stands inside the quotes: a carriage return before x gives a quoted field that begins
        // with the apostrophe.
        std::u16string_view in, out;
    } cases[] = {
        { u"=HYPERLINK(\"http://x\",\"y\")", u"\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"" },
        { u"=1+1", u"'=1+1" },
        { u"+1", u"'+1" },
        { u"-2", u"'-2" },
        { u"@SUM(A1)", u"'@SUM(A1)" },
        { u"\tcmd", u"'\tcmd" },
        { u"\rx", u"\"'\rx\"" },
        { u"a=1", u"a=1" }, // only the first character counts
        { u"'quoted", u"'quoted" },
        { u"", u"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvTextField(c.in), c.out) << toUtf8(c.in);

    // Word types and file names get it; numbers, negative ones included, never do.
    Results r;
    // 100 tokens lie outside the explored text, so 48 occurrences are 480000 per million, and none
    // in the explored text makes the comparing measures negative.
    r.D = 110;
    r.Subd = 10;
    r.Data.append(u"=1+1", TDatova { 0, 48, 0, 1, 8 }); // Log Ratio and %DIFF are negative
    ExportTable table;
    // Batch mode adds the file column, here with a name that starts with a minus sign and so needs
    // the apostrophe itself.
    table.batch = true;
    table.blocks.push_back(exportBlock(r, u"-file.txt"));
    const Lines records = csvRecords(table);
    ASSERT_EQ(records.size(), 2u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The prefix ends with the bare minus sign of the Log Ratio.
    EXPECT_EQ(toUtf8(records[1]).rfind("'-file.txt,'=1+1,0,48,0,1,8,480000,0,-", 0), 0u)
        << toUtf8(records[1]);
    // Position 12 is past the file name's field (11 characters with its comma) and the apostrophe
    // of the word type, so the search covers the numbers. None of them may start with an
    // apostrophe and a minus sign.
    EXPECT_EQ(toUtf8(records[1]).find(",'-", 12), std::string::npos) << toUtf8(records[1]);
}

TEST(Csv, ShortestRealsReadBackExactly)
{
    // The fewest digits that read back to the same double: 0.1 stays 0.1, while a third needs
    // sixteen digits. Whole numbers get no decimal point, and very large or small ones get an
    // exponent.
    EXPECT_EQ(shortestReal(0.1), u"0.1");
    EXPECT_EQ(shortestReal(2870), u"2870");
    EXPECT_EQ(shortestReal(1e-20), u"1e-20");
    EXPECT_EQ(shortestReal(6.93e22), u"6.93e+22");
    EXPECT_EQ(shortestReal(1.0 / 3), u"0.3333333333333333");
    EXPECT_EQ(shortestReal(-0.25), u"-0.25");
}

// R = 0, so every measure is empty: the bytes show quoting, counts, reals and empty fields.
Results wholeCorpus()
{
    // D equals Subd, so no tokens remain for the reference side and nothing can be compared.
    Results r;
    r.D = 10;
    r.Subd = 10;
    r.Data.append(u"a,b", TDatova { 1.5, 0, 5, 0, 7 });
    // 4294967295 is the largest 32-bit unsigned count. It must come out whole and without a minus
    // sign.
    r.Data.append(u"say \"hi\"", TDatova { 0.1, 0, 3, 4294967295u, 3 });
    r.Data.append(u"line\nbreak", TDatova { 1, 0, 2, 0, 2 });
    return r;
}

// Twenty columns: six from the record, six computed measures and eight about the texts. The field
// counts and offsets used below follow from this split.
const std::string kHeader
    = "Word type,MR,Freq. in reference,Freq. in explored text,Lower confidence limit,"
      "Upper confidence limit,Per million in reference,Per million in explored text,"
      "Log Ratio,%DIFF,Log-likelihood,p (log-likelihood),Explored texts with it,"
      "Range in explored texts (%),DP in explored texts,Reference texts with it,Text MR,"
      "Text lower confidence limit,Text upper confidence limit,MR without its largest text";
// The text columns of a row whose texts were not counted.
const std::string kNoTexts = ",,,,,,,,";

TEST(Csv, BytesOfATable)
{
    TempDir dir;
    const Results results = wholeCorpus();
    ExportTable table;
    table.blocks.push_back(exportBlock(results));
    exportTable(dir.path() / "out.csv", table);
    // The file starts with the UTF-8 byte order mark and its records end in CR LF, while the line
    // break inside a quoted field stays a plain LF. The six commas after the upper limit are the
    // six empty measures.
    EXPECT_EQ(readBytes(dir.path() / "out.csv"),
        "\xEF\xBB\xBF" + kHeader + "\r\n\"a,b\",1.5,0,5,0,7,,,,,," + kNoTexts
            + "\r\n\"say \"\"hi\"\"\",0.1,0,3,4294967295,3,,,,,," + kNoTexts + "\r\n"
            + "\"line\nbreak\",1,0,2,0,2,,,,,," + kNoTexts + "\r\n");

    // Batch mode: the file first, quoted where it must be, block after block.
    table.batch = true;
    table.blocks[0].file = u"one,txt";
    table.blocks.push_back(exportBlock(results, u"two.txt"));
    // Just one row is left in the second block, which shows that the blocks are written one after
    // the other, each with its own rows and under a single header.
    table.blocks[1].rows.resize(1);
    // The ending is in capitals and still selects CSV.
    exportTable(dir.path() / "batch.CSV", table);
    EXPECT_EQ(readBytes(dir.path() / "batch.CSV"),
        "\xEF\xBB\xBF"
        "File,"
            + kHeader + "\r\n\"one,txt\",\"a,b\",1.5,0,5,0,7,,,,,," + kNoTexts + "\r\n"
            + "\"one,txt\",\"say \"\"hi\"\"\",0.1,0,3,4294967295,3,,,,,," + kNoTexts + "\r\n"
            + "\"one,txt\",\"line\nbreak\",1,0,2,0,2,,,,,," + kNoTexts + "\r\n"
            + "two.txt,\"a,b\",1.5,0,5,0,7,,,,,," + kNoTexts + "\r\n");
}

TEST(Csv, MeasuresReadBackToTheSameDoubles)
{
    Results r;
    r.D = 110;
    r.Subd = 10;
    // Neither word type contains a comma or a quote, so the records can be split at commas below
    // without a CSV parser.
    r.Data.append(u"B", TDatova { 2, 2, 8, 0, 4 });
    r.Data.append(u"C", TDatova { 0, 48, 0, 1, 8 });
    ExportTable table;
    table.blocks.push_back(exportBlock(r));
    const Lines records = csvRecords(table);
    ASSERT_EQ(records.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        const std::string record = toUtf8(records[i + 1]);
        std::vector<std::string> fields;
        size_t at = 0;
        // The loop adds the fields that end in a comma; the last field has none and is added after
        // it.
        for (size_t comma; (comma = record.find(',', at)) != std::string::npos; at = comma + 1)
            fields.push_back(record.substr(at, comma - at));
        fields.push_back(record.substr(at));
        ASSERT_EQ(fields.size(), 20u);
        // The expected values come from the same function on the same record, so any difference
        // arises in writing or reading the text.
        const Measures m = computeMeasures(r.Data.record(i), r.D, r.Subd);
        const std::optional<double> expected[] = { m.perMillionReference, m.perMillionExplored, m.logRatio,
            m.percentDiff, m.logLikelihood, m.logLikelihoodP };
        for (size_t k = 0; k < 6; ++k) {
            ASSERT_TRUE(expected[k]);
            double back = 0;
            // Fields 0 to 5 are the word type and its record, so the six measures are fields 6 to
            // 11.
            const std::string& f = fields[6 + k];
            ASSERT_EQ(std::from_chars(f.data(), f.data() + f.size(), back).ec, std::errc()) << f;
            // Exact equality is meant: the shortest text that identifies a double must give back
            // that very double.
            EXPECT_EQ(back, *expected[k]) << f;
        }
    }
}

TEST(Export, KindByEnding)
{
    // The last ending decides, in either case. A name without a dot has no ending, and "a.csv.txt"
    // is a text file.
    EXPECT_EQ(exportKindOf("a.csv"), ExportKind::Csv);
    EXPECT_EQ(exportKindOf("dir.x/A.XLSX"), ExportKind::Xlsx);
    EXPECT_FALSE(exportKindOf("a.xls"));
    EXPECT_FALSE(exportKindOf("csv"));
    EXPECT_FALSE(exportKindOf("a.csv.txt"));
}

TEST(Export, FailuresKeepTheOldFileAndUseTheFileErrorText)
{
    TempDir dir;
    const Results results = wholeCorpus();
    ExportTable table;
    table.blocks.push_back(exportBlock(results));
    // The folder "missing" does not exist. Both kinds of export must report it with the same
    // words, ending in the system's own error text.
    for (const char* name : { "missing/out.csv", "missing/out.xlsx" }) {
        try {
            exportTable(dir.path() / name, table);
            ADD_FAILURE() << name;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                "Cannot create file \"" + (dir.path() / name).string() + "\". No such file or directory");
        }
    }
    // A folder in the way: nothing replaced, nothing left beside it.
    std::filesystem::create_directory(dir.path() / "taken.xlsx");
    EXPECT_THROW(exportTable(dir.path() / "taken.xlsx", table), Error);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "taken.xlsx"));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    // Only the folder itself may be left; a second entry would be a temporary file that was not
    // removed.
    EXPECT_EQ(entries, 1u);
}

// More rows than a sheet holds: refused before anything is written, with the limit named.
TEST(Export, WorkbookOfTooManyRowsNamesTheLimit)
{
    TempDir dir;
    // The old file shows whether the refusal came before the target was touched.
    const auto old = dir.write("big.xlsx", "old");
    ExportBlock block;
    // 1 << 19 is 524,288 rows, so two such blocks fill the sheet's limit exactly and the header
    // makes it one row too many. The limit therefore applies to the blocks together.
    block.rows.assign(size_t { 1 } << 19, ExportRow { u"a", TDatova {} });
    ExportTable table;
    table.blocks = { block, block }; // 1,048,576 rows and the header
    try {
        exportTable(old, table);
        ADD_FAILURE() << "expected a refusal";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
            "Cannot create file \"" + old.string()
                + "\". File too large: a sheet holds at most 1,048,576 rows with the header");
    }
    EXPECT_EQ(readBytes(old), "old");
}

// Reads the workbook with openpyxl and checks it against what the test expects.
const char kReadBack[] = R"PY(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
assert book.sheetnames == ["Keywords", "Settings"], book.sheetnames
ws = book["Keywords"]
rows = [list(r) for r in ws.iter_rows(values_only=True)]
head = rows[0]
assert head[-20:] == ["Word type", "MR", "Freq. in reference", "Freq. in explored text", "Lower confidence limit",
    "Upper confidence limit", "Per million in reference", "Per million in explored text", "Log Ratio", "%DIFF",
    "Log-likelihood", "p (log-likelihood)", "Explored texts with it", "Range in explored texts (%)",
    "DP in explored texts", "Reference texts with it", "Text MR", "Text lower confidence limit",
    "Text upper confidence limit", "MR without its largest text"], head
batch = head[0] == "File"
assert ws["A1"].font.b, "header not bold"
assert ws.freeze_panes == "A2", ws.freeze_panes
assert ws.auto_filter.ref == "A1:%s%d" % ("U" if batch else "T", len(rows)), ws.auto_filter.ref
assert ws.column_dimensions["A"].width > 8
body = [r[1:] if batch else r for r in rows[1:]]
for r in body:
    assert isinstance(r[0], str), r
    assert isinstance(r[1], (int, float)), r
    for v in r[2:6]:
        assert isinstance(v, (int, float)) and v == int(v), r
print("ROWS", len(body))
for r in body:
    print("ROW", r[0], *["" if v is None else repr(float(v)) for v in r[1:]])
for label, value in book["Settings"].iter_rows(values_only=True):
    print("SET", label, "=", value)
)PY";

std::string readBack(const std::filesystem::path& workbook)
{
    TempDir dir;
    // The script checks the layout of the workbook with assertions and then prints one ROW line
    // for each keyword and one SET line for each setting, which the tests search. Numbers are
    // printed as Python floats, so a count of 2 reads 2.0, and an empty cell leaves nothing
    // between two spaces.
    const auto script = dir.write("read.py", kReadBack);
    const auto out = dir.path() / "out.txt";
    // The error output goes into the same file, so a Python traceback appears in the message of a
    // failed test.
    const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + workbook.string() + "' >'"
        + out.string() + "' 2>&1";
    // A failed assertion in the script ends Python with a status other than 0, so the layout
    // checks count as test failures here.
    const int status = std::system(command.c_str());
    const std::string text = readBytes(out);
    EXPECT_EQ(status, 0) << text;
    return text;
}

TEST(Xlsx, WorkbookReadsBackWithNumbersAndBothSheets)
{
    TempDir dir;
    Results r;
    r.D = 110;
    r.Subd = 10;
    // Bonferroni divides the tail probability by the number of comparisons: 0.025 / 3 is the
    // 0.008333333333333333 expected among the settings.
    r.significance = Significance { 95, Correction::Bonferroni, 3, 0.025 / 3 };
    r.Data.append(u"B", TDatova { 2, 2, 8, 0, 4 });
    r.Data.append(u"\u010Dal, \"x\"", TDatova { 1, 50, 2, 1, 9 });
    // A word type made of digits must stay a text cell; the script asserts that the first cell of
    // each row is a string.
    r.Data.append(u"12", TDatova { 0, 48, 0, 1, 8 });
    ExportTable table;
    table.settings.version = u"9.9";
    table.settings.dateTime = u"2026-01-02 03:04:05";
    table.settings.exploreNames = { u"/a/explore.txt" };
    table.settings.referenceNames = { u"/a/ref1.txt", u"/a/ref2.txt" };
    table.settings.exploreFormat = std::u16string(inputFormatText(0));
    table.settings.referenceFormat = std::u16string(inputFormatText(5));
    table.settings.filters = { { u"Minimum frequency in the explored text", u"3" } };
    table.blocks.push_back(exportBlock(r));
    exportTable(dir.path() / "out.xlsx", table);
    const std::string text = readBack(dir.path() / "out.xlsx");
    EXPECT_NE(text.find("ROWS 3\n"), std::string::npos) << text;
    // Count and rate are numbers in their own cells: 2 of 100 tokens is 20000 per million, and 8
    // of 10 is 800000.
    EXPECT_NE(text.find("ROW B 2.0 2.0 8.0 0.0 4.0 20000.0 800000.0"), std::string::npos) << text;
    // The literal is split after \x8D because a hex escape takes in all hex digits that follow,
    // and the "a" of the word would be one of them.
    EXPECT_NE(text.find("ROW \xC4\x8D"
                        "al, \"x\" 1.0 50.0"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("ROW 12 0.0 48.0 0.0 1.0 8.0"), std::string::npos) << text; // a type stays text
    // The second reference file has its own row with an empty label, which Python prints as None.
    // The rows for case, positive keywords and the contained text come from defaults, as nothing
    // above sets them.
    for (const char* line : { "SET Program = Orvalis 9.9", "SET Date and time = 2026-01-02 03:04:05",
             "SET Texts to explore = /a/explore.txt",
             "SET Reference corpus = /a/ref1.txt\nSET None = /a/ref2.txt", // one file per row
             "SET Format of the texts to explore = Standard text (UTF-8)",
             "SET Format of the reference corpus = Concordance ( UTF-8)", "SET Case sensitive = Yes",
             "SET Positive keywords only = Yes", "SET The reference corpus contains the text to explore = No",
             "SET Minimum frequency in the explored text = 3", "SET Confidence level (%) = 95",
             "SET Correction for multiple comparisons = Bonferroni", "SET Word types compared (m) = 3",
             "SET Tail probability of the limits = 0.008333333333333333",
             "SET Tokens in the reference corpus (N) = 110", "SET Tokens in the explored text (K) = 10" })
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // With no counted attribute in the settings the row is left out, not written empty.
    EXPECT_EQ(text.find("SET Count"), std::string::npos) << text; // the lists are not tagged

    // A run over a tagged list names what it counted, after the formats.
    RunSettings tagged;
    // One tagged format of the two is enough: the texts to explore are plain text here and only
    // the reference is CoNLL-U.
    tagged.exploreFormat = StandardText;
    tagged.referenceFormat = ConllU;
    tagged.tagged.attribute = TokenAttribute::LemmaTag;
    const ExportSettings taggedSettings = exportSettingsOfRun(tagged);
    EXPECT_EQ(taggedSettings.counted, u"lemma+tag");
    EXPECT_EQ(taggedSettings.referenceFormat, u"CoNLL-U (UTF-8)");
    tagged.referenceFormat = Concordance;
    // The attribute is still set, but neither format is tagged now, so it no longer says anything
    // about the run.
    EXPECT_EQ(exportSettingsOfRun(tagged).counted, u"");
    // Only this field is taken over. The format rows keep their earlier values, which is why the
    // text expected below still names the concordance.
    table.settings.counted = taggedSettings.counted;
    exportTable(dir.path() / "tagged.xlsx", table);
    const std::string taggedText = readBack(dir.path() / "tagged.xlsx");
    EXPECT_NE(
        taggedText.find("SET Format of the reference corpus = Concordance ( UTF-8)\nSET Count = lemma+tag\n"
                        "SET Case sensitive = Yes"),
        std::string::npos)
        << taggedText;

    // Batch mode and a loaded file: "File" first, one pair of totals per file, the loaded file named.
    table.batch = true;
    table.blocks[0].file = u"one.txt";
    table.blocks.push_back(exportBlock(r, u"two.txt"));
    // This replaces all settings of the run. A loaded results file brings no correction, so the
    // workbook must not name one, even though the results in the blocks still hold it.
    table.settings = exportSettingsOfLoad(dir.path() / "saved.tsv");
    exportTable(dir.path() / "batch.xlsx", table);
    const std::string batch = readBack(dir.path() / "batch.xlsx");
    // Two blocks of three rows each, on the one sheet.
    EXPECT_NE(batch.find("ROWS 6\n"), std::string::npos) << batch;
    EXPECT_NE(
        batch.find("SET Loaded results file = " + (dir.path() / "saved.tsv").string()), std::string::npos)
        << batch;
    // The totals belong to a file, so each pair follows the name of its own file.
    EXPECT_NE(
        batch.find("SET File = two.txt\nSET Tokens in the reference corpus (N) = 110"), std::string::npos)
        << batch;
    EXPECT_EQ(batch.find("Correction"), std::string::npos) << batch;
}

} // namespace
} // namespace orvalis

namespace orvalis {
namespace {

using test::readBytes;
using test::TempDir;

TEST(Xlsx, CellTextEscapesWhatXmlCannotHold)
{
    const struct
    {
        // The input is UTF-16 and the result UTF-8 as it goes into the workbook. What XML cannot
        // hold becomes _xHHHH_ with the code in hex, and a text that already looks like such an
        // escape has its first underscore escaped as _x005F_, so that it reads back unchanged.
        std::u16string_view in;
        std::string out;
    } cases[] = {
        { u"plain \u010Dal",
            "plain \xC4\x8D"
            "al" },
        { u"tab\tlf\ncr\r", "tab\tlf\ncr\r" },
        { std::u16string_view(u"a\0b", 3), "a_x0000_b" },
        { u"\x01\x1F", "_x0001__x001F_" },
        { u"\uFFFE\uFFFF", "_xFFFE__xFFFF_" },
        { u"lone \xD800 and \xDC00", "lone _xD800_ and _xDC00_" },
        { u"\xDC00\xD800", "_xDC00__xD800_" }, // the wrong way round: two lone halves
        { u"pair \U0001F600", "pair \xF0\x9F\x98\x80" },
        { u"_x0041_", "_x005F_x0041_" }, // would read back as "A"
        { u"_X00aF_ and _x12_ and _x12345", "_x005F_X00aF_ and _x12_ and _x12345" },
        { u"_x0041__x0042_", "_x005F_x0041__x005F_x0042_" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(xlsxCellText(c.in), c.out) << toUtf8(c.in);

    // At most 32767 characters as written, escapes included, never cut inside one.
    EXPECT_EQ(xlsxCellText(std::u16string(40000, u'a')).size(), 32767u);
    // Each control character becomes seven characters, so 4681 of them fill the limit: 4681 * 7 =
    // 32767. The check of the last seven shows that the text ends with a whole escape.
    const std::string controls = xlsxCellText(std::u16string(40000, u'\x01'));
    EXPECT_EQ(controls.size(), 32767u / 7 * 7);
    EXPECT_EQ(controls.substr(controls.size() - 7), "_x0001_");
    // A pair takes two UTF-16 units and the limit is odd, so cutting at the limit would split one.
    // In UTF-8 each emoji has four bytes, and any remainder would betray a broken one.
    std::u16string pairs;
    for (int i = 0; i < 20000; ++i)
        pairs += u"\U0001F600";
    EXPECT_EQ(xlsxCellText(pairs).size() % 4, 0u); // whole pairs only
}

// Word types that XML cannot carry as they are, and one that looks like an escape.
Results hostileTypes()
{
    Results r;
    r.D = 110;
    r.Subd = 10;
    // The length 4 keeps the NUL, at which the literal would otherwise end. The plain word types
    // at both ends show that the rows around the difficult ones survive, up to the last.
    const std::u16string types[] = { u"before", std::u16string(u"nul\0", 4), u"bell\x07", u"\uFFFE",
        u"\uFFFF", u"lone\xD800", u"low\xDC00", u"_x0041_", u"=1+1", u"after" };
    for (const auto& type : types)
        r.Data.append(type, TDatova { 1, 2, 1, 0, 3 });
    return r;
}

TEST(Xlsx, EveryPartIsWellFormedAndEveryRowReadsBack)
{
    TempDir dir;
    const Results r = hostileTypes();
    ExportTable table;
    table.batch = true;
    // The file name goes into a cell as well, so it needs the same escaping as the word types; the
    // name in the settings below tests the second sheet.
    table.blocks.push_back(exportBlock(r, u"file\x01.txt"));
    table.settings.exploreNames = { u"name\uFFFF.txt" };
    exportTable(dir.path() / "hostile.xlsx", table);
    const std::string bytes = readBytes(dir.path() / "hostile.xlsx");
    EXPECT_EQ(test::workbookXmlProblem(bytes), "");
    const auto members = test::zipMembers(bytes);
    // Checked first, because at() would throw if the sheet were missing.
    ASSERT_TRUE(members.count("xl/worksheets/sheet1.xml"));
    // The word types stand in the sheet's own XML, so the escape is looked for there.
    EXPECT_NE(members.at("xl/worksheets/sheet1.xml").find("_xFFFE_"), std::string::npos);

    const std::string text = readBack(dir.path() / "hostile.xlsx");
    // All ten types must arrive, one row each.
    EXPECT_NE(text.find("ROWS 10\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ROW after "), std::string::npos) << text;
    EXPECT_NE(text.find("ROW =1+1 "), std::string::npos) << text; // a text cell, no apostrophe
}

TEST(Export, TextColumnsFollowTheRowsWhereverTheSortPutsThem)
{
    TempDir dir;
    Results r;
    r.D = 110;
    r.Subd = 10;
    r.Data.append(u"first", TDatova { 2, 2, 8, 0, 4 });
    r.Data.append(u"second", TDatova { 1, 50, 2, 1, 9 });
    auto texts = std::make_shared<TextColumns>();
    texts->exploredTexts = 4;
    texts->referenceTexts = 7;
    // One entry for each record, in the order in which the records were appended. Sorting moves
    // the records but not these entries.
    texts->rows.resize(2);
    // The eight values in column order, from the explored texts with the word to MR without its
    // largest text. 3 of the 4 explored texts are 75 percent.
    texts->rows[0] = TextMeasures { 3, 75, 0.125, 2, 1.5, 0, 2, 1.25 };
    texts->rows[1].exploredTexts = 1; // the rest empty
    texts->rows[1].range = 25;
    r.texts = texts;
    // "second" now comes first. Its text values must still be those at index 1, so they have to be
    // found through the record and not through its present row.
    r.Data.exchange(0, 1); // as a sort would
    ExportTable table;
    table.blocks.push_back(exportBlock(r));
    const Lines records = csvRecords(table);
    ASSERT_EQ(records.size(), 3u);
    // The six commas at the end are the six text columns without a value, which stay empty and do
    // not become 0.
    EXPECT_TRUE(toUtf8(records[1]).ends_with(",1,25,,,,,,")) << toUtf8(records[1]);
    EXPECT_NE(toUtf8(records[2]).find(",3,75,0.125,2,1.5,0,2,1.25"), std::string::npos) << toUtf8(records[2]);

    exportTable(dir.path() / "texts.xlsx", table);
    const std::string text = readBack(dir.path() / "texts.xlsx");
    // The numbers of texts were not put into the settings by hand; they come with the results of
    // the block.
    EXPECT_NE(text.find("SET Explored texts = 4"), std::string::npos) << text;
    EXPECT_NE(text.find("SET Reference texts = 7"), std::string::npos) << text;
}

TEST(Xlsx, AFileSizeLimitFailsTheWriteAndKeepsTheOldFile)
{
    // Rows enough for sheet spools far larger than the packed workbook: a limit between the two lets
    // the workbook itself be written while a spool is cut short.
    Results r;
    r.D = 4000000;
    r.Subd = 1000000;
    // Numbered word types with counts that grow row by row make much XML that packs well, which
    // gives the large gap between the sheet and the workbook.
    for (uint32_t i = 0; i < 40000; ++i)
        r.Data.append(fromUtf8("type" + std::to_string(i)), TDatova { 1.5, i, i / 2, i / 4, i });
    ExportTable table;
    table.blocks.push_back(exportBlock(r));

    TempDir dir;
    const auto file = dir.write("out.xlsx", "old");
    // A first export without a limit measures both sizes, so the limit does not depend on how well
    // the workbook happens to be packed.
    exportTable(dir.path() / "whole.xlsx", table);
    const auto whole = std::filesystem::file_size(dir.path() / "whole.xlsx");
    const auto sheet
        = test::zipMembers(readBytes(dir.path() / "whole.xlsx")).at("xl/worksheets/sheet1.xml").size();
    // The limit below is twice the workbook and the sheet is more than three times it, so the
    // workbook fits under the limit and the unpacked sheet does not.
    ASSERT_GT(sheet, 3 * whole);
    const rlim_t cap = 2 * whole;

    // The limit holds for a whole process, so a child takes it and the other tests can go on
    // writing files.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the size limit raises SIGXFSZ, which ends the process by default. When it is
        // ignored, the write fails with "File too large" instead, and the export has to notice
        // that.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { cap, cap };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child reports through its exit status and leaves by _exit, so no destructors or exit
        // handlers of the copied test process run in it. Status 3 is the expected message.
        try {
            exportTable(file, table);
        } catch (const Error& e) {
            const std::string want = "Cannot create file \"" + file.string() + "\". File too large";
            ::_exit(std::string(e.what()) == want ? 3 : 4);
        } catch (...) {
            ::_exit(5);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to read, so this comes first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "0: written as if whole; 4: another message; 5: another error";
    // Compared as a bool, so a failure does not print a whole workbook into the test output.
    EXPECT_TRUE(readBytes(file) == "old") << "the old file was replaced";
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2u); // out.xlsx and whole.xlsx, nothing left beside them
}

} // namespace
} // namespace orvalis
