#include "loglist.h"

#include "fields.h"
#include "samecall.h"

#include <algorithm>

namespace morvel {

namespace {

constexpr std::size_t kMaxBlock = 1024;

constexpr std::string_view kLogIdTag = "<app_qrzlog_logid:";

bool Before(const LogEntry& a, const LogEntry& b)
{
    return a.key != b.key ? a.key < b.key : a.seq < b.seq;
}

bool PtrBefore(const EntryPtr& a, const EntryPtr& b)
{
    return Before(*a, *b);
}

} // namespace

std::string_view LogEntry::record() const
{
    return std::string_view(text).substr(std::min(text.size(), kPrefixLength));
}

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

LogList::LogList() = default;

const EntryPtr& LogList::ptrAt(std::size_t index) const
{
    if (startsDirty_)
        rebuildStarts();
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), index);
    const std::size_t block = static_cast<std::size_t>(it - starts_.begin()) - 1;
    return blocks_[block].entries[index - starts_[block]];
}

void LogList::rebuildStarts() const
{
    starts_.resize(blocks_.size());
    std::size_t start = 0;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        starts_[b] = start;
        start += blocks_[b].entries.size();
    }
    startsDirty_ = false;
}

bool LogList::logIdIsNew(std::string_view record) const
{
    if (empty())
        return true;
    const std::string_view id = FieldView(record, kLogIdTag);
    if (id.empty())
        return false;
    return ids_.find(std::string(id)) == ids_.end();
}

bool LogList::placedByScan(std::int32_t k) const
{
    return !empty() && last().key >= k;
}

void LogList::insert(std::string text, std::int32_t k)
{
    auto entry = std::make_shared<LogEntry>();
    entry->key = QsoTimeKey(text, "<qso_date:", "time_on:");
    entry->seq = nextSeq_++;
    entry->listCallStem = CallStem(FieldView(text, "<call:"));
    entry->searchCallStem = CallStem(FieldView(text, "call:"));
    std::string id = FieldValue(text, kLogIdTag);
    entry->text = std::move(text);

    if (!placedByScan(k)) {
        if (blocks_.empty() || blocks_.back().entries.size() >= kMaxBlock / 2) {
            blocks_.emplace_back();
            lastKeys_.push_back(k);
        }
        insertInto(blocks_.size() - 1, blocks_.back().entries.size(), entry);
    } else if (keysOrdered_) {
        // The backward scan stops after the last entry whose key is at most k.
        const auto last = std::upper_bound(lastKeys_.begin(), lastKeys_.end(), k);
        const std::size_t block = last == lastKeys_.end() ? blocks_.size() - 1
                                                          : static_cast<std::size_t>(last - lastKeys_.begin());
        const std::vector<std::int32_t>& keys = blocks_[block].keys;
        insertInto(block, static_cast<std::size_t>(std::upper_bound(keys.begin(), keys.end(), k) - keys.begin()), entry);
    } else {
        std::size_t index = size_;
        while (index > 0 && at(index - 1).key > k)
            --index;
        if (startsDirty_)
            rebuildStarts();
        const std::size_t block = index == 0 ? 0
            : static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), index - 1) - starts_.begin()) - 1;
        insertInto(block, index - starts_[block], entry);
    }
    ++size_;
    startsDirty_ = true;

    if (entry->key != k)
        keysOrdered_ = false;
    recordBytes_ += entry->text.size() - std::min(entry->text.size(), kPrefixLength) + 2;
    if (!id.empty())
        ids_.insert(std::move(id));
    CallGroups& groups = byStem_[entry->listCallStem];
    addToGroup(groups.byListCall, entry);
    addToGroup(entry->searchCallStem == entry->listCallStem ? groups.bySearchCall
                                                            : byStem_[entry->searchCallStem].bySearchCall,
               entry);
}

