#pragma once
// The order of the log list: entry numbers sorted by key, entries of equal key
// in the order of their numbers (which is the order in which they were placed).
//
// A B+ tree whose inner nodes count the entries below each child and know the
// child's last entry, so that placing an entry, finding the entry at an index
// and finding the index of an entry each cost O(log n), whatever order the
// keys arrive in. Nodes live in two flat pools; nothing is ever removed but by
// clear().

#include "largeblocks.h"

#include <cstddef>
#include <cstdint>

namespace morvel {

class EntryOrder {
public:
    EntryOrder();
    ~EntryOrder();

    std::size_t size() const { return size_; }

    // Places entry after every entry whose key is at most key. entry must be
    // greater than every entry placed before.
    void insert(std::uint32_t entry, std::int32_t key);

    // The entry at index (0 .. size()-1). Walking the indexes upwards costs
    // O(1) a step.
    std::uint32_t at(std::size_t index) const;

    // The index of an entry that was placed with key.
    std::size_t indexOf(std::uint32_t entry, std::int32_t key) const;

    // The key of the last entry: the greatest key placed. Only when size() > 0.
    std::int32_t lastKey() const { return lastKey_; }

    void clear();

private:
    struct Leaf;
    struct Inner;
    struct Split;

    Split insertBelow(std::uint32_t node, unsigned level, std::uint32_t entry, std::int32_t key);
    Split insertIntoLeaf(std::uint32_t leaf, std::uint32_t entry, std::int32_t key);
    std::size_t countBelow(std::uint32_t node, unsigned level) const;
    // Takes the count and the last entry of a parent's child from the child.
    void describeChild(Inner& parent, unsigned slot, unsigned childLevel) const;
    void describeLast(Inner& parent, unsigned slot, unsigned childLevel) const;

    LargeVector<Leaf> leaves_;
    LargeVector<Inner> inners_;
    std::uint32_t root_ = 0;
    unsigned height_ = 0; // levels of inner nodes above the leaves
    std::size_t size_ = 0;
    std::int32_t lastKey_ = 0;

    // The leaf of the last lookup, so that walking the list in order does not
    // descend the tree at every step.
    mutable std::uint32_t cursorLeaf_ = 0;
    mutable std::size_t cursorStart_ = 0;
    mutable bool cursorValid_ = false;
};

} // namespace morvel
