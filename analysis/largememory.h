// Large buffers on huge pages: filling one then costs one page fault per 2 MiB instead of one per 4 KiB,
// and lookups scattered over it miss the address cache far less often.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include <malloc.h>
#include <sys/mman.h>

namespace orvalis {

inline constexpr size_t kHugePage = size_t { 1 } << 21;

namespace detail {

/// The blocks mapped by `allocateOnHugePages`, so that `freeLarge` knows them from blocks of malloc.
class HugeBlocks
{
public:
    static HugeBlocks& instance()
    {
        static HugeBlocks blocks;
        return blocks;
    }
    void add(void* p, size_t bytes)
    {
        const std::lock_guard lock(mutex_);
        blocks_.emplace(p, bytes);
    }
    /// The size of the block at p, now forgotten; 0 when p is not one of them.
    size_t remove(void* p)
    {
        const std::lock_guard lock(mutex_);
        const auto it = blocks_.find(p);
        if (it == blocks_.end())
            return 0;
        const size_t bytes = it->second;
        blocks_.erase(it);
        return bytes;
    }

private:
    std::mutex mutex_;
    std::unordered_map<void*, size_t> blocks_;
};

} // namespace detail

/// An uninitialised block of `bytes` on huge pages, rounded up to a whole number of them, to be given
/// back with `freeLarge`. For a block written whole, however small: its first touch of each 2 MiB costs
/// one page fault instead of 512. A mapping of its own, not the allocator's heap, where a block would
/// share its huge pages with others and, once the heap is trimmed, fault in 4 KiB at a time again.
/// Throws std::bad_alloc.
inline void* allocateOnHugePages(size_t bytes)
{
    const size_t rounded = (std::max<size_t>(bytes, 1) + kHugePage - 1) / kHugePage * kHugePage;
    if (rounded < bytes || rounded > SIZE_MAX - kHugePage)
        throw std::bad_alloc();
    // Mapped a huge page larger, then cut to a start on a huge page.
    const size_t span = rounded + kHugePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    char* const start = static_cast<char*>(raw);
    char* const p = start + (kHugePage - reinterpret_cast<uintptr_t>(start) % kHugePage) % kHugePage;
    if (p != start)
        ::munmap(start, static_cast<size_t>(p - start));
    if (p + rounded != start + span)
        ::munmap(p + rounded, static_cast<size_t>(start + span - (p + rounded)));
    ::madvise(p, rounded, MADV_HUGEPAGE);
    try {
        detail::HugeBlocks::instance().add(p, rounded);
    } catch (...) {
        ::munmap(p, rounded);
        throw std::bad_alloc();
    }
    return p;
}

/// An uninitialised block of `bytes`, to be given back with `freeLarge`. One of 1 MiB or more lies on
/// huge pages (`allocateOnHugePages`): in 4 KiB pages, filling it would take 256 page faults or more,
/// each dearer than clearing the rest of a huge page. A smaller one comes from malloc. Throws
/// std::bad_alloc.
inline void* allocateLarge(size_t bytes)
{
    if (bytes >= kHugePage / 2)
        return allocateOnHugePages(bytes);
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (!p)
        throw std::bad_alloc();
    return p;
}

/// Gives back a block of `allocateLarge` or `allocateOnHugePages`; null is ignored.
inline void freeLarge(void* p) noexcept
{
    if (!p)
        return;
    if (const size_t bytes = detail::HugeBlocks::instance().remove(p))
        ::munmap(p, bytes);
    else
        std::free(p);
}

/// Gives the memory freed so far back to the system. Blocks of a few megabytes given back may stay with
/// the allocator for reuse; after a large structure is freed, so that later peaks do not count them.
inline void giveBackFreedMemory()
{
    ::malloc_trim(0);
}

/// A standard allocator whose large blocks lie on huge pages (`allocateLarge`), for the big arrays of
/// frequency lists and results lists.
template <class T> struct LargeAllocator
{
    using value_type = T;

    LargeAllocator() = default;
    template <class U> LargeAllocator(const LargeAllocator<U>&) noexcept { }

    T* allocate(size_t n)
    {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(allocateLarge(n * sizeof(T)));
    }
    void deallocate(T* p, size_t) noexcept { freeLarge(p); }

    template <class U> bool operator==(const LargeAllocator<U>&) const noexcept { return true; }
};

} // namespace orvalis
