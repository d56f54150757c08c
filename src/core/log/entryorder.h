// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order of the log list: entry numbers by position.
//
// Each entry has its own key. A new entry goes directly after the last entry
// whose own key is at most the key it is placed by, or to the front when
// there is none. The two keys of an entry are nearly always equal, and then
// the list is in ascending key order; when they differ, the list need not be
// in the order of any key, so it is kept by position.
//
// A B+ tree whose inner nodes count the entries below each child and know the
// least own key among them: the last entry of own key at most k lies in the
// rightmost child whose least key is at most k. Placing an entry, finding the
// entry at an index and finding the index of an entry each cost O(log n),
// whatever keys arrive. Nodes live in two flat pools; nothing is ever removed
// but by clear().

#include "files/largeblocks.h"

#include <cstddef>
#include <cstdint>

namespace morvel {

class EntryOrder {
public:
    EntryOrder();
    ~EntryOrder();

    std::size_t size() const { return size_; }

    // Places entry, whose own key is ownKey, directly after the last entry
    // whose own key is at most key; at the front when every own key is
    // greater. Entries are numbered in the order of placing, from 0 on and
    // with few gaps: a table holds one place for every number up to the
    // greatest.
    void place(std::uint32_t entry, std::int32_t ownKey, std::int32_t key);

    // The entry at index (0 .. size()-1). Walking the indexes upwards costs
    // O(1) a step.
    std::uint32_t at(std::size_t index) const;

    // The index of an entry (0 .. size()-1).
    std::size_t indexOf(std::uint32_t entry) const;

    // The own key of the last entry in the list. Only when size() > 0.
    std::int32_t lastKey() const { return lastKey_; }

    // True while every entry was placed by its own key: then the list is in
    // ascending order of own key, and entries of equal key in the order of
    // their numbers.
    bool sortedByKey() const { return sortedByKey_; }

    void clear();
    // Room for entries numbered up to this many, without growing on the way.
    void reserve(std::size_t entries) { leafOf_.reserve(entries); }

private:
    struct Leaf;
    struct Inner;
    struct Split;

    Split insertBelow(std::uint32_t node, unsigned level, std::uint32_t entry, std::int32_t ownKey,
                      std::int32_t key, bool front);
    Split insertIntoLeaf(std::uint32_t leaf, std::uint32_t entry, std::int32_t ownKey, std::int32_t key,
                         bool front);
    // Takes the count and the least key of a parent's child from the child,
    // and makes the parent the child's parent.
    void describeChild(std::uint32_t parent, unsigned slot, unsigned childLevel);
    void adopt(std::uint32_t parent, std::uint32_t child, unsigned childLevel);

    LargeVector<Leaf> leaves_;
    LargeVector<Inner> inners_;
    LargeVector<std::uint32_t> leafOf_; // the leaf of each entry
    std::uint32_t root_ = 0;
    unsigned height_ = 0; // levels of inner nodes above the leaves
    std::size_t size_ = 0;
    std::int32_t lastKey_ = 0;
    std::int32_t leastKey_ = 0;
    bool sortedByKey_ = true;

    // The leaf of the last lookup, so that walking the list in order does not
    // descend the tree at every step.
    mutable std::uint32_t cursorLeaf_ = 0;
    mutable std::size_t cursorStart_ = 0;
    mutable bool cursorValid_ = false;
};

} // namespace morvel
