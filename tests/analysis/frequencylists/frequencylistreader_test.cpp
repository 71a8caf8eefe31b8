// The reader of frequency lists that works on the file's bytes: the same word types, counts and order as
// decoding the whole text and reading it line by line, at the edges of lines, counts and encodings.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "analysis/base/threads.h"
#include "analysis/counting/plaincounting.h"
#include "analysis/frequencylists/frequencylistreader.h"
#include "analysis/reading/textfile.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

using test::Ordered;
using test::ordered;

Ordered lineByLine(std::string_view bytes)
{
    FrequencyList list;
    countConcordance(list, cutLines(decodeText(bytes, Decoding::Utf8)));
    return ordered(list);
}

Ordered fromBytes(std::string_view bytes, size_t* reported = nullptr)
{
    FrequencyList list;
    size_t total = 0;
    readFrequencyListBytes(list, bytes, [&](size_t n) { total += n; });
    if (reported)
        *reported = total;
    return ordered(list);
}

/// The file's word types as the file reader reads them, `blockBytes` at a time.
Ordered fromFile(std::string_view bytes, size_t blockBytes, size_t* reported = nullptr)
{
    test::TempDir dir;
    const auto file = dir.write("list.txt", bytes);
    FrequencyList list;
    size_t total = 0;
    readFrequencyListFile(
        list, file, [&](size_t n) { total += n; }, blockBytes);
    if (reported)
        *reported = total;
    return ordered(list);
}

TEST(FrequencyListReader, ReadsAsTheLineByLineReadingDoes)
{
    const std::string cases[] = {
        "",
        "the\t12\nof\t7\nthe\t3\n", // a type twice: counts add up, first place kept
        "a\t1\r\nb\t2\rc\t3\nd\t4", // CR LF, CR, LF, no final break
        "a\t1\r\r\nb\t2\n\n\nc\t3\r", // empty lines, a final CR
        "\xEF\xBB\xBFword\t5\n", // byte-order mark skipped
        "\xEF\xBB\xBF\xEF\xBB\xBFword\t5\n", // a second one belongs to the type
        "\xC4\x8D\x61j\t3\n\xF0\x9F\x98\x80\t2\n", // non-ASCII types, one outside the BMP
        "a\t1\nbad \xC3\x28\t2\n", // malformed UTF-8: the empty text
        "a\t1\x00\nb\t2\n", // the text ends at U+0000
        "a\t 5\nb\t+6\nc\t-7\nd\t$1F\ne\t0x10\nf\tx2\ng\t007\n", // counts as parseInteger reads them
        "a\t0\nb\t2147483647\nc\t2147483648\nd\t99999999999999999999\ne\t\nf\t3 \n", // limits, blanks
        "a\t\xD9\xA3\n", // a non-ASCII count
        "no tab\n\t4\nx\ty\tz\n", // no tab; the empty type; a second tab in the count
        "a\tb\t3\n", // the type ends at the first tab
        "\xC4\x8D\t2\r\n\xC4\x8D\t3\r\n", // a non-ASCII type counted twice
        std::string("a\t1\n\0b\t2\n\xC3\x28\t3\n", 14), // malformed after a U+0000: still the empty text
    };
    for (const std::string& bytes : cases) {
        const Ordered expected = lineByLine(bytes);
        size_t reported = 0;
        EXPECT_EQ(fromBytes(bytes, &reported), expected) << test::u8(fromUtf8(bytes));
        EXPECT_EQ(reported, bytes.size());
        // Read from a file in blocks of a few bytes, lines and CR LF pairs fall across their edges.
        for (const size_t block : { size_t { 4 }, size_t { 5 }, size_t { 128 } << 10 }) {
            EXPECT_EQ(fromFile(bytes, block, &reported), expected) << test::u8(fromUtf8(bytes)) << block;
            EXPECT_EQ(reported, bytes.size());
        }
    }
}

TEST(FrequencyListReader, KeepsTheOrderOfFirstLinesAcrossManyTypes)
{
    // More types than one batch of lookups, many seen again, so that batches hold repeats.
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += "w" + std::to_string(i % 1700) + (i % 3 == 0 ? "\t2\r\n" : "\t1\n");
    EXPECT_EQ(fromBytes(bytes), lineByLine(bytes));
    EXPECT_EQ(fromBytes(bytes).size(), 1700u);
}

