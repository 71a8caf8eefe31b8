// The plain twin of the counting of files: forced, `zmer` takes it and counts exactly what the counting
// in blocks on threads counts, failures and progress included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/base/error.h"
#include "analysis/base/plaintwins.h"
#include "analysis/counting/counting.h"
#include "analysis/counting/plaincounting.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
using test::ForcedPlainTwins;
using test::ordered;
using test::Ordered;
using test::TempDir;

// Forces the plain twin for the counting alone; the empty PlainTwins that the tests pass for the
// other run forces none.
constexpr PlainTwins kPlainCounting { true, false, false, false };

// What one run leaves behind, so that two runs can be compared part by part. The error stays empty
// when zmer returns normally.
struct Counted
{
    Ordered types;
    uint64_t plainCalls = 0; // of the plain twin, during the counting
    std::string error;
    std::vector<std::u16string> notes; // the remarks on skipped lines of frequency lists
};

// Keeps the remarks passed to note, so that both runs can be compared in them too, and ignores
// what comes to show.
class NoteSink : public MessageSink
{
public:
    void show(const std::u16string&) override { }
    void note(const std::u16string& text) override { notes.push_back(text); }
    std::vector<std::u16string> notes;
};

// Runs zmer once with the given twins. An Error is kept as text rather than passed on, so the
// words counted before it can still be compared.
Counted count(const std::vector<fs::path>& files, int format, bool caseSensitive, const AnsiCodePage& ansi,
    const PlainTwins& twins)
{
    // A named object, since it must live until zmer has returned; an unnamed one would be gone at
    // the end of this statement.
    const ForcedPlainTwins forced(twins);
    NameList names;
    for (const auto& file : files)
        names.push_back(fromUtf8(file.string()));
    CountingOptions options { caseSensitive, ansi };
    options.threads = 3;
    options.blockBytes = 64; // many blocks even in a short file
    NoteSink sink;
    options.notes = &sink;
    FrequencyList list;
    // The counter runs on from one run to the next, so the calls of this run are the difference.
    const uint64_t before = plainTwinCalls(PlainTwin::Counting);
    Counted counted;
    try {
        zmer(list, names, format, options);
    } catch (const Error& e) {
        counted.error = e.what();
    }
    counted.plainCalls = plainTwinCalls(PlainTwin::Counting) - before;
    counted.types = ordered(list);
    counted.notes = sink.notes;
    return counted;
}

TEST(PlainCounting, ForcedItCountsWhatTheBlocksCount)
{
    // Holds LF, CR and CR LF breaks, tabs, letters of several bytes and a character beyond U+FFFF,
    // to give the 64-byte blocks awkward places to be cut at.
    const std::string text = "The cat, the CAT and caf\xC3\xA9 Caf\xC3\xA9\r\nthe\tend\t3\r\n"
                             "a b  c\rdon't \xD8\xA3\xD8\xAD\xD9\x8E x\ny\xF0\x9F\x98\x80z\r\n";
    const struct
    {
        const char* what;
        std::string bytes;
        AnsiCodePage ansi;
    } files[] = {
        { "UTF-8", text, {} },
        { "UTF-8 with a mark", "\xEF\xBB\xBF" + text, { "windows-1252" } },
        { "UTF-16 LE",
            std::string("\xFF\xFE"
                        "a\0 \0B\0\r\0\n\0b\0\t\0"
                        "2\0",
                16),
            {} },
        { "Windows-1252", "caf\xE9 Caf\xE9 na\xEFve\r\nend\t4\r\n", { "windows-1252" } },
        { "ends at U+0000", std::string("one two\r\nthree\0four", 19), {} },
        { "frequency list", "word\t3\r\nWord\t2\r\nbad\r\nword\t1\r\n\r\nzero\t0\r\nx\ty\r\n", {} },
        { "malformed UTF-8", "ok \xC3 bad\r\n", {} },
    };
    TempDir dir;
    for (const auto& file : files) {
        // The second file can be read in each format, as a frequency line too, so the list is not
        // empty even where a.txt is malformed and gives nothing.
        const std::vector<fs::path> paths { dir.write("a.txt", file.bytes),
            dir.write("b.txt", "the last file\t2\r\n") };
        for (int format = 0; format <= Concordance; ++format) {
            for (const bool caseSensitive : { true, false }) {
                const Counted blocks = count(paths, format, caseSensitive, file.ansi, {});
                const Counted plain = count(paths, format, caseSensitive, file.ansi, kPlainCounting);
                // Shows that the two runs took different paths; otherwise the comparison below
                // could be of one path with itself. The twin is called once for the whole list of
                // names, not once for each file.
                EXPECT_EQ(blocks.plainCalls, 0u);
                EXPECT_EQ(plain.plainCalls, 1u);
                EXPECT_FALSE(plain.types.empty()) << file.what << ", format " << format;
                EXPECT_TRUE(plain.types == blocks.types)
                    << file.what << ", format " << format << ", case " << caseSensitive;
                EXPECT_EQ(plain.notes, blocks.notes) << file.what << ", format " << format;
                if (format == Concordance && std::string_view(file.what) == "frequency list") {
                    EXPECT_EQ(plain.notes.size(), 1u); // "bad" and "x<TAB>y", in one note
                }
            }
        }
    }
}

TEST(PlainCounting, AFileThatCannotBeReadKeepsTheFilesBeforeIt)
{
    TempDir dir;
    const fs::path huge = dir.write("huge.txt", "");
    fs::resize_file(huge, uintmax_t { 1 } << 42);
    // The huge file stands third: the two before it must be counted, c.txt after it must not.
    const std::vector<fs::path> paths { dir.write("a.txt", "kept words\r\n"), dir.write("b.txt", "kept too"),
        huge, dir.write("c.txt", "never") };
    const Counted blocks = count(paths, WordsBySpaces, true, {}, {});
    const Counted plain = count(paths, WordsBySpaces, true, {}, kPlainCounting);
    EXPECT_EQ(plain.error,
        "Cannot open file \"" + huge.string() + "\". The file is too large to be read into memory.");
    EXPECT_EQ(plain.error, blocks.error);
    EXPECT_TRUE(plain.types == blocks.types);
    // The last token of b.txt gets CR LF although the file has no final break. The outer
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_TRUE((plain.types == Ordered { { u"kept", 2 }, { u"words\r\n", 1 }, { u"too\r\n", 1 } }));
}

TEST(PlainCounting, TellsEveryByteAndStopsBeforeTheNextFileWhenCancelled)
{
    TempDir dir;
    // 9 bytes with the break and 5 without one make the 14 expected below.
    const NameList names { fromUtf8(dir.write("a.txt", "one two\r\n").string()),
        fromUtf8(dir.write("b.txt", "three").string()) };
    RunProgress progress;
    CountingOptions options { true, {} };
    options.progress = &progress;
    FrequencyList list;
    // Called directly, so no forcing is needed. No phase was started here, so the total comes from
    // this function itself.
    countFilesPlainly(list, names, StandardText, options);
    EXPECT_EQ(progress.snapshot().total, 14u);
    EXPECT_EQ(progress.snapshot().done, 14u);
    EXPECT_EQ(list.size(), 3u);

    // Set before the call, so it must be noticed before the first file adds a word.
    progress.cancel();
    FrequencyList none;
    EXPECT_THROW(countFilesPlainly(none, names, StandardText, options), Cancelled);
    EXPECT_TRUE(none.empty());
}

} // namespace
} // namespace orvalis
