// Text with embedded tags: cut at white space, split at the last separator.
#include <gtest/gtest.h>

#include "analysis/reading/embedded.h"
#include "tests/support/taggedsink.h"

namespace orvalis {
namespace {

using Seen = std::vector<std::string>;

Seen read(const std::string& separator, const std::string& line)
{
    EmbeddedReader reader(separator);
    test::RecordingTokens sink;
    EXPECT_TRUE(reader.line(line, sink));
    return sink.seen;
}

TEST(Embedded, TokensSplitAtTheirLastSeparator)
{
    struct Case
    {
        const char* separator;
        const char* line;
        Seen seen;
    };
    const Case cases[] = {
        { "_", "The_DT  dogs_NNS\tbarked_VVD", { "The||DT", "dogs||NNS", "barked||VVD" } },
        { "_", "  New_York_NP0 ", { "New_York||NP0" } }, // the last separator; spaces at both ends
        { "_", "word _NN tag_ _", { "word||", "||NN", "tag||", "||" } }, // no separator: an empty tag
        { "/", "The/DT and/or/CC a_b/NN", { "The||DT", "and/or||CC", "a_b||NN" } },
        { "//", "a//X b/Y", { "a||X", "b/Y||" } },
        { "_", "", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.separator, c.line), c.seen) << c.line;
}

} // namespace
} // namespace orvalis