TEST(FrequencyListReader, ListsLargeEnoughToBeReadInTwoHalves)
{
    // Megabytes of lines: types seen in both halves, types first seen late, line breaks of every kind,
    // lines that add nothing; the progress reports still add up to the file's size.
    std::string mixed = "\xEF\xBB\xBF";
    for (int i = 0; mixed.size() < (size_t { 9 } << 20); ++i) {
        const int type = i % 3 == 0 ? i % 5000 : i;
        mixed += (i % 7 == 0 ? "\xC4\x8D" : "w") + std::to_string(type);
        mixed += i % 11 == 0 ? "\t0" : "\t" + std::to_string(1 + i % 9);
        mixed += i % 4 == 0 ? "\r\n" : i % 13 == 0 ? "\r" : "\n";
    }
    std::string crOnly; // no LF to cut at: read whole
    for (int i = 0; crOnly.size() < (size_t { 2 } << 20); ++i)
        crOnly += "t" + std::to_string(i % 30000) + "\t2\r";
    std::string oneLf = crOnly + "\nlast\t1\r" + crOnly; // the only LF lies after the middle
    for (const std::string* bytes : { &mixed, &crOnly, &oneLf }) {
        const Ordered expected = lineByLine(*bytes);
        size_t reported = 0;
        const Ordered read = fromBytes(*bytes, &reported);
        EXPECT_EQ(reported, bytes->size());
        EXPECT_TRUE(read == expected);
        // From a file: cut and decoded by a helper thread while the list fills, in blocks of any size.
        for (const size_t block : { size_t { 1000 }, size_t { 128 } << 10, size_t { 16 } << 20 }) {
            EXPECT_TRUE(fromFile(*bytes, block, &reported) == expected) << block;
            EXPECT_EQ(reported, bytes->size());
        }
    }
}

TEST(FrequencyListReader, MalformedBytesLateInALargeFileAddNothing)
{
    // Found by the first reading, before any word type reaches the list, which keeps what it held.
    std::string bytes;
    for (int i = 0; bytes.size() < (size_t { 3 } << 20); ++i)
        bytes += "w" + std::to_string(i) + "\t2\n";
    bytes += "bad \xC3\x28\t1\n";
    test::TempDir dir;
    const auto file = dir.write("list.txt", bytes);
    FrequencyList list { { u"a", TCardinal { 1 } } };
    size_t reported = 0;
    readFrequencyListFile(list, file, [&](size_t n) { reported += n; });
    EXPECT_EQ(ordered(list), (Ordered { { u"a", 1 } }));
    EXPECT_EQ(reported, bytes.size());
}

TEST(FrequencyListReader, StopsWhenTheProgressSaysSo)
{
    // A cancel thrown from the progress report ends the reading, its helper thread included.
    std::string bytes;
    size_t lines = 0;
    for (; bytes.size() < (size_t { 12 } << 20); ++lines)
        bytes += "w" + std::to_string(lines) + "\t1\n";
    test::TempDir dir;
    const auto file = dir.write("list.txt", bytes);
    struct Cancel
    {
    };
    for (const size_t block : { size_t { 4096 }, size_t { 128 } << 10 }) {
        FrequencyList list;
        EXPECT_THROW(readFrequencyListFile(
                         list, file, [](size_t) { throw Cancel {}; }, block),
            Cancel);
        EXPECT_LT(list.size(), lines);
    }
    // The bytes of a pipe too, between stretches of a few megabytes.
    FrequencyList list;
    EXPECT_THROW(readFrequencyListBytes(list, bytes, [](size_t) { throw Cancel {}; }), Cancel);
    EXPECT_LT(list.size(), lines);
}

