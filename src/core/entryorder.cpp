#include "entryorder.h"

#include <algorithm>
#include <cstring>

namespace morvel {

namespace {

constexpr unsigned kLeafCapacity = 256;
constexpr unsigned kInnerCapacity = 64;
constexpr std::uint32_t kNone = UINT32_MAX;

// (key, entry) of a is before (key, entry) of b.
bool PairBefore(std::int32_t keyA, std::uint32_t entryA, std::int32_t keyB, std::uint32_t entryB)
{
    return keyA != keyB ? keyA < keyB : entryA < entryB;
}

} // namespace

struct EntryOrder::Leaf {
    unsigned count = 0;
    std::uint32_t next = kNone; // the following leaf in list order
    std::int32_t keys[kLeafCapacity];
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
};

struct EntryOrder::Inner {
    unsigned count = 0;
    std::uint32_t child[kInnerCapacity];
    std::size_t size[kInnerCapacity];       // entries below the child
    std::int32_t lastKey[kInnerCapacity];   // key of the child's last entry
    std::uint32_t lastEntry[kInnerCapacity];

    void open(unsigned slot)
    {
        const unsigned n = count - slot;
        std::memmove(child + slot + 1, child + slot, n * sizeof child[0]);
        std::memmove(size + slot + 1, size + slot, n * sizeof size[0]);
        std::memmove(lastKey + slot + 1, lastKey + slot, n * sizeof lastKey[0]);
        std::memmove(lastEntry + slot + 1, lastEntry + slot, n * sizeof lastEntry[0]);
        ++count;
    }

    void moveTail(unsigned from, Inner& other)
    {
        const unsigned n = count - from;
        std::memcpy(other.child + other.count, child + from, n * sizeof child[0]);
        std::memcpy(other.size + other.count, size + from, n * sizeof size[0]);
        std::memcpy(other.lastKey + other.count, lastKey + from, n * sizeof lastKey[0]);
        std::memcpy(other.lastEntry + other.count, lastEntry + from, n * sizeof lastEntry[0]);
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
    root_ = 0;
    height_ = 0;
    size_ = 0;
    lastKey_ = 0;
    cursorValid_ = false;
}

void EntryOrder::insert(std::uint32_t entry, std::int32_t key)
{
    if (leaves_.empty())
        leaves_.emplace_back();
    const Split split = insertBelow(root_, height_, entry, key);
    if (split.happened()) {
        const auto root = static_cast<std::uint32_t>(inners_.size());
        inners_.emplace_back();
        Inner& top = inners_.back();
        top.count = 2;
        top.child[0] = root_;
        top.child[1] = split.sibling;
        describeChild(top, 0, height_);
        describeChild(top, 1, height_);
        root_ = root;
        ++height_;
    }
    if (size_ == 0 || key >= lastKey_)
        lastKey_ = key;
    ++size_;
    cursorValid_ = false;
}

EntryOrder::Split EntryOrder::insertIntoLeaf(std::uint32_t index, std::uint32_t entry, std::int32_t key)
{
    unsigned pos;
    {
        Leaf& leaf = leaves_[index];
        pos = static_cast<unsigned>(std::upper_bound(leaf.keys, leaf.keys + leaf.count, key) - leaf.keys);
        if (leaf.count < kLeafCapacity) {
            leaf.put(pos, entry, key);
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
    if (pos == kLeafCapacity) {
        next.put(0, entry, key);
    } else if (pos == 0) {
        leaf.moveTail(0, next);
        leaf.put(0, entry, key);
    } else {
        const unsigned half = kLeafCapacity / 2;
        leaf.moveTail(half, next);
        if (pos <= half)
            leaf.put(pos, entry, key);
        else
            next.put(pos - half, entry, key);
    }
    return {fresh};
}

EntryOrder::Split EntryOrder::insertBelow(std::uint32_t node, unsigned level, std::uint32_t entry, std::int32_t key)
{
    if (level == 0)
        return insertIntoLeaf(node, entry, key);
    unsigned slot;
    {
        const Inner& inner = inners_[node];
        // The first child whose last key is greater: the entry goes after
        // every entry of a lower or equal key.
        slot = static_cast<unsigned>(std::upper_bound(inner.lastKey, inner.lastKey + inner.count, key) - inner.lastKey);
        if (slot == inner.count)
            --slot;
    }
    const Split below = insertBelow(inners_[node].child[slot], level - 1, entry, key);
    // The call may have added nodes and so moved the pools: no reference into
    // them is held across it.
    if (!below.happened()) {
        Inner& inner = inners_[node];
        ++inner.size[slot];
        describeLast(inner, slot, level - 1);
        return {};
    }
    unsigned at = slot + 1;
    {
        Inner& inner = inners_[node];
        describeChild(inner, slot, level - 1); // it gave entries to its sibling
        if (inner.count < kInnerCapacity) {
            inner.open(at);
            inner.child[at] = below.sibling;
            describeChild(inner, at, level - 1);
            return {};
        }
    }
    const auto fresh = static_cast<std::uint32_t>(inners_.size());
    inners_.emplace_back();
    Inner& inner = inners_[node];
    Inner& next = inners_[fresh];
    Inner* target = &inner;
    if (at == kInnerCapacity) {
        target = &next;
        at = 0;
    } else {
        const unsigned half = kInnerCapacity / 2;
        inner.moveTail(half, next);
        if (at > half) {
            target = &next;
            at -= half;
        }
    }
    target->open(at);
    target->child[at] = below.sibling;
    describeChild(*target, at, level - 1);
    return {fresh};
}

std::size_t EntryOrder::countBelow(std::uint32_t node, unsigned level) const
{
    if (level == 0)
        return leaves_[node].count;
    const Inner& inner = inners_[node];
    std::size_t n = 0;
    for (unsigned i = 0; i < inner.count; ++i)
        n += inner.size[i];
    return n;
}

void EntryOrder::describeChild(Inner& parent, unsigned slot, unsigned childLevel) const
{
    parent.size[slot] = countBelow(parent.child[slot], childLevel);
    describeLast(parent, slot, childLevel);
}

void EntryOrder::describeLast(Inner& parent, unsigned slot, unsigned childLevel) const
{
    const std::uint32_t child = parent.child[slot];
    if (childLevel == 0) {
        const Leaf& leaf = leaves_[child];
        parent.lastKey[slot] = leaf.keys[leaf.count - 1];
        parent.lastEntry[slot] = leaf.entries[leaf.count - 1];
    } else {
        const Inner& inner = inners_[child];
        parent.lastKey[slot] = inner.lastKey[inner.count - 1];
        parent.lastEntry[slot] = inner.lastEntry[inner.count - 1];
    }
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

std::size_t EntryOrder::indexOf(std::uint32_t entry, std::int32_t key) const
{
    std::uint32_t node = root_;
    std::size_t index = 0;
    for (unsigned level = height_; level > 0; --level) {
        const Inner& inner = inners_[node];
        unsigned slot = 0;
        while (slot + 1 < inner.count && PairBefore(inner.lastKey[slot], inner.lastEntry[slot], key, entry))
            index += inner.size[slot++];
        node = inner.child[slot];
    }
    const Leaf& leaf = leaves_[node];
    unsigned low = 0, high = leaf.count;
    while (low < high) {
        const unsigned mid = (low + high) / 2;
        if (PairBefore(leaf.keys[mid], leaf.entries[mid], key, entry))
            low = mid + 1;
        else
            high = mid;
    }
    return index + low;
}

} // namespace morvel
