// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/loglist.h"

#include "base/bytescan.h"
#include "log/fields.h"
#include "log/samecall.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>

namespace morvel {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;
constexpr std::string_view kLogIdTag = "<app_qrzlog_logid:";
constexpr std::string_view kDateTag = "<qso_date:";
constexpr std::string_view kTimeTag = "<time_on:";

// Entries are kept in chunks of this many, so that the table never moves.
constexpr unsigned kEntryChunkBits = 16;
constexpr std::uint32_t kEntryChunk = 1u << kEntryChunkBits;

std::uint32_t Hash(std::string_view text)
{
    const std::size_t h = std::hash<std::string_view>()(text);
    return static_cast<std::uint32_t>(h ^ (static_cast<std::uint64_t>(h) >> 32));
}

// True when one of the tags, each ending in ':', starts within the first n
// bytes of text.
bool AnyStartsWithin(std::string_view text, std::size_t n, std::initializer_list<std::string_view> tags)
{
    std::size_t longest = 0;
    for (const std::string_view tag : tags)
        longest = std::max(longest, tag.size());
    const std::string_view head = text.substr(0, n + longest - 1);
    // Mostly there is no colon at all.
    if (n == 0 || head.find(':') == std::string_view::npos)
        return false;
    for (const std::string_view tag : tags) {
        if (head.substr(0, n + tag.size() - 1).find(tag) != std::string_view::npos)
            return true;
    }
    return false;
}

} // namespace

// An entry read from a file keeps only its record's bytes: its display
// prefix follows from the record, its number in the read and its mark, and
// is made again whenever it is shown. An entry listed with a prefix of the
// caller's, or whose prefix holds a "<" so that a tag of its whole text may
// start in it, keeps the prefix in front of the record.
struct LogList::Entry {
    const char* data;          // the record, or the prefix kept in front of it
    std::uint64_t length : 44;
    // The record's number as far as the prefix shows it: the number itself
    // below 100000, else 100000 + its last five digits.
    std::uint64_t shownNo : 18;
    std::uint64_t notAppended : 1;
    std::uint64_t prefixKept : 1;
    std::int32_t key;          // QsoTimeKey of the whole entry
    std::uint32_t stem;        // stem of the "<call:" value
};

namespace {

constexpr std::int64_t kShownNumbers = 100000;

std::uint64_t ShownNumber(std::int64_t recordNo)
{
    return static_cast<std::uint64_t>(recordNo < kShownNumbers ? recordNo : kShownNumbers + recordNo % kShownNumbers);
}

} // namespace

// The entries of one station. They are appended as they are placed and put
// in list order only when the group is asked for, so that a read in any
// order adds an entry to its group in O(1).
struct LogList::Group {
    mutable std::vector<EntryId> members;
    mutable bool sorted = true;
    std::int32_t greatestKey = 0; // of the members

    // listSorted: the list is in ascending order of key and entry number.
    void add(EntryId id, std::int32_t key, bool listSorted)
    {
        // In a list sorted by key, a later entry of an equal key comes later,
        // so a member of the greatest key goes to the end, whether the
        // members were put in order before or not. In any other list only the
        // positions tell.
        if (members.empty())
            greatestKey = key;
        else if (!listSorted || key < greatestKey)
            sorted = false;
        members.push_back(id);
        greatestKey = std::max(greatestKey, key);
    }
};

// A call stem and the entries of its station, which both the same-station
// list and the call search ask for.
struct LogList::Stem {
    std::string text;         // short enough to stand in the object itself, mostly
    Group entries;            // entries whose "<call:" value has this stem
};

// Bytes in large blocks of ordinary pages that never move, handed out front
// to back. The blocks of the usual size are kept when the list is cleared and
// used again by the next read, whose bytes then land in memory that the
// system has already given.
class LogList::Arena {
public:
    char* allocate(std::size_t n)
    {
        n = std::max<std::size_t>(n, 1); // an empty entry has an address too
        if (n > left_) {
            // A record far larger than usual gets a block of its own, so that
            // the rest of the current block is not wasted.
            if (n > kBlock / 4)
                return newBlock(n);
            free_ = newBlock(kBlock);
            left_ = kBlock;
        }
        char* at = free_;
        take(n);
        return at;
    }

