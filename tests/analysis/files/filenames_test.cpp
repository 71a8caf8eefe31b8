// File names as bytes: what is not UTF-8 is carried through the name lists and back unchanged.
#include <gtest/gtest.h>

#include "analysis/counting/counting.h"
#include "analysis/files/filenames.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

TEST(FileNames, BytesBecomeTextAndBackUnchanged)
{
    struct Case
    {
        std::string bytes;
        std::u16string name;
    };
    const Case cases[] = {
        { "notes.txt", u"notes.txt" },
        { "caf\xC3\xA9.txt", u"caf\u00E9.txt" }, // UTF-8: decoded
        { "caf\xE9.txt", u"caf\xDCE9.txt" }, // Latin-1 é: one escaped byte
        { "\xF0\x9F\x93\x96", u"\U0001F4D6" }, // outside the BMP: a surrogate pair
        { "\xC3", u"\xDCC3" }, // truncated sequence
        { "\xE2\x82", u"\xDCE2\xDC82" },
        { "\xC0\xAF", u"\xDCC0\xDCAF" }, // overlong
        { "\xED\xB2\x80", u"\xDCED\xDCB2\xDC80" }, // an encoded surrogate is not UTF-8
        { "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80" }, // above U+10FFFF
        { "\x80x\xFF", u"\xDC80x\xDCFF" },
        { "", u"" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nameFromBytes(c.bytes), c.name) << c.bytes;
        EXPECT_EQ(nameToBytes(c.name), c.bytes) << c.bytes;
        EXPECT_EQ(nameToPath(c.name).native(), c.bytes);
        EXPECT_EQ(pathToName(std::filesystem::path(c.bytes)), c.name);
    }
    // A lone surrogate that no name's bytes give is written as U+FFFD.
    EXPECT_EQ(nameToBytes(u"a\xD800"
                          u"b\xDC41"),
        "a\xEF\xBF\xBD"
        "b\xEF\xBF\xBD");
    // On screen (and wherever text goes out as UTF-8) an escaped byte is U+FFFD.
    EXPECT_EQ(toUtf8(nameFromBytes("caf\xE9")), "caf\xEF\xBF\xBD");
}

TEST(FileNames, AListFileGivesOneNamePerLine)
{
    struct Case
    {
        std::string bytes;
        std::vector<std::u16string> names;
    };
    const Case cases[] = {
        { "a.txt\nb.txt\n", { u"a.txt", u"b.txt" } },
        { "\xEF\xBB\xBF"
          "a.txt\r\ncaf\xE9.txt\rc.txt",
            { u"a.txt", u"caf\xDCE9.txt", u"c.txt" } },
        { "a\n\nb\r\n\r\n", { u"a", u"", u"b", u"" } },
        { "a\nb\0c\n", { u"a", u"b" } }, // the first NUL ends the text
        { "\xEF\xBB\xBF", {} },
        { "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesFromList(c.bytes), c.names) << c.bytes;
}

// A list of names with one that is not UTF-8: it is cleaned like any other and its file is read.
TEST(FileNames, ANameThatIsNotUtf8IsReadAndKept)
{
    test::TempDir dir;
    dir.write("caf\xE9.txt", "alpha beta beta\n");
    dir.write("ok.txt", "gamma\n");
    const std::string folder = dir.path().string() + "/";
    NameList names { nameFromBytes(folder + "caf\xE9"), nameFromBytes(folder + "ok.txt"),
        nameFromBytes(folder + "missing\xE9.txt") };
    FrequencyList list;
    zmer(list, names, StandardText, {});
    EXPECT_EQ(test::counts(list), (test::Counts { { u"alpha", 1 }, { u"beta", 2 }, { u"gamma", 1 } }));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(nameToBytes(names[0]), folder + "caf\xE9.txt");
}

} // namespace
} // namespace orvalis
