/*
 * Runs zmer over real files in a temporary directory and compares the frequency list it fills with
 * expected counts. Tests that only need the counts go through read, which turns paths into a
 * NameList, calls zmer in one format and converts the list into a comparable Counts. Tests that
 * watch cleaned names, errors, progress or cancelling call zmer themselves. One test takes its
 * expected values from counting the whole decoded text in memory, and the last group reads shared
 * corpora and skips itself when they are absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <unistd.h>

#include "analysis/base/error.h"
#include "analysis/base/progress.h"
#include "analysis/counting/counting.h"
#include "analysis/counting/plaincounting.h"
#include "analysis/text/casefold.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

using test::Counts;

using test::counts;

std::u16string name(const fs::path& file)
{
    return fromUtf8(file.string());
}

CountingOptions options(bool caseSensitive, std::string codePage = "windows-1252")
{
    return CountingOptions { caseSensitive, AnsiCodePage { std::move(codePage) } };
}

/// Counts the given files in one format.
Counts read(int format, const std::vector<fs::path>& files, const CountingOptions& opts = options(true))
{
    // zmer edits the names in place, so it gets a local list that the caller never sees.
    NameList names;
    for (const auto& file : files)
        names.push_back(name(file));
    FrequencyList list;
    zmer(list, names, format, opts);
    return counts(list);
}

struct ReadCase
{
    const char* what;
    int format;
    // A std::string, not a char pointer, because the UTF-16 and NUL cases hold zero bytes. Those
    // need an explicit length in step with the literal: FF FE plus four two-byte characters is 10.
    std::string bytes;
    bool caseSensitive;
    Counts expected;
};

TEST(Zmer, EachFormatReadsItsFiles)
{
    const std::string cafeUtf8 = "caf\xC3\xA9";
    // Some literals are split because a hex escape swallows the hex digits after it: the escape
    // for FE followed directly by c would be one escape. Malformed UTF-8 costs a file all its
    // counts, so abc before the stray C3 is not counted. A NUL ends the text, so both three and
    // the next line, four, are lost.
    const ReadCase cases[] = {
        { "case kept", StandardText, "Hello, hello HELLO!", true,
            { { u"Hello", 1 }, { u"hello", 1 }, { u"HELLO", 1 } } },
        { "case folded", StandardText, "Hello, hello HELLO!", false, { { u"hello", 3 } } },
        { "Armenian capitals folded", StandardText, "\xEF\xBB\xBF\xD4\xB2\xD4\xB1\xD5\x90", false,
            { { u"\u0562\u0561\u0580", 1 } } },
        { "UTF-8 without mark in Windows-1252", StandardText, cafeUtf8, true, { { u"caf\u00C3", 1 } } },
        { "UTF-8 with mark", StandardText, "\xEF\xBB\xBF" + cafeUtf8, true, { { u"caf\u00E9", 1 } } },
        { "UTF-16 LE", StandardText,
            std::string("\xFF\xFE"
                        "c\0a\0f\0\xE9\0",
                10),
            true, { { u"caf\u00E9", 1 } } },
        { "UTF-16 BE", StandardText, std::string("\xFE\xFF\0c\0a\0f\0\xE9", 10), true,
            { { u"caf\u00E9", 1 } } },
        { "mark and malformed", StandardText,
            "\xEF\xBB\xBF"
            "abc \xC3",
            true, {} },
        { "text after NUL", StandardText, std::string("one two\0three\nfour", 18), true,
            { { u"one", 1 }, { u"two", 1 } } },
        { "last line without break", StandardText, "a\r\nb c", true,
            { { u"a", 1 }, { u"b", 1 }, { u"c", 1 } } },
        { "Arabic read as UTF-8 without mark", ArabicText, cafeUtf8 + " \xD8\xA3\xD8\xAD\xD9\x8E", true,
            { { u"caf\u00E9", 1 }, { u"\u0627\u062D", 1 } } },
        { "Arabic folds Latin", ArabicText, "Caf\xC3\x89", false, { { u"caf\u00E9", 1 } } },
        { "Arabic malformed", ArabicText, "\xD8", true, {} },
        { "lines", WordsByLines, "the\nthe\r\nThe\r\rthe \n", true,
            { { u"the", 2 }, { u"The", 1 }, { u"", 1 }, { u"the ", 1 } } },
        { "lines folded", WordsByLines, "the\nthe\r\nThe\r\rthe \n", false,
            { { u"the", 3 }, { u"", 1 }, { u"the ", 1 } } },
        { "lines, mark only", WordsByLines, "\xEF\xBB\xBF", true, {} },
        { "lines, UTF-16 not read", WordsByLines,
            std::string("\xFF\xFE"
                        "a\0",
                4),
            true, {} },
        { "spaces, no final break", WordsBySpaces, "a b", true, { { u"a", 1 }, { u"b\r\n", 1 } } },
        { "spaces, final break", WordsBySpaces, "a b\n", true, { { u"a", 1 }, { u"b\r\n", 1 } } },
        { "spaces, CR and LF become CR LF", WordsBySpaces, "a b\rc d\ne f", true,
            { { u"a", 1 }, { u"b\r\nc", 1 }, { u"d\r\ne", 1 }, { u"f\r\n", 1 } } },
        { "spaces folded", WordsBySpaces, "A B", false, { { u"a", 1 }, { u"b\r\n", 1 } } },
        { "spaces, NUL", WordsBySpaces, std::string("a b\0c d", 7), true, { { u"a", 1 }, { u"b\r\n", 1 } } },
        { "tabs", WordsByTabs, "a\tb\na b", true, { { u"a", 1 }, { u"b\r\na b\r\n", 1 } } },
        { "concordance not folded", Concordance, "House\t2\nhouse\t3\n", false,
            { { u"House", 2 }, { u"house", 3 } } },
        { "concordance with mark", Concordance, "\xEF\xBB\xBFhouse\t8\r\nhouse\t19", true,
            { { u"house", 27 } } },
        { "concordance, nothing parses", Concordance, "a\t0\nb\t\n", true, {} },
        { "concordance, empty file", Concordance, "", true, {} },
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto file = dir.write("in.txt", c.bytes);
        EXPECT_EQ(read(c.format, { file }, options(c.caseSensitive)), c.expected) << c.what;
    }
}

TEST(Zmer, UnknownCodePageFallsBackToWindows1252)
{
    TempDir dir;
    // In Windows-1252 byte 80 is the euro sign, not a word character, so the first token begins at
    // u.
    const auto file = dir.write("in.txt", "\x80uro caf\xE9");
    EXPECT_EQ(read(StandardText, { file }, options(true, "no-such-code-page")),
        (Counts { { u"uro", 1 }, { u"caf\u00E9", 1 } }));
}

TEST(Zmer, Utf8LocaleReadsWellFormedUtf8AsUtf8)
{
    TempDir dir;
    const auto utf8 = dir.write("utf8.txt", "caf\xC3\xA9");
    // Not valid UTF-8, as EF needs a continuation byte after it and v is none. The encoding is
    // chosen for each file: here 8A becomes U+0160, while utf8.txt in the same run is read as
    // UTF-8.
    const auto ansi = dir.write("ansi.txt", "na\xEFve \x8A");
    EXPECT_EQ(read(StandardText, { utf8, ansi }, options(true, "")),
        (Counts { { u"caf\u00E9", 1 }, { u"na\u00EFve", 1 }, { u"\u0160", 1 } }));
}

TEST(Zmer, SeveralFiles)
{
    TempDir dir;
    const auto first = dir.write("first.txt", "ab");
    const auto second = dir.write("second.txt", "cd ab");
    // No token spans two files, also where the first file has no final line break.
    EXPECT_EQ(read(StandardText, { first, second }), (Counts { { u"ab", 2 }, { u"cd", 1 } }));
    // Each file's last line gets its own CR LF, so both files end in the type ab with a break.
    EXPECT_EQ(read(WordsBySpaces, { first, second }), (Counts { { u"ab\r\n", 2 }, { u"cd", 1 } }));
    // A file named twice counts twice.
    EXPECT_EQ(read(WordsByLines, { first, first }), (Counts { { u"ab", 2 } }));

    const auto house1 = dir.write("h1.txt", "house\t8\nhouse\t19\n");
    const auto house2 = dir.write("h2.txt", "house\t3");
    const auto empty = dir.write("empty.txt", "");
    // Counts of one type add up across files, 8 + 19 + 3 = 30, and an empty file between them does
    // not end the run.
    EXPECT_EQ(read(Concordance, { house1, empty, house2 }), (Counts { { u"house", 30 } }));
}

TEST(Zmer, CleansTheListInPlaceAndReadsWhatRemains)
{
    TempDir dir;
    dir.write("a.txt", "alpha");
    dir.write("b.txt", "beta");
    // A name without an extension is looked up with .txt added, so data is dropped for want of
    // data.txt although the bare file exists.
    dir.write("data", "bare");
    const std::u16string d = name(dir.path()) + u"/";
    NameList names { u"", d + u"a", d + u"c.txt", d + u"b.txt", d + u"data" };
    FrequencyList list;
    zmer(list, names, StandardText, options(true));
    EXPECT_EQ(names, (NameList { d + u"a.txt", d + u"b.txt" }));
    EXPECT_EQ(counts(list), (Counts { { u"alpha", 1 }, { u"beta", 1 } }));

    // An unknown format cleans the list and reads nothing; an empty list reads nothing.
    for (const int format : { -1, 7, 100 }) {
        names = { d + u"a", u"" };
        FrequencyList none;
        zmer(none, names, format, options(true));
        EXPECT_EQ(names, NameList { d + u"a.txt" });
        EXPECT_TRUE(none.empty());
    }
    names.clear();
    FrequencyList none;
    zmer(none, names, StandardText, options(true));
    EXPECT_TRUE(none.empty());
}

TEST(Zmer, FileThatCannotBeReadEndsTheCountingAndKeepsWhatWasCounted)
{
    TempDir dir;
    const auto good = dir.write("good.txt", "kept words");
    const fs::path huge = dir.write("huge.txt", "");
    // Sets the length to 2^42 bytes, 4 TiB, without writing them; with sparse files this takes
    // almost no space. It is still a regular file, so cleaning keeps the name and the failure
    // comes at reading.
    fs::resize_file(huge, uintmax_t { 1 } << 42);
    const auto after = dir.write("after.txt", "never");

    NameList names { name(good), name(huge), name(after) };
    FrequencyList list;
    try {
        zmer(list, names, StandardText, options(true));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
            "Cannot open file \"" + huge.string() + "\". The file is too large to be read into memory.");
    }
    // The exception does not empty the list: the file before the failing one stays counted, and
    // after.txt is not reached.
    EXPECT_EQ(counts(list), (Counts { { u"kept", 1 }, { u"words", 1 } }));

    // Root may read a file whatever its permission bits, so the error could not be provoked there.
    if (::geteuid() != 0) {
        const auto locked = dir.write("locked.txt", "x");
        fs::permissions(locked, fs::perms::none);
        names = { name(locked) };
        try {
            zmer(list, names, WordsByLines, options(true));
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(
                std::string(e.what()), "Cannot open file \"" + locked.string() + "\". Permission denied");
        }
    }
}

/// Several pieces' worth of text: words, tabs, spaces, counts, every kind of line break and a line
/// longer than a piece.
std::string longFile()
{
    // A fixed seed gives the same text on each run, so a failure can be repeated. The
    // multiplication wraps modulo 2^32, which is defined for unsigned numbers.
    uint32_t seed = 99;
    const auto random = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the lowest 8 are dropped
        // before the remainder is taken.
        return (seed >> 8) % n;
    };
    // Pieces join at random: a tab with 12 can make a frequency line, the one with 0 a line to
    // skip, and CR followed by LF becomes one break. The space stands twice to come up twice as
    // often.
    const char* const parts[] = { "the", "The", "\xC3\x89t\xC3\xA9", "\xD8\xA3\xD9\x8E\xD8\xAD", " ", " ",
        "\t", "\t12", "\t0", "\r\n", "\n", "\r", "don't", "7" };
    std::string text = "\xEF\xBB\xBF";
    const auto grow = [&](size_t size) {
        while (text.size() < size)
            text += parts[random(std::size(parts))];
    };
    grow(100000);
    // The leading break puts the 150000-letter word at the start of a line. As a frequency line,
    // its type is that word, a space and w, with the count 3.
    text += "\n" + std::string(150000, 'w') + " w\t3\n";
    grow(400000);
    return text;
}

TEST(Zmer, LongFilesCountAsTheirWholeText)
{
    TempDir dir;
    const std::string bytes = longFile();
    const auto file = dir.write("long.txt", bytes);
    for (const bool caseSensitive : { true, false }) {
        // The reference comes from the whole text at once, through the functions that work on
        // lines. It is rebuilt on each turn because folding changes the lines.
        Lines lines = cutLines(decodeText(bytes, Decoding::Utf8));
        ASSERT_GT(lines.size(), 1000u);
        FrequencyList concordance;
        // Counted before folding, because the Concordance format keeps the case of its types even
        // when caseSensitive is false.
        countConcordance(concordance, lines);
        if (!caseSensitive)
            for (auto& line : lines)
                foldCase(line);
        FrequencyList text, arabic, byLines, bySpaces, byTabs;
        countText(text, lines);
        countArabicText(arabic, lines);
        countLines(byLines, lines);
        countDelimited(bySpaces, lines, u' ');
        countDelimited(byTabs, lines, u'\t');
        const auto opts = options(caseSensitive);
        EXPECT_EQ(read(StandardText, { file }, opts), counts(text)) << caseSensitive;
        EXPECT_EQ(read(ArabicText, { file }, opts), counts(arabic)) << caseSensitive;
        EXPECT_EQ(read(WordsByLines, { file }, opts), counts(byLines)) << caseSensitive;
        EXPECT_EQ(read(WordsBySpaces, { file }, opts), counts(bySpaces)) << caseSensitive;
        EXPECT_EQ(read(WordsByTabs, { file }, opts), counts(byTabs)) << caseSensitive;
        EXPECT_EQ(read(Concordance, { file }, opts), counts(concordance)) << caseSensitive;
    }
}

TEST(Zmer, TellsTheBytesReadAndStopsWhenCancelled)
{
    TempDir dir;
    const auto first = dir.write("first.txt", "\xEF\xBB\xBFone two\r\n");
    const auto second = dir.write("second.txt", std::string("three\0four", 10));
    // 12 bytes with the mark and the line break, plus 10 with the NUL and what follows it:
    // progress is told in raw file bytes, so 22, although four is not counted as a word.
    const auto bytes = fs::file_size(first) + fs::file_size(second);

    RunProgress progress;
    progress.startPhase(RunPhase::ReadingReference, 0);
    CountingOptions opts = options(true);
    opts.progress = &progress;
    NameList names { name(first), name(second) };
    FrequencyList list;
    zmer(list, names, StandardText, opts);
    EXPECT_EQ(counts(list), (Counts { { u"one", 1 }, { u"two", 1 }, { u"three", 1 } }));
    const auto done = progress.snapshot();
    EXPECT_EQ(done.phase, RunPhase::ReadingReference);
    EXPECT_EQ(done.total, bytes);
    EXPECT_EQ(done.done, bytes);

    // Cancelling stays in force for the next call, which throws before it has counted anything.
    progress.cancel();
    FrequencyList none;
    EXPECT_THROW(zmer(none, names, WordsByLines, opts), Cancelled);
    EXPECT_TRUE(none.empty());
}

// ---- The shared corpora, when they are there ----

fs::path corpus(const char* relative)
{
    const fs::path root = test::sharedCorpora();
    // An empty path when there are no corpora; joining to an empty root would point into the
    // working directory instead.
    return root.empty() ? fs::path {} : root / relative;
}

TEST(Corpora, OneTextInFourEncodingsGivesOneFrequencyList)
{
    if (test::sharedCorpora().empty())
        GTEST_SKIP() << "shared corpora not present";
    const Counts utf8 = read(StandardText, { corpus("encodings/web-genesis.utf8-bom.txt") });
    // Without this, lists that were all empty would compare equal and prove nothing.
    EXPECT_GT(utf8.size(), 1000u);
    EXPECT_EQ(read(StandardText, { corpus("encodings/web-genesis.utf16le-bom.txt") }), utf8);
    EXPECT_EQ(read(StandardText, { corpus("encodings/web-genesis.utf16be-bom.txt") }), utf8);
    EXPECT_EQ(read(StandardText, { corpus("encodings/web-genesis.cp1252.txt") }), utf8);
    EXPECT_EQ(read(StandardText, { corpus("encodings/web-genesis.cp1252.txt") }, options(true, "")), utf8);
}

TEST(Corpora, CodePagesAgreeWithTheirUtf8Twins)
{
    if (test::sharedCorpora().empty())
        GTEST_SKIP() << "shared corpora not present";
    const struct
    {
        const char* legacy;
        const char* codePage;
        const char* utf8;
    } pairs[] = {
        { "encodings/vim-tutor.cs.cp1250.txt", "windows-1250", "encodings/vim-tutor.cs.utf8.txt" },
        { "encodings/vim-tutor.ru.cp1251.txt", "windows-1251", "encodings/vim-tutor.ru.utf8.txt" },
        { "encodings/vim-tutor.de.latin1.txt", "", "encodings/vim-tutor.de.utf8.txt" },
    };
    for (const auto& p : pairs) {
        const Counts utf8 = read(StandardText, { corpus(p.utf8) }, options(false, ""));
        EXPECT_GT(utf8.size(), 300u) << p.utf8;
        EXPECT_EQ(read(StandardText, { corpus(p.legacy) }, options(false, p.codePage)), utf8) << p.legacy;
    }
}

TEST(Corpora, MalformedUtf8AndFrequencyLists)
{
    if (test::sharedCorpora().empty())
        GTEST_SKIP() << "shared corpora not present";
    const fs::path welsh = corpus("encodings/dasher-welsh.malformed-utf8.txt");
    // This format reads UTF-8 whatever the code page, so the malformed file gives no counts at
    // all.
    EXPECT_TRUE(read(WordsBySpaces, { welsh }).empty());
    EXPECT_GT(read(StandardText, { welsh }, options(true, "")).size(), 1000u); // the code page takes it
    EXPECT_TRUE(read(Concordance, { corpus("encodings/presage-unigrams-it.latin1-mixed.txt") }).empty());

    const struct
    {
        const char* file;
        size_t types;
        uint32_t tokens;
    } lists[] = {
        { "freq-presage/presage_unigrams_en.txt", 7110, 82093 },
        { "freq-presage/presage_unigrams_es.txt", 23601, 382805 },
        { "freq-presage/presage_unigrams_it.txt", 11328, 80733 },
    };
    for (const auto& l : lists) {
        NameList names { name(corpus(l.file)) };
        FrequencyList list;
        zmer(list, names, Concordance, options(false));
        EXPECT_EQ(list.size(), l.types) << l.file;
        EXPECT_EQ(tokenTotal(list), l.tokens) << l.file;
        const auto empty = list.find(std::u16string_view(u""));
        ASSERT_NE(empty, list.end()) << l.file;
        // Lines with a count of 0 are skipped, so a sum of 1 means that exactly one accepted line
        // has nothing before its tab.
        EXPECT_EQ(empty->second.H, 1u) << l.file;
    }
}

} // namespace
} // namespace orvalis
