#include "analysis/memory/largememory.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include <sys/mman.h>

namespace orvalis {

namespace {

/// The blocks of huge pages handed out, by start: their bytes, for `freeLarge`.
struct HugeBlocks
{
    std::mutex mutex;
    std::unordered_map<void*, size_t> live;
};

constinit std::atomic<bool> plainBlocks { false };

HugeBlocks& hugeBlocks()
{
    // Never destroyed, so that blocks given back while the program ends still find it.
    static HugeBlocks* const blocks = new HugeBlocks;
    return *blocks;
}

/// Fresh pages for `bytes` (a whole number of huge pages), starting on a huge page.
char* mapFresh(size_t bytes)
{
    // Mapped a huge page larger, then cut to a start on a huge page.
    const size_t span = bytes + kHugePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    char* const start = static_cast<char*>(raw);
    char* const p = start + (kHugePage - reinterpret_cast<uintptr_t>(start) % kHugePage) % kHugePage;
    if (p != start)
        ::munmap(start, static_cast<size_t>(p - start));
    if (p + bytes != start + span)
        ::munmap(p + bytes, static_cast<size_t>(start + span - (p + bytes)));
    ::madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

} // namespace

void setPlainLargeMemory(bool plain) noexcept
{
    plainBlocks.store(plain, std::memory_order_relaxed);
}

bool plainLargeMemory() noexcept
{
    return plainBlocks.load(std::memory_order_relaxed);
}

void* allocateOnHugePages(size_t bytes)
{
    if (plainLargeMemory()) {
        // Not in the blocks handed out: `freeLarge` gives it to free.
        void* const p = std::malloc(std::max<size_t>(bytes, 1));
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    const size_t rounded = (std::max<size_t>(bytes, 1) + kHugePage - 1) / kHugePage * kHugePage;
    if (rounded < bytes || rounded > SIZE_MAX - kHugePage)
        throw std::bad_alloc();
    char* const p = mapFresh(rounded);
    HugeBlocks& blocks = hugeBlocks();
    const std::lock_guard lock(blocks.mutex);
    try {
        blocks.live.emplace(p, rounded);
    } catch (...) {
        ::munmap(p, rounded);
        throw std::bad_alloc();
    }
    return p;
}

void freeLarge(void* p) noexcept
{
    if (!p)
        return;
    HugeBlocks& blocks = hugeBlocks();
    std::unique_lock lock(blocks.mutex);
    const auto it = blocks.live.find(p);
    if (it == blocks.live.end()) {
        lock.unlock();
        std::free(p); // a small block of malloc
        return;
    }
    const size_t bytes = it->second;
    blocks.live.erase(it);
    lock.unlock();
    ::munmap(p, bytes);
}

} // namespace orvalis
