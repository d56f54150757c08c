// SPDX-License-Identifier: GPL-3.0-or-later
#include "lotwreport.h"

#include "adifrecords.h"
#include "ascii.h"
#include "dxccmatrix.h"
#include "fields.h"
#include "wording.h"

#include <algorithm>
#include <unordered_map>

namespace morvel {

namespace {

constexpr std::int64_t kWindowSeconds = 30 * 60;

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A call as LoTW compares it: upper case, "_" as "/".
std::string CallKey(std::string_view call)
{
    std::string key = UpperAscii(Trimmed(call));
    std::replace(key.begin(), key.end(), '_', '/');
    return key;
}

// Call and band as one key, written into key, whose memory is used again.
void MatchKey(std::string_view call, std::string_view band, std::string& key)
{
    call = Trimmed(call);
    band = Trimmed(band);
    key.clear();
    for (const char c : call)
        key += c == '_' ? '/' : UpperAscii(c);
    key += ' ';
    for (const char c : band)
        key += LowerAscii(c);
}

bool Digits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view digits)
{
    int n = 0;
    for (const char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool ModeGroupFits(std::string_view group, ModeClass qsoClass)
{
    if (SameIgnoringCase(group, "CW"))
        return qsoClass == ModeClass::Cw;
    if (SameIgnoringCase(group, "PHONE") || SameIgnoringCase(group, "IMAGE"))
        return qsoClass == ModeClass::Phone;
    if (SameIgnoringCase(group, "DATA"))
        return qsoClass == ModeClass::Digital;
    return false;
}

bool Yes(std::string_view value)
{
    return SameIgnoringCase(value, "Y") || SameIgnoringCase(value, "V");
}

} // namespace

bool UtcInstant(std::string_view date, std::string_view time, std::int64_t& instant)
{
    date = Trimmed(date);
    time = Trimmed(time);
    if (date.size() != 8 || !Digits(date) || (time.size() != 4 && time.size() != 6) || !Digits(time))
        return false;
    const int month = Number(date.substr(4, 2)), day = Number(date.substr(6, 2));
    const int hour = Number(time.substr(0, 2)), minute = Number(time.substr(2, 2));
    const int second = time.size() == 6 ? Number(time.substr(4, 2)) : 0;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return false;
    instant = DaysFromCivil(Number(date.substr(0, 4)), month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

std::vector<LotwRecord> ReadLotwRecords(std::string_view bytes)
{
    std::vector<LotwRecord> records;
    AdifReader reader(bytes);
    AdifRecord fields;
    while (reader.next(fields)) {
        LotwRecord record;
        record.call = fields.value("call");
        record.band = fields.value("band");
        record.mode = fields.value("mode");
        record.modeGroup = fields.value("app_lotw_modegroup");
        record.stationCallsign = fields.value("station_callsign");
        record.date = fields.value("qso_date");
        record.time = fields.value("time_on");
        record.confirmed = Yes(fields.value("qsl_rcvd"));
        record.hasInstant = UtcInstant(record.date, record.time, record.instant);
        for (const AdifField& field : fields) {
            // A value that would break the line is left out.
            if (field.name.find_first_of("\r\n<>:") != std::string_view::npos
                || field.value.find_first_of("\r\n<") != std::string_view::npos)
                continue;
            record.adif += '<';
            record.adif += field.name;
            record.adif += ':';
            record.adif += std::to_string(field.value.size());
            record.adif += '>';
            record.adif += field.value;
            record.adif += ' ';
        }
        record.adif += "<eor>\r\n";
        records.push_back(std::move(record));
    }
    return records;
}

bool LotwMatch::confirms(std::string_view qso) const
{
    if (logIds.empty())
        return false;
    const std::string_view id = FieldView(qso, "<app_qrzlog_logid:");
    return !id.empty() && logIds.count(std::string(id)) > 0;
}

LotwMatch MatchLotwReport(const std::vector<LotwRecord>& report, const QsoDigest& digest)
{
    LotwMatch match;
    match.outcomes.assign(report.size(), LotwOutcome::NoConfirmation);
    match.qsoOf.assign(report.size(), digest.size());
    // The report's confirmations by call and band; the file is walked once.
    std::unordered_map<std::string, std::vector<std::size_t>> wanted;
    std::string key;
    for (std::size_t r = 0; r < report.size(); ++r) {
        if (report[r].confirmed) {
            ++match.confirmations;
            if (report[r].hasInstant) {
                MatchKey(report[r].call, report[r].band, key);
                wanted[key].push_back(r);
            }
        }
    }
    struct Best {
        std::int64_t distance = -1;
        std::size_t qso = 0;
        bool tie = false;
    };
    std::vector<Best> best(report.size());
    if (!wanted.empty()) {
        for (std::size_t q = 0; q < digest.size(); ++q) {
            const std::string_view qso = digest.qso(q);
            MatchKey(FieldView(qso, "<call:"), FieldView(qso, "<band:"), key);
            const auto found = wanted.find(key);
            if (found == wanted.end())
                continue;
            std::int64_t instant = 0;
            if (!UtcInstant(FieldView(qso, "<qso_date:"), FieldView(qso, "<time_on:"), instant))
                continue;
            const std::string_view mode = FieldView(qso, "<mode:");
            const std::string_view submode = FieldView(qso, "<submode:");
            const std::string_view station = Trimmed(FieldView(qso, "<station_callsign:"));
            for (const std::size_t r : found->second) {
                const LotwRecord& record = report[r];
                const std::int64_t distance = std::abs(instant - record.instant);
                if (distance > kWindowSeconds)
                    continue;
                if (!station.empty() && !Trimmed(record.stationCallsign).empty()
                    && CallKey(station) != CallKey(record.stationCallsign))
                    continue;
                const bool sameMode = SameIgnoringCase(Trimmed(record.mode), Trimmed(mode))
                    || (!submode.empty() && SameIgnoringCase(Trimmed(record.mode), Trimmed(submode)));
                if (!sameMode && !ModeGroupFits(Trimmed(record.modeGroup), ModeClassOf(mode)))
                    continue;
                Best& b = best[r];
                if (b.distance < 0 || distance < b.distance)
                    b = {distance, q, false};
                else if (distance == b.distance)
                    b.tie = true;
            }
        }
    }
    for (std::size_t r = 0; r < report.size(); ++r) {
        if (!report[r].confirmed)
            continue;
        const Best& b = best[r];
        LotwOutcome outcome;
        if (b.distance < 0) {
            outcome = LotwOutcome::WithoutQso;
            ++match.withoutQso;
        } else if (b.tie) {
            outcome = LotwOutcome::Ambiguous;
            ++match.ambiguous;
        } else {
            const std::string_view qso = digest.qso(b.qso);
            match.qsoOf[r] = b.qso;
            match.logIds.emplace(FieldView(qso, "<app_qrzlog_logid:"));
            if (Yes(FieldView(qso, "<lotw_qsl_rcvd:"))) {
                outcome = LotwOutcome::AlreadyConfirmed;
                ++match.alreadyConfirmed;
            } else {
                outcome = LotwOutcome::Matched;
                ++match.matched;
            }
        }
        match.outcomes[r] = outcome;
        if (outcome == LotwOutcome::WithoutQso || outcome == LotwOutcome::Ambiguous)
            match.unmatched.push_back({r, outcome});
    }
    return match;
}

std::string LotwCountsText(const LotwMatch& match)
{
    return "LoTW report: " + Quantity(static_cast<std::int64_t>(match.confirmations), "confirmation", "confirmations")
        + ", " + std::to_string(match.matched) + " matched, " + std::to_string(match.alreadyConfirmed)
        + " already confirmed by the download, " + std::to_string(match.withoutQso) + " without a QSO in the file, "
        + std::to_string(match.ambiguous) + " ambiguous";
}

std::string_view LotwOutcomeText(LotwOutcome outcome)
{
    switch (outcome) {
    case LotwOutcome::WithoutQso:
        return "no QSO in the file";
    case LotwOutcome::Ambiguous:
        return "ambiguous: two QSOs equally near";
    case LotwOutcome::Matched:
        return "matched";
    case LotwOutcome::AlreadyConfirmed:
        return "already confirmed by the download";
    case LotwOutcome::NoConfirmation:
        break;
    }
    return "no confirmation";
}

std::string LotwUnmatchedAdif(const std::vector<LotwRecord>& report, const LotwMatch& match)
{
    std::string file = "LoTW confirmations that Morvel found no single QSO for <adif_ver:5>3.1.4 <programid:6>Morvel <eoh>\r\n";
    for (const LotwUnmatched& unmatched : match.unmatched)
        file += report[unmatched.record].adif;
    return file;
}

} // namespace morvel
