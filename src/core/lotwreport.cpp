// SPDX-License-Identifier: GPL-3.0-or-later
#include "lotwreport.h"

#include "adifrecords.h"
#include "ascii.h"
#include "dxccmatrix.h"
#include "fields.h"
#include "wording.h"

#include <algorithm>
#include <cstring>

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

// Call and band as one key: the call as CallKey has it, a blank, the band
// in lower case. KeyBytes gives its bytes one by one to take.
template <typename Take>
void KeyBytes(std::string_view call, std::string_view band, Take take)
{
    for (const char c : Trimmed(call))
        take(c == '_' ? '/' : UpperAscii(c));
    take(' ');
    for (const char c : Trimmed(band))
        take(LowerAscii(c));
}

std::uint64_t KeyHash(std::string_view call, std::string_view band)
{
    std::uint64_t hash = 14695981039346656037u;
    KeyBytes(call, band, [&hash](char c) { hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u; });
    return hash ^ (hash >> 29);
}

void MatchKey(std::string_view call, std::string_view band, std::string& key)
{
    key.clear();
    KeyBytes(call, band, [&key](char c) { key += c; });
}

// The fields of a QSO's short text that the matching reads. The text is the
// digest's own writing, each field once as <name:length>value with no '<' in
// a value, so one walk from tag to tag finds what FieldView would.
struct QsoFields {
    std::string_view call, band, date, time, mode, submode, station, lotw;

