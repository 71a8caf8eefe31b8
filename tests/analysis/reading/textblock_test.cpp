// Reading in blocks: a regular file that changes between its first block and its end fails, so that
// the counting and the search never take a mixture of its old and new content; reading ahead settles
// whether the blocks given so far count.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/base/error.h"
#include "analysis/reading/textblock.h"
#include "analysis/reading/textdecoding.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

/// Reads `file` to its end, calling `change` after the first block.
void readAll(const fs::path& file, const std::function<void()>& change)
{
    TextBlockReader reader(file, Decoding::ByteOrderMark, {});
    TextBlock block;
    bool first = true;
    while (reader.next(block, 1024)) {
        if (first)
            change();
        first = false;
    }
}

TEST(TextBlockReader, FileChangedWhileReadFails)
{
    const struct
    {
        const char* name;
        std::function<void(const fs::path&)> change;
    } changes[] = {
        { "cut short", [](const fs::path& file) { fs::resize_file(file, 100); } },
        { "grown", [](const fs::path& file) { std::ofstream(file, std::ios::app) << "more\n"; } },
        { "rewritten, same size",
            [](const fs::path& file) {
                std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
                out.seekp(5000);
                out << "CHANGED";
                out.close();
                // A time of its own, so that the change shows however coarse the clock.
                fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
            } },
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const fs::path file = dir.write("text.txt", lines(2000));
        try {
            readAll(file, [&] { c.change(file); });
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("The file changed while it was read."), std::string::npos)
                << e.what();
        }
    }
    // Unchanged, it reads to its end.
    const TempDir dir;
    EXPECT_NO_THROW(readAll(dir.write("same.txt", lines(2000)), [] {}));
}

TEST(TextBlockReader, SettleRestTellsWhetherTheBlocksCount)
{
    const TempDir dir;
    const std::string text = lines(3000);
    const struct
    {
        const char* name;
        std::string bytes;
        bool counts;
        bool restarts;
        bool malformed;
    } cases[] = {
        { "UTF-8 to the end", text + "caf\xC3\xA9\n", true, false, false },
        { "Windows-1252 far on", text + "caf\xE9\n", false, true, false },
        { "a character cut at the end", text + "caf\xC3", false, true, false },
        { "malformed after a mark", "\xEF\xBB\xBF" + text + "\xFF\n", false, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextBlockReader reader(dir.write("text.txt", c.bytes), Decoding::ByteOrderMark, {});
        TextBlock block;
        ASSERT_TRUE(reader.next(block, 1024));
        EXPECT_EQ(reader.settleRest(), c.counts);
        bool restarted = false;
        while (reader.next(block, 1024))
            restarted = restarted || reader.restarted();
        EXPECT_EQ(restarted, c.restarts);
        EXPECT_EQ(reader.malformed(), c.malformed);
    }
}

} // namespace
} // namespace orvalis
