/*
 * Checks how text files are decoded, cut into lines and written back. decodeText and cutLines are
 * tried on strings first and then serve as the reference for readTextFile and readTextPieces,
 * which must give the same lines from a file. Failures go through expectError, which compares the
 * whole message with the one built by cannotOpen or cannotCreate. The writing tests look at the
 * bytes, mode and owner of the result and at what else is left in the folder. Some of them change
 * the umask, a signal handler or a resource limit, which belong to the whole process and have to
 * be put back. Checks that rest on permissions depend on whether root runs them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <span>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "analysis/base/error.h"
#include "analysis/files/safewrite.h"
#include "analysis/reading/textfile.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;

const AnsiCodePage kCp1252 { "windows-1252" };
// Without a name, bytes that have no mark are read as UTF-8 if they are well-formed, and otherwise
// like Windows-1252: the cases below expect E9 as U+00E9 and 81 as U+0081.
const AnsiCodePage kUtf8Locale {};

struct DecodeCase
{
    const char* what;
    std::string bytes;
    Decoding decoding;
    // Matters where Decoding::ByteOrderMark finds no mark. With Decoding::Utf8 it has no say: C3
    // A9 gives U+00E9 there although the case passes kCp1252.
    AnsiCodePage ansi;
    std::u16string text;
};

TEST(DecodeText, ByMarkUtf8AndCodePages)
{
    // Byte strings with zeros in them state their length, or they would end at the first zero. In
    // the surrogate case 3D D8 00 DE are the units D83D and DE00, which make 0x10000 + (0x3D <<
    // 10) + 0x200 = U+1F600.
    const DecodeCase cases[] = {
        { "UTF-8 mark",
            "\xEF\xBB\xBF"
            "caf\xC3\xA9",
            Decoding::ByteOrderMark, kCp1252, u"caf\u00E9" },
        { "UTF-16 LE mark",
            std::string("\xFF\xFE"
                        "a\0\xE9\0",
                6),
            Decoding::ByteOrderMark, kCp1252, u"a\u00E9" },
        { "UTF-16 BE mark", std::string("\xFE\xFF\0a\0\xE9", 6), Decoding::ByteOrderMark, kCp1252,
            u"a\u00E9" },
        { "UTF-16 LE surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), Decoding::ByteOrderMark,
            kCp1252, u"\U0001F600" },
        { "UTF-16 odd last byte dropped",
            std::string("\xFF\xFE"
                        "a\0b",
                5),
            Decoding::ByteOrderMark, kCp1252, u"a" },
        { "UTF-16 unpaired surrogate kept",
            std::string("\xFF\xFE\x00\xD8"
                        "a\0",
                6),
            Decoding::ByteOrderMark, kCp1252, std::u16string { char16_t(0xD800), u'a' } },
        { "UTF-8 bytes without mark in Windows-1252", "caf\xC3\xA9", Decoding::ByteOrderMark, kCp1252,
            u"caf\u00C3\u00A9" },
        { "Windows-1252 upper half", "\x80\x8A\x9F\xA0\xFF", Decoding::ByteOrderMark, kCp1252,
            u"\u20AC\u0160\u0178\u00A0\u00FF" },
        { "Windows-1252 undefined bytes", "\x81\x8D\x8F\x90\x9D", Decoding::ByteOrderMark, kCp1252,
            u"\u0081\u008D\u008F\u0090\u009D" },
        { "Windows-1252 by its alias", "\x81\x80", Decoding::ByteOrderMark, { "cp1252" }, u"\u0081\u20AC" },
        { "ISO-8859-2", "\xA9\xB9", Decoding::ByteOrderMark, { "ISO-8859-2" }, u"\u0160\u0161" },
        { "Windows-1251", "\xC0\xE0", Decoding::ByteOrderMark, { "windows-1251" }, u"\u0410\u0430" },
        { "Windows-1251 undefined byte", "\x98", Decoding::ByteOrderMark, { "windows-1251" }, u"\u0098" },
        { "UTF-8 locale, well-formed", "caf\xC3\xA9", Decoding::ByteOrderMark, kUtf8Locale, u"caf\u00E9" },
        { "UTF-8 locale, not UTF-8", "caf\xE9 \x81", Decoding::ByteOrderMark, kUtf8Locale,
            u"caf\u00E9 \u0081" },
        { "mark only", "\xEF\xBB\xBF", Decoding::ByteOrderMark, kCp1252, u"" },
        { "empty", "", Decoding::ByteOrderMark, kCp1252, u"" },
        { "UTF-8 without mark", "caf\xC3\xA9", Decoding::Utf8, kCp1252, u"caf\u00E9" },
        { "UTF-8 mark skipped once",
            "\xEF\xBB\xBF\xEF\xBB\xBF"
            "a",
            Decoding::Utf8, kCp1252,
            u"\uFEFF"
            "a" },
        { "no UTF-16 where UTF-8 is read",
            std::string("\xFF\xFE"
                        "a\0",
                4),
            Decoding::Utf8, kCp1252, u"" },
        { "NUL kept by decoding", std::string("a\0b", 3), Decoding::Utf8, kCp1252,
            std::u16string(u"a\0b", 3) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeText(c.bytes, c.decoding, c.ansi), c.text) << c.what;
}

// One malformed sequence anywhere gives an empty text; nothing is replaced and the well-formed
// part before it is not kept.
TEST(DecodeText, StrictUtf8EmptiesTheWholeText)
{
    // Puts the bad byte far behind a stretch of plain ASCII, so that a decoder taking ASCII in
    // bulk must still notice it.
    const std::string longAscii(1000, 'a');
    const std::string malformed[] = {
        "\x80", // stray continuation byte
        "ok \xC3\xA9\xA9", // continuation after a complete sequence
        "a\xC3", // truncated at the end
        "\xE2\x82 x", // truncated inside
        "\xF0\x9F\x98", // truncated four-byte sequence
        "\xC0\xAF", // overlong
        "\xC1\xBF", // overlong
        "\xE0\x80\xAF", // overlong three bytes
        "\xF0\x8F\xBF\xBF", // overlong four bytes
        "\xED\xA0\x80", // encoded lead surrogate
        "\xED\xBF\xBF", // encoded trail surrogate
        "\xF4\x90\x80\x80", // above U+10FFFF
        "\xF5\x80\x80\x80", // no such lead byte
        "\xFF", //
        longAscii + "\x80", // after a long ASCII stretch
        longAscii + "\xC3\xA9" + longAscii + "\xE9", //
    };
    for (const std::string& bytes : malformed) {
        EXPECT_EQ(decodeText(bytes, Decoding::Utf8), u"") << testing::PrintToString(bytes);
        // A UTF-8 mark binds the text to UTF-8: the code page is no way out, or "\x80" would come
        // back as the euro sign.
        EXPECT_EQ(decodeText("\xEF\xBB\xBF" + bytes, Decoding::ByteOrderMark, kCp1252), u"")
            << testing::PrintToString(bytes);
    }
}

TEST(DecodeText, Utf8BoundariesThatAreWellFormed)
{
    // The first and last code points of the sequence lengths, and the neighbours of the surrogate
    // range, U+D7FF and U+E000. One step further is refused: F4 8F BF BF is U+10FFFF, while F4 90
    // 80 80 stands among the malformed ones above. The last case sets 8 and 16 ASCII letters
    // before longer sequences.
    const struct
    {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        { "\x7F", u"\u007F" },
        { "\xC2\x80", u"\u0080" },
        { "\xDF\xBF", u"\u07FF" },
        { "\xE0\xA0\x80", u"\u0800" },
        { "\xED\x9F\xBF", u"\uD7FF" },
        { "\xEE\x80\x80", u"\uE000" },
        { "\xEF\xBF\xBF", u"\uFFFF" },
        { "\xF0\x90\x80\x80", u"\U00010000" },
        { "\xF4\x8F\xBF\xBF", u"\U0010FFFF" },
        { "abcdefgh\xC3\xA9"
          "abcdefghijklmnop\xF0\x9F\x98\x80",
            u"abcdefgh\u00E9abcdefghijklmnop\U0001F600" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeText(c.bytes, Decoding::Utf8), c.text) << testing::PrintToString(c.bytes);
}

TEST(CutLines, LineBreaksAndNul)
{
    // CR LF is one break but LF CR is two, so "a\n\rb" has an empty line in the middle, and
    // "\r\r\n\n" is CR, CR LF, LF: three empty lines. A NUL ends the text, and what stands before
    // it follows the usual rule that a final break opens no further line: "x\n" before a NUL is
    // one line.
    const struct
    {
        std::u16string text;
        Lines lines;
    } cases[] = {
        { u"", {} },
        { u"a", { u"a" } },
        { u"a\r\n", { u"a" } },
        { u"a\r\n\r\n", { u"a", u"" } },
        { u"a\rb\nc\r\nd", { u"a", u"b", u"c", u"d" } },
        { u"\r\r\n\n", { u"", u"", u"" } },
        { u"a\n\rb", { u"a", u"", u"b" } },
        { u"a\r", { u"a" } },
        { u"\n", { u"" } },
        { std::u16string(u"a b\0c\nd", 7), { u"a b" } },
        { std::u16string(u"x\n\0\ny", 5), { u"x" } },
        { std::u16string(u"\0abc", 4), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutLines(c.text), c.lines) << testing::PrintToString(toUtf8(c.text));
}

TEST(ReadTextFile, ReadsByMarkAndAsUtf8)
{
    TempDir dir;
    const auto bom = dir.write("bom.txt",
        "\xEF\xBB\xBF"
        "one\r\ntwo\xC3\xA9\r\n");
    const auto ansi = dir.write("ansi.txt", "caf\xE9\nx");
    EXPECT_EQ(readTextFile(bom, Decoding::ByteOrderMark, kCp1252), (Lines { u"one", u"two\u00E9" }));
    EXPECT_EQ(readTextFile(bom, Decoding::Utf8), (Lines { u"one", u"two\u00E9" }));
    EXPECT_EQ(readTextFile(ansi, Decoding::ByteOrderMark, kCp1252), (Lines { u"caf\u00E9", u"x" }));
    // E9 before a line feed is not UTF-8, so the whole text is emptied; the caller gets the same
    // result as for the empty file below.
    EXPECT_EQ(readTextFile(ansi, Decoding::Utf8), Lines {});
    EXPECT_EQ(readTextFile(dir.write("empty.txt", ""), Decoding::Utf8), Lines {});
}

std::string cannotOpen(const fs::path& file, const std::string& reason)
{
    return "Cannot open file \"" + file.string() + "\". " + reason;
}

// Passes if `action` throws an Error with exactly this text. ADD_FAILURE records the failure
// without throwing, so it is not caught below; an exception of another type leaves the function
// and fails the test.
void expectError(const std::function<void()>& action, const std::string& text)
{
    try {
        action();
        ADD_FAILURE() << "no error, expected: " << text;
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), text);
    }
}

TEST(ReadTextFile, ReadsALargeFile)
{
    TempDir dir;
    std::string line(999, 'w');
    line += '\n';
    std::string bytes;
    for (int k = 0; k < 6000; ++k) // 6 MB, past the size where the buffer takes huge pages
        bytes += line;
    // No break follows, yet it counts as a line: 6,000 lines and this one make 6,001.
    bytes += "end";
    const Lines lines = readTextFile(dir.write("large.txt", bytes), Decoding::Utf8);
    ASSERT_EQ(lines.size(), 6001u);
    EXPECT_EQ(lines[5999], std::u16string(999, u'w'));
    EXPECT_EQ(lines[6000], u"end");
}

TEST(ReadTextFile, FailuresNameTheFileAndTheReason)
{
    TempDir dir;
    const fs::path missing = dir.path() / "missing.txt";
    expectError(
        [&] { readTextFile(missing, Decoding::Utf8); }, cannotOpen(missing, "No such file or directory"));
    expectError([&] { readTextFile(dir.path(), Decoding::Utf8); }, cannotOpen(dir.path(), "Is a directory"));

    // A sparse file far larger than memory is refused before anything is read.
    const fs::path huge = dir.path() / "huge.txt";
    dir.write("huge.txt", "");
    // 2^42 bytes, 4 TiB. Growing the file this way writes no data, so the disk need not have the
    // room.
    fs::resize_file(huge, uintmax_t { 1 } << 42);
    expectError([&] { readTextFile(huge, Decoding::Utf8); },
        cannotOpen(huge, "The file is too large to be read into memory."));

    // A device never ends or waits for input: refused before anything is read.
    for (const char* device : { "/dev/zero", "/dev/null" }) {
        if (fs::exists(device))
            expectError([&] { readTextFile(device, Decoding::Utf8); },
                cannotOpen(device, "It is a device, not a file."));
    }

    // Root may open a file whatever its mode, so the refusal shows for other users alone.
    if (::geteuid() != 0) {
        const auto locked = dir.write("locked.txt", "x");
        fs::permissions(locked, fs::perms::none);
        expectError([&] { readTextFile(locked, Decoding::Utf8); }, cannotOpen(locked, "Permission denied"));
    }
}

TEST(ReadTextFile, ReadsAPipe)
{
    TempDir dir;
    const fs::path fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader of our own keeps what a writer put in the pipe after the writer has gone.
    const int keeper = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(keeper, 0);
    // Opening a pipe for writing waits for a reader, so `keeper` has to be open first; that one
    // was opened with O_NONBLOCK in order not to wait for a writer in turn.
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "a\nb", 3), 3);
    ::close(writer);
    // The writer is closed by now, so the read ends after the three bytes instead of waiting for
    // more.
    EXPECT_EQ(readTextFile(fifo, Decoding::Utf8), (Lines { u"a", u"b" }));

    // With no writer, opening it does not wait for one: it reads as empty.
    EXPECT_TRUE(readTextFile(fifo, Decoding::Utf8).empty());
    ::close(keeper);
}

/// A text of several pieces' length with every kind of line break, a CR LF across the first piece
/// boundary (65,536 code units), a line longer than a piece and, optionally, a NUL far in.
std::u16string longText(bool wide, bool withNul)
{
    std::u16string text;
    // A fixed seed: calls with the same arguments give the same text, which the cases below need,
    // as they call once for the bytes and once for the expected text.
    uint32_t seed = 12345;
    const auto random = [&](uint32_t n) {
        // Unsigned overflow wraps and is part of the generator. The shift drops the lowest bits,
        // which repeat after a few steps in generators of this kind.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // The wide letters take one, two or four bytes in UTF-8 and one or two units in UTF-16. The
    // others are ASCII, so the same bytes mean the same text in UTF-8 and in the Windows code
    // pages.
    const std::vector<std::u16string> alphabet = wide
        ? std::vector<std::u16string> { u"a", u"b", u" ", u"\t", u"\u00E9", u"\U0001F600" }
        : std::vector<std::u16string> { u"a", u"b", u" ", u"\t", u"X", u"Y" };
    const auto grow = [&](size_t size) {
        while (text.size() < size) {
            // 0 to 3 give a line break, about one draw in ten. The 36 values left, 4 to 39, spread
            // evenly over the six letters, so both alphabets must keep six entries.
            const uint32_t r = random(40);
            text += r == 0 ? u"\r\n"
                : r == 1   ? u"\r"
                : r == 2   ? u"\n"
                : r == 3   ? u"\r\r\n\n"
                           : alphabet[r % 6];
        }
    };
    // A CR LF across the end of the first piece (65,536 code units).
    grow(65535);
    // grow may overshoot by a few units; the CR LF below needs exactly 65,535 before it, so that
    // its CR is the last unit of the first 65,536 and its LF the first one after them.
    text.resize(65535);
    // The cut may leave the first half of a surrogate pair, which UTF-8 cannot carry, or a CR.
    // Either gives way to a letter, and the length stays.
    if (text.back() == u'\r' || (text.back() >= 0xD800 && text.back() <= 0xDBFF))
        text.back() = u'a';
    text += u"\r\nafter the boundary\r";
    text += std::u16string(200000, u'x'); // longer than a piece
    grow(400000);
    if (withNul) {
        // Past the long line, which ends before 266,000, and with about 100,000 units behind it
        // that must not turn up in what is read.
        size_t at = 300000;
        // If the unit before `at` opens a pair, `at` moves behind its second half: from 300,000 to
        // 300,001.
        while (text[at - 1] >= 0xD800 && text[at - 1] <= 0xDBFF)
            ++at; // not inside a surrogate pair
        text.insert(at, 1, u'\0');
    }
    return text;
}

TEST(ReadTextPieces, PiecesAreWholeLinesOfTheWholeText)
{
    const struct
    {
        const char* what;
        std::string bytes;
        Decoding decoding;
        AnsiCodePage ansi;
        std::u16string text;
    } cases[] = {
        { "UTF-8", test::u8(longText(true, false)), Decoding::Utf8, {}, longText(true, false) },
        { "UTF-8 with NUL", test::u8(longText(true, true)), Decoding::Utf8, {}, longText(true, true) },
        { "UTF-8 locale", test::u8(longText(true, false)), Decoding::ByteOrderMark, kUtf8Locale,
            longText(true, false) },
        { "Windows-1252", test::u8(longText(false, true)), Decoding::ByteOrderMark, kCp1252,
            longText(false, true) },
        { "Windows-1251", test::u8(longText(false, false)), Decoding::ByteOrderMark, { "windows-1251" },
            longText(false, false) },
        { "UTF-16 LE",
            [] {
                std::string b = "\xFF\xFE";
                // Little endian: the low byte goes first, as the mark FF FE announces.
                for (char16_t c : longText(true, true))
                    b += { static_cast<char>(c & 0xFF), static_cast<char>(c >> 8) };
                return b;
            }(),
            Decoding::ByteOrderMark, kCp1252, longText(true, true) },
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto file = dir.write("long.txt", c.bytes);
        std::u16string joined;
        size_t pieces = 0;
        size_t bytes = 0;
        bool wholeLines = true;
        readTextPieces(
            file, c.decoding, c.ansi,
            [&](std::span<char16_t> piece) {
                ++pieces;
                // Looks back at the end of the last piece when the next one comes, so the final
                // piece may end without a break. front() needs a piece that is not empty.
                if (!joined.empty() && joined.back() == u'\r' && piece.front() == u'\n')
                    wholeLines = false; // a CR LF cut in two
                if (!joined.empty() && joined.back() != u'\r' && joined.back() != u'\n')
                    wholeLines = false;
                joined.append(piece.data(), piece.size());
            },
            [&](size_t taken) { bytes += taken; });
        // The bytes behind a NUL are reported as well: the sum is the size of the file even where
        // the text ends early.
        EXPECT_EQ(bytes, c.bytes.size()) << c.what;
        // With a single piece, the checks on piece boundaries above would have tested nothing.
        EXPECT_GE(pieces, 2u) << c.what;
        EXPECT_TRUE(wholeLines) << c.what;
        // Compared without printing: the texts are long.
        EXPECT_TRUE(joined == textBeforeNul(c.text)) << c.what;
        // The reference for both ways of getting lines: readTextFile from the file and cutLines on
        // the decoded bytes.
        const Lines lines = cutLines(c.text);
        EXPECT_GT(lines.size(), 1000u) << c.what;
        EXPECT_TRUE(readTextFile(file, c.decoding, c.ansi) == lines) << c.what;
        EXPECT_TRUE(cutLines(decodeText(c.bytes, c.decoding, c.ansi)) == lines) << c.what;
    }
}

// ---- Writing ----

std::vector<std::string> folderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorted names can be compared with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// The permission bits with set-user-ID, set-group-ID and sticky, without the file type. The struct
// starts zeroed, so a file that cannot be examined shows mode 0, which no test expects.
mode_t modeOf(const fs::path& file)
{
    struct stat st
    {
    };
    ::stat(file.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(WriteTextFile, Utf8WithMarkAndCrLfAfterEveryLine)
{
    TempDir dir;
    const fs::path file = dir.path() / "out.txt";
    // The last line is half a surrogate pair. It has no UTF-8 form and is written as U+FFFD, the
    // bytes EF BF BD.
    writeTextFile(file, { u"a\tb", u"caf\u00E9", u"", u"\U0001F600", std::u16string(1, char16_t(0xD800)) });
    EXPECT_EQ(readBytes(file),
        "\xEF\xBB\xBF"
        "a\tb\r\ncaf\xC3\xA9\r\n\r\n\xF0\x9F\x98\x80\r\n\xEF\xBF\xBD\r\n");
    writeTextFile(file, {});
    EXPECT_EQ(readBytes(file), "\xEF\xBB\xBF");
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string> { "out.txt" }); // no temporary left

    // The empty last line survives the round trip because it gets a CR LF of its own; a file that
    // just ended after the second line would read as two lines.
    const Lines lines { u"x y", u"\u0410", u"" };
    writeTextFile(file, lines);
    EXPECT_EQ(readTextFile(file, Decoding::Utf8), lines);
}

TEST(WriteTextFile, PermissionsOfNewAndReplacedFiles)
{
    TempDir dir;
    // A new file gets 0666 less the umask: 0666 without 027 is 0640.
    const mode_t saved = ::umask(027);
    const fs::path fresh = dir.path() / "fresh.txt";
    writeTextFile(fresh, { u"a" });
    ::umask(saved);
    EXPECT_EQ(modeOf(fresh), 0640u);

    const auto old = dir.write("old.txt", "old");
    ::chmod(old.c_str(), 0604);
    // The replaced file keeps its mode. 0604 tells this apart from a new file, which would have
    // 0644 under the common umask 022.
    writeTextFile(old, { u"new" });
    EXPECT_EQ(modeOf(old), 0604u);
    EXPECT_EQ(readBytes(old), "\xEF\xBB\xBFnew\r\n");

    // Giving a file to another user takes root.
    if (::geteuid() == 0) {
        // Replacing another user's file keeps its owner.
        ASSERT_EQ(::chown(old.c_str(), 65534, 65534), 0);
        writeTextFile(old, { u"again" });
        struct stat st = {};
        ASSERT_EQ(::stat(old.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
}

TEST(WriteTextFile, WritesThroughASymbolicLink)
{
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    const auto target = dir.write("real/target.txt", "old");
    const fs::path link = dir.path() / "link.txt";
    // A relative target is resolved from the folder of the link, not from the working directory.
    fs::create_symlink("real/target.txt", link);
    writeTextFile(link, { u"new" });
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(target), "\xEF\xBB\xBFnew\r\n");
    // Nothing else is left beside the target either, so the write has cleaned up in the folder the
    // link leads to.
    EXPECT_EQ(folderEntries(dir.path() / "real"), std::vector<std::string> { "target.txt" });

    // A dangling link creates the file it points to.
    const fs::path dangling = dir.path() / "dangling.txt";
    fs::create_symlink("real/later.txt", dangling);
    writeTextFile(dangling, { u"x" });
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(readBytes(dir.path() / "real/later.txt"), "\xEF\xBB\xBFx\r\n");
}

std::string cannotCreate(const fs::path& file, const std::string& reason)
{
    return "Cannot create file \"" + file.string() + "\". " + reason;
}

TEST(WriteTextFile, FailureLeavesTheOldFileAndNoTemporary)
{
    TempDir dir;
    // The folder "gone" does not exist, and writing does not create it.
    const fs::path gone = dir.path() / "gone" / "out.txt";
    expectError([&] { writeTextFile(gone, { u"a" }); }, cannotCreate(gone, "No such file or directory"));

    fs::create_directory(dir.path() / "folder");
    expectError([&] { writeTextFile(dir.path() / "folder", { u"a" }); },
        cannotCreate(dir.path() / "folder", "Is a directory"));

    // A full disk, as the file-size limit shows it: the write fails half-way.
    const auto old = dir.write("old.txt", "old content");
    // 10,000 lines of 102 bytes with their CR LF, about 1 MB against a limit of 4,096 bytes.
    const Lines big(10000, std::u16string(100, u'x'));
    // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with "File too large" instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // The hard limit stays as it was, so the soft one can be raised again without privileges.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    expectError([&] { writeTextFile(old, big); }, cannotCreate(old, "File too large"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(readBytes(old), "old content");
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string> { "folder", "old.txt" }));

    if (::geteuid() != 0) {
        // A writable folder would let the file be replaced whatever its own mode; it must be
        // refused all the same.
        const auto readOnly = dir.write("read-only.txt", "protected");
        ::chmod(readOnly.c_str(), 0444);
        expectError(
            [&] { writeTextFile(readOnly, { u"new" }); }, cannotCreate(readOnly, "Permission denied"));
        EXPECT_EQ(readBytes(readOnly), "protected");
        // Taken away again, so that the folder listing below is the same as before.
        fs::remove(readOnly);

        // old.txt itself stays writable, but no entry can be added to its folder. The write fails
        // then, with the old content untouched.
        fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
        expectError([&] { writeTextFile(old, { u"new" }); }, cannotCreate(old, "Permission denied"));
        // Until this is back, entries can be neither added to the folder nor removed from it.
        fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(readBytes(old), "old content");
        EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string> { "folder", "old.txt" }));
    }
}

TEST(WriteTextFile, DeviceIsWrittenInPlace)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // Every write to /dev/full fails for want of space, so the error has to come through from the
    // write itself.
    expectError(
        [] { writeTextFile("/dev/full", { u"a" }); }, cannotCreate("/dev/full", "No space left on device"));
    // Still a device: it was not replaced by a regular file, which root would be able to do.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    writeTextFile("/dev/null", { u"a" });
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

} // namespace
} // namespace orvalis
