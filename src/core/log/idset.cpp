// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/idset.h"

#include <algorithm>

namespace morvel {

namespace {

constexpr std::uint64_t kUpper = ~std::uint64_t(0xffffffff);

std::uint64_t HashOf(std::string_view id)
{
    return std::hash<std::string_view>()(id);
}

} // namespace

std::size_t IdSet::slotOf(std::string_view id, std::uint64_t hash) const
{
    const std::size_t mask = table_.size() - 1;
    std::size_t slot = hash & mask;
    for (; table_[slot] != 0; slot = (slot + 1) & mask) {
        if ((table_[slot] & kUpper) != (hash & kUpper))
            continue;
        const Id& known = ids_[(table_[slot] & 0xffffffff) - 1];
        if (std::string_view(bytes_).substr(known.at, known.length) == id)
            break;
    }
    return slot;
}

bool IdSet::insert(std::string_view id)
{
    if ((ids_.size() + 1) * 2 > table_.size())
        rebuild(std::max<std::size_t>(1024, table_.size() * 2));
    const std::uint64_t hash = HashOf(id);
    const std::size_t slot = slotOf(id, hash);
    if (table_[slot] != 0)
        return false;
    ids_.push_back({static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(id.size())});
    bytes_.append(id);
    table_[slot] = (hash & kUpper) | ids_.size();
    return true;
}

bool IdSet::contains(std::string_view id) const
{
    return !ids_.empty() && table_[slotOf(id, HashOf(id))] != 0;
}

void IdSet::reserve(std::size_t ids)
{
    std::size_t slots = std::max<std::size_t>(1024, table_.size());
    while (slots < 2 * ids)
        slots *= 2;
    if (slots > table_.size())
        rebuild(slots);
    ids_.reserve(ids);
}

void IdSet::rebuild(std::size_t slots)
{
    LargeVector<std::uint64_t> table(slots, 0);
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        const std::uint64_t hash = HashOf(std::string_view(bytes_).substr(ids_[i].at, ids_[i].length));
        std::size_t slot = hash & mask;
        while (table[slot] != 0)
            slot = (slot + 1) & mask;
        table[slot] = (hash & kUpper) | (i + 1);
    }
    table_.swap(table);
}

} // namespace morvel
