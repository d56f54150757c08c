// SPDX-License-Identifier: GPL-3.0-or-later
// The LoTW report reader against a plain reading of the same bytes, and the
// matching rule against the report's own QSOs: whatever the bytes, the
// records read are those of the plain ADIF reader with the values of their
// first fields by name in any letter case; every confirmation is counted
// once; and when the file holds, for each record, a QSO written from that
// record's own call, band, mode, station callsign, date and time, no
// confirmation with a readable date and time stays without a QSO (it is
// matched, or ambiguous between two records' equal QSOs). The unmatched
// records written as ADIF read back the same.
//
// Then a small log and report made from the input's first bytes (calls,
// bands, modes, submodes, mode groups, times and station callsigns from
// short lists that hold the hard cases: /P against the plain call, "_" for
// "/", SSTV against SSB, a QSO without a mode, another station callsign of
// the account) are matched by the program and by a brute-force rule of
// this target's own, written from LoTW's published mode groups: every
// record's outcome and QSO must agree.
//
// Input: the report's bytes.

#include "qsl/lotwreport.h"
#include "plain.h"

namespace {

constexpr std::size_t kMaxRecords = 400;

// A value that a QSO text holds as it stands: printable ASCII, no '<'.
bool Fits(std::string_view value)
{
    if (value.size() > 255)
        return false;
    for (const char c : value) {
        if (c < ' ' || c > '~' || c == '<')
            return false;
    }
    return true;
}

std::string Field(const char* name, std::string_view value)
{
    return std::string("<") + name + ":" + std::to_string(value.size()) + ">" + std::string(value);
}

// --- the generated case ---

const char* const kCalls[] = {"K1AB", "k1ab", "K1AB/P", "G4XY"};
const char* const kReportCalls[] = {"K1AB", "K1AB_P", "G4XY", " K1AB"};
const char* const kBands[] = {"20m", "20M", "40m"};
const char* const kModes[] = {"SSB", "USB", "SSTV", "FT8", "CW", "", "MFSK", "FAX"};
const char* const kReportModes[] = {"SSB", "SSTV", "FT8", "FT4", "CW", "DATA", "AM", "JT65"};
const char* const kSubmodes[] = {"", "FT4"};
const char* const kGroups[] = {"PHONE", "IMAGE", "DATA", "CW", "", "phone"};
const char* const kTimes[] = {"1150", "1200", "1205", "1210", "1231"};
const char* const kStations[] = {"", "M0NOM", "M0NOM/P", "G4OTH"};

// LoTW's mode groups as its pages list them; no mode, no group.
std::string PlainGroup(const std::string& mode)
{
    const std::string m = plain::Upper(mode);
    if (m.empty())
        return "";
    if (m == "CW")
        return "CW";
    for (const char* phone : {"PHONE", "SSB", "USB", "LSB", "AM", "FM", "DIGITALVOICE"})
        if (m == phone)
            return "PHONE";
    for (const char* image : {"IMAGE", "SSTV", "FAX", "ATV"})
        if (m == image)
            return "IMAGE";
    return "DATA";
}

std::string PlainCall(std::string call)
{
    while (!call.empty() && call.front() == ' ')
        call.erase(0, 1);
    for (char& c : call)
        c = c == '_' ? '/' : c;
    return plain::Upper(call);
}

// A call without its portable parts: the part before the first '/' unless
// the '/' stands in the call's first half.
std::string PlainStem(const std::string& call)
{
    const std::string upper = PlainCall(call);
    const std::size_t slash = upper.find('/');
    if (slash == std::string::npos)
        return upper;
    return 2 * (slash + 1) < upper.size() ? upper.substr(slash + 1) : upper.substr(0, slash);
}

struct GenQso {
    std::string call, band, mode, submode, time, station;
    bool lotw = false;
};
struct GenRecord {
    std::string call, band, mode, group, time, station;
    bool confirmed = true;
};

// "without", "ambiguous", "other", or "matched N" / "already N" (N the QSO).
std::vector<std::string> PlainOutcomes(const std::vector<GenQso>& qsos, const std::vector<GenRecord>& records)
{
    std::vector<std::string> owners;
    for (const GenQso& q : qsos)
        if (!q.station.empty())
            owners.push_back(PlainStem(q.station));
    const auto minutes = [](const std::string& hhmm) { return std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(2, 2)); };
    std::vector<std::string> outcomes;
    for (const GenRecord& r : records) {
        if (!r.confirmed) {
            outcomes.push_back("none");
            continue;
        }
        if (!owners.empty() && !r.station.empty()
            && std::find(owners.begin(), owners.end(), PlainStem(r.station)) == owners.end()) {
            outcomes.push_back("other");
            continue;
        }
        int best = -1, bestQso = -1;
        bool tie = false;
        for (std::size_t q = 0; q < qsos.size(); ++q) {
            const GenQso& qso = qsos[q];
            const int distance = std::abs(minutes(qso.time) - minutes(r.time));
            const bool sameMode = !r.mode.empty()
                && (plain::Upper(r.mode) == plain::Upper(qso.mode)
                    || (!qso.submode.empty() && plain::Upper(r.mode) == plain::Upper(qso.submode)));
            const std::string group = plain::Upper(r.group);
            const bool groupFits = !group.empty() && group == PlainGroup(qso.mode);
            if (PlainCall(qso.call) != PlainCall(r.call) || plain::Upper(qso.band) != plain::Upper(r.band)
                || (!qso.station.empty() && !r.station.empty() && PlainCall(qso.station) != PlainCall(r.station))
                || !(sameMode || groupFits) || distance > 30)
                continue;
            if (best < 0 || distance < best) {
                best = distance;
                bestQso = int(q);
                tie = false;
            } else if (distance == best) {
                tie = true;
            }
        }
        if (best < 0)
            outcomes.push_back("without");
        else if (tie)
            outcomes.push_back("ambiguous");
        else
            outcomes.push_back((qsos[bestQso].lotw ? "already " : "matched ") + std::to_string(bestQso));
    }
    return outcomes;
}