    // Only call and band, for the many QSOs that no confirmation names.
    void readKey(std::string_view qso) { read(qso, true); }
    void readAll(std::string_view qso) { read(qso, false); }

private:
    void read(std::string_view qso, bool keyOnly)
    {
        *this = {};
        const char* p = qso.data();
        const char* const end = p + qso.size();
        while (p < end && *p == '<') {
            const char* const name = p + 1;
            const char* colon = name;
            while (colon < end && *colon != ':')
                ++colon;
            std::size_t length = 0;
            const char* digit = colon + 1;
            for (; digit < end && *digit >= '0' && *digit <= '9'; ++digit)
                length = length * 10 + static_cast<std::size_t>(*digit - '0');
            const char* const value = digit + 1;
            if (value > end || length > static_cast<std::size_t>(end - value))
                break;
            const std::string_view field(name, static_cast<std::size_t>(colon - name));
            const std::string_view bytes(value, length);
            if (field == "call")
                call = bytes;
            else if (field == "band") {
                band = bytes;
                if (keyOnly)
                    return;
            } else if (field == "qso_date")
                date = bytes;
            else if (field == "time_on")
                time = bytes;
            else if (field == "mode")
                mode = bytes;
            else if (field == "submode")
                submode = bytes;
            else if (field == "station_callsign")
                station = bytes;
            else if (field == "lotw_qsl_rcvd")
                lotw = bytes;
            p = value + length;
        }
    }
};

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
    // The fields read, each the first of its name in any letter case.
    enum Wanted { kCall, kBand, kMode, kModeGroup, kStation, kDate, kTime, kRcvd, kWantedCount };
    static constexpr std::string_view kNames[kWantedCount] = {"call",     "band",    "mode",    "app_lotw_modegroup",
                                                              "station_callsign", "qso_date", "time_on", "qsl_rcvd"};
    std::vector<LotwRecord> records;
    // LoTW writes some 500 bytes a record; room for records half that long
    // saves moving them as the vector grows.
    records.reserve(bytes.size() / 256);
    auto lines = std::make_shared<LotwLines>();
    std::size_t blockSize = 0, blockUsed = 0;
    AdifReader reader(bytes);
    AdifRecord fields;
    while (reader.next(fields)) {
        std::string_view values[kWantedCount];
        bool found[kWantedCount] = {};
        std::size_t adifSize = 7;
        for (const AdifField& field : fields) {
            for (std::size_t w = 0; w < kWantedCount; ++w) {
                if (!found[w] && SameIgnoringCase(field.name, kNames[w])) {
                    found[w] = true;
                    values[w] = field.value;
                    break;
                }
            }
            adifSize += field.name.size() + field.value.size() + 24;
        }
        records.emplace_back();
        LotwRecord& record = records.back();
        record.call = values[kCall];
        record.band = values[kBand];
        record.mode = values[kMode];
        record.modeGroup = values[kModeGroup];
        record.stationCallsign = values[kStation];
        record.date = values[kDate];
        record.time = values[kTime];
        record.confirmed = Yes(values[kRcvd]);
        record.hasInstant = UtcInstant(record.date, record.time, record.instant);
        // The lines go one after the other into blocks that grow to 4 MB,
        // each line whole in one block.
        if (blockUsed + adifSize > blockSize) {
            blockSize = std::max(std::min<std::size_t>(std::max<std::size_t>(blockSize * 2, 1 << 16), std::size_t(4) << 20),
                                 adifSize);
            lines->blocks.emplace_back(static_cast<char*>(AllocateLargeBlock(blockSize)));
            blockUsed = 0;
        }
        char* const begin = lines->blocks.back().get() + blockUsed;
        char* out = begin;
        const auto put = [&out](std::string_view piece) {
            std::memcpy(out, piece.data(), piece.size());
            out += piece.size();
        };
        for (const AdifField& field : fields) {
            // A value that would break the line is left out.
            if (BreaksLine(field.name, true) || BreaksLine(field.value, false))
                continue;
            *out++ = '<';
            put(field.name);
            *out++ = ':';
            char digits[24];
            char* digit = digits + sizeof digits;
            std::size_t n = field.value.size();
            do {
                *--digit = static_cast<char>('0' + n % 10);
                n /= 10;
            } while (n > 0);
            put({digit, static_cast<std::size_t>(digits + sizeof digits - digit)});
            *out++ = '>';
            put(field.value);
            *out++ = ' ';
        }
        put("<eor>\r\n");
        record.adif = {begin, static_cast<std::size_t>(out - begin)};
        record.lines = lines;
        blockUsed += record.adif.size();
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
    // The report's confirmations by the hash of their call and band, sorted
    // so that each hash's records stand together, and a table of open
    // addressing that holds the upper half of each hash beside 1 + the start
    // of its run in wanted (0: free). The file is walked once; a QSO that no
    // confirmation names costs one look into the table, fetched ahead.
    struct Wanted {
        std::uint64_t hash;
        std::int64_t instant;
        std::uint32_t record;
    };
    std::vector<Wanted> wanted;
    for (std::size_t r = 0; r < report.size(); ++r) {
        if (report[r].confirmed) {
            ++match.confirmations;
            if (report[r].hasInstant)
                wanted.push_back({KeyHash(report[r].call, report[r].band), report[r].instant, static_cast<std::uint32_t>(r)});
        }
    }
    std::sort(wanted.begin(), wanted.end(),
              [](const Wanted& a, const Wanted& b) { return a.hash != b.hash ? a.hash < b.hash : a.record < b.record; });
    std::size_t tableSize = 16;
    while (tableSize < 2 * wanted.size())
        tableSize *= 2;
    const std::size_t mask = tableSize - 1;
    std::vector<std::uint64_t> table(tableSize, 0);
    for (std::size_t w = 0; w < wanted.size(); ++w) {
        if (w > 0 && wanted[w].hash == wanted[w - 1].hash)
            continue;
        std::size_t at = wanted[w].hash & mask;
        while (table[at] != 0)
            at = (at + 1) & mask;
        table[at] = (wanted[w].hash >> 32 << 32) | (w + 1);
    }
    // The keys of the records, made once each when a QSO's hash meets them.
    std::vector<std::string> keys(report.size());
    struct Best {
        std::int64_t distance = -1;
        std::size_t qso = 0;
        bool tie = false;
    };
    std::vector<Best> best(report.size());
    std::string key;
    QsoFields fields;
    const auto visit = [&](std::size_t q, std::uint64_t hash) {
        std::size_t run = wanted.size();
        for (std::size_t at = hash & mask; table[at] != 0; at = (at + 1) & mask) {
            if ((table[at] >> 32) == (hash >> 32) && wanted[(table[at] & 0xFFFFFFFFu) - 1].hash == hash) {
                run = (table[at] & 0xFFFFFFFFu) - 1;
                break;
            }
        }
        if (run == wanted.size())
            return;
        const std::string_view qso = digest.qso(q);
        fields.readAll(qso);
        std::int64_t instant = 0;
        if (!UtcInstant(fields.date, fields.time, instant))
            return;
        MatchKey(fields.call, fields.band, key);
        const std::string_view mode = fields.mode;
        const std::string_view submode = fields.submode;
        const std::string_view station = Trimmed(fields.station);
        for (std::size_t w = run; w < wanted.size() && wanted[w].hash == hash; ++w) {
            const std::int64_t distance = std::abs(instant - wanted[w].instant);
            if (distance > kWindowSeconds)
                continue;
            const std::size_t r = wanted[w].record;
            const LotwRecord& record = report[r];
            if (keys[r].empty())
                MatchKey(record.call, record.band, keys[r]);
            if (keys[r] != key)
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
    };
    if (!wanted.empty()) {
        // The QSOs in batches: their hashes first, each slot fetched, then
        // each looked at.
        constexpr std::size_t kBatch = 32;
        std::uint64_t hashes[kBatch];
        for (std::size_t from = 0; from < digest.size(); from += kBatch) {
            const std::size_t count = std::min(kBatch, digest.size() - from);
            for (std::size_t i = 0; i < count; ++i) {
                fields.readKey(digest.qso(from + i));
                hashes[i] = KeyHash(fields.call, fields.band);
                __builtin_prefetch(&table[hashes[i] & mask]);
            }
            for (std::size_t i = 0; i < count; ++i)
                visit(from + i, hashes[i]);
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
            const std::string_view qso = digest.qso(b.qso);
            fields.readAll(qso);
            match.qsoOf[r] = b.qso;
            match.logIds.emplace(digest.logId(b.qso));
            if (Yes(fields.lotw)) {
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