    // Room for n bytes at the free end, whose first kept bytes move along
    // when the room has to move to a new block. take() hands them out.
    char* room(std::size_t n, std::size_t kept)
    {
        if (n > left_) {
            const std::size_t size = std::max(kBlock, 2 * n);
            char* block = newBlock(size);
            if (kept > 0)
                std::memcpy(block, free_, kept);
            free_ = block;
            left_ = size;
        }
        return free_;
    }
    char* freeEnd() const { return free_; }
    void take(std::size_t n)
    {
        free_ += n;
        left_ -= n;
    }

    void clear()
    {
        for (Block& block : blocks_) {
            if (block.size == kBlock)
                spare_.push_back(std::move(block.bytes));
        }
        blocks_.clear();
        free_ = nullptr;
        left_ = 0;
    }

private:
    struct Block {
        std::unique_ptr<char, LargeBlockDeleter> bytes;
        std::size_t size;
    };

    char* newBlock(std::size_t n)
    {
        if (n == kBlock && !spare_.empty()) {
            blocks_.push_back({std::move(spare_.back()), n});
            spare_.pop_back();
        } else {
            blocks_.push_back({std::unique_ptr<char, LargeBlockDeleter>(static_cast<char*>(AllocateLargeBlock(n))), n});
        }
        return blocks_.back().bytes.get();
    }

    static constexpr std::size_t kBlock = std::size_t(16) << 20;
    std::vector<Block> blocks_;
    std::vector<std::unique_ptr<char, LargeBlockDeleter>> spare_;
    char* free_ = nullptr;
    std::size_t left_ = 0;
};

// The room after the last entry that a record is read into.
class LogList::ReadSpace final : public RecordSpace {
public:
    explicit ReadSpace(Arena& arena) : arena_(arena) {}
    char* room(std::size_t n, std::size_t kept) override
    {
        return arena_.room(n, kept);
    }

private:
    Arena& arena_;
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

    // Asks for the memory of the slot where a hash is looked up first.
    void prefetch(std::uint32_t hash) const
    {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }

    // Room for items without growing on the way.
    void reserve(std::size_t items)
    {
        std::size_t size = std::max<std::size_t>(slots_.size(), kFewestSlots);
        while (items * 2 > size)
            size *= 2;
        if (size > slots_.size())
            resize(size);
    }

    void clear()
    {
        LargeVector<Slot>().swap(slots_);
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
        resize(std::max(kFewestSlots, slots_.size() * 2));
    }

    // Places every item anew in a table of this many slots (a power of two).
    void resize(std::size_t size)
    {
        LargeVector<Slot> old(size);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.item != kNone)
                place(slot);
        }
    }

    static constexpr std::size_t kFewestSlots = 1024;
    LargeVector<Slot> slots_;
    std::size_t used_ = 0;
};

namespace {

// The tags whose values the read command shows or orders by. Every one ends
// in ':', so one pass that looks at the bytes before each ':' finds the first
// occurrence of all of them.
enum SummaryTag { kCall, kDate, kBand, kMode, kLotw, kEqslSent, kEqslRcvd, kQslSent, kQslRcvd, kTime, kLogId, kTagCount };
constexpr std::string_view kSummaryTags[kTagCount] = {
    "<call:", "<qso_date:", "<band:", "<mode:", "<lotw_qsl_rcvd:", "<eqsl_qsl_sent:", "<eqsl_qsl_rcvd:",
    "<qsl_sent:", "<qsl_rcvd:", "<time_on:", kLogIdTag,
};
static_assert(kTagCount == RecordSummary::kTags);

constexpr TagSet kSummaryTagSet(kSummaryTags);

} // namespace

RecordSummary::RecordSummary(std::string_view record) : fields_(kSummaryTagSet, record) {}

std::string_view RecordSummary::value(unsigned tag) const
{
    return fields_.value(tag);
}

