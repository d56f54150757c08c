// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The QSL ledger: the QSOs whose paper card went out, kept by Morvel itself.
//
// The downloads say qsl_sent N until the user updates the logbook by hand, so
// the program keeps its own record of the cards it printed: QSLsent.adi, a
// standard ADIF file that the user's logging program can import. A header
// line, then one record a line, CR LF: the QSO's log id, call, date, time,
// band and mode (submode and station callsign where the QSO has them), then
// qsl_sent Y, qslsdate and qsl_sent_via. Records are only ever appended, under
// a lock, and a QSO is matched by its log id (<app_qrzlog_logid:).
//
// The file is read field by field with the lengths honoured (adifrecords.h),
// so every field reads back as written. For the other programs that read it,
// and for a person with a text editor, no value written holds a line break
// or a '<': a record stays one line that no reader can take apart wrongly.

#include "platform/lockedappend.h"
#include "files/readwhenchanged.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// In the folder of the QSL window's settings.
inline constexpr const char* kQslLedgerFile = "QSLsent.adi";
inline constexpr std::string_view kQslLedgerHeader =
    "Morvel QSL ledger <adif_ver:5>3.1.4 <programid:6>Morvel <eoh>\r\n";

// Its twin for the cards that came in: QSLreceived.adi, in the same folder
// and kept by the same rules, whose records say qsl_rcvd Y, qslrdate and
// qsl_rcvd_via in place of the sent fields.
inline constexpr const char* kReceivedLedgerFile = "QSLreceived.adi";
inline constexpr std::string_view kReceivedLedgerHeader =
    "Morvel QSL received ledger <adif_ver:5>3.1.4 <programid:6>Morvel <eoh>\r\n";

// Which of the two ledgers a file is.
enum class LedgerKind { Sent, Received };

// qsl_sent_via of a card: through the bureau or direct.
inline constexpr char kViaBureau = 'B';
inline constexpr char kViaDirect = 'D';

// When and by which route a QSO's card was marked as sent, as the ledger says.
struct SentMark {
    std::string date; // qslsdate (qslrdate), YYYYMMDD
    std::string via;  // qsl_sent_via (qsl_rcvd_via): B, D, or what another program wrote
};

class QslLedger {
public:
    explicit QslLedger(LedgerKind kind = LedgerKind::Sent) : kind_(kind) {}
    LedgerKind kind() const { return kind_; }

    // Takes the records of a ledger file's bytes, read with their lengths
    // honoured (the header and anything after the last <eor> are no
    // records); the first record of a log id counts. False when the bytes
    // end inside a record (see AdifReader::endsInsideRecord).
    bool addRecords(std::string_view bytes);
    void clear();

    // The mark of a log id, or nullptr when the ledger does not hold it.
    const SentMark* find(std::string_view logId) const;
    // The mark of a QSO (record text or log entry), found by its log id.
    const SentMark* markOf(std::string_view qso) const;
    std::size_t size() const { return held_.size(); }
    // The log id of the i-th record held, each id once.
    std::string_view logIdAt(std::size_t i) const { return held_[i].logId; }

private:
    struct Held {
        std::string logId;
        SentMark mark;
    };
    // The slot where logId stands, or the empty one where it would go.
    std::size_t slotOf(std::string_view logId, std::uint64_t hash) const;
    void makeRoom(std::size_t records);

    LedgerKind kind_;
    std::vector<Held> held_;
    // Open addressing, at most half full: each slot holds the upper half of
    // the log id's hash beside its place in held_ plus one (0: empty). The
    // dialog looks up every listed QSO, so a lookup touches one slot and one
    // record instead of a chain of nodes.
    std::vector<std::uint64_t> slots_;
};

// The log id by which the ledger matches a QSO (record text or log entry);
// empty for a QSO that has none, which the ledger cannot hold.
std::string_view LedgerLogId(std::string_view qso);

// Whether the ledger can hold a QSO: it has a log id, and the id holds no
// CR, LF or '<', which no value of the ledger holds.
bool LedgerCanHold(std::string_view qso);

