// Large buffers on huge pages: filling one then costs one page fault per 2 MiB instead of one per 4 KiB,
// and lookups scattered over it miss the address cache far less often.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include <malloc.h>
#include <sys/mman.h>

namespace orvalis {

/// An uninitialised block of `bytes`, to be given back with std::free. One of 4 MiB or more is aligned
/// to huge pages and asks for them. Throws std::bad_alloc.
inline void* allocateLarge(size_t bytes)
{
    constexpr size_t kHugePage = size_t { 1 } << 21;
    void* p = nullptr;
    if (bytes >= 2 * kHugePage) {
        const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        p = std::aligned_alloc(kHugePage, rounded);
        if (p)
            ::madvise(p, rounded, MADV_HUGEPAGE);
    } else {
        p = std::malloc(bytes == 0 ? 1 : bytes);
    }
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