std::string_view RecordSummary::call() const
{
    return value(kCall);
}

std::string_view RecordSummary::logId() const
{
    return value(kLogId);
}

bool RecordSummary::prefixMayHoldTag() const
{
    for (const SummaryTag shown : {kCall, kDate, kBand, kMode}) {
        if (value(shown).find('<') != std::string_view::npos)
            return true;
    }
    return false;
}

std::int32_t RecordSummary::key() const
{
    // Both first occurrences lie at or after the earlier one, so the key of
    // the text from there on is the key of the whole record.
    const std::string_view record = fields_.text();
    const std::size_t from = std::min({fields_.at(kDate), fields_.at(kTime), record.size()});
    return QsoTimeKey(record.substr(from), kSummaryTags[kDate], kSummaryTags[kTime]);
}

std::string RecordSummary::displayPrefix(std::int64_t recordNo, bool notAppended) const
{
    std::string prefix(kPrefixLength, ' ');
    std::string number = Number5(recordNo);
    // A number wider than the column keeps its last five digits, so that the
    // columns after it stay in place.
    if (number.size() > 5)
        number.erase(0, number.size() - 5);
    PutInPrefix(prefix, number, 3);
    PutInPrefix(prefix, value(kCall), 17);
    PutInPrefix(prefix, value(kDate), 28);
    PutInPrefix(prefix, value(kBand), 37);
    PutInPrefix(prefix, value(kMode), 43);
    struct Flag {
        SummaryTag tag;
        int column;
        char letter;
    };
    static constexpr Flag kFlags[] = {
        {kLotw, 9, 'L'}, {kEqslSent, 11, 's'}, {kEqslRcvd, 12, 'e'}, {kQslSent, 14, 'q'}, {kQslRcvd, 15, 'r'},
    };
    for (const Flag& flag : kFlags) {
        if (value(flag.tag) == "Y")
            prefix[flag.column - 1] = flag.letter;
    }
    if (notAppended)
        prefix[0] = 'S';
    return prefix;
}

std::string BuildDisplayPrefix(std::string_view record, std::int64_t recordNo, bool notAppended)
{
    return RecordSummary(record).displayPrefix(recordNo, notAppended);
}

LogList::LogList()
    : arena_(new Arena), readSpace_(new ReadSpace(*arena_)), ids_(new HashIndex), stemIndex_(new HashIndex)
{
}

LogList::~LogList() = default;

const LogList::Entry& LogList::entry(EntryId id) const
{
    const auto n = static_cast<std::uint32_t>(id);
    return entryChunks_[n >> kEntryChunkBits][n & (kEntryChunk - 1)];
}

std::string LogList::text(EntryId id) const
{
    const Entry& e = entry(id);
    if (e.prefixKept)
        return std::string(e.data, e.length);
    std::string whole = displayPrefix(id);
    whole.append(e.data, e.length);
    return whole;
}

std::string LogList::displayPrefix(EntryId id) const
{
    const Entry& e = entry(id);
    if (e.prefixKept)
        return std::string(e.data, std::min(e.length, kPrefixLength));
    return BuildDisplayPrefix({e.data, e.length}, static_cast<std::int64_t>(e.shownNo), e.notAppended);
}

std::string_view LogList::record(EntryId id) const
{
    const Entry& e = entry(id);
    const std::string_view stored(e.data, e.length);
    return e.prefixKept ? stored.substr(std::min(stored.size(), kPrefixLength)) : stored;
}

std::string_view LogList::fieldText(EntryId id) const
{
    const Entry& e = entry(id);
    return {e.data, e.length};
}

std::string_view LogList::callStem(EntryId id) const
{
    return stems_[entry(id).stem].text;
}

std::size_t LogList::indexOf(EntryId id) const
{
    return order_.indexOf(static_cast<std::uint32_t>(id));
}

bool LogList::logIdIsNew(std::string_view record) const
{
    const std::string_view id = FieldView(record, kLogIdTag);
    return logIdIsNew(id, Hash(id));
}