// The ledger's record of one QSO (record text or log entry), one line with
// CR LF at its end. A field whose value holds a CR, LF or '<' is left out
// (no log id, call, date, time, band or mode holds one); a QSO that the
// ledger cannot hold so gets a record without a log id, which matches none.
std::string LedgerRecord(std::string_view qso, std::string_view date, char via,
                         LedgerKind kind = LedgerKind::Sent);

// The header line of a new ledger file of that kind.
std::string_view LedgerHeader(LedgerKind kind);

// Reads the ledger file; a missing file is an empty ledger (and a result
// that says so). A file that is there but cannot be read leaves it empty.
ReadResult ReadQslLedger(const std::string& path, QslLedger& ledger);

struct MarkResult {
    SaveResult file;           // how the append went
    std::size_t added = 0;     // records appended
    std::size_t held = 0;      // QSOs the ledger held already, or named twice
    std::size_t withoutId = 0; // QSOs without a log id, which cannot be matched
    std::size_t unfitId = 0;   // QSOs whose log id the ledger cannot hold (see LedgerCanHold)
    // What the append wrote: the records (without a header or a line break
    // put before them) and where in the file they begin. UndoMarking takes
    // exactly these records back.
    std::string records;
    std::size_t recordsAt = 0;
};

// Appends a record for each QSO that the ledger does not hold yet and can
// hold, each once,
// dated date and sent via the route letter; a new file gets the header line
// first. Reading the held QSOs and appending happen under one lock, so two
// programs marking at once neither interleave nor repeat records. A file
// that ends inside a record is left alone, as a failure to read it: the
// records added would join that one. On failure the file is as it was and
// nothing counts.
MarkResult MarkAsSent(const std::string& path, const std::vector<std::string_view>& qsos, std::string_view date,
                      char via);
// The same for either ledger: MarkAsSent is MarkInLedger(LedgerKind::Sent, ...).
MarkResult MarkInLedger(LedgerKind kind, const std::string& path, const std::vector<std::string_view>& qsos,
                        std::string_view date, char via);

struct UndoResult {
    SaveResult file;
    std::size_t removed = 0; // records taken out
};

// Takes back the records that one marking appended (marked.records), and no
// other: under the lock the ledger is written anew in one step, the former
// file kept as its backup (path + ".bak"). Records that another program
// appended since stay, and so does the header. When the records no longer
// stand where they were written (the file was written anew meanwhile), each
// of their lines is taken out where it stands now; records that are gone
// already count for nothing, and a file that holds none of them is left
// untouched.
UndoResult UndoMarking(const std::string& path, const MarkResult& marked);

// Whether, when and by which route a QSO's card was marked as sent, as the
// QSL window tells it: "QSL card marked as sent 2026-12-16 via the bureau",
// or "QSL card not marked as sent" for no mark.
std::string SentMarkText(const SentMark* mark);

// Today's date in UTC, YYYYMMDD.
std::string UtcDateToday();

// The ledger as last read, read again only when the file has changed since.
class QslLedgerFile {
public:
    explicit QslLedgerFile(std::string path, LedgerKind kind = LedgerKind::Sent)
        : path_(std::move(path)), ledger_(kind) {}

    // Reads the file again when it has changed. A file that is there but
    // cannot be read (result().unreadable()) leaves the ledger empty until
    // a later read succeeds; a missing file is an empty ledger.
    const ReadResult& refresh();
    const ReadResult& result() const { return result_; }
    const QslLedger& ledger() const { return ledger_; }
    const std::string& path() const { return path_; }
    // How many times the file was read.
    int reads() const { return watch_.reads(); }

private:
    std::string path_;
    QslLedger ledger_;
    ReadWhenChanged watch_;
    ReadResult result_;
    // The bytes last read, so that a file that has only grown by records
    // appended (as marking appends them) is read on from where it ended.
    std::string bytes_;
    bool endsAfterRecord_ = false;
};

} // namespace morvel
