// Lines of bytes read in blocks: the same lines as the whole text gives, whatever the block size.
#include <gtest/gtest.h>

#include "analysis/reading/bytelines.h"

#include <fstream>
#include <utility>

#include "analysis/base/error.h"
#include "analysis/files/fileaccess.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

using Numbered = std::vector<std::pair<std::string, uint64_t>>;

// The reference for the block reading: the whole text in one go. Each line is copied into a string
// of its own, so the result does not depend on `text` once returned.
Numbered inMemory(std::string_view text)
{
    Numbered lines;
    forEachByteLine(text, [&](std::string_view line, uint64_t number) { lines.emplace_back(line, number); });
    return lines;
}

TEST(ByteLines, LineBreaksMarkAndZeroByte)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> lines;
    };
    // Literals are split behind a hex escape, since \xBF followed by "a" would be read as one
    // longer escape. The case with a zero byte gives its length, 7, as the string would otherwise
    // end at that byte.
    const Case cases[] = {
        { "a\r\nb\rc\nd", { "a", "b", "c", "d" } },
        { "a\n\n\r\n", { "a", "", "" } }, // a final break makes no empty last line
        { "\xEF\xBB\xBF"
          "a\n",
            { "a" } },
        { "\xEF\xBB"
          "a\n",
            { "\xEF\xBB"
              "a" } }, // not a whole mark: text
        { "\xEF\xBB", { "\xEF\xBB" } },
        { "a\nb", { "a", "b" } },
        { std::string("a\nb\0c\nd", 7), { "a", "b" } }, // a zero byte ends the text
        { "", {} },
    };
    for (const Case& c : cases) {
        const Numbered read = inMemory(c.text);
        ASSERT_EQ(read.size(), c.lines.size()) << c.text;
        for (size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].first, c.lines[i]) << c.text;
            EXPECT_EQ(read[i].second, i + 1) << c.text;
        }
    }
}

TEST(ByteLines, BlocksOfAnySizeGiveTheSameLines)
{
    const test::TempDir dir;
    std::string text = "\xEF\xBB\xBF";
    // Lengths of 0 to 16 meet the three breaks in turn. At i = 16 a lone CR is followed by the
    // empty line of i = 17 and its LF, which together read as one CR LF; so the expected lines
    // come from inMemory, not from the loop count.
    for (int i = 0; i < 300; ++i)
        text += std::string(static_cast<size_t>(i % 17), 'x')
            + (i % 3 == 0        ? "\r\n"
                    : i % 3 == 1 ? "\r"
                                 : "\n");
    text += "last";
    const auto file = dir.write("lines.txt", text);
    const Numbered expected = inMemory(text);
    // Blocks of one byte split the mark and every CR LF; 4096 is more than the whole text, 2,774
    // bytes.
    for (const size_t block : { 1, 2, 3, 5, 16, 4096 }) {
        Numbered read;
        size_t bytes = 0;
        forEachByteLine(
            file, block, [&](std::string_view line, uint64_t number) { read.emplace_back(line, number); },
            [&](size_t n) { bytes += n; });
        EXPECT_EQ(read, expected) << block;
        // The mark and the line breaks count as bytes read, though no line shows them.
        EXPECT_EQ(bytes, text.size()) << block;
    }
    EXPECT_THROW(
        forEachByteLine(dir.path() / "missing.txt", 0, [](std::string_view, uint64_t) {}), std::exception);
}

TEST(ByteLines, AFileThatChangesWhileReadFails)
{
    // Grown once its first block is read: what was read may mix its old and new content.
    const test::TempDir dir;
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "1\tw\tw\tX\t_\t_\t_\t_\t_\t_\n";
    const auto file = dir.write("grows.conllu", text);
    bool grown = false;
    try {
        forEachByteLine(
            file, 64, [](std::string_view, uint64_t) {},
            [&](size_t) {
                // The exchange lets the callback append once, while most of the 2,000 bytes are
                // still unread.
                if (!std::exchange(grown, true))
                    std::ofstream(file, std::ios::app) << "\n";
            });
        ADD_FAILURE() << "no failure";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + file.string() + "\". " + kFileChanged);
    }
}

} // namespace
} // namespace orvalis
