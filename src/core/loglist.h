#pragma once
// The list of log entries: display prefix + record text, in ascending order
// of their date-and-time key.
//
// Entries never change once listed, so their key, log id and the two call
// stems used by the same-station list and the call search are computed once,
// from the whole entry, and kept beside it. The entries live in blocks of
// bounded size, so that a record that belongs in the middle of a large list
// is placed without moving the whole list.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace morvel {

struct LogEntry {
    std::string text;          // display prefix followed by the record text
    std::int32_t key = 0;      // QsoTimeKey(text, "<qso_date:", "time_on:")
    std::uint64_t seq = 0;     // order of placing; breaks ties of equal keys
    std::string listCallStem;  // CallStem of the "<call:" value
    std::string searchCallStem; // CallStem of the "call:" value

    std::string_view record() const;
};
using EntryPtr = std::shared_ptr<const LogEntry>;

// The 55-character display prefix of a record: "S" mark, record number,
// confirmation letters, call, date, band and mode at fixed columns.
std::string BuildDisplayPrefix(std::string_view record, std::int64_t recordNo, bool scanned);

class LogList {
public:
    LogList();

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const LogEntry& at(std::size_t index) const { return *ptrAt(index); }
    const EntryPtr& ptrAt(std::size_t index) const;
    const LogEntry& last() const { return *blocks_.back().entries.back(); }

    // The duplicate test: false when the record has no log id (unless the
    // list is empty) or an entry already carries its id.
    bool logIdIsNew(std::string_view record) const;

    // True when a record of key k does not simply go to the end: it is placed
    // by the backward scan and carries the "S" mark.
    bool placedByScan(std::int32_t k) const;

    // Places entry text (prefix + record) after the last entry whose key is at
    // most k. Throws ConversionError when the whole entry's key cannot be taken.
    void insert(std::string text, std::int32_t k);

    void clear();

    // Sum over the entries of record length + 2, in kilobytes (rounded down).
    std::int32_t sizeKb() const { return static_cast<std::int32_t>(recordBytes_ / 1024); }

    // Every entry whose "<call:" value is the same call as call, in list order.
    // position receives the line of the entry at index, when it is among them.
    std::vector<EntryPtr> sameCallEntries(std::string_view call, long index, long& position) const;

    // The last index at or below start whose "call:" value is the same call
    // as call; -1 when there is none.
    long searchBackward(std::string_view call, long start) const;

private:
    // The entries of one station, each in list order: by the stem of the
    // "<call:" value and by the stem of the "call:" value.
    struct CallGroups {
        std::vector<EntryPtr> byListCall;
        std::vector<EntryPtr> bySearchCall;
    };
    // Keys beside the entries, so that finding a place reads one small array.
    struct Block {
        std::vector<std::int32_t> keys;
        std::vector<EntryPtr> entries;
    };

    void rebuildStarts() const;
    std::size_t indexOf(const LogEntry& entry) const;
    void insertInto(std::size_t block, std::size_t offset, EntryPtr entry);
    static void addToGroup(std::vector<EntryPtr>& group, const EntryPtr& entry);
    const std::vector<EntryPtr>* group(const std::string& stem, bool searchCall) const;

    std::vector<Block> blocks_;
    std::vector<std::int32_t> lastKeys_; // the last key of each block
    mutable std::vector<std::size_t> starts_; // index of each block's first entry
    mutable bool startsDirty_ = false;
    std::size_t size_ = 0;
    std::uint64_t nextSeq_ = 0;
    std::uint64_t recordBytes_ = 0;
    // False once an entry's own key differs from the key it was placed by;
    // from then on the list is scanned the long way, entry by entry.
    bool keysOrdered_ = true;
    std::unordered_set<std::string> ids_;
    std::unordered_map<std::string, CallGroups> byStem_;
};

} // namespace morvel
