// The checks of the name lists before a run: names of no file, and files in both lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "analysis/files/filenames.h"
#include "analysis/files/namechecks.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

class NameChecks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::ofstream(dir.path() / "emma.txt") << "Emma Woodhouse";
        std::ofstream(dir.path() / "persuasion.txt") << "Anne Elliot";
        std::filesystem::create_directory(dir.path() / "sub");
    }
    std::u16string name(const std::string& file) const { return pathToName(dir.path() / file); }

    test::TempDir dir;
};

TEST_F(NameChecks, NamesOfNoFileAreLeftOutAndTheRestAreNot)
{
    const NameList names { name("emma.txt"), u"", name("emma"), name("emmma.txt"), name("sub"), name("nix") };
    // A name without its extension finds its file; an empty line is no name.
    EXPECT_EQ(namesLeftOut(names), (NameList { name("emmma.txt"), name("sub"), name("nix") }));
    EXPECT_TRUE(namesLeftOut({}).empty());
}

TEST_F(NameChecks, AFileInBothListsIsFoundHoweverItIsSpelt)
{
    const NameList emma { name("emma.txt") };
    EXPECT_TRUE(sharesAFile(emma, { name("persuasion.txt"), name("emma.txt") }));
    EXPECT_TRUE(sharesAFile(emma, { name("sub/../emma") })); // another spelling, without the extension
    EXPECT_FALSE(sharesAFile(emma, { name("persuasion.txt") }));
    EXPECT_FALSE(sharesAFile({ name("missing.txt") }, { name("missing.txt") })); // no file is read
    EXPECT_FALSE(sharesAFile({}, emma));
}

} // namespace
} // namespace orvalis
