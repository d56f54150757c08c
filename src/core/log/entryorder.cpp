// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/entryorder.h"

#include <algorithm>
#include <cstring>

namespace morvel {

namespace {

constexpr unsigned kLeafCapacity = 256;
constexpr unsigned kInnerCapacity = 64;
constexpr std::uint32_t kNone = UINT32_MAX;

} // namespace

struct EntryOrder::Leaf {
    unsigned count = 0;
    std::uint32_t next = kNone;   // the following leaf in list order
    std::uint32_t parent = kNone;
    // The own keys ascend from left to right, as they always do while the
    // entries are placed by their own keys: then a binary search finds the
    // place of a key.
    bool sorted = true;
    std::int32_t keys[kLeafCapacity]; // own keys
    std::uint32_t entries[kLeafCapacity];

    void put(unsigned pos, std::uint32_t entry, std::int32_t key)
    {
        std::memmove(keys + pos + 1, keys + pos, (count - pos) * sizeof keys[0]);
        std::memmove(entries + pos + 1, entries + pos, (count - pos) * sizeof entries[0]);
        keys[pos] = key;
        entries[pos] = entry;
        ++count;
    }

    // Moves the entries from position from on to the end of other.
    void moveTail(unsigned from, Leaf& other)
    {
        const unsigned n = count - from;
        std::memcpy(other.keys + other.count, keys + from, n * sizeof keys[0]);
        std::memcpy(other.entries + other.count, entries + from, n * sizeof entries[0]);
        other.count += n;
        count = from;
    }

    // The position after the last entry whose own key is at most key; 0 when
    // there is none.
    unsigned afterLastAtMost(std::int32_t key) const
    {
        if (sorted)
            return static_cast<unsigned>(std::upper_bound(keys, keys + count, key) - keys);
        unsigned pos = count;
        while (pos > 0 && keys[pos - 1] > key)
            --pos;
        return pos;
    }

    // Whether key at pos keeps the keys ascending.
    bool fitsAt(unsigned pos, std::int32_t key) const
    {
        return (pos == 0 || keys[pos - 1] <= key) && (pos == count || key <= keys[pos]);
    }

    bool ascending() const { return std::is_sorted(keys, keys + count); }
};

struct EntryOrder::Inner {
    unsigned count = 0;
    std::uint32_t parent = kNone;
    std::uint32_t child[kInnerCapacity];
    std::uint32_t size[kInnerCapacity];  // entries below the child
    std::int32_t least[kInnerCapacity];  // the least own key below the child

    void open(unsigned slot)
    {
        const unsigned n = count - slot;
        std::memmove(child + slot + 1, child + slot, n * sizeof child[0]);
        std::memmove(size + slot + 1, size + slot, n * sizeof size[0]);
        std::memmove(least + slot + 1, least + slot, n * sizeof least[0]);
        ++count;
    }

