// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memory for the tables of a large log list.
//
// A list of a million entries spreads its index over tens of megabytes that
// are read at random. Blocks of 2 MB and more are asked for in large pages
// where the system offers them, which saves most of the page faults while
// they fill and most of the address translation misses while they are read.

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace morvel {

// A block of n bytes, aligned for any object; release with FreeLargeBlock.
inline void* AllocateLargeBlock(std::size_t n)
{
    constexpr std::size_t kLargePage = std::size_t(2) << 20;
    if (n < kLargePage) {
        if (void* block = std::malloc(n))
            return block;
        throw std::bad_alloc();
    }
    void* block = nullptr;
    if (::posix_memalign(&block, kLargePage, n) != 0)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(block, n, MADV_HUGEPAGE);
#endif
    return block;
}

inline void FreeLargeBlock(void* block)
{
    std::free(block);
}

struct LargeBlockDeleter {
    void operator()(void* block) const { FreeLargeBlock(block); }
};

// For the vectors of those tables.
template <typename T>
struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&)
    {
    }

    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLargeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) { FreeLargeBlock(p); }

    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const
    {
        return true;
    }
    template <typename U>
    bool operator!=(const LargeBlockAllocator<U>&) const
    {
        return false;
    }
};

template <typename T>
using LargeVector = std::vector<T, LargeBlockAllocator<T>>;

} // namespace morvel
