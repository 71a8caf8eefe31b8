// Large blocks: on huge pages of their own, given back and used again by moving their pages, and the
// small ones of malloc beside them.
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

TEST(LargeMemory, BlocksGivenBackAreUsedAgainWhole)
{
    const test::ForcedPlainTwins fast({});
    // A block given back lends its pages to the next one: they still hold what was written, and the new
    // block is usable to its last byte, also where it is larger than what was kept.
    const size_t mib = size_t { 1 } << 20;
    char* a = static_cast<char*>(allocateOnHugePages(4 * mib));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % kHugePage, 0u);
    std::memset(a, 'a', 4 * mib);
    freeLarge(a);
    char* b = static_cast<char*>(allocateOnHugePages(6 * mib));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % kHugePage, 0u);
    EXPECT_EQ(std::count(b, b + 6 * mib, 'a'), static_cast<std::ptrdiff_t>(4 * mib));
    std::memset(b, 'b', 6 * mib);

    // A part of a kept block serves a smaller one; the rest stays kept for the next.
    freeLarge(b);
    char* c = static_cast<char*>(allocateOnHugePages(1));
    char* d = static_cast<char*>(allocateOnHugePages(4 * mib));
    EXPECT_TRUE(filledWith(c, 2 * mib, 'b'));
    EXPECT_TRUE(filledWith(d, 4 * mib, 'b'));
    std::memset(c, 'c', 2 * mib);
    std::memset(d, 'd', 4 * mib);
    EXPECT_TRUE(filledWith(c, 2 * mib, 'c'));
    freeLarge(c);
    freeLarge(d);

    // Released, the kept blocks lend nothing more: the next block has fresh, cleared pages.
    releaseKeptBlocks();
    char* e = static_cast<char*>(allocateOnHugePages(6 * mib));
    EXPECT_TRUE(filledWith(e, 6 * mib, '\0'));
    freeLarge(e);
    releaseKeptBlocks();
}

// The plain twin takes large blocks from malloc: no huge pages asked for, nothing kept when given back.
TEST(LargeMemory, ThePlainTwinIsMallocAlone)
{
    const size_t bytes = size_t { 8 } << 20;
    {
        const test::ForcedPlainTwins fast({});
        char* p = static_cast<char*>(allocateLarge(bytes));
        EXPECT_NE(mappingFlags(p).find(" hg "), std::string::npos) << mappingFlags(p);
        std::memset(p, 'f', bytes);
        freeLarge(p);
        releaseKeptBlocks();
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

TEST(LargeMemory, MoreThanIsKeptAndSmallBlocks)
{
    const test::ForcedPlainTwins fast({});
    // Blocks beyond what is kept for reuse are unmapped; small ones come from malloc; all are given back
    // the same way, null too.
    std::vector<char*> blocks;
    for (int i = 0; i < 6; ++i) {
        blocks.push_back(static_cast<char*>(allocateLarge(kKeptForReuse / 4)));
        std::memset(blocks.back(), 'x', kKeptForReuse / 4);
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
