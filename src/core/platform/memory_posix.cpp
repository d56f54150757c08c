// SPDX-License-Identifier: GPL-3.0-or-later
// Large blocks on a POSIX system: aligned to the large page, and marked for
// large pages where the system has them.

#include "platform/memory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace morvel::platform {

void* AllocateLargeBlock(std::size_t n)
{
    constexpr std::size_t kLargePage = std::size_t(2) << 20;
    // A large page is backed whole as soon as one of its bytes is touched:
    // a table that fills a block only in part would cost up to a large page
    // of memory it does not use. Below this size that costs more memory than
    // the page faults it saves are worth.
    constexpr std::size_t kLargePagesFrom = std::size_t(8) << 20;
    if (n < kLargePagesFrom)
        return AllocatePlainBlock(n);
    void* block = nullptr;
    if (::posix_memalign(&block, kLargePage, n) != 0)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(block, n, MADV_HUGEPAGE);
#endif
    return block;
}

void* AllocatePlainBlock(std::size_t n)
{
    if (void* block = std::malloc(n))
        return block;
    throw std::bad_alloc();
}

void AdviseLargePages(void* memory, std::size_t n)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(memory) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(memory) + n) & ~(kLargePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)memory;
    (void)n;
#endif
}

void FreeLargeBlock(void* block)
{
    std::free(block);
}

} // namespace morvel::platform
