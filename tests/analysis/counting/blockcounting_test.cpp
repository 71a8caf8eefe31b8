// Counting files in blocks on several threads must give exactly what counting the whole text line by
// line gives: the same word types, counts and order, whatever the blocks and the threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/base/error.h"
#include "analysis/base/plaintwins.h"
#include "analysis/base/progress.h"
#include "analysis/counting/counting.h"
#include "analysis/counting/plaincounting.h"
#include "analysis/reading/textblock.h"
#include "analysis/reading/textfile.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
using test::ordered;
using test::Ordered;
using test::TempDir;

std::u16string name(const fs::path& file)
{
    return fromUtf8(file.string());
}

/// The reference: the plain twin, each file decoded whole, cut into lines and counted line by line, in
/// list order.
Ordered expected(const std::vector<fs::path>& files, int format, bool caseSensitive, const AnsiCodePage& ansi)
{
    NameList names;
    for (const auto& file : files)
        names.push_back(name(file));
    FrequencyList list;
    countFilesPlainly(list, names, format, CountingOptions { caseSensitive, ansi });
    return ordered(list);
}

// Counts the files with zmer() in blocks of `blockBytes` on `threads` threads. The result keeps
// the order of the list, so comparing it with expected() checks the order of the types as well as
// their counts.
Ordered counted(const std::vector<fs::path>& files, int format, bool caseSensitive, const AnsiCodePage& ansi,
    unsigned threads, size_t blockBytes)
{
    NameList names;
    for (const auto& file : files)
        names.push_back(name(file));
    CountingOptions options { caseSensitive, ansi };
    options.threads = threads;
    options.blockBytes = blockBytes;
    FrequencyList list;
    zmer(list, names, format, options);
    return ordered(list);
}

/// A text of many lines: words in several scripts and cases, a character outside the BMP, every kind
/// of line break and of delimiter, concordance lines, and a token longer than a small block.
std::u16string mixedText(uint32_t seed, size_t units)
{
    // A linear congruential generator: the same seed gives the same text, so a failure can be
    // repeated. The product wraps round at 32 bits, and the lowest 8 bits are dropped because they
    // repeat after short cycles.
    const auto random = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const char16_t* const parts[]
        = { u"the", u"The", u"THE", u"\u00C9t\u00E9", u"\u0623\u064E\u062D", u"\u0627\u062D", u"\u0531\u0532",
              u"caf\u00E9", u"\U0001F600", u"w\u0640x", u" ", u" ", u"  ", u"\t", u"\t12", u"\t0", u"\t$1F",
              u"\r\n", u"\n", u"\r", u"\r\r\n", u"don't", u"7", u"re-read", u"Stra\u00DFe" };
    std::u16string text;
    // The text is at least `units` long; the last part may carry it a little over.
    while (text.size() < units) {
        text += parts[random(std::size(parts))];
        // About one part in 500 is followed by a run of 100 to 399 letters, which spans several
        // blocks of 37 bytes.
        if (random(500) == 0)
            text += std::u16string(100 + random(300), u'z'); // longer than most blocks
    }
    return text;
}

/// Bytes for an 8-bit code page: letters, high bytes and every kind of line break.
std::string eightBit(uint32_t seed, size_t size)
{
    const auto random = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // 0x81 and 0x8D have no character of their own in Windows-1252. Tabs before digits make lines
    // that the concordance format treats differently from plain ones.
    const char* const parts[] = { "word", "Word", "\xC0\xE9t\xE9", "\x8A\x9A", "\xC4\xD6\xDC", " ", "\t",
        "\t5", "\r\n", "\n", "\r", "12", "\x81\x8D" };
    std::string bytes;
    while (bytes.size() < size)
        bytes += parts[random(std::size(parts))];
    return bytes;
}

// The content of a file with the code page it is counted under; `what` only names it in a failure.
// An empty `ansi` is the UTF-8 locale of the labels.
struct Encoded
{
    const char* what;
    std::string bytes;
    AnsiCodePage ansi;
};

