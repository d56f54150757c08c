// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A LoTW report (lotwreport.adi, as LoTW lets its users download it) and the
// QSOs of a logbook that its confirmations confirm.
//
// The report is an ADIF file whose tags LoTW writes in upper case; they are
// read in any letter case, every value by its length (adifrecords.h). Each
// record with QSL_RCVD Y confirms at most one QSO of the file, by LoTW's own
// rule:
// - the same call, letter case ignored and "_" read as "/" (a call with /P is
//   another call than the plain one), the same band (letter case ignored),
//   and the same station callsign where both name one;
// - the same mode (the QSO's mode or submode), or the same mode group: the
//   report's APP_LoTW_MODEGROUP against the group of the QSO's mode as LoTW
//   groups modes (LotwModeGroupOf): CW, PHONE, IMAGE or DATA; a QSO without
//   a mode is in no group;
// - start times at most 30 minutes apart, date and time taken as UTC
//   instants (the report's TIME_ON may have seconds);
// - of several QSOs that fit, the nearest in time; two equally near leave
//   the record ambiguous, and it confirms nothing.
//
// Before a report is used, CheckLotwReport tells whether the file is one,
// whole, and the logbook owner's. One LoTW account may hold several station
// callsigns: records of a callsign that the log does not use stay out of the
// match and are counted apart.

#include "log/idset.h"
#include "log/qsodigest.h"
#include "base/results.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// One record of a report, as views into the report's bytes.
struct LotwRecord {
    std::string_view call, band, mode, modeGroup, stationCallsign, ownCall, date, time;
    bool confirmed = false;   // QSL_RCVD Y
    bool hasInstant = false;  // a date and time that can be read
    std::int64_t instant = 0; // seconds since 1970-01-01 00:00 UTC
    std::string_view text;    // the record's bytes, its fields up to its <eor>

    // The station callsign it confirms for: STATION_CALLSIGN, else
    // APP_LoTW_OWNCALL.
    std::string_view station() const { return stationCallsign.empty() ? ownCall : stationCallsign; }
};

// What a report says of itself, as LoTW writes it: its first line, then
// "for ACCOUNT", a header with APP_LoTW_NUMREC, the records, and
// <APP_LoTW_EOF> at the end.
struct LotwReportFrame {
    std::string_view firstLine;
    std::string_view account;       // the account named by "for ...", or empty
    long long declaredRecords = -1; // APP_LoTW_NUMREC; -1 where the header has none
    bool hasHeader = false;         // an <eoh> ends a header
    bool endsInsideRecord = false;  // the bytes end inside a record: it is cut
    std::string unended;            // then where, as UnendedRecordText says it
    bool hasEnd = false;            // <APP_LoTW_EOF> follows the last record
};

// A report's bytes and its records; the header and anything after the last
// <eor> are no records. The records stay valid as long as the report, which
// may be moved.
class LotwReport {
public:
    LotwReport() = default;
    explicit LotwReport(std::string bytes);

    const std::vector<LotwRecord>& records() const { return records_; }
    const LotwReportFrame& frame() const { return frame_; }

private:
    std::unique_ptr<const std::string> bytes_;
    std::vector<LotwRecord> records_;
    LotwReportFrame frame_;
};

// LoTW's mode groups.
enum class LotwModeGroup { None, Cw, Phone, Image, Data };
// The group of a mode (any letter case, blanks around it ignored): CW; PHONE
// (SSB, USB, LSB, AM, FM, DIGITALVOICE, PHONE); IMAGE (SSTV, FAX, ATV,
// IMAGE); every other mode DATA; no mode, no group.
LotwModeGroup LotwModeGroupOf(std::string_view mode);
// The group an APP_LoTW_MODEGROUP value names; None for any other value.
LotwModeGroup LotwModeGroupNamed(std::string_view group);

// Whether the file behind a report is one that Morvel takes: LoTW's report
// (its first line), whole (as many records as its header says, none cut,
// and its end), and the owner's: one of its records' station callsigns,
// portable forms taken apart (M0NOM/P is M0NOM), is one of the log's own
// station callsigns. A log that names none takes any owner.
struct LotwReportCheck {
    enum class Verdict { Taken, NotAReport, Incomplete, OtherOwner };
    Verdict verdict = Verdict::Taken;
    // What was found, as the sentence after the file's name: "is no LoTW
    // report: its first line is ...", "is the LoTW report of oh2lhe: OG2Z
    // 478, OH2LHE 7; this download is M0NOM/P's".
    std::string text;

    bool taken() const { return verdict == Verdict::Taken; }
};
LotwReportCheck CheckLotwReport(const LotwReport& report, const std::vector<std::string>& ownCalls);

enum class LotwOutcome { NoConfirmation, Matched, AlreadyConfirmed, WithoutQso, Ambiguous, OtherStation };

struct LotwUnmatched {
    std::size_t record = 0; // index into the report's records
    LotwOutcome why = LotwOutcome::WithoutQso;
    // A QSO that the record would confirm but for the portable form of the
    // station callsign (M0NOM against M0NOM/P); the digest's size for none.
    std::size_t nearQso = 0;
};

struct LotwMatch {
    std::size_t confirmations = 0;    // records with QSL_RCVD Y
    std::size_t matched = 0;          // that confirm a QSO the download does not show as LoTW confirmed
    std::size_t alreadyConfirmed = 0; // that confirm a QSO with lotw_qsl_rcvd Y in the download
    std::size_t withoutQso = 0;
    std::size_t ambiguous = 0;
    // Confirmations for station callsigns of the account that the log does
    // not use; they stay out of the match and of the counts above.
    std::size_t otherStations = 0;
    std::vector<LotwOutcome> outcomes;   // one a record
    std::vector<std::size_t> qsoOf;      // the digest's QSO a record confirms, or the digest's size
    std::vector<LotwUnmatched> unmatched; // without a QSO or ambiguous, in the report's order
    IdSet logIds; // the QSOs confirmed

    bool confirms(std::string_view qso) const;
};

// The records whose station callsign is none of the log's own station
// callsigns (digest.ownCalls(), portable forms taken apart) count as
// OtherStation, where the log names any.
LotwMatch MatchLotwReport(const std::vector<LotwRecord>& report, const QsoDigest& digest);

// "LoTW report: N confirmations, M matched, K already confirmed by the
// download, U without a QSO in the file, A ambiguous", and ", O for other
// station callsigns" where there are such.
std::string LotwCountsText(const LotwMatch& match);

// Why a record is unmatched: "no QSO in the file" or "ambiguous".
std::string_view LotwOutcomeText(LotwOutcome outcome);
// The same for one unmatched record, with the near QSO where there is one:
// "no QSO in the file: station callsign M0NOM, the QSO's M0NOM/P".
std::string LotwUnmatchedText(const LotwUnmatched& unmatched, const std::vector<LotwRecord>& report,
                              const QsoDigest& digest);

// The unmatched records as an ADIF file for the user's logger: a header
// line, then the records' fields as the report holds them, one record a
// line, CR LF; a field that would break the line is left out.
std::string LotwUnmatchedAdif(const std::vector<LotwRecord>& report, const LotwMatch& match);

} // namespace morvel
