// The hits handed on as they are found: the lines written as they come are those of the hits kept, also
// where a file turns out not to be UTF-8 after many hits; the window's limit of memory keeps the first
// hits; the lines reach the writer while the text is still read, in pieces of bounded size; a file that
// changes while it is searched fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/base/error.h"
#include "analysis/base/progress.h"
#include "analysis/counting/counting.h"
#include "analysis/kwic/kwic.h"
#include "analysis/kwic/kwicwriter.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct Case
{
    const char* name;
    bool fromBytes;
    unsigned threads;
    size_t blockBytes;
    size_t width;
};

NameList namesOf(const std::vector<fs::path>& files)
{
    NameList names;
    for (const auto& file : files)
        names.push_back(fromUtf8(file.string()));
    return names;
}

/// The lines as the command line writes them, as they are found.
std::string streamed(const std::vector<fs::path>& files, std::u16string_view type, const KwicOptions& options)
{
    NameList names = namesOf(files);
    std::string out;
    KwicLineSink sink(names, [&](std::string_view bytes) { out += bytes; });
    findInContext(names, StandardText, type, options, sink);
    sink.finish();
    return out;
}

/// The lines of the hits kept, all found first.
std::string kept(const std::vector<fs::path>& files, std::u16string_view type, const KwicOptions& options)
{
    NameList names = namesOf(files);
    KwicHits hits;
    findInContext(names, StandardText, type, options, hits);
    std::string out;
    writeKwicLines(
        names, hits.size(), [&](size_t i) -> const KwicHit& { return hits[i]; },
        [&](std::string_view bytes) { out += bytes; });
    return out;
}

