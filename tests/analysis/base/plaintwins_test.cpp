// The names of the plain twins as a user gives them.
#include <gtest/gtest.h>

#include <string>

#include "analysis/base/error.h"
#include "analysis/base/plaintwins.h"

namespace orvalis {
namespace {

TEST(PlainTwins, NamesAreRead)
{
    // The four flags stand for counting, kwic, limits and memory in that order, whatever order the
    // names come in: " memory , counting " sets the first and the last, and its blanks are
    // dropped. An empty entry between commas sets nothing.
    const struct
    {
        const char* names;
        PlainTwins twins;
    } cases[] = {
        { "", {} },
        { ",,", {} },
        { "counting", { true, false, false, false } },
        { "kwic,limits", { false, true, true, false } },
        { " memory , counting ", { true, false, false, true } },
        { "limits,", { false, false, true, false } },
        { "all", { true, true, true, true } },
        { "kwic,all", { true, true, true, true } },
        { "counting,counting", { true, false, false, false } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsePlainTwins(c.names), c.twins) << '"' << c.names << '"';
}

TEST(PlainTwins, AnUnknownNameIsRefusedByName)
{
    // A name must match whole and in lower case, and a semicolon does not separate: "kwic;memory"
    // is reported as one name. In "counting,limit" the good name before it does not save the bad
    // one.
    for (const auto& [names, unknown] : { std::pair { "x", "x" }, std::pair { "counting,limit", "limit" },
             std::pair { "ALL", "ALL" }, std::pair { "kwic;memory", "kwic;memory" } }) {
        try {
            parsePlainTwins(names);
            ADD_FAILURE() << names << " was taken";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                std::string("ORVALIS_PLAIN: unknown name \"") + unknown
                    + "\"; the names are counting, kwic, limits, memory, all");
        }
    }
}

} // namespace
} // namespace orvalis
