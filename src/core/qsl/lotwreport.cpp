// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/lotwreport.h"

#include "log/adifrecords.h"
#include "base/ascii.h"
#include "awards/dxccmatrix.h"
#include "log/fields.h"
#include "base/wording.h"

#include <algorithm>
#include <cstring>

namespace morvel {

namespace {

constexpr std::int64_t kWindowSeconds = 30 * 60;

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

// Whether a name (CR, LF, '<', '>', ':') or a value (CR, LF, '<') holds a
// byte that would break a record written on one line.
bool BreaksLine(std::string_view text, bool name)
{
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == '<' || (name && (c == '>' || c == ':')))
            return true;
    }
    return false;
}

// The fields of a record that the matching reads, each the first of its
// name in any letter case.
enum Wanted : std::size_t { kCall, kBand, kMode, kModeGroup, kStation, kDate, kTime, kRcvd, kWantedCount };

// Which of them a field's name is; kWantedCount for none. The name's length
// leaves at most three to compare.
std::size_t WantedField(std::string_view name)
{
    switch (name.size()) {
    case 4:
        if (SameIgnoringCase(name, "call"))
            return kCall;
        if (SameIgnoringCase(name, "band"))
            return kBand;
        return SameIgnoringCase(name, "mode") ? kMode : kWantedCount;
    case 7:
        return SameIgnoringCase(name, "time_on") ? kTime : kWantedCount;
    case 8:
        if (SameIgnoringCase(name, "qso_date"))
            return kDate;
        return SameIgnoringCase(name, "qsl_rcvd") ? kRcvd : kWantedCount;
    case 16:
        return SameIgnoringCase(name, "station_callsign") ? kStation : kWantedCount;
    case 18:
        return SameIgnoringCase(name, "app_lotw_modegroup") ? kModeGroup : kWantedCount;
    default:
        return kWantedCount;
    }
}

} // namespace

LotwReport::LotwReport(std::string bytes) : bytes_(std::make_unique<const std::string>(std::move(bytes)))
{
    const std::string_view all(*bytes_);
    // LoTW writes some 500 bytes a record; room for records half that long
    // saves moving them as the vector grows.
    records_.reserve(all.size() / 256);
    AdifReader reader(all);
    AdifRecord fields;
    while (reader.next(fields)) {
        LotwRecord record;
        std::string_view rcvd;
        std::string_view* const values[kWantedCount] = {&record.call,            &record.band, &record.mode,
                                                        &record.modeGroup,       &record.stationCallsign,
                                                        &record.date,            &record.time, &rcvd};
        bool found[kWantedCount] = {};
        for (const AdifField& field : fields) {
            const std::size_t w = WantedField(field.name);
            if (w < kWantedCount && !found[w]) {
                found[w] = true;
                *values[w] = field.value;
            }
        }
        record.confirmed = Yes(rcvd);
        record.hasInstant = UtcInstant(record.date, record.time, record.instant);
        if (!fields.empty()) {
            // From the '<' of the first tag to just after the <eor>.
            const char* const begin = fields[0].name.data() - 1;
            record.text = {begin, static_cast<std::size_t>(all.data() + reader.position() - begin)};
        }
        records_.push_back(record);
    }
}

bool LotwMatch::confirms(std::string_view qso) const
{
    if (logIds.empty())
        return false;
    const std::string_view id = FieldView(qso, "<app_qrzlog_logid:");
    return !id.empty() && logIds.contains(id);
}

