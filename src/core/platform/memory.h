// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memory for the tables of a large log list, from the operating system.
//
// A list of a million entries spreads its index over tens of megabytes that
// are read at random. Blocks of 2 MB and more are asked for in large pages
// where the system offers them, which saves most of the page faults while
// they fill and most of the address translation misses while they are read.
//
// The entries' bytes are another matter: they are written once, front to
// back, and read an entry at a time. Large pages gain little there, and a
// fresh large page can cost many times its small pages: in a virtual machine
// whose host backs memory only when it is first touched, a read of a million
// records spent more time on the first touch of its large pages than on all
// its own work. Those blocks come in ordinary pages (AllocatePlainBlock).

#include <cstddef>

namespace morvel::platform {

// A block of n bytes, aligned for any object; throws std::bad_alloc when
// there is none. Release it with FreeLargeBlock.
void* AllocateLargeBlock(std::size_t n);
// The same in ordinary pages, also released with FreeLargeBlock.
void* AllocatePlainBlock(std::size_t n);
void FreeLargeBlock(void* block);

} // namespace morvel::platform