std::vector<Encoded> encodings(uint32_t seed)
{
    const std::u16string text = mixedText(seed, 6000);
    // The 8-bit texts hold sequences such as 0xC0 0xE9 that are not valid UTF-8, so the last case
    // takes the way of a file that turns out not to be UTF-8 in a UTF-8 locale.
    return {
        { "UTF-8 with mark", "\xEF\xBB\xBF" + test::u8(text), { "windows-1252" } },
        { "UTF-8 in a UTF-8 locale", test::u8(text), {} },
        { "UTF-16 LE", test::utf16WithMark(text, false), { "windows-1252" } },
        { "UTF-16 BE", test::utf16WithMark(text, true), {} },
        { "Windows-1252", eightBit(seed, 6000), { "windows-1252" } },
        { "Windows-1251 through ICU", eightBit(seed, 6000), { "windows-1251" } },
        { "Latin-1 in a UTF-8 locale", eightBit(seed, 6000), {} },
    };
}

TEST(BlockCounting, EveryFormatAndEncodingCountsAsLineByLine)
{
    TempDir dir;
    for (const Encoded& e : encodings(7)) {
        // The second file repeats the start of the first, so its counts must join types already in
        // the list. Its cut at 999 bytes may fall inside a character: in UTF-16 the mark takes 2
        // bytes and 498 units take 996, which leaves half a unit at the end.
        const std::vector<fs::path> files { dir.write("a.txt", e.bytes),
            dir.write("b.txt", e.bytes.substr(0, 999)) };
        for (int format = 0; format <= Concordance; ++format) {
            for (const bool caseSensitive : { true, false }) {
                // The reference has neither blocks nor threads, so one serves for all the
                // combinations below.
                const Ordered reference = expected(files, format, caseSensitive, e.ansi);
                for (const unsigned threads : { 1u, 2u, 8u }) {
                    for (const size_t block :
                        { size_t { 1 }, size_t { 37 }, size_t { 1000 }, size_t { 0 } }) {
                        // Compared with == inside EXPECT_TRUE, since EXPECT_EQ would print both
                        // lists on a failure; the message names the combination instead.
                        EXPECT_TRUE(
                            counted(files, format, caseSensitive, e.ansi, threads, block) == reference)
                            << e.what << ", format " << format << ", case " << caseSensitive << ", "
                            << threads << " threads, blocks of " << block;
                    }
                }
            }
        }
    }
}

TEST(BlockCounting, BlockEndsAnywhereInAShortFile)
{
    // Every block size puts a block end at every place: between CR and LF, just before and after a
    // U+0000, inside a token, inside a multi-byte sequence, on a delimiter.
    const std::string texts[] = {
        "ab cd\r\nef\tgh\r\rij kl\n\nmn\t3\r\nop q\r\n",
        "\xEF\xBB\xBF"
        "caf\xC3\xA9 x\r\ny\xF0\x9F\x98\x80z a\r\n b\tc \t\r",
        std::string("one two\r\nthree\0four five\r\nsix", 30),
        "\xFF\xFE"
        "a\0 \0b\0\r\0\n\0c\0\0\0d\0",
        "lead \xE9t\xE9\r\nend\r\n", // not UTF-8: read again as Windows-1252 in a UTF-8 locale
    };
    TempDir dir;
    for (const std::string& text : texts) {
        // The second file shows that what is left of the first at its end does not run on into the
        // next one.
        const std::vector<fs::path> files { dir.write("short.txt", text),
            dir.write("next.txt", "ab next\r\n") };
        for (int format = 0; format <= Concordance; ++format) {
            const Ordered reference = expected(files, format, false, {});
            // The last size is one byte more than the file, so the whole file also goes through as
            // a single block.
            for (size_t block = 1; block <= text.size() + 1; ++block)
                for (const unsigned threads : { 1u, 2u, 8u })
                    EXPECT_TRUE(counted(files, format, false, {}, threads, block) == reference)
                        << "format " << format << ", blocks of " << block << ", " << threads << " threads";
        }
    }
}

