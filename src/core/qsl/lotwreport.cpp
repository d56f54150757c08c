// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/lotwreport.h"

#include "log/adifrecords.h"
#include "base/ascii.h"
#include "log/samecall.h"
#include "log/fields.h"
#include "base/wording.h"

#include <algorithm>
#include <cstring>

namespace morvel {

namespace {

constexpr std::int64_t kWindowSeconds = 30 * 60;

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
enum Wanted : std::size_t { kCall, kBand, kMode, kModeGroup, kStation, kOwnCall, kDate, kTime, kRcvd, kWantedCount };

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
        if (SameIgnoringCase(name, "station_callsign"))
            return kStation;
        return SameIgnoringCase(name, "app_lotw_owncall") ? kOwnCall : kWantedCount;
    case 18:
        return SameIgnoringCase(name, "app_lotw_modegroup") ? kModeGroup : kWantedCount;
    default:
        return kWantedCount;
    }
}

// The first line of the bytes, without its line end.
std::string_view FirstLine(std::string_view bytes)
{
    return bytes.substr(0, std::min(bytes.find_first_of("\r\n"), bytes.size()));
}

// What the report says of itself, once its records are read.
LotwReportFrame FrameOf(std::string_view all, const AdifReader& reader)
{
    LotwReportFrame frame;
    frame.firstLine = TrimmedBlanks(FirstLine(all));
    const std::string_view header = reader.header();
    frame.hasHeader = !header.empty();
    // "for oh2lhe": a line of the text before the header's first tag.
    std::string_view text = header.substr(0, std::min(header.find('<'), header.size()));
    while (!text.empty()) {
        const std::string_view line = TrimmedBlanks(FirstLine(text));
        if (line.size() > 4 && SameIgnoringCase(line.substr(0, 4), "for "))
            frame.account = TrimmedBlanks(line.substr(4));
        text.remove_prefix(std::min(text.size(), FirstLine(text).size() + 1));
    }
    for (const AdifField& field : reader.headerFields()) {
        if (!SameIgnoringCase(field.name, "app_lotw_numrec"))
            continue;
        const std::string_view digits = TrimmedBlanks(field.value);
        if (!digits.empty() && digits.size() < 12
            && std::all_of(digits.begin(), digits.end(), [](char c) { return IsAsciiDigit(c); }))
            frame.declaredRecords = std::stoll(std::string(digits));
        break;
    }
    frame.endsInsideRecord = reader.endsInsideRecord();
    if (frame.endsInsideRecord)
        frame.unended = UnendedRecordText(all);
    frame.hasEnd = reader.markerFollows("app_lotw_eof");
    return frame;
}

} // namespace

LotwModeGroup LotwModeGroupNamed(std::string_view group)
{
    group = TrimmedBlanks(group);
    if (SameIgnoringCase(group, "CW"))
        return LotwModeGroup::Cw;
    if (SameIgnoringCase(group, "PHONE"))
        return LotwModeGroup::Phone;
    if (SameIgnoringCase(group, "IMAGE"))
        return LotwModeGroup::Image;
    if (SameIgnoringCase(group, "DATA"))
        return LotwModeGroup::Data;
    return LotwModeGroup::None;
}

LotwModeGroup LotwModeGroupOf(std::string_view mode)
{
    mode = TrimmedBlanks(mode);
    if (mode.empty())
        return LotwModeGroup::None;
    if (SameIgnoringCase(mode, "CW"))
        return LotwModeGroup::Cw;
    for (const std::string_view phone : {"SSB", "USB", "LSB", "AM", "FM", "DIGITALVOICE", "PHONE"}) {
        if (SameIgnoringCase(mode, phone))
            return LotwModeGroup::Phone;
    }
    for (const std::string_view image : {"SSTV", "FAX", "ATV", "IMAGE"}) {
        if (SameIgnoringCase(mode, image))
            return LotwModeGroup::Image;
    }
    return LotwModeGroup::Data;
}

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
        std::string_view* const values[kWantedCount] = {&record.call,      &record.band,
                                                        &record.mode,      &record.modeGroup,
                                                        &record.stationCallsign, &record.ownCall,
                                                        &record.date,      &record.time, &rcvd};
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
    frame_ = FrameOf(all, reader);
}

bool LotwMatch::confirms(std::string_view qso) const
{
    if (logIds.empty())
        return false;
    const std::string_view id = FieldView(qso, "<app_qrzlog_logid:");
    return !id.empty() && logIds.contains(id);
}

