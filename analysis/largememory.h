// Large buffers on huge pages: filling one then costs one page fault per 2 MiB instead of one per 4 KiB,
// and lookups scattered over it miss the address cache far less often.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include <malloc.h>
#include <sys/mman.h>

namespace orvalis {

inline constexpr size_t kHugePage = size_t { 1 } << 21;

/// An uninitialised block of `bytes` on huge pages, rounded up to a whole number of them, to be given
/// back with std::free. For a block written whole, however small: its first touch of each 2 MiB costs
/// one page fault instead of 512. Throws std::bad_alloc.
inline void* allocateOnHugePages(size_t bytes)
{
    const size_t rounded = (std::max<size_t>(bytes, 1) + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, rounded);
    if (!p)
        throw std::bad_alloc();
    ::madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

/// An uninitialised block of `bytes`, to be given back with std::free. One of 4 MiB or more lies on huge
/// pages (`allocateOnHugePages`); a smaller one, which may be touched only in part, does not. Throws
/// std::bad_alloc.
inline void* allocateLarge(size_t bytes)
{
    if (bytes >= 2 * kHugePage)
        return allocateOnHugePages(bytes);
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (!p)
        throw std::bad_alloc();
    return p;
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
    void deallocate(T* p, size_t) noexcept { std::free(p); }

    template <class U> bool operator==(const LargeAllocator<U>&) const noexcept { return true; }
};

} // namespace orvalis