LotwMatch MatchLotwReport(const std::vector<LotwRecord>& report, const QsoDigest& digest)
{
    LotwMatch match;
    match.outcomes.assign(report.size(), LotwOutcome::NoConfirmation);
    match.qsoOf.assign(report.size(), digest.size());
    // The report's confirmations by the hash of their call and band, sorted
    // so that each hash's records stand together, and a table of open
    // addressing that holds each hash beside 1 + the start of its run in
    // wanted (0: free). The file is walked once over the hashes that the
    // digest keeps; a QSO that no confirmation names costs one look into
    // the table, fetched ahead.
    struct Wanted {
        std::uint32_t hash;
        std::uint32_t record;
        std::int64_t instant;
    };
    std::vector<Wanted> wanted;
    for (std::size_t r = 0; r < report.size(); ++r) {
        const LotwRecord& record = report[r];
        if (!record.confirmed)
            continue;
        ++match.confirmations;
        if (record.hasInstant)
            wanted.push_back({CallBandHash(record.call, record.band), static_cast<std::uint32_t>(r), record.instant});
    }
    std::sort(wanted.begin(), wanted.end(),
              [](const Wanted& a, const Wanted& b) { return a.hash != b.hash ? a.hash < b.hash : a.record < b.record; });
    int bits = 4;
    while ((std::size_t(1) << bits) < 2 * wanted.size())
        ++bits;
    const std::size_t mask = (std::size_t(1) << bits) - 1;
    // A hash's first slot: its bits mixed, the upper ones taken.
    const auto slotOf = [bits](std::uint32_t hash) {
        return static_cast<std::size_t>((hash * std::uint64_t(0x9E3779B97F4A7C15)) >> (64 - bits));
    };
    LargeVector<std::uint64_t> table(mask + 1, 0);
    for (std::size_t w = 0; w < wanted.size(); ++w) {
        if (w > 0 && wanted[w].hash == wanted[w - 1].hash)
            continue;
        std::size_t at = slotOf(wanted[w].hash);
        while (table[at] != 0)
            at = (at + 1) & mask;
        table[at] = (std::uint64_t(wanted[w].hash) << 32) | (w + 1);
    }
    struct Best {
        std::int64_t distance = -1;
        std::size_t qso = 0;
        bool tie = false;
    };
    std::vector<Best> best(report.size());
    // The QSO q, whose hash starts the run of wanted at run.
    const auto visit = [&](std::size_t q, std::size_t run) {
        const std::int64_t instant = digest.instant(q);
        if (instant == QsoDigest::kNoInstant)
            return;
        for (std::size_t w = run; w < wanted.size() && wanted[w].hash == wanted[run].hash; ++w) {
            const std::int64_t distance = std::abs(instant - wanted[w].instant);
            if (distance > kWindowSeconds)
                continue;
            const std::size_t r = wanted[w].record;
            const LotwRecord& record = report[r];
            if (!SameCallBand(digest.field(q, QsoDigest::kCall), digest.field(q, QsoDigest::kBand), record.call, record.band))
                continue;
            const std::string_view station = TrimmedBlanks(digest.field(q, QsoDigest::kStation));
            if (!station.empty() && !TrimmedBlanks(record.stationCallsign).empty()
                && !SameCallBand(station, {}, record.stationCallsign, {}))
                continue;
            const std::string_view mode = digest.field(q, QsoDigest::kMode);
            const std::string_view submode = digest.field(q, QsoDigest::kSubmode);
            const bool sameMode = SameIgnoringCase(TrimmedBlanks(record.mode), TrimmedBlanks(mode))
                || (!submode.empty() && SameIgnoringCase(TrimmedBlanks(record.mode), TrimmedBlanks(submode)));
            if (!sameMode && !ModeGroupFits(TrimmedBlanks(record.modeGroup), ModeClassOf(mode)))
                continue;
            Best& b = best[r];
            if (b.distance < 0 || distance < b.distance)
                b = {distance, q, false};
            else if (distance == b.distance)
                b.tie = true;
        }
    };
    if (!wanted.empty()) {
        // The QSOs in batches: each one's slot fetched first, then the
        // runs of those a confirmation names, then each of those looked at.
        constexpr std::size_t kBatch = 32;
        std::size_t named[kBatch], runs[kBatch];
        for (std::size_t from = 0; from < digest.size(); from += kBatch) {
            const std::size_t count = std::min(kBatch, digest.size() - from);
            for (std::size_t i = 0; i < count; ++i)
                __builtin_prefetch(&table[slotOf(digest.callBandHash(from + i))]);
            std::size_t found = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint32_t hash = digest.callBandHash(from + i);
                for (std::size_t at = slotOf(hash); table[at] != 0; at = (at + 1) & mask) {
                    if ((table[at] >> 32) == hash) {
                        named[found] = from + i;
                        runs[found] = (table[at] & 0xFFFFFFFFu) - 1;
                        __builtin_prefetch(&wanted[runs[found]]);
                        ++found;
                        break;
                    }
                }
            }
            for (std::size_t k = 0; k < found; ++k)
                visit(named[k], runs[k]);
        }
    }
    match.logIds.reserve(wanted.size());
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
            match.qsoOf[r] = b.qso;
            match.logIds.insert(digest.logId(b.qso));
            if (digest.lotwByDownload(b.qso)) {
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
    for (const LotwUnmatched& unmatched : match.unmatched) {
        AdifReader reader = AdifReader::RecordsOnly(report[unmatched.record].text);
        AdifRecord fields;
        if (!reader.next(fields))
            continue;
        for (const AdifField& field : fields) {
            // A field that would break the line is left out.
            if (!BreaksLine(field.name, true) && !BreaksLine(field.value, false))
                AppendAdifField(file, field.name, field.value);
        }
        file += "<eor>\r\n";
    }
    return file;
}

} // namespace morvel
