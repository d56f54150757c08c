// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/qslledger.h"

#include "log/adifrecords.h"
#include "base/ascii.h"
#include "log/fields.h"
#include "files/savefile.h"

#include <ctime>
#include <functional>
#include <unordered_set>

namespace morvel {

namespace {

constexpr std::string_view kLogIdTag = "<app_qrzlog_logid:";

// Whether a value can stand in a record of one line that a reader which does
// not honour lengths takes apart rightly too.
bool FitsOneLine(std::string_view value)
{
    return value.find_first_of("\r\n<") == std::string_view::npos;
}

// A value that does not fit one line is left out.
void AppendField(std::string& record, std::string_view name, std::string_view value)
{
    if (FitsOneLine(value))
        AppendAdifField(record, name, value);
}

} // namespace

void QslLedger::clear()
{
    held_.clear();
    slots_.clear();
}

std::size_t QslLedger::slotOf(std::string_view logId, std::uint64_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint64_t slot = slots_[at];
        if (slot == 0 || ((slot >> 32) == (hash >> 32) && held_[(slot & 0xFFFFFFFFu) - 1].logId == logId))
            return at;
    }
}

// Keeps the table at most half full for records more.
void QslLedger::makeRoom(std::size_t records)
{
    std::size_t size = slots_.empty() ? 64 : slots_.size();
    while (size < 2 * records)
        size *= 2;
    if (size == slots_.size())
        return;
    slots_.assign(size, 0);
    for (std::size_t i = 0; i < held_.size(); ++i) {
        const std::uint64_t hash = std::hash<std::string_view>{}(held_[i].logId);
        slots_[slotOf(held_[i].logId, hash)] = (hash >> 32 << 32) | (i + 1);
    }
}

bool QslLedger::addRecords(std::string_view bytes)
{
    // A record of the ledger's own takes some 150 bytes. The records grow
    // by half at least, so that appending a record at a time does not move
    // them all each time.
    const std::size_t records = held_.size() + bytes.size() / 128 + 1;
    makeRoom(records);
    if (records > held_.capacity())
        held_.reserve(std::max(records, held_.capacity() + held_.capacity() / 2));
    AdifReader reader(bytes);
    AdifRecord record;
    while (reader.next(record)) {
        const std::string_view id = record.value("app_qrzlog_logid");
        if (id.empty())
            continue;
        const std::uint64_t hash = std::hash<std::string_view>{}(id);
        std::size_t slot = slotOf(id, hash);
        if (slots_[slot] != 0)
            continue;
        const bool sent = kind_ == LedgerKind::Sent;
        held_.push_back({std::string(id), SentMark{std::string(record.value(sent ? "qslsdate" : "qslrdate")),
                                                   std::string(record.value(sent ? "qsl_sent_via" : "qsl_rcvd_via"))}});
        if (2 * held_.size() > slots_.size()) {
            makeRoom(held_.size());
            slot = slotOf(id, hash);
        }
        slots_[slot] = (hash >> 32 << 32) | held_.size();
    }
    return !reader.endsInsideRecord();
}