std::string ProgramOutcome(const morvel::LotwMatch& match, std::size_t r, const morvel::QsoDigest& digest)
{
    switch (match.outcomes[r]) {
    case morvel::LotwOutcome::NoConfirmation:
        return "none";
    case morvel::LotwOutcome::WithoutQso:
        return "without";
    case morvel::LotwOutcome::Ambiguous:
        return "ambiguous";
    case morvel::LotwOutcome::OtherStation:
        return "other";
    case morvel::LotwOutcome::Matched:
    case morvel::LotwOutcome::AlreadyConfirmed:
        break;
    }
    // The digest keeps the QSOs in the order added, their log ids 1000000 + q.
    const std::string id(digest.logId(match.qsoOf[r]));
    return (match.outcomes[r] == morvel::LotwOutcome::Matched ? "matched " : "already ")
        + std::to_string(std::stoi(id) - 1000000);
}

template <std::size_t N>
const char* Pick(const char* const (&list)[N], std::uint8_t byte)
{
    return list[byte % N];
}

void CheckGeneratedCase(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return;
    std::size_t at = 2;
    const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    std::vector<GenQso> qsos(data[0] % 6);
    std::vector<GenRecord> records(1 + data[1] % 5);
    for (GenQso& qso : qsos)
        qso = {Pick(kCalls, next()), Pick(kBands, next()), Pick(kModes, next()), Pick(kSubmodes, next()),
               Pick(kTimes, next()), Pick(kStations, next()), (next() & 1) != 0};
    morvel::QsoDigest digest;
    for (std::size_t q = 0; q < qsos.size(); ++q) {
        const GenQso& qso = qsos[q];
        digest.add(Field("app_qrzlog_logid", std::to_string(1000000 + q)) + Field("call", qso.call)
                   + Field("band", qso.band) + (qso.mode.empty() ? "" : Field("mode", qso.mode))
                   + (qso.submode.empty() ? "" : Field("submode", qso.submode)) + Field("qso_date", "20240301")
                   + Field("time_on", qso.time) + (qso.station.empty() ? "" : Field("station_callsign", qso.station))
                   + (qso.lotw ? Field("lotw_qsl_rcvd", "Y") : "") + "<eor>");
    }
    std::string report = "ARRL Logbook of the World Status Report\r\n<eoh>\r\n";
    for (GenRecord& r : records) {
        r = {Pick(kReportCalls, next()), Pick(kBands, next()), Pick(kReportModes, next()), Pick(kGroups, next()),
             Pick(kTimes, next()), Pick(kStations, next()), (next() % 4) != 0};
        report += Field("CALL", r.call) + Field("BAND", r.band) + Field("MODE", r.mode)
            + (r.group.empty() ? "" : Field("APP_LoTW_MODEGROUP", r.group)) + Field("QSO_DATE", "20240301")
            + Field("TIME_ON", r.time + "00") + (r.station.empty() ? "" : Field("STATION_CALLSIGN", r.station))
            + Field("QSL_RCVD", r.confirmed ? "Y" : "N") + "<eor>\r\n";
    }
    const morvel::LotwReport read(report);
    FUZZ_CHECK(read.records().size() == records.size());
    const morvel::LotwMatch match = morvel::MatchLotwReport(read.records(), digest);
    const std::vector<std::string> expected = PlainOutcomes(qsos, records);
    for (std::size_t r = 0; r < records.size(); ++r)
        FUZZ_CHECK(ProgramOutcome(match, r, digest) == expected[r]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckGeneratedCase(data, size);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const plain::AdifFile file = plain::ReadAdif(bytes);
    if (file.records.size() > kMaxRecords)
        return 0;
    const morvel::LotwReport report{std::string(bytes)};
    const std::vector<morvel::LotwRecord>& records = report.records();
    FUZZ_CHECK(records.size() == file.records.size());
    morvel::QsoDigest digest;
    std::vector<bool> ownQso(records.size(), false);
    for (std::size_t r = 0; r < records.size(); ++r) {
        const morvel::LotwRecord& record = records[r];
        const auto& fields = file.records[r];
        FUZZ_CHECK(record.call == plain::AdifValue(fields, "call"));
        FUZZ_CHECK(record.band == plain::AdifValue(fields, "band"));
        FUZZ_CHECK(record.mode == plain::AdifValue(fields, "mode"));
        FUZZ_CHECK(record.modeGroup == plain::AdifValue(fields, "app_lotw_modegroup"));
        FUZZ_CHECK(record.date == plain::AdifValue(fields, "qso_date"));
        FUZZ_CHECK(record.time == plain::AdifValue(fields, "time_on"));
        const std::string rcvd = plain::Upper(plain::AdifValue(fields, "qsl_rcvd"));
        FUZZ_CHECK(record.confirmed == (rcvd == "Y" || rcvd == "V"));
        // The record's text runs from its first tag to its <eor>.
        FUZZ_CHECK(record.text.empty() == fields.empty());
        FUZZ_CHECK(record.text.empty()
                   || (record.text.front() == '<' && record.text.size() >= 5
                       && plain::Upper(std::string(record.text.substr(record.text.size() - 5))) == "<EOR>"));

        // The record's own QSO, where its values can stand in a QSO text.
        const std::string_view values[] = {record.call, record.band, record.mode, record.stationCallsign, record.date,
                                           record.time};
        bool fits = !record.call.empty() && !record.band.empty() && !record.mode.empty();
        for (const std::string_view value : values)
            fits = fits && Fits(value);
        if (!fits)
            continue;
        std::string qso = Field("app_qrzlog_logid", std::to_string(1000000 + r)) + Field("call", record.call)
            + Field("band", record.band) + Field("mode", record.mode) + Field("qso_date", record.date)
            + Field("time_on", record.time);
        if (!record.stationCallsign.empty())
            qso += Field("station_callsign", record.stationCallsign);
        digest.add(qso + "<eor>");
        ownQso[r] = true;
    }

    const morvel::LotwMatch match = morvel::MatchLotwReport(records, digest);
    std::size_t confirmations = 0;
    for (std::size_t r = 0; r < records.size(); ++r) {
        confirmations += records[r].confirmed && match.outcomes[r] != morvel::LotwOutcome::OtherStation;
        const morvel::LotwOutcome outcome = match.outcomes[r];
        FUZZ_CHECK((outcome == morvel::LotwOutcome::NoConfirmation) == !records[r].confirmed);
        FUZZ_CHECK((match.qsoOf[r] < digest.size())
                   == (outcome == morvel::LotwOutcome::Matched || outcome == morvel::LotwOutcome::AlreadyConfirmed));
        // A record's own QSO carries the record's station callsign, so the
        // record is the owner's and finds it (or an equal one) where LoTW's
        // groups let a mode fit itself.
        if (records[r].confirmed && records[r].hasInstant && ownQso[r] && outcome != morvel::LotwOutcome::OtherStation)
            FUZZ_CHECK(outcome != morvel::LotwOutcome::WithoutQso);
    }
    FUZZ_CHECK(match.confirmations == confirmations);
    FUZZ_CHECK(match.matched + match.alreadyConfirmed + match.withoutQso + match.ambiguous == confirmations);
    FUZZ_CHECK(match.unmatched.size() == match.withoutQso + match.ambiguous);

    // Written for a logger: a header line, then each record on a line of its own.
    const std::string adif = morvel::LotwUnmatchedAdif(records, match);
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = adif.find_first_of("\r\n", at)) != std::string::npos; at += 2) {
        FUZZ_CHECK(adif.compare(at, 2, "\r\n") == 0);
        ++lines;
    }
    FUZZ_CHECK(lines == 1 + match.unmatched.size());
    const morvel::LotwReport readBack(adif);
    const std::vector<morvel::LotwRecord>& again = readBack.records();
    FUZZ_CHECK(again.size() == match.unmatched.size());
    for (std::size_t u = 0; u < again.size(); ++u) {
        const morvel::LotwRecord& record = records[match.unmatched[u].record];
        FUZZ_CHECK(again[u].confirmed);
        if (Fits(record.call) && Fits(record.date) && Fits(record.time))
            FUZZ_CHECK(again[u].call == record.call && again[u].date == record.date && again[u].time == record.time);
    }
    return 0;
}