bool LogList::logIdIsNew(std::string_view id, std::uint32_t hash) const
{
    if (empty())
        return true;
    if (id.empty())
        return false;
    return ids_->find(hash, [&](std::uint32_t n) { return FieldView(fieldText(EntryId{n}), kLogIdTag) == id; }) == kNone;
}

LogList::Lookups LogList::prepare(std::string_view logId, std::string_view call) const
{
    Lookups lookups;
    lookups.idHash = Hash(logId);
    ids_->prefetch(lookups.idHash);
    lookups.stem = CallStem(call);
    lookups.stemHash = Hash(lookups.stem);
    stemIndex_->prefetch(lookups.stemHash);
    return lookups;
}

void LogList::expect(std::size_t entries)
{
    ids_->reserve(entries);
    order_.reserve(entries);
}

bool LogList::notSimplyAppended(std::int32_t k) const
{
    return !empty() && order_.lastKey() >= k;
}

std::uint32_t LogList::findStem(std::string_view stem) const
{
    return findStem(stem, Hash(stem));
}

std::uint32_t LogList::findStem(std::string_view stem, std::uint32_t hash) const
{
    return stemIndex_->find(hash, [&](std::uint32_t n) { return stems_[n].text == stem; });
}

std::uint32_t LogList::stemNumber(std::string_view stem, std::uint32_t hash)
{
    const std::uint32_t found = findStem(stem, hash);
    if (found != kNone)
        return found;
    const auto n = static_cast<std::uint32_t>(stems_.size());
    stems_.emplace_back().text = stem;
    stemIndex_->add(hash, n);
    return n;
}

RecordSpace& LogList::readSpace()
{
    return *readSpace_;
}

void LogList::insert(std::string_view prefix, std::string_view record, std::int32_t k)
{
    const std::size_t length = prefix.size() + record.size();
    char* data = arena_->allocate(length);
    std::memcpy(data, prefix.data(), prefix.size());
    std::memcpy(data + prefix.size(), record.data(), record.size());
    // The entry's key, its call and its log id are those of its whole text,
    // which differ from the record's only when a tag starts in the prefix.
    std::string joined;
    std::string_view text = record;
    std::int32_t own = k;
    if (prefix.find('<') != std::string_view::npos) {
        joined.reserve(length);
        joined.append(prefix).append(record);
        text = joined;
        // An entry whose whole text gives no key is refused before anything
        // is listed.
        if (AnyStartsWithin(joined, prefix.size(), {kDateTag, kTimeTag}))
            own = QsoTimeKey(joined, kDateTag, kTimeTag);
    }
    const std::string_view logId = FieldView(text, kLogIdTag);
    const std::string stem = CallStem(FieldView(text, "<call:"));
    Entry& e = place({data + prefix.size(), record.size()}, own, k, {Hash(logId), stem, Hash(stem)}, logId);
    e.data = data;
    e.length = length;
    e.prefixKept = true;
    // The record of such an entry is what follows the prefix's columns.
    recordBytes_ += length - std::min(length, kPrefixLength) + 2;
}

void LogList::insertRead(const RecordSummary& summary, std::int64_t recordNo, std::int32_t k)
{
    insertRead(summary, recordNo, k, prepare(summary.logId(), summary.call()));
}

void LogList::insertRead(const RecordSummary& summary, std::int64_t recordNo, std::int32_t k, const Lookups& lookups)
{
    const std::string_view record = summary.record();
    const bool notAppended = notSimplyAppended(k);
    if (summary.prefixMayHoldTag()) {
        // Kept whole; the record is copied out of the room first, which the
        // copy of the whole entry takes.
        insert(summary.displayPrefix(recordNo, notAppended), std::string(record), k);
        return;
    }
    char* data = arena_->freeEnd();
    if (record.empty() || record.data() != data) {
        // Not the record last read into the list's room: copied like any
        // other (an empty one gets an address of its own).
        data = arena_->allocate(record.size());
        std::memcpy(data, record.data(), record.size());
    } else {
        arena_->take(record.size());
    }
    Entry& e = place({data, record.size()}, k, k, lookups, summary.logId());
    e.shownNo = ShownNumber(recordNo);
    e.notAppended = notAppended;
    recordBytes_ += record.size() + 2;
}

