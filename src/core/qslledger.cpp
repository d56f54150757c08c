// SPDX-License-Identifier: GPL-3.0-or-later
#include "qslledger.h"

#include "fields.h"

#include <cstring>
#include <ctime>
#include <functional>
#include <unordered_set>

namespace morvel {

namespace {

// Keeps an index of the QSL cards marked as sent, read from a file of ADIF-style records, and
// appends new marks to that file. addRecords cuts the bytes at the end markers and stores one mark
// per log id in held_; slots_ is a hash table of positions in held_, searched through slotOf.
// MarkAsSent builds such a ledger from the bytes handed to its append callback, so the check for
// duplicates and the new records rest on the same content. After its first read, QslLedgerFile
// reads again only when the file's stamp has changed.
constexpr std::string_view kLogIdTag = "<app_qrzlog_logid:";

// Where the marker (lower case, "<" first) stands in text from at on, in any
// letter case; npos when it does not.
std::size_t FindMarker(std::string_view text, std::string_view marker, std::size_t at)
{
    while (at < text.size()) {
        const void* open = std::memchr(text.data() + at, '<', text.size() - at);
        if (!open)
            return std::string_view::npos;
        at = static_cast<std::size_t>(static_cast<const char*>(open) - text.data());
        if (text.size() - at >= marker.size()) {
            bool same = true;
            for (std::size_t i = 1; i < marker.size() && same; ++i) {
                char c = text[at + i];
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
                same = c == marker[i];
            }
            if (same)
                return at;
        }
        ++at;
    }
    return std::string_view::npos;
}

void AppendField(std::string& record, std::string_view name, std::string_view value)
{
    record += '<';
    record += name;
    record += ':';
    record += std::to_string(value.size());
    record += '>';
    record += value;
    record += ' ';
}

} // namespace

void QslLedger::clear()
{
    held_.clear();
    slots_.clear();
}

// Probes slot by slot and ends at the id's own slot or at the first empty one, which is where the
// id would go in. The table must have a power of two as its size, for the mask, and a free slot,
// or a search for an absent id would not end; makeRoom provides both. The hash must be made as in
// makeRoom.
std::size_t QslLedger::slotOf(std::string_view logId, std::uint64_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint64_t slot = slots_[at];
        // A slot holds the upper half of the hash and, in its low 32 bits, the position in held_
        // plus 1, so that 0 can mean empty. Different upper halves spare the string comparison.
        if (slot == 0 || ((slot >> 32) == (hash >> 32) && held_[(slot & 0xFFFFFFFFu) - 1].logId == logId))
            return at;
    }
}

// Keeps the table at most half full for records more.
void QslLedger::makeRoom(std::size_t records)
{
    std::size_t size = slots_.empty() ? 64 : slots_.size();
    // For 1172 records, 64 doubles up to 4096, the first size that is not below 2344.
    while (size < 2 * records)
        size *= 2;
    if (size == slots_.size())
        return;
    // An id's place depends on the mask, so a new size means entering all of held_ again.
    slots_.assign(size, 0);
    for (std::size_t i = 0; i < held_.size(); ++i) {
        const std::uint64_t hash = std::hash<std::string_view>{}(held_[i].logId);
        slots_[slotOf(held_[i].logId, hash)] = (hash >> 32 << 32) | (i + 1);
    }
}

void QslLedger::addRecords(std::string_view bytes)
{
    std::size_t at = 0;
    const std::size_t header = FindMarker(bytes, "<eoh>", 0);
    if (header != std::string_view::npos)
        at = header + 5;
    // A record of the ledger's own takes some 150 bytes.
    makeRoom(held_.size() + bytes.size() / 128 + 1);
    for (;;) {
        const std::size_t end = FindMarker(bytes, "<eor>", at);
        // Text after the last end marker is not taken as a record.
        if (end == std::string_view::npos)
            break;
        const std::string_view record = bytes.substr(at, end - at);
        at = end + 5;
        const std::string_view id = LedgerLogId(record);
        if (id.empty())
            continue;
        const std::uint64_t hash = std::hash<std::string_view>{}(id);
        std::size_t slot = slotOf(id, hash);
        // The first mark for an id stays, also across several calls, since nothing here empties
        // held_.
        if (slots_[slot] != 0)
            continue;
        held_.push_back({std::string(id), SentMark{std::string(FieldView(record, "<qslsdate:")),
                                                   std::string(FieldView(record, "<qsl_sent_via:"))}});
        // Short records can outnumber the estimate: the 33rd in a table of 64 makes it grow to
        // 128. held_ already has the new record, so makeRoom enters it too, and the line below
        // rewrites that slot with the same value.
        if (2 * held_.size() > slots_.size()) {
            makeRoom(held_.size());
            slot = slotOf(id, hash);
        }
        slots_[slot] = (hash >> 32 << 32) | held_.size();
    }
}