    void moveTail(unsigned from, Inner& other)
    {
        const unsigned n = count - from;
        std::memcpy(other.child + other.count, child + from, n * sizeof child[0]);
        std::memcpy(other.size + other.count, size + from, n * sizeof size[0]);
        std::memcpy(other.least + other.count, least + from, n * sizeof least[0]);
        other.count += n;
        count = from;
    }
};

// A node that overflowed was split; sibling is the new node that follows it.
struct EntryOrder::Split {
    std::uint32_t sibling = kNone;
    bool happened() const { return sibling != kNone; }
};

EntryOrder::EntryOrder() = default;
EntryOrder::~EntryOrder() = default;

void EntryOrder::clear()
{
    LargeVector<Leaf>().swap(leaves_);
    LargeVector<Inner>().swap(inners_);
    LargeVector<std::uint32_t>().swap(leafOf_);
    root_ = 0;
    height_ = 0;
    size_ = 0;
    lastKey_ = 0;
    leastKey_ = 0;
    sortedByKey_ = true;
    cursorValid_ = false;
}

void EntryOrder::place(std::uint32_t entry, std::int32_t ownKey, std::int32_t key)
{
    if (leaves_.empty())
        leaves_.emplace_back();
    if (leafOf_.size() <= entry)
        leafOf_.resize(std::size_t(entry) + 1, kNone);
    const bool front = size_ == 0 || leastKey_ > key;
    const bool atEnd = size_ == 0 || lastKey_ <= key;
    const Split split = insertBelow(root_, height_, entry, ownKey, key, front);
    if (split.happened()) {
        const auto root = static_cast<std::uint32_t>(inners_.size());
        inners_.emplace_back();
        Inner& top = inners_.back();
        top.count = 2;
        top.child[0] = root_;
        top.child[1] = split.sibling;
        describeChild(root, 0, height_);
        describeChild(root, 1, height_);
        root_ = root;
        ++height_;
    }
    if (atEnd)
        lastKey_ = ownKey;
    leastKey_ = size_ == 0 ? ownKey : std::min(leastKey_, ownKey);
    sortedByKey_ = sortedByKey_ && ownKey == key;
    ++size_;
    cursorValid_ = false;
}

EntryOrder::Split EntryOrder::insertIntoLeaf(std::uint32_t index, std::uint32_t entry, std::int32_t ownKey,
                                             std::int32_t key, bool front)
{
    unsigned pos;
    {
        Leaf& leaf = leaves_[index];
        pos = front ? 0 : leaf.afterLastAtMost(key);
        if (leaf.count < kLeafCapacity) {
            leaf.sorted = leaf.sorted && leaf.fitsAt(pos, ownKey);
            leaf.put(pos, entry, ownKey);
            leafOf_[entry] = index;
            return {};
        }
    }
    const auto fresh = static_cast<std::uint32_t>(leaves_.size());
    leaves_.emplace_back();
    Leaf& leaf = leaves_[index];
    Leaf& next = leaves_[fresh];
    next.next = leaf.next;
    leaf.next = fresh;
    // Records that arrive in ascending or descending order keep going to the
    // same end of a leaf; splitting there instead of in the middle leaves the
    // leaves full.
    bool inNext = false;
    if (pos == kLeafCapacity) {
        next.put(0, entry, ownKey);
        inNext = true;
    } else if (pos == 0) {
        leaf.moveTail(0, next);
        leaf.put(0, entry, ownKey);
    } else {
        const unsigned half = kLeafCapacity / 2;
        leaf.moveTail(half, next);
        inNext = pos > half;
        if (inNext)
            next.put(pos - half, entry, ownKey);
        else
            leaf.put(pos, entry, ownKey);
    }
    for (unsigned i = 0; i < next.count; ++i)
        leafOf_[next.entries[i]] = fresh;
    if (!inNext)
        leafOf_[entry] = index;
    leaf.sorted = leaf.ascending();
    next.sorted = next.ascending();
    return {fresh};
}

EntryOrder::Split EntryOrder::insertBelow(std::uint32_t node, unsigned level, std::uint32_t entry,
                                          std::int32_t ownKey, std::int32_t key, bool front)
{
    if (level == 0)
        return insertIntoLeaf(node, entry, ownKey, key, front);
    unsigned slot = 0;
    if (!front) {
        // The rightmost child that holds a key at most key holds the last
        // such entry. The caller chose this node because it holds one.
        const Inner& inner = inners_[node];
        slot = inner.count - 1;
        while (slot > 0 && inner.least[slot] > key)
            --slot;
    }
    const Split below = insertBelow(inners_[node].child[slot], level - 1, entry, ownKey, key, front);
    // The call may have added nodes and so moved the pools: no reference into
    // them is held across it.
    if (!below.happened()) {
        Inner& inner = inners_[node];
        ++inner.size[slot];
        inner.least[slot] = std::min(inner.least[slot], ownKey);
        return {};
    }
    describeChild(node, slot, level - 1); // it gave entries to its sibling
    unsigned at = slot + 1;
    if (inners_[node].count < kInnerCapacity) {
        Inner& inner = inners_[node];
        inner.open(at);
        inner.child[at] = below.sibling;
        describeChild(node, at, level - 1);
        return {};
    }
    const auto fresh = static_cast<std::uint32_t>(inners_.size());
    inners_.emplace_back();
    std::uint32_t target = node;
    {
        Inner& inner = inners_[node];
        Inner& next = inners_[fresh];
        if (at == kInnerCapacity) {
            target = fresh;
            at = 0;
        } else {
            const unsigned half = kInnerCapacity / 2;
            inner.moveTail(half, next);
            if (at > half) {
                target = fresh;
                at -= half;
            }
        }
        Inner& into = inners_[target];
        into.open(at);
        into.child[at] = below.sibling;
    }
    for (unsigned i = 0; i < inners_[fresh].count; ++i)
        adopt(fresh, inners_[fresh].child[i], level - 1);
    describeChild(target, at, level - 1);
    return {fresh};
}

void EntryOrder::adopt(std::uint32_t parent, std::uint32_t child, unsigned childLevel)
{
    if (childLevel == 0)
        leaves_[child].parent = parent;
    else
        inners_[child].parent = parent;
}

void EntryOrder::describeChild(std::uint32_t parent, unsigned slot, unsigned childLevel)
{
    const std::uint32_t child = inners_[parent].child[slot];
    std::size_t size = 0;
    std::int32_t least;
    if (childLevel == 0) {
        Leaf& leaf = leaves_[child];
        leaf.parent = parent;
        size = leaf.count;
        least = *std::min_element(leaf.keys, leaf.keys + leaf.count);
    } else {
        Inner& inner = inners_[child];
        inner.parent = parent;
        for (unsigned i = 0; i < inner.count; ++i)
            size += inner.size[i];
        least = *std::min_element(inner.least, inner.least + inner.count);
    }
    Inner& p = inners_[parent];
    p.size[slot] = static_cast<std::uint32_t>(size);
    p.least[slot] = least;
}

std::uint32_t EntryOrder::at(std::size_t index) const
{
    if (cursorValid_) {
        const Leaf& leaf = leaves_[cursorLeaf_];
        if (index >= cursorStart_ && index - cursorStart_ < leaf.count)
            return leaf.entries[index - cursorStart_];
        if (index == cursorStart_ + leaf.count && leaf.next != kNone) {
            cursorStart_ = index;
            cursorLeaf_ = leaf.next;
            return leaves_[cursorLeaf_].entries[0];
        }
    }
    std::uint32_t node = root_;
    std::size_t offset = index;
    for (unsigned level = height_; level > 0; --level) {
        const Inner& inner = inners_[node];
        unsigned slot = 0;
        while (slot + 1 < inner.count && offset >= inner.size[slot])
            offset -= inner.size[slot++];
        node = inner.child[slot];
    }
    cursorLeaf_ = node;
    cursorStart_ = index - offset;
    cursorValid_ = true;
    return leaves_[node].entries[offset];
}

std::size_t EntryOrder::indexOf(std::uint32_t entry) const
{
    std::uint32_t node = leafOf_[entry];
    const Leaf& leaf = leaves_[node];
    std::size_t index = static_cast<std::size_t>(std::find(leaf.entries, leaf.entries + leaf.count, entry) - leaf.entries);
    std::uint32_t parent = leaf.parent;
    for (unsigned level = 0; level < height_; ++level) {
        const Inner& inner = inners_[parent];
        for (unsigned slot = 0; inner.child[slot] != node; ++slot)
            index += inner.size[slot];
        node = parent;
        parent = inner.parent;
    }
    return index;
}

} // namespace morvel