TEST(FrequencyListReader, ReadsAPipeOnce)
{
    // A pipe cannot be read twice: its bytes are read whole, as they come.
    std::string bytes;
    for (int i = 0; bytes.size() < (size_t { 2 } << 20); ++i)
        bytes += "w" + std::to_string(i % 70000) + "\t3\r\n";
    test::TempDir dir;
    const auto fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A writer's end of our own, open before the reader comes, closed once everything is written.
    const int writer = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    std::thread writing([&] {
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = ::write(writer, bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
        ::close(writer);
    });
    FrequencyList list;
    size_t reported = 0;
    readFrequencyListFile(list, fifo, [&](size_t n) { reported += n; });
    writing.join();
    EXPECT_TRUE(ordered(list) == lineByLine(bytes));
    EXPECT_EQ(reported, bytes.size());
}

TEST(FrequencyListReader, AddsToTheListItIsGiven)
{
    test::TempDir dir;
    const auto file = dir.write("list.txt", "b\t2\na\t5\n");
    FrequencyList list { { u"a", TCardinal { 1 } } };
    readFrequencyListFile(list, file);
    EXPECT_EQ(ordered(list), (Ordered { { u"a", 6 }, { u"b", 2 } }));
}

// Lines that are no type<TAB>count line are counted, with the number of the first, whichever way the
// file is read: from bytes, a block at a time, in blocks large enough for the helper thread, and line by
// line as the plain counting reads it.
TEST(FrequencyListReader, CountsTheSkippedLinesAndFindsTheFirst)
{
    struct Case
    {
        std::string bytes;
        uint64_t count;
        uint64_t firstLine;
    };
    const Case cases[] = {
        { "a\t1\nb\t2\n", 0, 0 }, { "a\t1\n\n\nb\t2\n", 0, 0 }, // empty lines are no fault
        { "a\t0\nb\t-3\n", 0, 0 }, // integers below 1: lines that add nothing, but well-formed
        { "a\t1\nb\t2 \nc\t3\td\ne\n", 3, 2 }, // a trailing space, a third column, no tab
        { "x\r\na\t1\r\n", 1, 1 }, // CR LF is one break
        { "a\t1\rb\t2\rjunk", 1, 3 }, // CR alone too; the last line without a break
        { "\xEF\xBB\xBF"
          "a\t1\nb\n",
            1, 2 }, // after a byte-order mark
        { "a\t1\nb\n\xFF\n", 0, 0 }, // malformed: the file counts as empty
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        FrequencyList list;
        const SkippedLines bytes = readFrequencyListBytes(list, c.bytes);
        EXPECT_EQ(bytes.count, c.count) << c.bytes;
        EXPECT_EQ(bytes.firstLine, c.firstLine) << c.bytes;
        FrequencyList lineByLineList;
        const SkippedLines plain
            = countConcordance(lineByLineList, cutLines(decodeText(c.bytes, Decoding::Utf8)));
        EXPECT_EQ(plain.count, c.count) << c.bytes << " line by line";
        EXPECT_EQ(plain.firstLine, c.firstLine) << c.bytes << " line by line";
        const auto file = dir.write("list.tsv", c.bytes);
        for (const size_t blockBytes : { size_t { 4 }, size_t { 128 } << 10 }) {
            FrequencyList fromFile;
            const SkippedLines read = readFrequencyListFile(fromFile, file, {}, blockBytes);
            EXPECT_EQ(read.count, c.count) << c.bytes << " in blocks of " << blockBytes;
            EXPECT_EQ(read.firstLine, c.firstLine) << c.bytes << " in blocks of " << blockBytes;
        }
    }

    // Over a megabyte, in small blocks (the helper thread cuts them): line numbers run on across blocks.
    std::string large;
    for (int i = 0; i < 200000; ++i)
        large += "w" + std::to_string(i) + "\t" + std::to_string(i + 1) + "\n";
    large += "bad line\n";
    for (int i = 0; i < 1000; ++i)
        large += "v\t1\t2\n";
    const auto file = dir.write("large.tsv", large);
    FrequencyList list;
    const SkippedLines read = readFrequencyListFile(list, file, {}, size_t { 16 } << 10);
    EXPECT_EQ(read.count, 1001u);
    EXPECT_EQ(read.firstLine, 200001u);
    FrequencyList fromBytesList;
    EXPECT_EQ(readFrequencyListBytes(fromBytesList, large).firstLine, 200001u);

    EXPECT_EQ(toUtf8(skippedLinesText(SkippedLines { 3, 7 }, u"list.tsv")),
        "3 lines of list.tsv are not word<TAB>count lines and were skipped; the first is line 7.");
    EXPECT_EQ(toUtf8(skippedLinesText(SkippedLines { 1, 2 }, u"list.tsv")),
        "1 line of list.tsv is not a word<TAB>count line and was skipped: line 2.");
}

TEST(FrequencyList, CopyHoldsItsOwnTexts)
{
    auto original = std::make_unique<FrequencyList>();
    for (int i = 0; i < 3000; ++i)
        original->try_emplace(
            u"type" + std::u16string(static_cast<size_t>(i % 40), u'x') + fromUtf8(std::to_string(i)));
    FrequencyList copy = *original;
    FrequencyList assigned;
    assigned = copy;
    const Ordered expected = ordered(*original);
    original.reset(); // the copies must not point into its texts
    EXPECT_EQ(ordered(copy), expected);
    EXPECT_EQ(ordered(assigned), expected);
    EXPECT_TRUE(copy.contains(u"type" + std::u16string(7, u'x') + u"7"));
}

TEST(FrequencyListReader, OnOneAllowedCpuStartsNoHelperThread)
{
    std::string bytes;
    for (int i = 0; bytes.size() < (size_t { 9 } << 20); ++i) // progress is told every few megabytes
        bytes += "w" + std::to_string(i % 40000) + "\t3\n";
    test::TempDir dir;
    const auto file = dir.write("list.txt", bytes);
    for (const bool pinned : { false, true }) {
        std::optional<test::OneCpu> oneCpu;
        if (pinned)
            oneCpu.emplace();
        const size_t before = test::threadsOfProcess();
        size_t most = 0;
        FrequencyList list;
        readFrequencyListFile(
            list, file, [&](size_t) { most = std::max(most, test::threadsOfProcess()); },
            size_t { 256 } << 10);
        EXPECT_EQ(ordered(list), lineByLine(bytes));
        if (pinned) {
            EXPECT_EQ(most, before) << "a helper thread on one CPU";
        } else if (usableThreads() >= 2) {
            EXPECT_EQ(most, before + 1) << "one helper thread while the list fills"; // the check sees it
        }
    }
}

} // namespace
} // namespace orvalis
