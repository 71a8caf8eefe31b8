// Keyword in context: the hits of a word type are exactly the tokens that the counting counts for it,
// and each shows the text around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/base/error.h"
#include "analysis/counting/counting.h"
#include "analysis/kwic/kwic.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::u8;

// The path's own bytes are taken as UTF-8, so a name handed to the search turns back into the same
// text that `file.string()` gives.
std::u16string name(const fs::path& file)
{
    return fromUtf8(file.string());
}

// Builds its own name list, so whatever the search drops from it stays unseen here, and a hit's
// `file` counts positions in that cleaned list. It equals the index in `files` only while nothing
// is dropped. If the search throws, the hits found so far are lost with the local `hits`; a test
// that needs them has to call `findInContext` itself.
KwicHits search(const std::vector<fs::path>& files, int format, std::u16string_view type, bool caseSensitive,
    size_t width = kDefaultKwicWidth, size_t blockBytes = 0)
{
    NameList names;
    for (const auto& file : files)
        names.push_back(name(file));
    KwicOptions options;
    options.caseSensitive = caseSensitive;
    options.width = width;
    options.blockBytes = blockBytes;
    KwicHits hits;
    findInContext(names, format, type, options, hits);
    return hits;
}

/// Small files with every reading rule that decides what a token is.
std::vector<fs::path> fixtures(const TempDir& dir)
{
    // 200 lines of 15 bytes after the 3-byte mark put the bad line at offset 3003, so a search in
    // small blocks has met many tokens before it meets the lone C3. The hits must still agree with
    // the count for the whole file.
    std::string late = "\xEF\xBB\xBF"; // well-formed at first, malformed far into the file
    for (int i = 0; i < 200; ++i)
        late += "late word here\n";
    late += "bad \xC3 byte\n";
    // A line is 18 bytes, which has no common factor with the block size of 7 used below. Over 100
    // lines the edges of 7-byte blocks therefore fall at every place in a line, between C3 and A9
    // and between CR and LF included.
    std::string plain; // no byte-order mark, but well-formed UTF-8 throughout
    for (int i = 0; i < 100; ++i)
        plain += "caf\xC3\xA9 Caf\xC3\xA9 word\r\n";
    // The text with U+0000 needs its length, 16 + 4 + 1 + 15 = 36, because a string made from the
    // bare literal would end at the zero. The byte-order mark of bom.txt is a literal of its own,
    // since the letters "caf" after it are hex digits that would be read into the escape \xBF.
    return {
        dir.write("crlf.txt", "Hello, hello HELLO!\r\nsecond line, hello\r\n\r\n"),
        dir.write("cr.txt", "a b\rc  d\r\rHello\r"),
        dir.write("tab.txt", "x\ty z\t\tw\nlast\tline"),
        dir.write("nul.txt", std::string("before nul word\nword\0after nul word\n", 36)),
        dir.write("bom.txt",
            "\xEF\xBB\xBF"
            "caf\xC3\xA9 Caf\xC3\xA9 CAF\xC3\x89\n\xC4\xB0stanbul istanbul"),
        dir.write("le.txt", test::utf16WithMark(u"Naomi said\r\nNAOMI\tnaomi \U0001F600 Naomi", false)),
        dir.write("be.txt", test::utf16WithMark(u"Naomi said\r\nnaomi", true)),
        dir.write("arabic.txt",
            u8(u"\u0643\u064E\u062A\u064E\u0628\u064E \u0643\u062A\u0628 \u0643\u0640\u062A\u0628\n"
               u"\u0623\u062D\u0645\u062F \u0627\u062D\u0645\u062F \u0651 \u0643\u0670\u062A\u0628 Abc "
               u"abc\n")),
        dir.write("spaced.txt", "a b\nc d\n\n b  a\r\na"),
        dir.write("armenian.txt", u8(u"\u0531\u0532 \u0561\u0562 \u0561\u0532\n")),
        dir.write("late.txt", late),
        dir.write("plain.txt", plain),
        dir.write("empty.txt", ""),
        dir.write("bomonly.txt", "\xEF\xBB\xBF"),
    };
}

