// Large blocks: on huge pages of their own, unmapped when given back, and the small ones of malloc beside
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/memory/largememory.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

bool filledWith(const char* p, size_t bytes, char c)
{
    for (size_t i = 0; i < bytes; ++i)
        if (p[i] != c)
            return false;
    return true;
}

/// The flags of the mapping that holds `p`, as /proc/self/smaps has them ("rd wr mr mw me ac hg"), or
/// the empty text.
std::string mappingFlags(const void* p)
{
    std::ifstream smaps("/proc/self/smaps");
    const auto address = reinterpret_cast<uintptr_t>(p);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= address && address < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line.substr(8) + " ";
        }
    }
    return {};
}

TEST(LargeMemory, EveryBlockHasFreshPagesOfItsOwn)
{
    const test::ForcedPlainTwins fast({});
    // A block starts on a huge page, is asked to lie on huge pages and is usable to its last byte; a block
    // taken after one was given back has fresh, cleared pages, whatever the one before held.
    const size_t mib = size_t { 1 } << 20;
    char* a = static_cast<char*>(allocateOnHugePages(4 * mib));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % kHugePage, 0u);
    EXPECT_NE(mappingFlags(a).find(" hg "), std::string::npos) << mappingFlags(a);
    std::memset(a, 'a', 4 * mib);
    freeLarge(a);
    for (const size_t bytes : { 6 * mib, size_t { 1 }, 2 * mib + 1 }) {
        char* b = static_cast<char*>(allocateOnHugePages(bytes));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % kHugePage, 0u);
        const size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        EXPECT_TRUE(filledWith(b, whole, '\0')) << bytes;
        std::memset(b, 'b', whole);
        freeLarge(b);
    }
}

// The plain twin takes large blocks from malloc: no huge pages asked for.
TEST(LargeMemory, ThePlainTwinIsMallocAlone)
{
    const size_t bytes = size_t { 8 } << 20;
    {
        const test::ForcedPlainTwins fast({});
        char* p = static_cast<char*>(allocateLarge(bytes));
        EXPECT_NE(mappingFlags(p).find(" hg "), std::string::npos) << mappingFlags(p);
        std::memset(p, 'f', bytes);
        freeLarge(p);
    }
    const test::ForcedPlainTwins plain({ false, false, false, true });
    for (const size_t size : { bytes, kHugePage, size_t { 1 } }) {
        char* p = static_cast<char*>(allocateOnHugePages(size));
        const std::string flags = mappingFlags(p);
        EXPECT_NE(flags, "");
        EXPECT_EQ(flags.find(" hg "), std::string::npos) << flags;
        std::memset(p, 'p', size);
        freeLarge(p);
    }
    std::vector<uint64_t, LargeAllocator<uint64_t>> grown;
    for (uint64_t i = 0; i < 3000000; ++i)
        grown.push_back(i);
    EXPECT_EQ(grown[2999999], 2999999u);
    EXPECT_EQ(mappingFlags(grown.data()).find(" hg "), std::string::npos);
}

TEST(LargeMemory, ManyBlocksAndSmallOnes)
{
    const test::ForcedPlainTwins fast({});
    // Large blocks and small ones of malloc are all given back the same way, null too.
    const size_t bytes = size_t { 16 } << 20;
    std::vector<char*> blocks;
    for (int i = 0; i < 6; ++i) {
        blocks.push_back(static_cast<char*>(allocateLarge(bytes)));
        std::memset(blocks.back(), 'x', bytes);
    }
    char* small = static_cast<char*>(allocateLarge(100));
    std::memset(small, 's', 100);
    for (char* p : blocks)
        freeLarge(p);
    freeLarge(small);
    freeLarge(nullptr);
    std::vector<uint64_t, LargeAllocator<uint64_t>> grown;
    for (uint64_t i = 0; i < 3000000; ++i)
        grown.push_back(i);
    EXPECT_EQ(grown[2999999], 2999999u);
}

} // namespace
} // namespace orvalis
