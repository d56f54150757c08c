// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memory for the tables of a large log list, from the operating system.
//
// A list of a million entries spreads its index over tens of megabytes that
// are read at random. Blocks of 2 MB and more are asked for in large pages
// where the system offers them, which saves most of the page faults while
// they fill and most of the address translation misses while they are read.
//
// The entries' bytes are written once, front to back, straight from the
// read's buffer. Fresh memory costs the kernel a page fault a page, and in a
// virtual machine whose host backs memory only when it is first touched
// each of those faults is dear: large pages cut their number by 512. Where
// the system hands out large pages slowly the gain shrinks, which is why the
// list keeps its blocks for the next read. AllocatePlainBlock gives ordinary
// pages for what is small or short-lived.

#include <cstddef>

namespace morvel::platform {

// A block of n bytes, aligned for any object; throws std::bad_alloc when
// there is none. Release it with FreeLargeBlock.
void* AllocateLargeBlock(std::size_t n);
// The same in ordinary pages, also released with FreeLargeBlock.
void* AllocatePlainBlock(std::size_t n);
void FreeLargeBlock(void* block);
// Asks for large pages for the whole 2 MB pieces of memory that something
// else allocated (a string that a large file is read into); a hint only.
void AdviseLargePages(void* memory, std::size_t n);

} // namespace morvel::platform