// Running text in UTF-8 and Windows-1252 is cut straight from its bytes: runs of ASCII letters are
// tokens as they stand, and only runs with other bytes are decoded. Every block end and both case
// settings must give what decoding the whole text gives.
TEST(BlockCounting, RunningTextFromItsBytesCountsAsDecoded)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        AnsiCodePage ansi;
    };
    // Some literals are split after a hex escape because the escape would take the hex digits that
    // follow: "\x8A" and "a" written together would be one escape. The text with a U+0000 gives
    // its length, 37, as the string would otherwise end at the zero.
    const Case cases[] = {
        { "a letter beyond ASCII inside a word", "caf\xC3\xA9 Caf\xC3\xA9s na\xC3\xAFve cafe", {} },
        { "a separator beyond ASCII inside a run",
            "don\xE2\x80\x99t a\xF0\x9F\x98\x80"
            "b don t",
            {} },
        { "dotted capital I folds to i", "\xC4\xB0stanbul istanbul ISTANBUL \xC4\xB0 i", {} },
        { "sharp s and its capital",
            "STRA\xE1\xBA\x9E"
            "E stra\xC3\x9F"
            "e strasse Stra\xC3\x9F"
            "e",
            {} },
        { "Greek sigmas",
            "\xCE\xA3\xCE\x8A\xCE\xA3\xCE\xA5\xCE\xA6\xCE\x9F\xCE\xA3 "
            "\xCF\x83\xCE\xAF\xCF\x83\xCF\x85\xCF\x86\xCE\xBF\xCF\x82 \xCF\x82\xCF\x83",
            {} },
        { "Kelvin sign: a letter only when folded",
            "\xE2\x84\xAA"
            "elvin kelvin K\xE2\x84\xAA",
            {} },
        { "ASCII words also cut from runs that are decoded",
            "Overthinking\xE2\x80\x99s overthinking s \xE2\x84\xAA"
            "ilometres kilometres Kilometres OVERTHINKING\xC2\xA0",
            {} },
        { "words of 7 to 17 letters",
            "Bookend bookends Overthink Headquarters headquarter "
            "Internationalizat internationalization INTERNATIONAL",
            {} },
        { "line breaks and a U+0000", std::string("one\r\ntwo\rthree\nfour\r\n\r\nfive\0six seven", 37), {} },
        { "not UTF-8: Windows-1252 in a UTF-8 locale",
            "caf\xE9 \x8A"
            "a \x9F"
            "b \x81x Caf\xC9",
            {} },
        { "not UTF-8 after a mark: no text",
            "\xEF\xBB\xBF"
            "caf\xE9 words",
            {} },
        { "Windows-1252",
            "caf\xE9 \x8A"
            "a \x9F"
            "b \x81x Caf\xC9 \xD7 x",
            { "windows-1252" } },
        { "a run of letters beyond ASCII across windows",
            "a" + std::string(120, 'x') + "\xC3\xA9" + std::string(70, 'y') + " " +
                [] {
                    std::string e;
                    // 50 letters of two bytes each make 100 bytes without any ASCII; with the Z
                    // that follows they are one token of 51 letters.
                    for (int i = 0; i < 50; ++i)
                        e += "\xC3\x89";
                    return e;
                }()
                + "Z z",
            {} },
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::vector<fs::path> files { dir.write("text.txt", c.bytes),
            dir.write("next.txt", "x Caf\xC3\xA9") };
        for (const bool caseSensitive : { true, false }) {
            const Ordered reference = expected(files, StandardText, caseSensitive, c.ansi);
            // Each size moves the block ends, so over the loop they fall inside each multi-byte
            // letter and each word. The last size takes the file whole.
            for (size_t block = 1; block <= c.bytes.size() + 1; ++block)
                for (const unsigned threads : { 1u, 2u })
                    EXPECT_TRUE(
                        counted(files, StandardText, caseSensitive, c.ansi, threads, block) == reference)
                        << c.what << ", case " << caseSensitive << ", blocks of " << block << ", " << threads
                        << " threads";
        }
    }

    // Not only equal to the reference, but what the reference is meant to be.
    const auto folded = [&](const std::string& bytes) {
        // Counts one small text with case ignored, on one thread. The file is written anew at each
        // call.
        return counted({ dir.write("folded.txt", bytes) }, StandardText, false, {}, 1, 0);
    };
    // The dotted capital I (U+0130) becomes a plain i with no combining dot left behind, so the
    // three spellings are one type.
    EXPECT_EQ(folded("\xC4\xB0stanbul istanbul ISTANBUL"), (Ordered { { u"istanbul", 3 } }));
    // The Kelvin sign (U+212A) folds to an ASCII k and joins the word; the case-sensitive check
    // below shows it left out.
    EXPECT_EQ(folded("\xE2\x84\xAA"
                     "elvin kelvin"),
        (Ordered { { u"kelvin", 2 } }));
    // The capital sigma becomes the ordinary small one, while the final sigma at the word's end
    // stays as it is. Folding that joined the two small forms would give another spelling here.
    EXPECT_EQ(folded("\xCE\xA3\xCE\xBF\xCF\x82 \xCF\x83\xCE\xBF\xCF\x82"),
        (Ordered { { u"\u03C3\u03BF\u03C2", 2 } }));
    // Sharp s is not spread out to ss, so these stay two types.
    EXPECT_EQ(folded("Stra\xC3\x9F"
                     "e STRASSE"),
        (Ordered { { u"stra\u00DFe", 1 }, { u"strasse", 1 } }));
    // With case kept, the Kelvin sign separates, which leaves "elvin", and the curly apostrophe
    // (U+2019) cuts "don" from "t".
    EXPECT_EQ(counted({ dir.write("kept.txt",
                          "\xE2\x84\xAA"
                          "elvin don\xE2\x80\x99t") },
                  StandardText, true, {}, 1, 0),
        (Ordered { { u"elvin", 1 }, { u"don", 1 }, { u"t", 1 } }));
}

