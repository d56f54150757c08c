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
//   report's APP_LoTW_MODEGROUP (CW, PHONE, IMAGE, DATA) against the QSO's
//   mode class as the DXCC matrix classes it (PHONE and IMAGE as phone);
// - start times at most 30 minutes apart, date and time taken as UTC
//   instants (the report's TIME_ON may have seconds);
// - of several QSOs that fit, the nearest in time; two equally near leave
//   the record ambiguous, and it confirms nothing.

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
    std::string_view call, band, mode, modeGroup, stationCallsign, date, time;
    bool confirmed = false;   // QSL_RCVD Y
    bool hasInstant = false;  // a date and time that can be read
    std::int64_t instant = 0; // seconds since 1970-01-01 00:00 UTC
    std::string_view text;    // the record's bytes, its fields up to its <eor>
};

// A report's bytes and its records; the header and anything after the last
// <eor> are no records. The records stay valid as long as the report, which
// may be moved.
class LotwReport {
public:
    LotwReport() = default;
    explicit LotwReport(std::string bytes);

    const std::vector<LotwRecord>& records() const { return records_; }

private:
    std::unique_ptr<const std::string> bytes_;
    std::vector<LotwRecord> records_;
};

enum class LotwOutcome { NoConfirmation, Matched, AlreadyConfirmed, WithoutQso, Ambiguous };

struct LotwUnmatched {
    std::size_t record = 0; // index into the report's records
    LotwOutcome why = LotwOutcome::WithoutQso;
};

struct LotwMatch {
    std::size_t confirmations = 0;    // records with QSL_RCVD Y
    std::size_t matched = 0;          // that confirm a QSO the download does not show as LoTW confirmed
    std::size_t alreadyConfirmed = 0; // that confirm a QSO with lotw_qsl_rcvd Y in the download
    std::size_t withoutQso = 0;
    std::size_t ambiguous = 0;
    std::vector<LotwOutcome> outcomes;   // one a record
    std::vector<std::size_t> qsoOf;      // the digest's QSO a record confirms, or the digest's size
    std::vector<LotwUnmatched> unmatched; // without a QSO or ambiguous, in the report's order
    IdSet logIds; // the QSOs confirmed

    bool confirms(std::string_view qso) const;
};

LotwMatch MatchLotwReport(const std::vector<LotwRecord>& report, const QsoDigest& digest);

// "LoTW report: N confirmations, M matched, K already confirmed by the
// download, U without a QSO in the file, A ambiguous".
std::string LotwCountsText(const LotwMatch& match);

// Why a record is unmatched: "no QSO in the file" or "ambiguous".
std::string_view LotwOutcomeText(LotwOutcome outcome);

// The unmatched records as an ADIF file for the user's logger: a header
// line, then the records' fields as the report holds them, one record a
// line, CR LF; a field that would break the line is left out.
std::string LotwUnmatchedAdif(const std::vector<LotwRecord>& report, const LotwMatch& match);

} // namespace morvel
