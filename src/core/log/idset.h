// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A set of log ids: their bytes one after another, found through an
// open-addressing table by their hash. A million ids cost no allocation of
// their own, and the tables, read at random, lie in large pages where the
// system has them.

#include "files/largeblocks.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace morvel {

class IdSet {
public:
    // False when the id is in the set already.
    bool insert(std::string_view id);
    bool contains(std::string_view id) const;
    std::size_t size() const { return ids_.size(); }
    bool empty() const { return ids_.empty(); }
    void reserve(std::size_t ids);

private:
    struct Id {
        std::uint32_t at;
        std::uint32_t length;
    };
    // The slot of the id, or the free slot where it would go.
    std::size_t slotOf(std::string_view id, std::uint64_t hash) const;
    void rebuild(std::size_t slots);

    std::string bytes_;
    LargeVector<Id> ids_;
    // A slot holds the upper half of an id's hash and 1 + its index into
    // ids_, so that a probe reads an id only when the hashes agree; 0 for a
    // free slot. At most half of the slots are taken.
    LargeVector<std::uint64_t> table_;
};

} // namespace morvel