// The invariant: for every word type of every format and case setting, as many hits as the counting
// counts, read in blocks of any size.
TEST(KwicTest, HitsAreTheCountedTokens)
{
    TempDir dir;
    const std::vector<fs::path> files = fixtures(dir);
    // Relies on the formats from `StandardText` to `WordsByTabs` being consecutive numbers with
    // `Concordance` not among them, as the search throws for that one.
    for (int format = StandardText; format <= WordsByTabs; ++format) {
        for (const bool caseSensitive : { true, false }) {
            for (const size_t blockBytes : { size_t { 0 }, size_t { 7 } }) {
                SCOPED_TRACE(testing::Message() << "format " << format << ", case sensitive " << caseSensitive
                                                << ", blocks of " << blockBytes);
                NameList names;
                for (const auto& file : files)
                    names.push_back(name(file));
                FrequencyList list;
                // The counting keeps its default block size; only the search is run with other
                // sizes. Both block sizes are thus held against the same reference.
                CountingOptions options;
                options.caseSensitive = caseSensitive;
                zmer(list, names, format, options);
                // With an empty list the loop below would check nothing and the test would pass.
                ASSERT_GE(list.size(), 3u);
                for (const auto& [type, box] : list) {
                    const auto hits = search(files, format, type, caseSensitive, 5, blockBytes);
                    EXPECT_EQ(hits.size(), box.H) << u8(type);
                }
            }
        }
    }
}

TEST(KwicTest, TheSameOverTheRealCorpora)
{
    const fs::path corpora = test::sharedCorpora();
    if (corpora.empty())
        GTEST_SKIP() << "no shared corpora";
    struct Case
    {
        const char* folder;
        int format;
        // At most this many files are taken, the first ones by name.
        size_t files;
    };
    const Case cases[] = {
        { "encodings", StandardText, 100 },
        { "austen", StandardText, 1 },
        { "quran-ar", ArabicText, 20 },
        { "kjv", WordsBySpaces, 2 },
        { "kjv", WordsByLines, 1 },
    };
    for (const Case& c : cases) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(corpora / c.folder))
            if (entry.path().extension() == ".txt")
                files.push_back(entry.path());
        // A directory is listed in no set order, so without sorting the files kept by the limit
        // could differ between machines. The `min` matters as well: growing the vector would add
        // empty paths.
        std::sort(files.begin(), files.end());
        files.resize(std::min(files.size(), c.files));
        for (const bool caseSensitive : { true, false }) {
            SCOPED_TRACE(testing::Message()
                << c.folder << ", format " << c.format << ", case sensitive " << caseSensitive);
            NameList names;
            for (const auto& file : files)
                names.push_back(name(file));
            FrequencyList list;
            CountingOptions options;
            options.caseSensitive = caseSensitive;
            zmer(list, names, c.format, options);
            // The most frequent types, the last one counted, and one that spans a line break.
            std::vector<std::pair<std::u16string, uint32_t>> types;
            for (const auto& [type, box] : list)
                types.emplace_back(type, box.H);
            // `types.back()` on an empty vector is undefined, so the test has to stop here.
            ASSERT_FALSE(types.empty());
            // Must come before the partial sort, which reorders `types` and would leave some other
            // type at the back.
            std::vector<std::pair<std::u16string, uint32_t>> chosen { types.back() };
            // A bare CR LF has two code units and is passed over; "b\r\nc" has four and qualifies.
            // In formats whose tokens hold no line break nothing is found, and the other choices
            // stand alone.
            for (const auto& t : types)
                if (t.first.find(u"\r\n") != std::u16string::npos && t.first.size() > 2) {
                    chosen.push_back(t);
                    break;
                }
            // Only the first three places are put in order, fewer if the list is shorter. A type
            // may be chosen twice, which only repeats its search.
            std::partial_sort(types.begin(), types.begin() + std::min<std::ptrdiff_t>(3, std::ssize(types)),
                types.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
            chosen.insert(
                chosen.end(), types.begin(), types.begin() + std::min<std::ptrdiff_t>(3, std::ssize(types)));
            for (const auto& [type, count] : chosen)
                EXPECT_EQ(search(files, c.format, type, caseSensitive).size(), count) << u8(type);
        }
    }
}

TEST(KwicTest, ArabicTypesAreMatchedNormalised)
{
    TempDir dir;
    const auto file = dir.write(
        "a.txt", u8(u"\u0643\u064E\u062A\u064E\u0628\u064E \u0643\u062A\u0628 \u0643\u0640\u062A\u0628"));
    // Written with its vowel marks, the word type is the one the counting counts.
    const auto hits = search({ file }, ArabicText, u"\u0643\u064E\u062A\u064E\u0628\u064E", true, 3);
    ASSERT_EQ(hits.size(), 3u);
    // The keyword as written: marks and tatweel kept.
    EXPECT_EQ(hits[0].keyword(), u"\u0643\u064E\u062A\u064E\u0628\u064E");
    EXPECT_EQ(hits[2].keyword(), u"\u0643\u0640\u062A\u0628");
    // Width 3 covers the last two letters of the second word and the space after it.
    EXPECT_EQ(hits[2].left(), u"\u062A\u0628 ");
    // Running text keeps the marks in its tokens.
    EXPECT_EQ(search({ file }, StandardText, u"\u0643\u062A\u0628", true).size(), 1u);
}