namespace {

// Whether a record confirms for one of the owner's station callsigns
// (CardStation forms); any record does where the log names none, and a
// record that names none is the owner's.
bool IsOwners(const LotwRecord& record, const std::vector<std::string>& owners)
{
    if (owners.empty() || TrimmedBlanks(record.station()).empty())
        return true;
    return std::find(owners.begin(), owners.end(), CardStation(record.station())) != owners.end();
}

// The report's confirmations by the hash of their call and band, sorted so
// that each hash's records stand together, and a table of open addressing
// that holds each hash beside 1 + the start of its run (0: free). The file
// is walked once over the hashes that the digest keeps; a QSO that no
// confirmation names costs one look into the table, fetched ahead.
class Confirmations {
public:
    struct Wanted {
        std::uint32_t hash;
        std::uint32_t record;
        std::int64_t instant;
    };

    // Counts the report's confirmations into match; those of a station
    // callsign that is none of owners (where there are any) stay out.
    Confirmations(const std::vector<LotwRecord>& report, const std::vector<std::string>& owners, LotwMatch& match)
    {
        for (std::size_t r = 0; r < report.size(); ++r) {
            const LotwRecord& record = report[r];
            if (!record.confirmed)
                continue;
            if (!IsOwners(record, owners)) {
                match.outcomes[r] = LotwOutcome::OtherStation;
                ++match.otherStations;
                continue;
            }
            ++match.confirmations;
            if (record.hasInstant)
                wanted_.push_back({CallBandHash(record.call, record.band), static_cast<std::uint32_t>(r), record.instant});
        }
        std::sort(wanted_.begin(), wanted_.end(), [](const Wanted& a, const Wanted& b) {
            return a.hash != b.hash ? a.hash < b.hash : a.record < b.record;
        });
        while ((std::size_t(1) << bits_) < 2 * wanted_.size())
            ++bits_;
        mask_ = (std::size_t(1) << bits_) - 1;
        table_.assign(mask_ + 1, 0);
        for (std::size_t w = 0; w < wanted_.size(); ++w) {
            if (w > 0 && wanted_[w].hash == wanted_[w - 1].hash)
                continue;
            std::size_t at = slotOf(wanted_[w].hash);
            while (table_[at] != 0)
                at = (at + 1) & mask_;
            table_[at] = (std::uint64_t(wanted_[w].hash) << 32) | (w + 1);
        }
    }

    bool empty() const { return wanted_.empty(); }
    std::size_t size() const { return wanted_.size(); }
    const Wanted& operator[](std::size_t w) const { return wanted_[w]; }
    void prefetch(std::uint32_t hash) const { __builtin_prefetch(&table_[slotOf(hash)]); }
    // The start of the run of a hash, or size() when no confirmation has it.
    std::size_t run(std::uint32_t hash) const
    {
        for (std::size_t at = slotOf(hash); table_[at] != 0; at = (at + 1) & mask_) {
            if ((table_[at] >> 32) == hash)
                return (table_[at] & 0xFFFFFFFFu) - 1;
        }
        return wanted_.size();
    }

private:
    // A hash's first slot: its bits mixed, the upper ones taken.
    std::size_t slotOf(std::uint32_t hash) const
    {
        return static_cast<std::size_t>((hash * std::uint64_t(0x9E3779B97F4A7C15)) >> (64 - bits_));
    }

