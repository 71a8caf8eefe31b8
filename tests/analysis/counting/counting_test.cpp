/*
 * Checks the counting functions on lines already in memory, without decoding or case folding, and
 * then the handling of file names. The table-driven tests hand a function and its cases to
 * expectCounts, which runs each case on an empty FrequencyList and compares the result as Counts.
 * The tables fix where tokens begin and end and which characters belong to them. The last test
 * needs a real directory, because cleanNameList decides by what it finds on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <sys/stat.h>

#include "analysis/counting/counting.h"
#include "analysis/counting/plaincounting.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;

using test::Counts;

using test::counts;

// Brackets make empty types and spaces at the edges visible in a failure message: a counted twice
// prints as [a]=2.
std::string show(const Counts& c)
{
    std::string text;
    for (const auto& [type, n] : c)
        text += "[" + toUtf8(type) + "]=" + std::to_string(n) + " ";
    return text;
}

struct CountCase
{
    const char* what;
    Lines lines;
    Counts expected;
};

// Takes a plain function pointer, so a lambda passed here must capture nothing, or it would not
// convert.
void expectCounts(void (*count)(FrequencyList&, const Lines&), const std::vector<CountCase>& cases)
{
    for (const auto& c : cases) {
        FrequencyList list;
        count(list, c.lines);
        const Counts got = counts(list);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << show(got) << ", expected " << show(c.expected);
    }
}

TEST(PridejSlovo, AddsNewTypesAndCountsKnownOnes)
{
    FrequencyList list;
    PridejSlovo(list, u"a");
    PridejSlovo(list, u"a");
    PridejSlovo(list, u"");
    PridejSlovo(list, u"A");
    EXPECT_EQ(counts(list), (Counts { { u"a", 2 }, { u"", 1 }, { u"A", 1 } }));

    // Sets the counter to 2^32 - 1 directly, as billions of calls would take too long. One more
    // word must give 4294967296, where a 32-bit counter would return to 0.
    list[u"w"].H = 0xFFFFFFFFu;
    PridejSlovo(list, u"w");
    EXPECT_EQ(list.find(std::u16string_view(u"w"))->second.H, 4294967296u); // no wrap at 2^32
}

TEST(CountText, TokensAreRunsOfWordCharactersWithinALine)
{
    // Digits, apostrophes and combining accents cut, so don't gives don and t. Armenian capitals
    // cut while the small letters count, so a text in capitals gives tokens only once it has been
    // folded. U+10400 is a letter but takes two surrogates in UTF-16, and these cut as well.
    // Arabic vowel signs stay in the token here, unlike in countArabicText.
    expectCounts(countText,
        {
            { "case kept", { u"Hello, hello HELLO!" },
                { { u"Hello", 1 }, { u"hello", 1 }, { u"HELLO", 1 } } },
            { "digits, apostrophe, hyphen", { u"don't re-read 2 times" },
                { { u"don", 1 }, { u"t", 1 }, { u"re", 1 }, { u"read", 1 }, { u"times", 1 } } },
            { "precomposed", { u"caf\u00E9" }, { { u"caf\u00E9", 1 } } },
            { "combining acute separates", { u"cafe\u0301" }, { { u"cafe", 1 } } },
            { "Vietnamese letter separates", { u"Vi\u1EBFt" }, { { u"Vi", 1 }, { u"t", 1 } } },
            { "Chinese and Devanagari", { u"\u4E2D\u6587 \u0939\u093F\u0928\u094D\u0926\u0940" }, {} },
            { "Armenian capitals", { u"\u0532\u0531\u0550\u0535\u0552" }, {} },
            { "Armenian small", { u"\u0562\u0561\u0580\u0565\u0582" },
                { { u"\u0562\u0561\u0580\u0565\u0582", 1 } } },
            { "vocalised Hebrew cut at the points", { u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD" },
                { { u"\u05E9", 1 }, { u"\u05DC\u05D5", 1 }, { u"\u05DD", 1 } } },
            { "harakat and tatweel stay", { u"\u0643\u064E\u0640\u062A\u064E\u0628\u064E" },
                { { u"\u0643\u064E\u0640\u062A\u064E\u0628\u064E", 1 } } },
            { "Cyrillic from U+048A on", { u"\u0490\u0430\u043D\u043E\u043A \u0500\u0501" },
                { { u"\u0490\u0430\u043D\u043E\u043A", 1 }, { u"\u0500\u0501", 1 } } },
            { "Cyrillic thousands sign separates", { u"\u0430\u0482\u0431" },
                { { u"\u0430", 1 }, { u"\u0431", 1 } } },
            { "surrogates separate", { u"a\U00010400b" }, { { u"a", 1 }, { u"b", 1 } } },
            { "no token across lines", { u"ab", u"cd", u"", u"ab" }, { { u"ab", 2 }, { u"cd", 1 } } },
        });
}

TEST(CountArabicText, NormalisedAlefsAndDroppedMarks)
{
    // A dropped mark vanishes and its neighbours join: U+0643, U+065E, U+062A is one type of two
    // letters. A cutting mark, such as U+0670 or U+06E1, ends the token instead. Four alef forms
    // become U+0627, so two spellings count as one type, while U+0672 and U+0673 stay. A token
    // made only of dropped marks adds no empty type.
    expectCounts(countArabicText,
        {
            { "harakat dropped", { u"\u0643\u064E\u062A\u064E\u0628\u064E" },
                { { u"\u0643\u062A\u0628", 1 } } },
            { "hamza alef is alef", { u"\u0623\u062D\u0645\u062F \u0627\u062D\u0645\u062F" },
                { { u"\u0627\u062D\u0645\u062F", 2 } } },
            { "every alef form", { u"\u0622\u0623\u0625\u0671\u0627" },
                { { u"\u0627\u0627\u0627\u0627\u0627", 1 } } },
            { "wavy hamza alefs and others stay", { u"\u0672\u0673\u0621\u0624\u0626\u0649\u0629" },
                { { u"\u0672\u0673\u0621\u0624\u0626\u0649\u0629", 1 } } },
            { "tatweel dropped", { u"\u0643\u0640\u062A\u0628" }, { { u"\u0643\u062A\u0628", 1 } } },
            { "last mark U+065E dropped", { u"\u0643\u065E\u062A" }, { { u"\u0643\u062A", 1 } } },
            { "superscript alef cuts", { u"\u0647\u0670\u0630\u0627" },
                { { u"\u0647", 1 }, { u"\u0630\u0627", 1 } } },
            { "Quranic sukun sign cuts", { u"\u0642\u06E1\u0644" }, { { u"\u0642", 1 }, { u"\u0644", 1 } } },
            { "lone shadda gives nothing", { u"\u0643 \u0651 \u0643" }, { { u"\u0643", 2 } } },
            { "Latin as in running text", { u"don't Caf\u00E9" },
                { { u"don", 1 }, { u"t", 1 }, { u"Caf\u00E9", 1 } } },
            { "no token across lines", { u"\u0643\u064E", u"\u0643" }, { { u"\u0643", 2 } } },
        });
}

TEST(CountLines, EachLineWhole)
{
    // Nothing is trimmed: a trailing space makes another type, and an empty line counts as the
    // empty type.
    expectCounts(countLines,
        {
            { "lines as they are", { u"the", u"the", u"The", u"", u"the " },
                { { u"the", 2 }, { u"The", 1 }, { u"", 1 }, { u"the ", 1 } } },
            { "tabs and punctuation kept", { u"a\tb", u"don't" }, { { u"a\tb", 1 }, { u"don't", 1 } } },
        });
}

TEST(CountDelimited, OnlyTheDelimiterCutsAndLinesEndInCrLf)
{
    // The lambdas fix the delimiter and so give countDelimited the two-parameter form that
    // expectCounts takes.
    const auto bySpace = [](FrequencyList& list, const Lines& lines) { countDelimited(list, lines, u' '); };
    const auto byTab = [](FrequencyList& list, const Lines& lines) { countDelimited(list, lines, u'\t'); };
    // The lines act as one text with CR LF after each: a b and c d become a, then b CR LF c, then
    // d CR LF. Two delimiters in a row, or one at the start, leave an empty type. An empty line
    // still gives its CR LF, but no lines at all give nothing.
    expectCounts(bySpace,
        {
            { "one line", { u"a b" }, { { u"a", 1 }, { u"b\r\n", 1 } } },
            { "two lines join", { u"a b", u"c d" }, { { u"a", 1 }, { u"b\r\nc", 1 }, { u"d\r\n", 1 } } },
            { "two spaces", { u"a  b" }, { { u"a", 1 }, { u"", 1 }, { u"b\r\n", 1 } } },
            { "leading space", { u" a" }, { { u"", 1 }, { u"a\r\n", 1 } } },
            { "trailing space", { u"a " }, { { u"a", 1 }, { u"\r\n", 1 } } },
            { "tab does not cut", { u"a\tb" }, { { u"a\tb\r\n", 1 } } },
            { "no-break space does not cut", { u"a\u00A0b" }, { { u"a\u00A0b\r\n", 1 } } },
            { "empty line", { u"" }, { { u"\r\n", 1 } } },
            { "no lines", {}, {} },
        });
    expectCounts(byTab,
        {
            { "tab cuts", { u"a\tb" }, { { u"a", 1 }, { u"b\r\n", 1 } } },
            { "space does not", { u"a b" }, { { u"a b\r\n", 1 } } },
            { "two tabs", { u"a\t\tb", u"c" }, { { u"a", 1 }, { u"", 1 }, { u"b\r\nc\r\n", 1 } } },
        });
}

TEST(CountConcordance, FrequencyLines)
{
    // A line needs a type, which may be empty, one tab and a whole number above 0; otherwise it is
    // skipped. Hexadecimal after $ or 0x is accepted, so $1F is 31, and so is a space before the
    // number, but not one after it. A number above 2^63 - 1 is skipped, not cut down to the limit.
    // Sums go further: twice 9223372036854775807 plus 1 is 2^64 - 1.
    expectCounts([](FrequencyList& list, const Lines& lines) { countConcordance(list, lines); },
        {
            { "same type adds up", { u"house\t8", u"house\t19" }, { { u"house", 27 } } },
            { "skipped lines",
                { u"a\t0", u"b\t-3", u"c\tabc", u"d\t", u"e\t8 ", u"f\t8\tx", u"g", u"h\t+", u"i\t 8x", u"\t",
                    u"" },
                {} },
            { "accepted forms", { u"s\t 8", u"h\t$1F", u"x\t0x10", u"p\t+5", u"z\t007" },
                { { u"s", 8 }, { u"h", 31 }, { u"x", 16 }, { u"p", 5 }, { u"z", 7 } } },
            { "signed 64-bit limit",
                { u"m\t2147483647", u"n\t2147483648", u"o\t12345678901", u"p\t9223372036854775807",
                    u"q\t9223372036854775808", u"r\t92233720368547758070", u"s\t0x7FFFFFFFFFFFFFFF",
                    u"t\t$8000000000000000", u"u\t-9223372036854775808" },
                { { u"m", 2147483647u }, { u"n", 2147483648u }, { u"o", 12345678901u },
                    { u"p", 9223372036854775807u }, { u"s", 9223372036854775807u } } },
            { "empty word type after a leading tab", { u"\t5" }, { { u"", 5 } } },
            { "type kept as it is", { u"House\t2", u"house\t3", u" a b \t4" },
                { { u"House", 2 }, { u"house", 3 }, { u" a b ", 4 } } },
            { "no wrap at 2^32", { u"w\t2147483647", u"w\t2147483647", u"w\t2147483647" },
                { { u"w", 6442450941u } } },
            { "sum up to 2^64 - 1", { u"w\t9223372036854775807", u"w\t9223372036854775807", u"w\t1" },
                { { u"w", 18446744073709551615u } } },
        });
}

// ---- Names ----

TEST(HasExtension, LastDotAfterTheLastSlash)
{
    // A dot counts only after the last slash, but there it may stand first or last. The same rule
    // shows in the cleaning below, where a gets .txt and x. is left alone.
    const struct
    {
        std::u16string name;
        bool has;
    } cases[] = {
        { u"notes", false },
        { u"dir.old/notes", false },
        { u"notes.", true },
        { u".txt", true },
        { u"a.b/c.d", true },
        { u"/tmp/x.y/", false },
        { u"dir.old\\notes", true }, // a backslash is a character of the name here
        { u"c:notes.txt", true },
        { u"", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasExtension(c.name), c.has) << toUtf8(c.name);
}

TEST(CleanNameList, DropsEmptyMissingAndNonRegularNames)
{
    test::TempDir dir;
    const std::u16string d = fromUtf8(dir.path().string()) + u"/";
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    dir.write("data", "bare name only");
    dir.write("x.", "dot");
    // The dot in the name matters: without it the name would get .txt and be dropped as missing,
    // not as a directory.
    fs::create_directory(dir.path() / "sub.d");
    ::mkfifo((dir.path() / "pipe.txt").c_str(), 0600);
    // Links are judged by their target: the one to a regular file stays under its own name, those
    // to a device or to nothing are dropped.
    fs::create_symlink(dir.path() / "a.txt", dir.path() / "link.txt");
    fs::create_symlink("/dev/null", dir.path() / "device.txt");
    fs::create_symlink(dir.path() / "nowhere.txt", dir.path() / "dangling.txt");

    NameList names { u"", d + u"a", d + u"c.txt", d + u"b.txt" };
    cleanNameList(names);
    EXPECT_EQ(names, (NameList { d + u"a.txt", d + u"b.txt" }));

    // Opening a pipe for reading can wait for a writer without end, so pipe.txt must go. The name
    // /dev/zero has no dot and is looked up with .txt added, so device.txt is the case that tests
    // a device. A name given twice stays twice, as such a file is counted twice.
    names = { d + u"data", d + u"x.", d + u"sub.d", d + u"pipe.txt", d + u"link.txt", d + u"device.txt",
        d + u"dangling.txt", u"", u"", d + u"a.txt", d + u"a.txt", u"/dev/zero" };
    cleanNameList(names);
    EXPECT_EQ(names, (NameList { d + u"x.", d + u"link.txt", d + u"a.txt", d + u"a.txt" }));

    // Neighbouring names that both go: removing one must not skip the next.
    names = { u"", u"" };
    cleanNameList(names);
    EXPECT_TRUE(names.empty());
}

} // namespace
} // namespace orvalis
