#include "loglist.h"

#include "fields.h"
#include "samecall.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace morvel {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;
constexpr std::string_view kLogIdTag = "<app_qrzlog_logid:";
constexpr std::string_view kDateTag = "<qso_date:";
constexpr std::string_view kTimeTag = "time_on:";

// Entries are kept in chunks of this many, so that the table never moves.
constexpr unsigned kEntryChunkBits = 16;
constexpr std::uint32_t kEntryChunk = 1u << kEntryChunkBits;

std::uint32_t Hash(std::string_view text)
{
    const std::size_t h = std::hash<std::string_view>()(text);
    return static_cast<std::uint32_t>(h ^ (static_cast<std::uint64_t>(h) >> 32));
}

// True when tag starts within the first n bytes of text.
bool StartsWithin(std::string_view text, std::size_t n, std::string_view tag)
{
    return n > 0 && text.substr(0, n + tag.size() - 1).find(tag) != std::string_view::npos;
}

} // namespace

struct LogList::Entry {
    const char* data;
    std::size_t length;
    std::int32_t key;          // the key the entry was placed by
    std::uint32_t listStem;    // stem of the "<call:" value
    std::uint32_t searchStem;  // stem of the "call:" value
};

// The entries of one station. They are appended as they are placed and put
// in list order only when the group is asked for, so that a read in any
// order adds an entry to its group in O(1).
struct LogList::Group {
    mutable std::vector<EntryId> members;
    mutable bool sorted = true;
};

struct LogList::Stem {
    std::size_t offset = 0; // of its text in stemBytes_
    std::size_t length = 0;
    Group byListCall;       // entries whose "<call:" value has this stem
    Group bySearchCall;     // entries whose "call:" value has this stem
};

// Bytes in large blocks that never move, handed out front to back.
class LogList::Arena {
public:
    char* allocate(std::size_t n)
    {
        if (n > left_) {
            // A record far larger than usual gets a block of its own, so that
            // the rest of the current block is not wasted.
            if (n > kBlock / 4) {
                blocks_.emplace_back(new char[n]);
                return blocks_.back().get();
            }
            blocks_.emplace_back(new char[kBlock]);
            free_ = blocks_.back().get();
            left_ = kBlock;
        }
        char* at = free_;
        free_ += n;
        left_ -= n;
        return at;
    }

private:
    static constexpr std::size_t kBlock = std::size_t(16) << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    std::size_t left_ = 0;
};

// Numbered items found by the hash of a text that only the caller can read:
// open addressing, each slot holding an item's number and its hash, so that
// growing never reads the texts again.
class LogList::HashIndex {
public:
    template <typename Same>
    std::uint32_t find(std::uint32_t hash, Same same) const
    {
        if (slots_.empty())
            return kNone;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.item == kNone)
                return kNone;
            if (slot.hash == hash && same(slot.item))
                return slot.item;
        }
    }

    void add(std::uint32_t hash, std::uint32_t item)
    {
        if ((used_ + 1) * 2 > slots_.size())
            grow();
        place({item, hash});
        ++used_;
    }

    void clear()
    {
        std::vector<Slot>().swap(slots_);
        used_ = 0;
    }

private:
    struct Slot {
        std::uint32_t item = kNone;
        std::uint32_t hash = 0;
    };

    void place(Slot slot)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = slot.hash & mask;
        while (slots_[i].item != kNone)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }

    void grow()
    {
        std::vector<Slot> old(std::max<std::size_t>(1024, slots_.size() * 2));
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.item != kNone)
                place(slot);
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

std::string BuildDisplayPrefix(std::string_view record, std::int64_t recordNo, bool scanned)
{
    std::string prefix(kPrefixLength, ' ');
    std::string number = Number5(recordNo);
    // A number wider than the column keeps its last five digits, so that the
    // columns after it stay in place.
    if (number.size() > 5)
        number.erase(0, number.size() - 5);
    PutInPrefix(prefix, number, 3);
    PutInPrefix(prefix, FieldView(record, "<call:"), 17);
    PutInPrefix(prefix, FieldView(record, "<qso_date:"), 28);
    PutInPrefix(prefix, FieldView(record, "<band:"), 37);
    PutInPrefix(prefix, FieldView(record, "mode:"), 43);
    struct Flag {
        std::string_view tag;
        int column;
        char letter;
    };
    static constexpr Flag kFlags[] = {
        {"<lotw_qsl_rcvd:", 9, 'L'}, {"<eqsl_qsl_sent:", 11, 's'}, {"<eqsl_qsl_rcvd:", 12, 'e'},
        {"<qsl_sent:", 14, 'q'},     {"<qsl_rcvd:", 15, 'r'},
    };
    for (const Flag& flag : kFlags) {
        if (FieldView(record, flag.tag) == "Y")
            prefix[flag.column - 1] = flag.letter;
    }
    if (scanned)
        prefix[0] = 'S';
    return prefix;
}

LogList::LogList() : arena_(new Arena), ids_(new HashIndex), stemIndex_(new HashIndex) {}

LogList::~LogList() = default;

const LogList::Entry& LogList::entry(EntryId id) const
{
    const auto n = static_cast<std::uint32_t>(id);
    return entryChunks_[n >> kEntryChunkBits][n & (kEntryChunk - 1)];
}

std::string_view LogList::text(EntryId id) const
{
    const Entry& e = entry(id);
    return {e.data, e.length};
}

std::string_view LogList::record(EntryId id) const
{
    const std::string_view whole = text(id);
    return whole.substr(std::min(whole.size(), kPrefixLength));
}