TEST(KwicTest, ContextsAreLinesJoinedBySpaces)
{
    TempDir dir;
    const auto file
        = dir.write("c.txt", "Naomi went\r\nhome\twith\rRuth \xF0\x9F\x98\x80\xF0\x9F\x98\x80 Naomi");
    auto hits = search({ file }, StandardText, u"naomi", false, 6);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].file, 0u);
    EXPECT_EQ(hits[0].line, 1u);
    EXPECT_EQ(hits[0].left(), u"");
    EXPECT_EQ(hits[0].keyword(), u"Naomi");
    // Six characters: the space, the four letters of "went", and CR LF shown as one space.
    EXPECT_EQ(hits[0].right(), u" went ");
    EXPECT_EQ(hits[1].line, 3u);
    // Six characters: a character outside the BMP is one, not two.
    EXPECT_EQ(hits[1].left(), u"th \U0001F600\U0001F600 ");
    EXPECT_EQ(hits[1].right(), u"");

    // A width beyond the text stops at its ends. The tab after "home" shows as a space, just as
    // the line breaks do.
    hits = search({ file }, StandardText, u"with", true, 100);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].left(), u"Naomi went home ");
    EXPECT_EQ(hits[0].right(), u" Ruth \U0001F600\U0001F600 Naomi");

    EXPECT_TRUE(search({ file }, StandardText, u"naomi", true).empty());
    hits = search({ file }, StandardText, u"home", true, 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].left(), u"");
    EXPECT_EQ(hits[0].keyword(), u"home");
    EXPECT_EQ(hits[0].right(), u"");
}

TEST(KwicTest, DelimitedTokensShowTheirLineBreaksAsSpaces)
{
    TempDir dir;
    const auto file = dir.write("d.txt", "a b\nc d\n");
    // Only spaces divide tokens here, so the line break stays inside one, and it is CR LF in the
    // type although the file has a bare LF. The tokens are "a", "b\r\nc" and "d\r\n"; a hit's line
    // is the one its token begins on.
    auto hits = search({ file }, WordsBySpaces, u"b\r\nc", true, 3);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].line, 1u);
    EXPECT_EQ(hits[0].left(), u"a ");
    EXPECT_EQ(hits[0].keyword(), u"b c");
    EXPECT_EQ(hits[0].right(), u" d");
    // The last token ends with the line break that the reading adds, which the context does not show.
    hits = search({ file }, WordsBySpaces, u"d\r\n", true, 3);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].line, 2u);
    EXPECT_EQ(hits[0].keyword(), u"d");
    EXPECT_EQ(hits[0].right(), u"");

    // Without a tab in the file the whole text is one token: its inner break shows as a space, its
    // last one not at all.
    hits = search({ file }, WordsByTabs, u"a b\r\nc d\r\n", true, 3);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].keyword(), u"a b c d");

    const auto lines = dir.write("l.txt", "one\n\ttwo\t\n\nONE");
    hits = search({ lines }, WordsByLines, u"\ttwo\t", true, 4);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].line, 2u);
    EXPECT_EQ(hits[0].left(), u"one ");
    EXPECT_EQ(hits[0].keyword(), u" two ");
    EXPECT_EQ(hits[0].right(), u"  ON");
    // An empty line is a token of its own, so the empty type has exactly one hit.
    hits = search({ lines }, WordsByLines, u"", true, 4);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].line, 3u);
    EXPECT_EQ(search({ lines }, WordsByLines, u"one", false).size(), 2u);
}

TEST(KwicTest, RefusalsAndNotices)
{
    TempDir dir;
    const auto file = dir.write("f.txt", "house\t8\n");
    try {
        search({ file }, Concordance, u"house", true);
        ADD_FAILURE() << "no refusal";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "A frequency list has no context to show.");
    }
    EXPECT_EQ(kwicNotice(StandardText, u"New York", true),
        u"\"New York\" cannot be a word of running text: it holds characters that are not letters.");
    EXPECT_EQ(kwicNotice(ArabicText, u"don't", false),
        u"\"don't\" cannot be a word of running text: it holds characters that are not letters.");
    EXPECT_FALSE(kwicNotice(StandardText, u"", true).empty());
    EXPECT_EQ(kwicNotice(WordsBySpaces, u"New York", true), u"");
    EXPECT_EQ(kwicNotice(StandardText, u"York", true), u"");
    // Armenian capitals are letters only once folded.
    EXPECT_FALSE(kwicNotice(StandardText, u"\u0531\u0532", true).empty());
    EXPECT_EQ(kwicNotice(StandardText, u"\u0531\u0532", false), u"");
    // The search does not throw for such a type, it just finds nothing; the reason comes from
    // `kwicNotice`.
    EXPECT_TRUE(search({ file }, StandardText, u"New York", true).empty());
}