void LogList::insertInto(std::size_t block, std::size_t offset, EntryPtr entry)
{
    // The block's keys follow the order of placing, which is the entries' own
    // key order as long as keysOrdered_ holds.
    Block& b = blocks_[block];
    const auto at = static_cast<std::ptrdiff_t>(offset);
    b.keys.insert(b.keys.begin() + at, entry->key);
    b.entries.insert(b.entries.begin() + at, std::move(entry));
    lastKeys_[block] = b.keys.back();
    if (b.entries.size() > kMaxBlock) {
        const auto half = static_cast<std::ptrdiff_t>(kMaxBlock / 2);
        Block tail;
        tail.keys.assign(b.keys.begin() + half, b.keys.end());
        tail.entries.assign(std::make_move_iterator(b.entries.begin() + half), std::make_move_iterator(b.entries.end()));
        b.keys.resize(kMaxBlock / 2);
        b.entries.resize(kMaxBlock / 2);
        lastKeys_[block] = b.keys.back();
        lastKeys_.insert(lastKeys_.begin() + static_cast<std::ptrdiff_t>(block) + 1, tail.keys.back());
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(tail));
    }
    startsDirty_ = true;
}

void LogList::addToGroup(std::vector<EntryPtr>& group, const EntryPtr& entry)
{
    // Entries of one station stay in list order: a new entry comes after every
    // entry of a lower or equal key.
    group.insert(std::upper_bound(group.begin(), group.end(), entry, PtrBefore), entry);
}

const std::vector<EntryPtr>* LogList::group(const std::string& stem, bool searchCall) const
{
    const auto found = byStem_.find(stem);
    if (found == byStem_.end())
        return nullptr;
    return searchCall ? &found->second.bySearchCall : &found->second.byListCall;
}

void LogList::clear()
{
    blocks_.clear();
    lastKeys_.clear();
    starts_.clear();
    startsDirty_ = false;
    size_ = 0;
    recordBytes_ = 0;
    keysOrdered_ = true;
    ids_.clear();
    byStem_.clear();
}

std::size_t LogList::indexOf(const LogEntry& entry) const
{
    if (startsDirty_)
        rebuildStarts();
    auto block = std::lower_bound(blocks_.begin(), blocks_.end(), entry,
                                  [](const Block& b, const LogEntry& e) { return Before(*b.entries.back(), e); });
    auto at = std::lower_bound(block->entries.begin(), block->entries.end(), entry,
                               [](const EntryPtr& p, const LogEntry& e) { return Before(*p, e); });
    return starts_[static_cast<std::size_t>(block - blocks_.begin())]
        + static_cast<std::size_t>(at - block->entries.begin());
}

std::vector<EntryPtr> LogList::sameCallEntries(std::string_view call, long index, long& position) const
{
    std::vector<EntryPtr> lines;
    if (empty())
        return lines;
    const std::string stem = CallStem(call);
    const bool indexValid = index >= 0 && static_cast<std::size_t>(index) < size_;
    if (!keysOrdered_) {
        for (std::size_t i = 0; i < size_; ++i) {
            const EntryPtr& e = ptrAt(i);
            if (e->listCallStem != stem)
                continue;
            lines.push_back(e);
            if (indexValid && i == static_cast<std::size_t>(index))
                position = static_cast<long>(lines.size()) - 1;
        }
        return lines;
    }
    const std::vector<EntryPtr>* entries = group(stem, false);
    if (!entries)
        return lines;
    lines = *entries;
    if (indexValid) {
        const EntryPtr& target = ptrAt(static_cast<std::size_t>(index));
        auto at = std::lower_bound(lines.begin(), lines.end(), target, PtrBefore);
        if (at != lines.end() && *at == target)
            position = static_cast<long>(at - lines.begin());
    }
    return lines;
}

long LogList::searchBackward(std::string_view call, long start) const
{
    if (start < 0 || empty())
        return -1;
    start = std::min<long>(start, static_cast<long>(size_) - 1);
    const std::string stem = CallStem(call);
    if (!keysOrdered_) {
        for (long i = start; i >= 0; --i) {
            if (at(static_cast<std::size_t>(i)).searchCallStem == stem)
                return i;
        }
        return -1;
    }
    const std::vector<EntryPtr>* entries = group(stem, true);
    if (!entries)
        return -1;
    const EntryPtr& limit = ptrAt(static_cast<std::size_t>(start));
    auto after = std::upper_bound(entries->begin(), entries->end(), limit, PtrBefore);
    if (after == entries->begin())
        return -1;
    return static_cast<long>(indexOf(**(after - 1)));
}

} // namespace morvel
