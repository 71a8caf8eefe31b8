// Large buffers on huge pages: filling one then costs one page fault per 2 MiB instead of one per 4 KiB,
// and lookups scattered over it miss the address cache far less often.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include <malloc.h>

namespace orvalis {

inline constexpr size_t kHugePage = size_t { 1 } << 21;

/// An uninitialised block of `bytes` on huge pages, rounded up to a whole number of them, to be given
/// back with `freeLarge`. For a block written whole, however small: its first touch of each 2 MiB costs
/// one page fault instead of 512. A mapping of its own, not the allocator's heap, where a block would
/// share its huge pages with others and, once the heap is trimmed, fault in 4 KiB at a time again.
/// Throws std::bad_alloc.
void* allocateOnHugePages(size_t bytes);

/// Gives back a block of `allocateLarge` or `allocateOnHugePages`; null is ignored. A block of huge
/// pages is unmapped at once.
void freeLarge(void* p) noexcept;

/// Gives back a block of `allocateLarge` or `allocateOnHugePages` when the pointer that owns it goes:
/// `std::unique_ptr<char[], LargeDeleter>`.
struct LargeDeleter
{
    void operator()(void* p) const noexcept { freeLarge(p); }
};

/// With `plain`, large blocks come from malloc and go back to free, as small ones do: no huge pages. The
/// plain twin of the blocks above, for checking that nothing depends on them; set once at start, before
/// any block is taken (blocks taken before are still given back right).
void setPlainLargeMemory(bool plain) noexcept;
bool plainLargeMemory() noexcept;

/// An uninitialised block of `bytes`, to be given back with `freeLarge`. One of 2 MiB or more lies on
/// huge pages (`allocateOnHugePages`): in 4 KiB pages, filling it would take 512 page faults or more,
/// each dearer than clearing the rest of a huge page. A smaller one comes from malloc, so that small
/// blocks do not take a whole huge page each. Throws std::bad_alloc.
inline void* allocateLarge(size_t bytes)
{
    if (bytes >= kHugePage)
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
    void deallocate(T* p, size_t) noexcept { freeLarge(p); }

    template <class U> bool operator==(const LargeAllocator<U>&) const noexcept { return true; }
};

} // namespace orvalis