    std::vector<Wanted> wanted_;
    int bits_ = 4;
    std::size_t mask_ = 0;
    LargeVector<std::uint64_t> table_;
};

// Whether the QSO q of the digest is one that the record may confirm, time
// aside: call and band, station callsign where both name one, mode; or one
// it would confirm but for the portable form of the station callsign.
enum class Fit { No, Yes, ButPortable };
Fit Fits(const LotwRecord& record, const QsoDigest& digest, std::size_t q)
{
    if (!SameCallBand(digest.field(q, QsoDigest::kCall), digest.field(q, QsoDigest::kBand), record.call, record.band))
        return Fit::No;
    const std::string_view mode = digest.field(q, QsoDigest::kMode);
    const std::string_view submode = digest.field(q, QsoDigest::kSubmode);
    const std::string_view recordMode = TrimmedBlanks(record.mode);
    const bool sameMode = (!recordMode.empty() && SameIgnoringCase(recordMode, TrimmedBlanks(mode)))
        || (!submode.empty() && SameIgnoringCase(recordMode, TrimmedBlanks(submode)));
    const LotwModeGroup group = LotwModeGroupNamed(record.modeGroup);
    if (!sameMode && (group == LotwModeGroup::None || group != LotwModeGroupOf(mode)))
        return Fit::No;
    const std::string_view station = TrimmedBlanks(digest.field(q, QsoDigest::kStation));
    if (station.empty() || TrimmedBlanks(record.stationCallsign).empty()
        || SameCallBand(station, {}, record.stationCallsign, {}))
        return Fit::Yes;
    return CardStation(station) == CardStation(record.stationCallsign) ? Fit::ButPortable : Fit::No;
}

// The nearest QSO a record fits, so far, and one it fits but for the
// portable form of the station callsign.
struct Best {
    std::int64_t distance = -1;
    std::size_t qso = 0;
    bool tie = false;
    std::size_t nearQso = SIZE_MAX;
};

// Every QSO of the digest against the confirmations of its call and band.
std::vector<Best> NearestQsos(const std::vector<LotwRecord>& report, const QsoDigest& digest,
                              const Confirmations& wanted)
{
    std::vector<Best> best(report.size());
    if (wanted.empty())
        return best;
    // The QSO q, whose hash starts the run of wanted at run.
    const auto visit = [&](std::size_t q, std::size_t run) {
        const std::int64_t instant = digest.instant(q);
        if (instant == QsoDigest::kNoInstant)
            return;
        for (std::size_t w = run; w < wanted.size() && wanted[w].hash == wanted[run].hash; ++w) {
            const std::int64_t distance = std::abs(instant - wanted[w].instant);
            const std::size_t r = wanted[w].record;
            if (distance > kWindowSeconds)
                continue;
            const Fit fit = Fits(report[r], digest, q);
            Best& b = best[r];
            if (fit == Fit::ButPortable && b.nearQso == SIZE_MAX)
                b.nearQso = q;
            if (fit != Fit::Yes)
                continue;
            if (b.distance < 0 || distance < b.distance)
                b = {distance, q, false};
            else if (distance == b.distance)
                b.tie = true;
        }
    };
    // The QSOs in batches: each one's slot fetched first, then the runs of
    // those a confirmation names, then each of those looked at.
    constexpr std::size_t kBatch = 32;
    std::size_t named[kBatch], runs[kBatch];
    for (std::size_t from = 0; from < digest.size(); from += kBatch) {
        const std::size_t count = std::min(kBatch, digest.size() - from);
        for (std::size_t i = 0; i < count; ++i)
            wanted.prefetch(digest.callBandHash(from + i));
        std::size_t found = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t run = wanted.run(digest.callBandHash(from + i));
            if (run == wanted.size())
                continue;
            named[found] = from + i;
            runs[found] = run;
            __builtin_prefetch(&wanted[run]);
            ++found;
        }
        for (std::size_t k = 0; k < found; ++k)
            visit(named[k], runs[k]);
    }
    return best;
}

} // namespace

LotwMatch MatchLotwReport(const std::vector<LotwRecord>& report, const QsoDigest& digest)
{
    LotwMatch match;
    match.outcomes.assign(report.size(), LotwOutcome::NoConfirmation);
    match.qsoOf.assign(report.size(), digest.size());
    std::vector<std::string> owners;
    for (const std::string& call : digest.ownCalls())
        owners.push_back(CardStation(call));
    const Confirmations wanted(report, owners, match);
    const std::vector<Best> best = NearestQsos(report, digest, wanted);
    match.logIds.reserve(wanted.size());
    for (std::size_t r = 0; r < report.size(); ++r) {
        if (!report[r].confirmed || match.outcomes[r] == LotwOutcome::OtherStation)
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
            outcome = digest.lotwByDownload(b.qso) ? LotwOutcome::AlreadyConfirmed : LotwOutcome::Matched;
            ++(outcome == LotwOutcome::Matched ? match.matched : match.alreadyConfirmed);
        }
        match.outcomes[r] = outcome;
        if (outcome == LotwOutcome::WithoutQso || outcome == LotwOutcome::Ambiguous)
            match.unmatched.push_back({r, outcome, b.nearQso == SIZE_MAX ? digest.size() : b.nearQso});
    }
    return match;
}

std::string LotwCountsText(const LotwMatch& match)
{
    return "LoTW report: " + Quantity(static_cast<std::int64_t>(match.confirmations), "confirmation", "confirmations")
        + ", " + std::to_string(match.matched) + " matched, " + std::to_string(match.alreadyConfirmed)
        + " already confirmed by the download, " + std::to_string(match.withoutQso) + " without a QSO in the file, "
        + std::to_string(match.ambiguous) + " ambiguous"
        + (match.otherStations == 0 ? std::string()
                                    : ", " + std::to_string(match.otherStations) + " for other station callsigns");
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
    case LotwOutcome::OtherStation:
        return "for another station callsign";
    case LotwOutcome::NoConfirmation:
        break;
    }
    return "no confirmation";
}

std::string LotwUnmatchedText(const LotwUnmatched& unmatched, const std::vector<LotwRecord>& report,
                              const QsoDigest& digest)
{
    std::string text(LotwOutcomeText(unmatched.why));
    if (unmatched.why != LotwOutcome::WithoutQso || unmatched.nearQso >= digest.size())
        return text;
    text += ": station callsign ";
    text += TrimmedBlanks(report[unmatched.record].stationCallsign);
    text += ", the QSO's ";
    text += TrimmedBlanks(digest.field(unmatched.nearQso, QsoDigest::kStation));
    return text;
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
