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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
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
        confirmations += records[r].confirmed;
        const morvel::LotwOutcome outcome = match.outcomes[r];
        FUZZ_CHECK((outcome == morvel::LotwOutcome::NoConfirmation) == !records[r].confirmed);
        FUZZ_CHECK((match.qsoOf[r] < digest.size())
                   == (outcome == morvel::LotwOutcome::Matched || outcome == morvel::LotwOutcome::AlreadyConfirmed));
        if (records[r].confirmed && records[r].hasInstant && ownQso[r])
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
