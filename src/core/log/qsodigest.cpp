// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/qsodigest.h"

#include "base/ascii.h"
#include "base/bytescan.h"
#include "log/fields.h"
#include "log/recordreader.h"
#include "log/samecall.h"

#include <algorithm>
#include <cstring>

namespace morvel {

namespace {

// The fields kept, the log id first.
constexpr std::string_view kKept[] = {
    "<app_qrzlog_logid:", "<call:",     "<qso_date:",         "<time_on:",  "<band:",     "<mode:",
    "<submode:",          "<dxcc:",     "<station_callsign:", "<rst_sent:", "<qsl_sent:", "<qslsdate:",
    "<qsl_sent_via:",     "<qsl_rcvd:", "<qslrdate:",         "<qsl_rcvd_via:", "<lotw_qsl_rcvd:",
};
constexpr std::size_t kKeptCount = sizeof kKept / sizeof kKept[0];
static_assert(kKeptCount == QsoDigest::kFieldCount && kKept[QsoDigest::kCall] == "<call:"
              && kKept[QsoDigest::kDate] == "<qso_date:" && kKept[QsoDigest::kTime] == "<time_on:"
              && kKept[QsoDigest::kBand] == "<band:" && kKept[QsoDigest::kStation] == "<station_callsign:"
              && kKept[QsoDigest::kQslSent] == "<qsl_sent:" && kKept[QsoDigest::kQslRcvd] == "<qsl_rcvd:"
              && kKept[QsoDigest::kLotwRcvd] == "<lotw_qsl_rcvd:");
// FieldView cuts a value to 255 bytes: its length fits a byte.
static_assert(kMaxFieldBytes <= 255);
constexpr TagSet kKeptTags(kKept);

// As the download writes a received or sent state; the matrix takes V too.
bool Yes(std::string_view value)
{
    return value == "Y" || value == "V";
}

// A date and time that orders QSOs: YYYYMMDD then HHMMSS, padded.
std::string WhenKey(const QsoDigest& digest, std::size_t i)
{
    std::string key(digest.field(i, QsoDigest::kDate));
    key.resize(8, '0');
    std::string time(digest.field(i, QsoDigest::kTime));
    time.resize(6, '0');
    return key + time;
}

char CallByte(char c)
{
    return c == '_' ? '/' : UpperAscii(c);
}

bool AllDigits(std::string_view text)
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

} // namespace

bool UtcInstant(std::string_view date, std::string_view time, std::int64_t& instant)
{
    date = TrimmedBlanks(date);
    time = TrimmedBlanks(time);
    if (date.size() != 8 || !AllDigits(date) || (time.size() != 4 && time.size() != 6) || !AllDigits(time))
        return false;
    const int month = Number(date.substr(4, 2)), day = Number(date.substr(6, 2));
    const int hour = Number(time.substr(0, 2)), minute = Number(time.substr(2, 2));
    const int second = time.size() == 6 ? Number(time.substr(4, 2)) : 0;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return false;
    instant = DaysFromCivil(Number(date.substr(0, 4)), month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

std::uint32_t CallBandHash(std::string_view call, std::string_view band)
{
    // FNV-1a over the call's bytes, a blank, the band's bytes.
    std::uint32_t hash = 2166136261u;
    const auto take = [&hash](char c) { hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u; };
    for (const char c : TrimmedBlanks(call))
        take(CallByte(c));
    take(' ');
    for (const char c : TrimmedBlanks(band))
        take(LowerAscii(c));
    return hash;
}

bool SameCallBand(std::string_view callA, std::string_view bandA, std::string_view callB, std::string_view bandB)
{
    callA = TrimmedBlanks(callA);
    callB = TrimmedBlanks(callB);
    if (callA.size() != callB.size() || !SameIgnoringCase(TrimmedBlanks(bandA), TrimmedBlanks(bandB)))
        return false;
    for (std::size_t i = 0; i < callA.size(); ++i) {
        if (CallByte(callA[i]) != CallByte(callB[i]))
            return false;
    }
    return true;
}

std::string CardStation(std::string_view call)
{
    std::string slashed(call);
    std::replace(slashed.begin(), slashed.end(), '_', '/');
    return CallStem(slashed);
}

void QsoDigest::add(std::string_view record)
{
    const RecordFields fields(kKeptTags, record);
    std::string_view values[kKeptCount];
    values[0] = fields.value(0);
    const std::string_view logId = values[0];
    if (logId.size() < 6 || logId.find_first_of("\r\n<") != std::string_view::npos)
        return;
    if (2 * (spans_.size() + 1) > ids_.size())
        growIds();
    // The id's slot is fetched while the values are written.
    const std::uint64_t hash = std::hash<std::string_view>{}(logId);
    __builtin_prefetch(&ids_[hash >> idsShift_]);
    for (std::size_t t = 1; t < kKeptCount; ++t)
        values[t] = fields.value(t);
    std::size_t length = kFieldCount;
    for (std::size_t t = 0; t < kKeptCount; ++t) {
        const std::string_view value = values[t];
        if (value.empty())
            continue;
        if (value.find_first_of("\r\n<") != std::string_view::npos) {
            values[t] = {};
            continue;
        }
        length += value.size();
    }
    if (blockUsed_ + length > blockSize_) {
        // Small files take small blocks; large ones end in blocks of 8 MB.
        blockSize_ = std::min<std::size_t>(std::max<std::size_t>(blockSize_ * 2, 1 << 16), std::size_t(8) << 20);
        blocks_.emplace_back(static_cast<char*>(AllocateLargeBlock(blockSize_)));
        blockUsed_ = 0;
    }
    char* const begin = blocks_.back().get() + blockUsed_;
    char* out = begin + kFieldCount;
    for (std::size_t t = 0; t < kKeptCount; ++t) {
        const std::string_view value = values[t];
        begin[t] = static_cast<char>(static_cast<unsigned char>(value.size()));
        if (!value.empty())
            std::memcpy(out, value.data(), value.size());
        out += value.size();
    }
    // Written, but kept only for an id not seen before.
    const std::size_t slot = slotOf(logId, hash);
    if (ids_[slot] != 0)
        return;
    ids_[slot] = (hash >> 32 << 32) | (spans_.size() + 1);
    const std::string_view lotw = values[kLotwRcvd];
    const bool lotwYes = lotw.size() == 1 && (UpperAscii(lotw[0]) == 'Y' || UpperAscii(lotw[0]) == 'V');
    states_.push_back(static_cast<std::uint8_t>((Yes(values[kQslRcvd]) ? kReceived : 0) | (Yes(values[kQslSent]) ? kSent : 0)
                                                | (lotwYes ? kLotw : 0)));
    callBands_.push_back(CallBandHash(values[kCall], values[kBand]));
    std::int64_t instant = 0;
    instants_.push_back(UtcInstant(values[kDate], values[kTime], instant) ? instant : kNoInstant);
    spans_.push_back((static_cast<std::uint64_t>(blocks_.size() - 1) << 40) | blockUsed_);
    blockUsed_ += length;
}

void QsoDigest::record(std::size_t i, std::string& text) const
{
    text.clear();
    const unsigned char* const lengths = kept(i);
    const char* value = reinterpret_cast<const char*>(lengths) + kFieldCount;
    for (std::size_t t = 0; t < kKeptCount; ++t) {
        if (lengths[t] == 0)
            continue;
        text += kKept[t];
        text += std::to_string(lengths[t]);
        text += '>';
        text.append(value, lengths[t]);
        value += lengths[t];
    }
}

std::string QsoDigest::record(std::size_t i) const
{
    std::string text;
    record(i, text);
    return text;
}

std::size_t QsoDigest::slotOf(std::string_view logId, std::uint64_t hash) const
{
    const std::size_t mask = ids_.size() - 1;
    for (std::size_t at = hash >> idsShift_;; at = (at + 1) & mask) {
        const std::uint64_t slot = ids_[at];
        if (slot == 0 || ((slot >> 32) == (hash >> 32) && this->logId((slot & 0xFFFFFFFFu) - 1) == logId))
            return at;
    }
}

void QsoDigest::growIds()
{
    // A slot's place follows from the upper bits of the hash, which the slot
    // keeps: the ids move to the larger table in the order they stand.
    const std::size_t size = std::max<std::size_t>(1024, ids_.size() * 2);
    int bits = 0;
    while ((std::size_t(1) << bits) < size)
        ++bits;
    LargeVector<std::uint64_t> ids(size, 0);
    const std::size_t mask = size - 1;
    for (const std::uint64_t slot : ids_) {
        if (slot == 0)
            continue;
        std::size_t at = static_cast<std::size_t>(slot >> 32 >> (32 - bits));
        while (ids[at] != 0)
            at = (at + 1) & mask;
        ids[at] = slot;
    }
    ids_.swap(ids);
    idsShift_ = 64 - bits;
}

std::size_t QsoDigest::byLogId(std::string_view logId) const
{
    if (ids_.empty())
        return size();
    const std::uint64_t slot = ids_[slotOf(logId, std::hash<std::string_view>{}(logId))];
    return slot == 0 ? size() : (slot & 0xFFFFFFFFu) - 1;
}

std::vector<std::size_t> QsoDigest::station(std::string_view call) const
{
    for (; stationsMade_ < size(); ++stationsMade_)
        stations_[CardStation(field(stationsMade_, kCall))].push_back(static_cast<std::uint32_t>(stationsMade_));
    std::vector<std::size_t> qsos;
    const auto found = stations_.find(CardStation(call));
    if (found == stations_.end())
        return qsos;
    std::vector<std::pair<std::string, std::size_t>> keyed;
    for (const std::uint32_t i : found->second)
        keyed.emplace_back(WhenKey(*this, i), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [key, i] : keyed)
        qsos.push_back(i);
    return qsos;
}

const std::vector<std::string>& QsoDigest::ownCalls() const
{
    if (ownCallsMade_)
        return ownCalls_;
    ownCallsMade_ = true;
    // A log holds one or a few: the last one met is compared first.
    std::string_view last;
    bool any = false;
    for (std::size_t i = 0; i < size(); ++i) {
        const std::string_view call = field(i, kStation);
        if (call.empty() || (any && call == last))
            continue;
        any = true;
        last = call;
        if (std::find(ownCalls_.begin(), ownCalls_.end(), call) == ownCalls_.end())
            ownCalls_.emplace_back(call);
    }
    return ownCalls_;
}

ReadResult ReadQsoDigest(const std::string& path, QsoDigest& digest)
{
    return ReadRecordTexts(path, [&digest](std::string_view record) { digest.add(record); });
}

std::shared_ptr<const QsoDigest> QsoDigestFile::refresh(const std::string& path)
{
    if (path.empty()) {
        path_.clear();
        digest_.reset();
        result_ = ReadResult::Failed(ReadResult::Stage::Missing, {});
        return nullptr;
    }
    const platform::FileStamp stamp = platform::StampOf(path);
    if (path == path_ && stamp == stamp_ && (digest_ || result_.unreadable()))
        return digest_;
    path_ = path;
    stamp_ = stamp;
    ++reads_;
    auto digest = std::make_shared<QsoDigest>();
    result_ = ReadQsoDigest(path, *digest);
    if (result_.ok())
        digest_ = std::move(digest);
    else
        digest_.reset();
    return digest_;
}

} // namespace morvel