std::string_view LogList::searchCallStem(EntryId id) const
{
    const Stem& stem = stems_[entry(id).searchStem];
    return std::string_view(stemBytes_).substr(stem.offset, stem.length);
}

std::size_t LogList::indexOf(EntryId id) const
{
    return order_.indexOf(static_cast<std::uint32_t>(id), entry(id).key);
}

bool LogList::before(EntryId a, EntryId b) const
{
    const std::int32_t keyA = entry(a).key, keyB = entry(b).key;
    return keyA != keyB ? keyA < keyB : a < b;
}

bool LogList::logIdIsNew(std::string_view record) const
{
    if (empty())
        return true;
    const std::string_view id = FieldView(record, kLogIdTag);
    if (id.empty())
        return false;
    return ids_->find(Hash(id), [&](std::uint32_t n) { return FieldView(text(EntryId{n}), kLogIdTag) == id; })
        == kNone;
}

bool LogList::placedByScan(std::int32_t k) const
{
    return !empty() && order_.lastKey() >= k;
}

std::uint32_t LogList::findStem(std::string_view stem) const
{
    return stemIndex_->find(Hash(stem), [&](std::uint32_t n) {
        return std::string_view(stemBytes_).substr(stems_[n].offset, stems_[n].length) == stem;
    });
}

std::uint32_t LogList::stemNumber(std::string_view stem)
{
    const std::uint32_t found = findStem(stem);
    if (found != kNone)
        return found;
    const auto n = static_cast<std::uint32_t>(stems_.size());
    Stem& s = stems_.emplace_back();
    s.offset = stemBytes_.size();
    s.length = stem.size();
    stemBytes_.append(stem);
    stemIndex_->add(Hash(stem), n);
    return n;
}

void LogList::insert(std::string_view prefix, std::string_view record, std::int32_t k)
{
    const std::size_t length = prefix.size() + record.size();
    char* data = arena_->allocate(length);
    std::memcpy(data, prefix.data(), prefix.size());
    std::memcpy(data + prefix.size(), record.data(), record.size());
    const std::string_view text(data, length);
    // The entry's own key, from its whole text, can differ from the record's
    // only when the display prefix holds a date or time tag. The position
    // follows the key the record was placed by, but an entry whose own text
    // gives no key is refused as it always was.
    if (StartsWithin(text, prefix.size(), kDateTag) || StartsWithin(text, prefix.size(), kTimeTag))
        QsoTimeKey(text, kDateTag, kTimeTag);

    if (entryCount_ % kEntryChunk == 0)
        entryChunks_.emplace_back(new Entry[kEntryChunk]);
    const std::uint32_t n = entryCount_++;
    const EntryId id{n};
    Entry& e = entryChunks_[n >> kEntryChunkBits][n & (kEntryChunk - 1)];
    e.data = data;
    e.length = length;
    e.key = k;
    e.listStem = stemNumber(CallStem(FieldView(text, "<call:")));
    e.searchStem = stemNumber(CallStem(FieldView(text, "call:")));

    order_.insert(n, k);
    recordBytes_ += length - std::min(length, kPrefixLength) + 2;
    const std::string_view logId = FieldView(text, kLogIdTag);
    if (!logId.empty())
        ids_->add(Hash(logId), n);
    for (Group* group : {&stems_[e.listStem].byListCall, &stems_[e.searchStem].bySearchCall}) {
        if (!group->members.empty() && before(id, group->members.back()))
            group->sorted = false;
        group->members.push_back(id);
    }
}

void LogList::clear()
{
    arena_.reset(new Arena);
    entryChunks_.clear();
    entryCount_ = 0;
    order_.clear();
    recordBytes_ = 0;
    ids_->clear();
    stemIndex_->clear();
    std::string().swap(stemBytes_);
    std::vector<Stem>().swap(stems_);
}

const std::vector<EntryId>& LogList::members(const Group& group) const
{
    if (!group.sorted) {
        std::sort(group.members.begin(), group.members.end(), [this](EntryId a, EntryId b) { return before(a, b); });
        group.sorted = true;
    }
    return group.members;
}

std::vector<EntryId> LogList::sameCallEntries(std::string_view call, long index, long& position) const
{
    if (empty())
        return {};
    const std::uint32_t stem = findStem(CallStem(call));
    if (stem == kNone)
        return {};
    const std::vector<EntryId>& group = members(stems_[stem].byListCall);
    if (index >= 0 && static_cast<std::size_t>(index) < size()) {
        const EntryId target = idAt(static_cast<std::size_t>(index));
        const auto at = std::lower_bound(group.begin(), group.end(), target,
                                         [this](EntryId a, EntryId b) { return before(a, b); });
        if (at != group.end() && *at == target)
            position = static_cast<long>(at - group.begin());
    }
    return group;
}

long LogList::searchBackward(std::string_view call, long start) const
{
    if (start < 0 || empty())
        return -1;
    start = std::min<long>(start, static_cast<long>(size()) - 1);
    const std::uint32_t stem = findStem(CallStem(call));
    if (stem == kNone)
        return -1;
    const std::vector<EntryId>& group = members(stems_[stem].bySearchCall);
    const EntryId limit = idAt(static_cast<std::size_t>(start));
    const auto after = std::upper_bound(group.begin(), group.end(), limit,
                                        [this](EntryId a, EntryId b) { return before(a, b); });
    if (after == group.begin())
        return -1;
    return static_cast<long>(indexOf(*(after - 1)));
}

} // namespace morvel