const SentMark* QslLedger::find(std::string_view logId) const
{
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

bool LedgerCanHold(std::string_view qso)
{
    const std::string_view id = LedgerLogId(qso);
    return !id.empty() && FitsOneLine(id);
}

std::string_view LedgerHeader(LedgerKind kind)
{
    return kind == LedgerKind::Sent ? kQslLedgerHeader : kReceivedLedgerHeader;
}

std::string LedgerRecord(std::string_view qso, std::string_view date, char via, LedgerKind kind)
{
    std::string record;
    record.reserve(200);
    for (const char* name : {"app_qrzlog_logid", "call", "qso_date", "time_on", "band", "mode"})
        AppendField(record, name, FieldView(qso, std::string("<") + name + ':'));
    for (const char* name : {"submode", "station_callsign"}) {
        const std::string_view value = FieldView(qso, std::string("<") + name + ':');
        if (!value.empty())
            AppendField(record, name, value);
    }
    const bool sent = kind == LedgerKind::Sent;
    AppendField(record, sent ? "qsl_sent" : "qsl_rcvd", "Y");
    AppendField(record, sent ? "qslsdate" : "qslrdate", date);
    AppendField(record, sent ? "qsl_sent_via" : "qsl_rcvd_via", std::string_view(&via, 1));
    record += "<eor>\r\n";
    return record;
}

ReadResult ReadQslLedger(const std::string& path, QslLedger& ledger)
{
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
    return MarkInLedger(LedgerKind::Sent, path, qsos, date, via);
}

MarkResult MarkInLedger(LedgerKind kind, const std::string& path, const std::vector<std::string_view>& qsos,
                        std::string_view date, char via)
{
    MarkResult result;
    std::string unended; // where the file ends inside a record
    result.file = platform::LockedAppend(path, [&](std::string_view held) {
        // Of the file's records only the log ids asked for matter: the
        // records are walked, but none is kept.
        std::unordered_set<std::string_view> asked, inFile;
        for (const std::string_view qso : qsos) {
            const std::string_view id = LedgerLogId(qso);
            if (!id.empty() && FitsOneLine(id))
                asked.insert(id);
        }
        AdifReader reader(held);
        AdifRecord record;
        while (reader.next(record)) {
            const std::string_view id = record.value("app_qrzlog_logid");
            if (!id.empty() && asked.count(id) > 0)
                inFile.insert(id);
        }
        if (reader.endsInsideRecord()) {
            unended = UnendedRecordText(held);
            return std::string();
        }
        std::string added;
        std::unordered_set<std::string_view> taken;
        for (const std::string_view qso : qsos) {
            const std::string_view id = LedgerLogId(qso);
            if (id.empty())
                ++result.withoutId;
            else if (!FitsOneLine(id))
                ++result.unfitId;
            else if (inFile.count(id) > 0 || !taken.insert(id).second)
                ++result.held;
            else
                added += LedgerRecord(qso, date, via, kind);
        }
        if (added.empty())
            return added;
        result.records = added;
        // A file that someone else ended without a line break still gets
        // one record a line.
        if (held.empty())
            added.insert(0, LedgerHeader(kind));
        else if (held.back() != '\n')
            added.insert(0, "\r\n");
        result.recordsAt = held.size() + added.size() - result.records.size();
        result.added = taken.size();
        return added;
    });
    if (result.file.ok() && !unended.empty())
        result.file = SaveResult::Failed(SaveResult::Stage::Read, "it ends inside a record: " + unended);
    if (!result.file.ok()) {
        result.added = 0;
        result.records.clear();
        result.recordsAt = 0;
    }
    return result;
}

UndoResult UndoMarking(const std::string& path, const MarkResult& marked)
{
    UndoResult result;
    if (marked.records.empty())
        return result;
    result.file = platform::LockedRewrite(path, [&](std::string_view held) {
        std::string kept;
        const std::string_view records = marked.records;
        if (marked.recordsAt <= held.size() && held.substr(marked.recordsAt, records.size()) == records) {
            kept.reserve(held.size() - records.size());
            kept.append(held.substr(0, marked.recordsAt));
            kept.append(held.substr(marked.recordsAt + records.size()));
            for (const char c : records)
                result.removed += c == '\n';
        } else {
            // Each record is one line ending in CR LF; take each out once
            // where it stands as a whole line.
            kept.assign(held);
            for (std::size_t at = 0; at < records.size();) {
                const std::size_t end = records.find('\n', at) + 1;
                const std::string_view line = records.substr(at, end - at);
                at = end;
                for (std::size_t found = kept.find(line); found != std::string::npos; found = kept.find(line, found + 1)) {
                    if (found == 0 || kept[found - 1] == '\n') {
                        kept.erase(found, line.size());
                        ++result.removed;
                        break;
                    }
                }
            }
        }
        if (result.removed == 0)
            return SaveResult{};
        SaveOptions options;
        options.keepBackup = true;
        return SaveFile(path, kept, options);
    });
    if (!result.file.ok())
        result.removed = 0;
    return result;
}

std::string SentMarkText(const SentMark* mark)
{
    if (!mark)
        return "QSL card not marked as sent";
    std::string text = "QSL card marked as sent";
    const std::string& date = mark->date;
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
    if (utc)
        std::strftime(date, sizeof date, "%Y%m%d", utc);
    return date;
}

namespace {

// Whether bytes end with an <eor> (any letter case) and blanks or line ends
// after it.
bool EndsWithEndOfRecord(std::string_view bytes)
{
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\t' || bytes.back() == '\r' || bytes.back() == '\n'))
        bytes.remove_suffix(1);
    return bytes.size() >= 5 && SameIgnoringCase(bytes.substr(bytes.size() - 5), "<eor>");
}

bool HoldsEndOfHeader(std::string_view bytes)
{
    for (std::size_t at = bytes.find('<'); at != std::string_view::npos; at = bytes.find('<', at + 1)) {
        if (SameIgnoringCase(bytes.substr(at, 4), "<eoh"))
            return true;
    }
    return false;
}

} // namespace

const ReadResult& QslLedgerFile::refresh()
{
    if (!watch_.due(path_))
        return result_;
    // Records appended after a whole record (and no header among them) are
    // read as the whole file would read them: only they need reading, and
    // only they are read from the file when it begins as it did.
    const std::size_t before = endsAfterRecord_ ? bytes_.size() : 0;
    if (!endsAfterRecord_)
        bytes_.clear();
    bool readOn = false;
    result_ = platform::ReadLockedFileOn(path_, bytes_, readOn);
    if (!result_.ok()) {
        ledger_.clear();
        bytes_.clear();
        endsAfterRecord_ = false;
        return result_;
    }
    const std::string_view bytes(bytes_);
    const bool appended =
        endsAfterRecord_ && readOn && bytes.size() > before && !HoldsEndOfHeader(bytes.substr(before));
    bool clean = true;
    if (appended) {
        clean = ledger_.addRecords(bytes.substr(before));
    } else {
        ledger_.clear();
        clean = ledger_.addRecords(bytes);
    }
    endsAfterRecord_ = clean && EndsWithEndOfRecord(bytes);
    return result_;
}

} // namespace morvel
