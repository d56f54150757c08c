// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memory for the tables of a large log list: the large blocks of the
// platform, for owned blocks and for vectors.

#include "platform/memory.h"

#include <cstddef>
#include <vector>

namespace morvel {

using platform::AllocateLargeBlock;
using platform::AllocatePlainBlock;
using platform::FreeLargeBlock;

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