const SentMark* QslLedger::find(std::string_view logId) const
{
    // Before the first record slots_ may be empty, and slotOf must not be called then.
    if (logId.empty() || held_.empty())
        return nullptr;
    const std::uint64_t slot = slots_[slotOf(logId, std::hash<std::string_view>{}(logId))];
    return slot == 0 ? nullptr : &held_[(slot & 0xFFFFFFFFu) - 1].mark;
}

const SentMark* QslLedger::markOf(std::string_view qso) const
{
    return find(LedgerLogId(qso));
}

std::string_view LedgerLogId(std::string_view qso)
{
    return FieldView(qso, kLogIdTag);
}

std::string LedgerRecord(std::string_view qso, std::string_view date, char via)
{
    std::string record;
    record.reserve(200);
    // These six are written even without a value, with length 0; the two after them are left out
    // when empty.
    for (const char* name : {"app_qrzlog_logid", "call", "qso_date", "time_on", "band", "mode"})
        AppendField(record, name, FieldView(qso, std::string("<") + name + ':'));
    for (const char* name : {"submode", "station_callsign"}) {
        const std::string_view value = FieldView(qso, std::string("<") + name + ':');
        if (!value.empty())
            AppendField(record, name, value);
    }
    AppendField(record, "qsl_sent", "Y");
    AppendField(record, "qslsdate", date);
    AppendField(record, "qsl_sent_via", std::string_view(&via, 1));
    record += "<eor>\r\n";
    return record;
}

ReadResult ReadQslLedger(const std::string& path, QslLedger& ledger)
{
    // Cleared first, so a failed read leaves an empty ledger and not the previous marks.
    ledger.clear();
    std::string bytes;
    const ReadResult result = platform::ReadLockedFile(path, bytes);
    if (result.ok())
        ledger.addRecords(bytes);
    return result;
}

MarkResult MarkAsSent(const std::string& path, const std::vector<std::string_view>& qsos, std::string_view date,
                      char via)
{
    MarkResult result;
    result.file = platform::LockedAppend(path, [&](std::string_view held) {
        QslLedger ledger;
        ledger.addRecords(held);
        std::string added;
        std::unordered_set<std::string_view> taken;
        for (const std::string_view qso : qsos) {
            const std::string_view id = LedgerLogId(qso);
            if (id.empty())
                ++result.withoutId;
            else if (ledger.find(id) || !taken.insert(id).second)
                ++result.held;
            else
                added += LedgerRecord(qso, date, via);
        }
        // With nothing to add, not even the header goes into an empty file.
        if (added.empty())
            return added;
        // A file that someone else ended without a line break still gets
        // one record a line.
        if (held.empty())
            added.insert(0, kQslLedgerHeader);
        else if (held.back() != '\n')
            added.insert(0, "\r\n");
        result.added = taken.size();
        return added;
    });
    if (!result.file.ok())
        result.added = 0;
    return result;
}

std::string SentMarkText(const SentMark* mark)
{
    if (!mark)
        return "QSL card not marked as sent";
    std::string text = "QSL card marked as sent";
    const std::string& date = mark->date;
    // Eight characters are split as YYYY-MM-DD without a check for digits; another length is shown
    // as it stands.
    if (date.size() == 8)
        text += " " + date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
    else if (!date.empty())
        text += " " + date;
    // The routes of ADIF's qsl_sent_via.
    if (mark->via == "B")
        text += " via the bureau";
    else if (mark->via == "D")
        text += " direct";
    else if (mark->via == "E")
        text += " electronically";
    else if (mark->via == "M")
        text += " via a manager";
    else if (!mark->via.empty())
        text += ", route " + mark->via;
    return text;
}

std::string UtcDateToday()
{
    const std::time_t now = std::time(nullptr);
    const std::tm* utc = std::gmtime(&now);
    char date[16] = {};
    // gmtime gives null for a time it cannot convert; the result is then an empty string.
    if (utc)
        std::strftime(date, sizeof date, "%Y%m%d", utc);
    return date;
}

const ReadResult& QslLedgerFile::refresh()
{
    // The stamp is taken before the read, so a change made during the read shows as a new stamp at
    // the next call. A failed read is also kept until the stamp changes.
    const platform::FileStamp stamp = platform::StampOf(path_);
    if (!read_ || stamp != stamp_) {
        stamp_ = stamp;
        read_ = true;
        ++reads_;
        result_ = ReadQslLedger(path_, ledger_);
    }
    return result_;
}

} // namespace morvel