LogList::Entry& LogList::place(std::string_view record, std::int32_t own, std::int32_t k, const Lookups& lookups,
                               std::string_view logId)
{
    static_assert(sizeof(void*) != 8 || sizeof(Entry) == 24, "a million entries stay small");
    // The tables of entries are kept when the list is cleared.
    if (entryCount_ % kEntryChunk == 0 && (entryCount_ >> kEntryChunkBits) == entryChunks_.size())
        entryChunks_.emplace_back(static_cast<Entry*>(AllocateLargeBlock(kEntryChunk * sizeof(Entry))));
    const std::uint32_t n = entryCount_++;
    const EntryId id{n};
    Entry& e = entryChunks_[n >> kEntryChunkBits][n & (kEntryChunk - 1)];
    e = Entry{record.data(), record.size(), 0, 0, 0, own, stemNumber(lookups.stem, lookups.stemHash)};

    order_.place(n, own, k);
    if (!logId.empty())
        ids_->add(lookups.idHash, n);
    stems_[e.stem].entries.add(id, own, order_.sortedByKey());
    return e;
}

void LogList::clear()
{
    arena_->clear();
    entryCount_ = 0;
    order_.clear();
    recordBytes_ = 0;
    ids_->clear();
    stemIndex_->clear();
    LargeVector<Stem>().swap(stems_);
}

const std::vector<EntryId>& LogList::members(const Group& group) const
{
    if (group.sorted)
        return group.members;
    std::vector<EntryId>& m = group.members;
    if (order_.sortedByKey()) {
        std::sort(m.begin(), m.end(), [this](EntryId a, EntryId b) { return inKeyOrder(a, b); });
    } else {
        // No key gives the list order: the positions do.
        std::vector<std::pair<std::size_t, EntryId>> placed;
        placed.reserve(m.size());
        for (const EntryId id : m)
            placed.emplace_back(indexOf(id), id);
        std::sort(placed.begin(), placed.end());
        for (std::size_t i = 0; i < m.size(); ++i)
            m[i] = placed[i].second;
    }
    group.sorted = true;
    return m;
}

bool LogList::inKeyOrder(EntryId a, EntryId b) const
{
    const std::int32_t keyA = entry(a).key, keyB = entry(b).key;
    return keyA != keyB ? keyA < keyB : a < b;
}

std::size_t LogList::membersBefore(const std::vector<EntryId>& members, std::size_t index) const
{
    if (index >= size())
        return members.size();
    std::vector<EntryId>::const_iterator at;
    if (order_.sortedByKey()) {
        // Key and entry number tell the order without a walk of the tree.
        const EntryId limit = idAt(index);
        at = std::partition_point(members.begin(), members.end(),
                                  [&](EntryId id) { return inKeyOrder(id, limit); });
    } else {
        at = std::partition_point(members.begin(), members.end(),
                                  [&](EntryId id) { return indexOf(id) < index; });
    }
    return static_cast<std::size_t>(at - members.begin());
}

std::vector<EntryId> LogList::sameCallEntries(std::string_view call, long index, long& position) const
{
    if (empty())
        return {};
    const std::uint32_t stem = findStem(CallStem(call));
    if (stem == kNone)
        return {};
    const std::vector<EntryId>& group = members(stems_[stem].entries);
    if (index >= 0 && static_cast<std::size_t>(index) < size()
        && entry(idAt(static_cast<std::size_t>(index))).stem == stem)
        position = static_cast<long>(membersBefore(group, static_cast<std::size_t>(index)));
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
    const std::vector<EntryId>& group = members(stems_[stem].entries);
    const std::size_t before = membersBefore(group, static_cast<std::size_t>(start) + 1);
    if (before == 0)
        return -1;
    return static_cast<long>(indexOf(group[before - 1]));
}

} // namespace morvel
