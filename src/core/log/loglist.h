// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list of log entries: display prefix + record text. A record goes
// directly after the last entry whose key, taken from the entry's whole text,
// is at most the record's own key; at the front when there is none. Nearly
// always an entry's key is its record's, and then the list is in ascending
// key order with entries of equal key in the order in which they were placed.
//
// A log can hold a million entries, so an entry costs no allocation of its
// own: its bytes are appended to large blocks that never move, and what the
// list needs to know of it (where its bytes are, its key, the call stem that
// the same-station list and the call search compare) is a small fixed
// record in a flat table. An entry is named by its EntryId, which stays valid
// until clear(). Entries never change once listed.

#include "log/entryorder.h"
#include "log/fields.h"
#include "files/largeblocks.h"
#include "log/recordreader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// An entry of a LogList, numbered in the order of placing.
enum class EntryId : std::uint32_t {};

// What the read command takes from a record before placing it, looked up in
// one pass over the record text.
class RecordSummary {
public:
    explicit RecordSummary(std::string_view record);

    // QsoTimeKey(record, "<qso_date:", "<time_on:"); throws ConversionError.
    std::int32_t key() const;
    // The value of "<call:".
    std::string_view call() const;
    std::string_view record() const { return fields_.text(); }
    // The value of "<app_qrzlog_logid:".
    std::string_view logId() const;
    // Whether a "<" may stand in the display prefix: in a value it shows.
    bool prefixMayHoldTag() const;
    // The 55-character display prefix: "S" mark, record number, confirmation
    // letters, call, date, band and mode at fixed columns.
    std::string displayPrefix(std::int64_t recordNo, bool notAppended) const;

    static constexpr unsigned kTags = 11;

private:
    std::string_view value(unsigned tag) const;

    RecordFields fields_;
};

std::string BuildDisplayPrefix(std::string_view record, std::int64_t recordNo, bool notAppended);

class LogList {
public:
    LogList();
    ~LogList();
    LogList(const LogList&) = delete;
    LogList& operator=(const LogList&) = delete;

    std::size_t size() const { return order_.size(); }
    bool empty() const { return size() == 0; }

    // The entry at a list index (0 .. size()-1), and back. Walking the indexes
    // upwards costs O(1) a step, any other lookup O(log n).
    EntryId idAt(std::size_t index) const { return EntryId{order_.at(index)}; }
    std::size_t indexOf(EntryId id) const;

    // The whole entry: display prefix followed by the record text.
    std::string text(EntryId id) const;
    std::string textAt(std::size_t index) const { return text(idAt(index)); }
    // The entry's display prefix, as text() starts.
    std::string displayPrefix(EntryId id) const;
    // The record text: the entry after its display prefix.
    std::string_view record(EntryId id) const;
    // The text to look up the entry's fields in: every FieldView of it is
    // that of the whole entry. It is the record, unless a tag may start in
    // the prefix; then it is the whole entry.
    std::string_view fieldText(EntryId id) const;
    std::string_view fieldTextAt(std::size_t index) const { return fieldText(idAt(index)); }
    // CallStem of the entry's "<call:" value, as the call search and the
    // same-station list compare it.
    std::string_view callStem(EntryId id) const;

    // The duplicate test: false when the record has no log id (unless the
    // list is empty) or an entry already carries its id.
    bool logIdIsNew(std::string_view record) const;

    // What placing a record looks up, found ahead: the hashes of its log id
    // and of its call's stem, whose table slots are asked for at once, so
    // that their memory is on its way while the record is tested.
    struct Lookups {
        std::uint32_t idHash = 0;
        std::string stem;
        std::uint32_t stemHash = 0;
    };
    Lookups prepare(std::string_view logId, std::string_view call) const;
    // The duplicate test of a log id prepared so.
    bool logIdIsNew(std::string_view logId, const Lookups& lookups) const { return logIdIsNew(logId, lookups.idHash); }
    // Room for this many entries in all, so that the tables need not grow
    // on the way (a hint).
    void expect(std::size_t entries);

    // True when a record of key k does not simply go to the end (its key is
    // at most the last entry's): its entry carries the "S" mark.
    bool notSimplyAppended(std::int32_t k) const;

    // Places the entry prefix + record directly after the last entry whose
    // key is at most k, the record's key QsoTimeKey(record, "<qso_date:",
    // "<time_on:"). Throws ConversionError, and lists nothing, when the whole
    // entry's key cannot be taken.
    void insert(std::string_view prefix, std::string_view record, std::int32_t k);

    // Reading straight into the list: a record read into readSpace() lands
    // after the last entry, and insertRead() then lists it as insert() does
    // with the prefix summary.displayPrefix(recordNo, notSimplyAppended(k)),
    // without copying its bytes again; the list keeps only the record and
    // makes the prefix again when it is asked for. A record that is not
    // listed leaves its room to the next one, so that a filtered read keeps
    // only what it lists.
    RecordSpace& readSpace();
    void insertRead(const RecordSummary& summary, std::int64_t recordNo, std::int32_t k);
    void insertRead(const RecordSummary& summary, std::int64_t recordNo, std::int32_t k, const Lookups& lookups);

    void clear();

    // Sum over the entries of record length + 2, in kilobytes (rounded down).
    std::int32_t sizeKb() const { return static_cast<std::int32_t>(recordBytes_ / 1024); }

    // Every entry whose "<call:" value is the same call as call, in list order.
    // position receives the line of the entry at index, when it is among them.
    std::vector<EntryId> sameCallEntries(std::string_view call, long index, long& position) const;

    // The last index at or below start whose "<call:" value is the same call
    // as call; -1 when there is none.
    long searchBackward(std::string_view call, long start) const;

private:
    struct Entry;
    struct Group;
    struct Stem;
    class Arena;
    class ReadSpace;
    class HashIndex;

    const Entry& entry(EntryId id) const;
    // Lists the record, whose bytes stay where they are, as an entry of key
    // own (k: the record's own), call and log id, and returns it for the
    // caller to say where its prefix comes from.
    Entry& place(std::string_view record, std::int32_t own, std::int32_t k, const Lookups& lookups,
                 std::string_view logId);
    bool logIdIsNew(std::string_view logId, std::uint32_t hash) const;
    // The number of a stem, added when it is new.
    std::uint32_t stemNumber(std::string_view stem, std::uint32_t hash);
    std::uint32_t findStem(std::string_view stem) const;
    std::uint32_t findStem(std::string_view stem, std::uint32_t hash) const;
    // The members of a group in list order.
    const std::vector<EntryId>& members(const Group& group) const;
    // Whether a stands before b in a list that is in ascending key order.
    bool inKeyOrder(EntryId a, EntryId b) const;
    // The number of members, in list order, that stand before index.
    std::size_t membersBefore(const std::vector<EntryId>& members, std::size_t index) const;

    std::unique_ptr<Arena> arena_;
    std::unique_ptr<ReadSpace> readSpace_;
    std::vector<std::unique_ptr<Entry[], LargeBlockDeleter>> entryChunks_;
    std::uint32_t entryCount_ = 0;
    EntryOrder order_;
    std::uint64_t recordBytes_ = 0;
    std::unique_ptr<HashIndex> ids_;   // entries by their log id
    std::unique_ptr<HashIndex> stemIndex_; // stems by their text
    LargeVector<Stem> stems_;
};

} // namespace morvel
