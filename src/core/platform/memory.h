// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memory for the tables of a large log list, from the operating system.
//
// A list of a million entries spreads its index over tens of megabytes that
// are read at random. Blocks of 2 MB and more are asked for in large pages
// where the system offers them, which saves most of the page faults while
// they fill and most of the address translation misses while they are read.

#include <cstddef>

namespace morvel::platform {

// A block of n bytes, aligned for any object; throws std::bad_alloc when
// there is none. Release it with FreeLargeBlock.
void* AllocateLargeBlock(std::size_t n);
void FreeLargeBlock(void* block);

} // namespace morvel::platform