TEST(KwicTest, AFileThatCannotBeOpenedKeepsTheHitsBeforeIt)
{
    TempDir dir;
    const auto good = dir.write("good.txt", "kept word");
    const auto huge = dir.write("huge.txt", "");
    // Sets the size to 2^42 bytes, 4 TiB, without writing any data. The file system has to allow a
    // file of that size.
    fs::resize_file(huge, uintmax_t { 1 } << 42);
    const auto after = dir.write("after.txt", "word");
    // The empty and the missing name are dropped without an error, while the huge file ends the
    // run. That is why after.txt gives no hit although it holds the word, yet stays in the list.
    NameList names { name(good), u"", name(dir.path() / "missing"), name(huge), name(after) };
    KwicHits hits;
    try {
        findInContext(names, StandardText, u"word", {}, hits);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
            "Cannot open file \"" + huge.string() + "\". The file is too large to be read into memory.");
    }
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].file, 0u);
    // Cleaned as the counting cleans.
    EXPECT_EQ(names, (NameList { name(good), name(huge), name(after) }));
}

TEST(KwicTest, ProgressCountsTheBytesAndACancelStops)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "one two three\n";
    const auto file = dir.write("p.txt", text);
    RunProgress progress;
    KwicOptions options;
    options.progress = &progress;
    options.blockBytes = 1000;
    // The same file twice is read twice: 5000 hits each, so hit 5000 is the first of the second
    // reading and its line numbers start again at 1. The bytes are 2 × 5000 × 14 = 140,000.
    NameList names { name(file), name(file) };
    KwicHits hits;
    findInContext(names, StandardText, u"two", options, hits);
    EXPECT_EQ(hits.size(), 10000u);
    EXPECT_EQ(hits[5000].file, 1u);
    EXPECT_EQ(hits[5000].line, 1u);
    EXPECT_EQ(progress.snapshot().done, 2 * text.size());
    EXPECT_EQ(progress.snapshot().total, 2 * text.size());

    // The cancel is set before the next run starts and must still stop it.
    progress.cancel();
    hits.clear();
    EXPECT_THROW(findInContext(names, StandardText, u"two", options, hits), Cancelled);
}

TEST(KwicTest, HitsKeepTheirTextsOverManyBuffersAndRollBack)
{
    const auto text = [](size_t i) { return fromUtf8(std::to_string(i)); };
    KwicHits hits;
    // Every field follows from the index `i`, so `check` can work out what any hit should hold.
    // Right contexts run from 0 to 49 characters, empty ones included, and are set only after the
    // hit has been added.
    const auto add = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            hits.add(static_cast<uint32_t>(i % 7), i, text(i), u"word");
            hits.setRight(hits.size() - 1, std::u16string(i % 50, u'r'));
        }
    };
    const auto check = [&](size_t i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hits[i].file, i % 7);
        EXPECT_EQ(hits[i].line, i);
        EXPECT_EQ(hits[i].left(), text(i));
        EXPECT_EQ(hits[i].keyword(), u"word");
        EXPECT_EQ(hits[i].right(), std::u16string(i % 50, u'r'));
    };
    // More hits than one buffer of hits holds; texts over several buffers, and one longer than a buffer.
    add(0, 150000);
    const KwicHits::Mark mark = hits.mark();
    add(150000, 300000);
    hits.add(1, 1, std::u16string(3 << 20, u'x'), u"long");
    hits.rollBack(mark);
    ASSERT_EQ(hits.size(), 150000u);
    add(150000, 160000);
    // Includes the first and last hits and both sides of the mark at 150000, where hits kept by
    // the roll-back meet those added after it.
    for (const size_t i : { 0, 1, 131071, 131072, 149999, 150000, 159999 })
        check(i);
    // The texts must remain readable through the new owner once the hits have been moved.
    KwicHits moved = std::move(hits);
    ASSERT_EQ(moved.size(), 160000u);
    EXPECT_EQ(moved[131072].left(), text(131072));
    size_t counted = 0;
    // `counted` rises only when a hit's line equals the number counted so far, so one hit missing
    // or out of order keeps the total below 160000.
    for (const KwicHit& hit : moved)
        counted += hit.line == counted;
    EXPECT_EQ(counted, 160000u);
}

} // namespace
} // namespace orvalis