// A block larger than the room for its tokens, tokens longer than that room, and stretches of letters
// beyond ASCII longer than it.
TEST(BlockCounting, LargeBlocksAndLongTokensFromBytes)
{
    std::string text;
    const char* const words[] = { "the ", "Quick ", "brown\r\n", "fox\xE2\x80\x99s ", "Jumped, ",
        "caf\xC3\xA9 ", "OVER ", "internationalization ", "\xC3\x89t\xC3\xA9 " };
    // 7 and 9 have no common factor, so the index goes through all nine words, and i / 5 shifts
    // the pattern every five steps: 0, 7, 5, 3, 1, then 0 again for i = 5.
    for (size_t i = 0; text.size() < 400000; ++i)
        text += words[(i * 7 + i / 5) % std::size(words)];
    // A single token of 100000 capitals, which has to be folded across many blocks when case is
    // ignored.
    text += std::string(100000, 'Q') + " ";
    // 40000 letters of two bytes each and the x after them make one token of 40001 letters in
    // 80001 bytes.
    for (int i = 0; i < 40000; ++i)
        text += "\xC3\xA9";
    text += "x tail";
    TempDir dir;
    const std::vector<fs::path> files { dir.write("large.txt", text) };
    for (const bool caseSensitive : { true, false }) {
        const Ordered reference = expected(files, StandardText, caseSensitive, {});
        // The text is a little over 580000 bytes, so a block of 2 to the 20th (1048576) holds it
        // whole, while blocks of 1000 cut both long tokens many times.
        for (const size_t block : { size_t { 0 }, size_t { 1000 }, size_t { 1 } << 20 })
            EXPECT_TRUE(counted(files, StandardText, caseSensitive, {}, 1, block) == reference)
                << "case " << caseSensitive << ", blocks of " << block;
    }
}

