// The analyse command's checks and filters, run end to end on the worked example.
#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

using test::TempDir;

class Analyse : public ::testing::Test
{
protected:
    void SetUp() override { test::writeWorkedExampleFiles(dir); }

    test::CliOutcome run(const std::vector<std::string>& args) { return test::runCli(dir.path(), args); }

    TempDir dir;
};

TEST_F(Analyse, SaysWhenTheTextsToExploreAreAlsoInTheReferenceCorpus)
{
    const std::string warning
        = "The texts to explore are also in the reference corpus and are counted twice; "
          "--contains says that the reference corpus contains them.\n";
    // The run as asked: the explored text counted twice.
    test::CliOutcome o = run({ "-e", "explore", "-r", "reference.txt", "-r", "./explore.txt", "--all" });
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, warning);
    EXPECT_EQ(o.out.substr(0, 7), "120\n10\n");
    o = run({ "-e", "explore", "-r", "reference.txt", "-r", "explore.txt", "--all", "--contains" });
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out.substr(0, 7), "110\n10\n");
    o = run({ "-e", "explore", "-r", "reference.txt", "--all" });
    EXPECT_EQ(o.err, "");
}

} // namespace
} // namespace orvalis