TEST(KwicSink, StreamedLinesAreThoseOfTheHitsKept)
{
    const TempDir dir;
    // Many hits, then a byte that is not UTF-8: the file is read again in the code page, and the hits
    // written so far must not stand. Another file in UTF-8 with a mark ends malformed: none of its hits.
    std::string many;
    for (int i = 0; i < 70000; ++i)
        many += "the line " + std::to_string(i) + " of the text\r\n";
    const fs::path restarts = dir.write("restarts.txt", many + "caf\xE9 the end\n");
    const fs::path malformed = dir.write("malformed.txt", "\xEF\xBB\xBFthe one\nthe two \xFF\n");
    const fs::path plain = dir.write("plain.txt", "The theme: the\tthe\n\nthe");
    const std::vector<fs::path> files { plain, restarts, malformed, plain };
    const Case cases[] = {
        { "bytes, threads", true, 3, 0, 40 },
        { "bytes, one thread", true, 1, 0, 40 },
        { "bytes, small blocks", true, 2, 61, 5 },
        { "decoded", false, 1, 4096, 40 },
        { "bytes, wide", true, 2, 0, 1000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KwicOptions options;
        options.fromBytes = c.fromBytes;
        options.threads = c.threads;
        options.blockBytes = c.blockBytes;
        options.width = c.width;
        options.ansiCodePage = { "" };
        const std::string lines = streamed(files, u"the", options);
        EXPECT_EQ(lines, kept(files, u"the", options));
        EXPECT_NE(lines.find("caf\xC3\xA9 \tthe\t end"), std::string::npos); // read as Windows-1252
        EXPECT_EQ(lines.find("malformed.txt"), std::string::npos);
    }
}

/// Takes the hits one by one, as they come to `hit`, never those that the search made ahead.
class OneByOneSink : public KwicHitsSink
{
public:
    using KwicHitsSink::KwicHitsSink;
    bool keepsHits() const override { return false; }
};

TEST(KwicSink, LimitKeepsTheFirstHits)
{
    const TempDir dir;
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "a word and the word " + std::string(static_cast<size_t>(i % 7), 'x') + "\n";
    const fs::path file = dir.write("words.txt", text);
    struct Limit
    {
        size_t memory;
        size_t hits;
    };
    // The limits fall inside a block's hits and, with small blocks, across blocks; each must cut at the
    // hit where taking the hits one by one cuts.
    for (const Limit limit : { Limit { 100000, 0 }, Limit { 0, 777 }, Limit { 250001, 0 } }) {
        for (const size_t blockBytes : { size_t { 0 }, size_t { 97 } }) {
            for (const bool fromBytes : { true, false }) {
                SCOPED_TRACE(std::to_string(limit.memory) + " " + std::to_string(limit.hits) + " "
                    + std::to_string(blockBytes) + (fromBytes ? " bytes" : " decoded"));
                KwicOptions options;
                options.fromBytes = fromBytes;
                options.threads = 2;
                options.blockBytes = blockBytes;
                KwicHits all;
                NameList names = namesOf({ file });
                KwicHitsSink unlimited(all);
                findInContext(names, StandardText, u"word", options, unlimited);
                EXPECT_FALSE(unlimited.limited());
                ASSERT_EQ(all.size(), 10000u);

                KwicHits some;
                KwicHitsSink limited(some, limit.memory, limit.hits);
                findInContext(names, StandardText, u"word", options, limited);
                KwicHits oneByOne;
                OneByOneSink alone(oneByOne, limit.memory, limit.hits);
                findInContext(names, StandardText, u"word", options, alone);
                EXPECT_TRUE(limited.limited());
                EXPECT_TRUE(alone.limited());
                ASSERT_GT(some.size(), 0u);
                ASSERT_LT(some.size(), all.size());
                ASSERT_EQ(some.size(), oneByOne.size());
                if (limit.hits != 0) {
                    EXPECT_EQ(some.size(), limit.hits);
                }
                for (size_t i = 0; i < some.size(); ++i) {
                    EXPECT_EQ(some[i].file, all[i].file);
                    EXPECT_EQ(some[i].line, all[i].line);
                    EXPECT_EQ(some[i].left(), all[i].left());
                    EXPECT_EQ(some[i].keyword(), all[i].keyword());
                    EXPECT_EQ(some[i].right(), all[i].right());
                }
            }
        }
    }
}

TEST(KwicSink, LinesAreWrittenWhileTheFilesAreStillRead)
{
    // 8 MB of hits: the first lines must reach the writer long before the text is read to its end, and
    // in pieces of a bounded size, however many hits follow.
    const TempDir dir;
    std::string text;
    while (text.size() < (size_t { 8 } << 20))
        text += "the word and the other word of the line\n";
    const fs::path file = dir.write("many.txt", text);
    for (const unsigned threads : { 1u, 3u }) {
        SCOPED_TRACE(threads);
        NameList names = namesOf({ file });
        RunProgress progress;
        KwicOptions options;
        options.threads = threads;
        options.progress = &progress;
        uint64_t readAtFirstWrite = 0;
        size_t writes = 0, largest = 0, bytes = 0;
        KwicLineSink sink(names, [&](std::string_view piece) {
            if (writes++ == 0)
                readAtFirstWrite = progress.snapshot().done;
            largest = std::max(largest, piece.size());
            bytes += piece.size();
        });
        findInContext(names, StandardText, u"the", options, sink);
        sink.finish();
        EXPECT_LT(readAtFirstWrite, text.size() / 2);
        EXPECT_GT(writes, 10u);
        EXPECT_LT(largest, size_t { 1 } << 20);
        EXPECT_GT(bytes, text.size());
    }
}

/// Changes its file at the first hit: the search is then in the middle of reading it.
class ChangingSink : public KwicSink
{
public:
    ChangingSink(fs::path file, bool cut)
        : file_(std::move(file))
        , cut_(cut)
    {
    }
    void startFile(uint32_t) override { }
    void hit(const KwicHitText&) override
    {
        if (changed_)
            return;
        changed_ = true;
        if (cut_) {
            fs::resize_file(file_, 10);
        } else {
            std::ofstream(file_, std::ios::app) << "the end\n";
        }
    }
    bool dropsFiles() const override { return true; }

private:
    fs::path file_;
    bool cut_;
    bool changed_ = false;
};

TEST(KwicSink, FileChangedWhileSearchedFails)
{
    for (const bool fromBytes : { true, false }) {
        for (const bool cut : { true, false }) {
            SCOPED_TRACE(std::string(fromBytes ? "bytes" : "decoded") + (cut ? ", cut short" : ", grown"));
            const TempDir dir;
            std::string text = "the first line\n";
            for (int i = 0; i < 20000; ++i)
                text += "some more text without it\n";
            const fs::path file = dir.write("changing.txt", text);
            NameList names = namesOf({ file });
            KwicOptions options;
            options.fromBytes = fromBytes;
            options.threads = 1;
            options.blockBytes = 4096;
            ChangingSink sink(file, cut);
            try {
                findInContext(names, StandardText, u"the", options, sink);
                ADD_FAILURE() << "no failure";
            } catch (const Error& e) {
                EXPECT_NE(
                    std::string(e.what()).find("The file changed while it was read."), std::string::npos)
                    << e.what();
            }
        }
    }
}

} // namespace
} // namespace orvalis