// Running text without line breaks is cut into blocks at its separators, so that a long line takes a
// block's memory, not the line's; word lists keep their lines whole.
TEST(BlockCounting, ALineLongerThanABlockEndsAtASeparator)
{
    // No line break anywhere, but spaces, a comma and a hyphen within every 21 units, so a
    // separator is never far from a block's end.
    std::u16string line;
    while (line.size() < 200000)
        line += u"Word caf\u00E9,\u0623\u064E\u062D zz-top ";
    // The decoding is handed to the reader with the bytes; for UTF-16 the mark at the start gives
    // the byte order.
    struct Case
    {
        const char* what;
        std::string bytes;
        Decoding decoding;
    };
    const Case cases[] = {
        { "UTF-8", test::u8(line), Decoding::Utf8 },
        { "UTF-16 LE", test::utf16WithMark(line, false), Decoding::ByteOrderMark },
        { "UTF-16 BE", test::utf16WithMark(line, true), Decoding::ByteOrderMark },
    };
    TempDir dir;
    for (const Case& c : cases) {
        const fs::path file = dir.write("line.txt", c.bytes);
        for (const BlockEnd end : { BlockEnd::Separator, BlockEnd::LineBreak }) {
            TextBlockReader reader(file, c.decoding, {}, end);
            TextBlock block;
            std::u16string text;
            size_t largest = 0;
            while (reader.next(block, 1000)) {
                // Measured on the raw bytes, before decoding: 1000 bytes are only 500 units of
                // UTF-16.
                largest = std::max(largest, block.size());
                block.decode([&](std::span<char16_t> piece) { text.append(piece.data(), piece.size()); });
            }
            // The joined pieces must give the line back with nothing lost or doubled at the block
            // ends, and without the byte order mark.
            EXPECT_EQ(text, line) << c.what;
            if (end == BlockEnd::Separator)
                EXPECT_LE(largest, 1000u) << c.what;
            else
                EXPECT_EQ(largest, c.bytes.size()) << c.what;
        }
    }
}

TEST(BlockCounting, LateFlawsDecideTheWholeFile)
{
    TempDir dir;
    std::string good;
    // A line is 20 bytes, so the flaws below come after 40000 bytes: past 400 blocks of 100 bytes,
    // or in the tenth block of 4096. By then blocks before the flaw may already be counted, and
    // those counts must not stay if the whole file is to be read differently.
    for (int i = 0; i < 2000; ++i)
        good += "alpha beta\tgamma " + std::to_string(i % 7) + "\r\n";
    // Malformed UTF-8 far into the file: formats 1 to 5 count nothing of it, format 0 in a UTF-8 locale
    // reads the whole file as Windows-1252.
    const auto late = dir.write("late.txt", good + "d\xE9j\xE0 vu\r\n" + good);
    const auto before = dir.write("before.txt", "first words\r\n");
    const auto after = dir.write("after.txt", "last words\r\n");
    // A U+0000 far into the file ends its text; malformed bytes after it still empty the text.
    const auto nul = dir.write("nul.txt", good + std::string("cut\0hidden\r\n", 12) + good);
    const auto nulThenBad = dir.write("nulbad.txt", good + std::string("cut\0\xFF\r\n", 7));
    for (int format = 0; format <= Concordance; ++format) {
        for (const auto& files : std::vector<std::vector<fs::path>> {
                 { before, late, after }, { before, nul, after }, { nulThenBad, after } }) {
            // The good files around the flawed one show that its outcome changes neither their
            // counts nor the order of their types.
            const Ordered reference = expected(files, format, true, {});
            for (const unsigned threads : { 1u, 2u, 8u })
                for (const size_t block : { size_t { 100 }, size_t { 4096 } })
                    EXPECT_TRUE(counted(files, format, true, {}, threads, block) == reference)
                        << "format " << format << ", " << files[1].filename() << ", " << threads
                        << " threads";
        }
    }
    // Not only equal to the reference, but what the reference is meant to be.
    const Ordered cp1252 = counted({ before, late }, StandardText, true, {}, 2, 100);
    // "first" and "words" come from the file before, so alpha is the third type. It stands once in
    // each of the 2 x 2000 good lines; a file counted both before and after the change of decoding
    // would give more.
    EXPECT_EQ(cp1252[2], (std::pair<std::u16string, Count> { u"alpha", 4000 }));
    // 0xE9 and 0xE0 are é and à in Windows-1252, so this word shows which decoding was used.
    EXPECT_NE(
        std::find(cp1252.begin(), cp1252.end(), std::pair<std::u16string, Count> { u"d\u00E9j\u00E0", 1 }),
        cp1252.end());
    // Here a whole line is one type, and the flawed file between the two adds nothing, not even
    // its good lines.
    EXPECT_EQ(counted({ before, late, after }, WordsByLines, true, {}, 2, 100),
        (Ordered { { u"first words", 1 }, { u"last words", 1 } }));
}

