// SPDX-License-Identifier: GPL-3.0-or-later
// Large blocks on Windows: ordinary pages from the C library. Large pages
// there need the "Lock pages in memory" right, which a desktop user does not
// hold (VirtualAlloc with MEM_LARGE_PAGES fails without it), and a block
// that asked for them could not be freed as a plain one.

#include "platform/memory.h"

#include <cstdlib>
#include <new>

namespace morvel::platform {

void* AllocateLargeBlock(std::size_t n)
{
    return AllocatePlainBlock(n);
}

void* AllocatePlainBlock(std::size_t n)
{
    if (void* block = std::malloc(n))
        return block;
    throw std::bad_alloc();
}

void AdviseLargePages(void*, std::size_t)
{
}

void FreeLargeBlock(void* block)
{
    std::free(block);
}

} // namespace morvel::platform
