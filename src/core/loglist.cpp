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
    return blocks_[block][index - starts_[block]];
}

void LogList::rebuildStarts() const
{
    starts_.resize(blocks_.size());
    std::size_t start = 0;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        starts_[b] = start;
        start += blocks_[b].size();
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
        if (blocks_.empty() || blocks_.back().size() >= kMaxBlock / 2)
            blocks_.emplace_back();
        blocks_.back().push_back(entry);
    } else if (keysOrdered_) {
        // The backward scan stops after the last entry whose key is at most k.
        auto block = std::upper_bound(blocks_.begin(), blocks_.end(), k,
                                      [](std::int32_t key, const Block& b) { return key < b.back()->key; });
        if (block == blocks_.end()) {
            blocks_.back().push_back(entry);
        } else {
            auto at = std::upper_bound(block->begin(), block->end(), k,
                                       [](std::int32_t key, const EntryPtr& e) { return key < e->key; });
            insertInto(static_cast<std::size_t>(block - blocks_.begin()),
                       static_cast<std::size_t>(at - block->begin()), entry);
        }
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
    addToGroup(byListCall_[entry->listCallStem], entry);
    addToGroup(bySearchCall_[entry->searchCallStem], entry);
}

void LogList::insertInto(std::size_t block, std::size_t offset, EntryPtr entry)
{
    Block& b = blocks_[block];
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(offset), std::move(entry));
    if (b.size() > kMaxBlock) {
        Block tail(std::make_move_iterator(b.begin() + kMaxBlock / 2), std::make_move_iterator(b.end()));
        b.resize(kMaxBlock / 2);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(tail));
    }
    startsDirty_ = true;
}

void LogList::addToGroup(Group& group, const EntryPtr& entry)
{
    // Entries of one station stay in list order: a new entry comes after every
    // entry of a lower or equal key.
    auto at = std::upper_bound(group.entries.begin(), group.entries.end(), entry, PtrBefore);
    group.entries.insert(at, entry);
}

void LogList::clear()
{
    blocks_.clear();
    starts_.clear();
    startsDirty_ = false;
    size_ = 0;
    recordBytes_ = 0;
    keysOrdered_ = true;
    ids_.clear();
    byListCall_.clear();
    bySearchCall_.clear();
}

std::size_t LogList::indexOf(const LogEntry& entry) const
{
    if (startsDirty_)
        rebuildStarts();
    auto block = std::lower_bound(blocks_.begin(), blocks_.end(), entry,
                                  [](const Block& b, const LogEntry& e) { return Before(*b.back(), e); });
    auto at = std::lower_bound(block->begin(), block->end(), entry,
                               [](const EntryPtr& p, const LogEntry& e) { return Before(*p, e); });
    return starts_[static_cast<std::size_t>(block - blocks_.begin())] + static_cast<std::size_t>(at - block->begin());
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
    const auto group = byListCall_.find(stem);
    if (group == byListCall_.end())
        return lines;
    lines = group->second.entries;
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
    const auto group = bySearchCall_.find(stem);
    if (group == bySearchCall_.end())
        return -1;
    const auto& entries = group->second.entries;
    const EntryPtr& limit = ptrAt(static_cast<std::size_t>(start));
    auto after = std::upper_bound(entries.begin(), entries.end(), limit, PtrBefore);
    if (after == entries.begin())
        return -1;
    return static_cast<long>(indexOf(**(after - 1)));
}

} // namespace morvel