TEST(BlockCounting, FirstUnreadableFileEndsTheCountingWithTheFilesBeforeIt)
{
    TempDir dir;
    std::string big;
    for (int i = 0; i < 3000; ++i)
        big += "w" + std::to_string(i % 500) + " common\r\n";
    const auto a = dir.write("a.txt", big);
    const auto b = dir.write("b.txt", "b words\r\n" + big);
    const fs::path huge = dir.write("huge.txt", "");
    // 4 TiB by size alone: the file is extended without writing data, so on a file system with
    // sparse files it takes next to no space.
    fs::resize_file(huge, uintmax_t { 1 } << 42);
    const fs::path huge2 = dir.write("huge2.txt", "");
    fs::resize_file(huge2, uintmax_t { 1 } << 42);
    const auto c = dir.write("c.txt", "never counted\r\n");
    // Only the files before the first unreadable one count, so this is what the list must hold
    // after the failure.
    const Ordered reference = expected({ a, b }, StandardText, true, {});

    for (const unsigned threads : { 1u, 2u, 8u }) {
        for (const size_t block : { size_t { 64 }, size_t { 0 } }) {
            // Two unreadable files with a good one between them: a thread may come to c.txt or
            // huge2.txt before the failure of huge.txt is known. Still the error must name
            // huge.txt, and the words of c.txt must not reach the list.
            NameList names { name(a), name(b), name(huge), name(c), name(huge2) };
            CountingOptions options { true, {} };
            options.threads = threads;
            options.blockBytes = block;
            FrequencyList list;
            try {
                zmer(list, names, StandardText, options);
                ADD_FAILURE() << "no error";
            } catch (const Error& e) {
                EXPECT_EQ(std::string(e.what()),
                    "Cannot open file \"" + huge.string()
                        + "\". The file is too large to be read into memory.");
            }
            // The list is checked after the throw: zmer() leaves in it the complete counts of the
            // files before the failure, in their usual order.
            EXPECT_TRUE(ordered(list) == reference) << threads << " threads, blocks of " << block;
        }
    }
}

TEST(BlockCounting, FileChangedWhileCountedFails)
{
    if (plainTwinForced(PlainTwin::Counting))
        GTEST_SKIP() << "the plain twin reads a file at one go: there is no moment to change it in between";
    // About 9.6 million bytes, more than 2300 blocks of 4096, so that much is still unread when
    // the other thread changes the file after the first progress.
    std::string text;
    for (int i = 0; i < 400000; ++i)
        text += "word " + std::to_string(i % 1000) + " and more words\n";
    for (const bool cut : { false, true }) {
        SCOPED_TRACE(cut ? "cut short" : "grown");
        const TempDir dir;
        const fs::path file = dir.write("changing.txt", text);
        NameList names { name(file) };
        RunProgress progress;
        CountingOptions options { true, {} };
        options.threads = 2;
        options.blockBytes = 4096;
        options.progress = &progress;
        // Changes the file once its first block is read: the rest is read afterwards.
        std::atomic<bool> over { false };
        // The flag `over` ends the wait if the counting comes to its end without any progress
        // shown; without it the join below could wait for ever.
        std::thread changer([&] {
            while (!over.load() && progress.snapshot().done == 0)
                std::this_thread::yield();
            // Half the file cut away, or 8 bytes added at its end: either must give the same
            // error, even though the bytes of a grown file that were there before can still be
            // read.
            if (cut)
                fs::resize_file(file, text.size() / 2);
            else
                std::ofstream(file, std::ios::app) << "the end\n";
        });
        FrequencyList list;
        try {
            zmer(list, names, StandardText, options);
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                "Cannot open file \"" + file.string() + "\". The file changed while it was read.");
        }
        // Set before the join, on the way with a failure as on the way without one, since the
        // thread may still be waiting for progress.
        over = true;
        changer.join();
    }
}

TEST(BlockCounting, ManyFilesAndTheDefaultThreadsGiveOneOrder)
{
    TempDir dir;
    std::vector<fs::path> files;
    // Twelve texts of 500 to 3800 units, each from its own seed: files of unequal length finish
    // out of their order in the list.
    for (uint32_t i = 0; i < 12; ++i)
        files.push_back(dir.write("f" + std::to_string(i) + ".txt", test::u8(mixedText(i, 500 + 300 * i))));
    const Ordered reference = expected(files, StandardText, false, {});
    EXPECT_TRUE(counted(files, StandardText, false, {}, 0, 0) == reference);
    EXPECT_TRUE(counted(files, StandardText, false, {}, 3, 50) == reference);
    EXPECT_TRUE(counted(files, WordsBySpaces, true, {}, 0, 0) == expected(files, WordsBySpaces, true, {}));

    // The list handed in keeps its order, and new types follow it.
    FrequencyList list { { u"the", { 5 } }, { u"zzz", { 1 } } };
    // The list already holds two types, "the" with 5 and "zzz" with 1, before the counting starts.
    NameList names;
    for (const auto& file : files)
        names.push_back(name(file));
    CountingOptions options { false, {} };
    options.blockBytes = 64;
    zmer(list, names, StandardText, options);
    // Built by hand: the same two types first, then the reference added in its own order. So "the"
    // keeps the first place with 5 more than its count, and "zzz" stays second with 1, as the runs
    // of z in the texts have at least 100 letters.
    FrequencyList sequential { { u"the", { 5 } }, { u"zzz", { 1 } } };
    for (const auto& [type, count] : reference)
        sequential[type].H += count;
    EXPECT_TRUE(ordered(list) == ordered(sequential));
}

TEST(BlockCounting, ProgressCountsEveryByteOnceWhenAFileIsReadAgain)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "plain ascii line\r\n";
    // 9000 bytes of ASCII pass as UTF-8 before the last line shows that the file is not, and it is
    // read again from the start. The first reading must not be added to the progress a second
    // time.
    const auto again = dir.write("latin1.txt", text + "\xE9t\xE9\r\n");
    // The 5 bytes from the zero on and the 9000 after them give no words, but the progress must
    // still include them.
    const auto nul = dir.write("nul.txt", text + std::string("\0tail", 5) + text);
    RunProgress progress;
    // The phase starts with a total of 0; the sizes of the files come in during the counting.
    progress.startPhase(RunPhase::ReadingReference, 0);
    CountingOptions options { true, {} };
    options.progress = &progress;
    options.blockBytes = 256;
    options.threads = 2;
    NameList names { name(again), name(nul) };
    FrequencyList list;
    zmer(list, names, StandardText, options);
    const uint64_t bytes = fs::file_size(again) + fs::file_size(nul);
    // 9005 and 18005 bytes make 27010. Both numbers must reach exactly that, or the progress would
    // stop short of its end or run past it.
    EXPECT_EQ(progress.snapshot().total, bytes);
    EXPECT_EQ(progress.snapshot().done, bytes);
    // 500 from each file: the second 500 of nul.txt stand after its zero and do not count.
    EXPECT_EQ(list.at(u"plain").H, 1000u);
}

} // namespace
} // namespace orvalis
