// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsodigest.h"

#include "fields.h"
#include "recordreader.h"
#include "samecall.h"

#include <algorithm>

namespace morvel {

namespace {

// The fields kept, the log id first.
constexpr std::string_view kKept[] = {
    "app_qrzlog_logid", "call",     "qso_date",      "time_on",  "band",     "mode",
    "submode",          "dxcc",     "station_callsign", "rst_sent", "qsl_sent", "qslsdate",
    "qsl_sent_via",     "qsl_rcvd", "qslrdate",      "qsl_rcvd_via", "lotw_qsl_rcvd",
};
constexpr std::size_t kKeptCount = sizeof kKept / sizeof kKept[0];

// The search tags, each a field name between the opening bracket and the colon. The views point
// into the strings of the same object, so a copy would still refer to the object it came from;
// KeptTags therefore hands out one static instance by reference.
struct Tags {
    Tags()
    {
        for (std::size_t t = 0; t < kKeptCount; ++t)
            tag[t] = "<" + std::string(kKept[t]) + ":";
        for (std::size_t t = 0; t < kKeptCount; ++t)
            view[t] = tag[t];
    }
    std::string tag[kKeptCount];
    std::string_view view[kKeptCount];
};

const Tags& KeptTags()
{
    static const Tags tags;
    return tags;
}

// As the download writes a received or sent state; the matrix takes V too.
bool Yes(std::string_view value)
{
    return value == "Y" || value == "V";
}

// A date and time that orders QSOs: YYYYMMDD then HHMMSS, padded.
std::string WhenKey(std::string_view qso)
{
    std::string key(FieldView(qso, "<qso_date:"));
    key.resize(8, '0');
    std::string time(FieldView(qso, "<time_on:"));
    time.resize(6, '0');
    return key + time;
}

} // namespace

// Both add and station build their key here, so a call written with underscores finds the QSOs
// stored under the same call with slashes.
std::string CardStation(std::string_view call)
{
    std::string slashed(call);
    std::replace(slashed.begin(), slashed.end(), '_', '/');
    return CallStem(slashed);
}

// Copies the kept fields of a record to the end of bytes_ and notes in ends_ where they stop. A
// QSO's number is its place in ends_, and logIds_ and stations_ refer to it by that number, so the
// three must grow together: a record is refused before any of them has changed.
void QsoDigest::add(std::string_view record)
{
    const Tags& tags = KeptTags();
    std::size_t at[kKeptCount];
    FindFirstTags(record, tags.view, kKeptCount, at);
    std::string_view values[kKeptCount];
    for (std::size_t t = 0; t < kKeptCount; ++t) {
        if (at[t] != std::string_view::npos)
            values[t] = FieldView(record.substr(at[t]), tags.view[t]);
    }
    const std::string_view logId = values[0];
    // A missing id is refused here too, since its view is empty.
    if (logId.size() < 6 || logId.find_first_of("\r\n<") != std::string_view::npos)
        return;
    const auto index = static_cast<std::uint32_t>(ends_.size());
    // The first record with a log id stays; later ones are dropped whole.
    if (!logIds_.emplace(std::string(logId), index).second)
        return;
    for (std::size_t t = 0; t < kKeptCount; ++t) {
        const std::string_view value = values[t];
        // Such values are left out, so a stored field has no line break or opening bracket in its
        // value. The log id has passed this test above and is always stored, which lets
        // QslLedger::markOf work on the text that qso returns.
        if (value.empty() || value.find_first_of("\r\n<") != std::string_view::npos)
            continue;
        bytes_ += tags.tag[t];
        bytes_ += std::to_string(value.size());
        bytes_ += '>';
        bytes_ += value;
    }
    ends_.push_back(bytes_.size());
    stations_[CardStation(values[1])].push_back(index);
}

// With ends of 120 and 250, QSO 1 is the bytes from 120 up to 249. i must be below size(), and the
// view holds only until the next add, which may move bytes_.
std::string_view QsoDigest::qso(std::size_t i) const
{
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
}

// An unknown id gives size(), which the caller must test for before calling qso.
std::size_t QsoDigest::byLogId(std::string_view logId) const
{
    const auto found = logIds_.find(std::string(logId));
    return found == logIds_.end() ? size() : found->second;
}

// The numbers of a station's QSOs, latest first. The keys are made once before sorting; QSOs with
// equal keys keep the order in which they were added.
std::vector<std::size_t> QsoDigest::station(std::string_view call) const
{
    std::vector<std::size_t> qsos;
    const auto found = stations_.find(CardStation(call));
    if (found == stations_.end())
        return qsos;
    std::vector<std::pair<std::string, std::size_t>> keyed;
    for (const std::uint32_t i : found->second)
        keyed.emplace_back(WhenKey(qso(i)), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [key, i] : keyed)
        qsos.push_back(i);
    return qsos;
}

ReadResult ReadQsoDigest(const std::string& path, QsoDigest& digest)
{
    LineSource source;
    if (!source.open(path))
        return source.result();
    // The first record is read without asking for the end; from an empty file it has no log id,
    // and add ignores it.
    do
        digest.add(source.readRecord());
    while (!source.atEnd());
    // A read error can leave the records read so far in digest, so the caller has to look at the
    // result.
    return source.result();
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
    // Without a digest, the old result is reused only if it counts as unreadable; after any other
    // failure each call tries again.
    if (path == path_ && stamp == stamp_ && (digest_ || result_.unreadable()))
        return digest_;
    path_ = path;
    stamp_ = stamp;
    ++reads_;
    // A new object is filled each time, so callers that still hold the previous digest see no
    // change in it.
    auto digest = std::make_shared<QsoDigest>();
    result_ = ReadQsoDigest(path, *digest);
    if (result_.ok())
        digest_ = std::move(digest);
    else
        digest_.reset();
    return digest_;
}

// Either source is enough: the QSO's own field or an entry in the ledger, whatever its date or
// route. The ledger may be null, and then the field alone decides.
bool CardReceived(std::string_view qso, const QslLedger* received)
{
    return Yes(FieldView(qso, "<qsl_rcvd:")) || (received && received->markOf(qso));
}

bool CardSent(std::string_view qso, const QslLedger* sent)
{
    return Yes(FieldView(qso, "<qsl_sent:")) || (sent && sent->markOf(qso));
}

bool ReplyDue(std::string_view qso, const QslLedger* sent, const QslLedger* received)
{
    return CardReceived(qso, received) && !CardSent(qso, sent);
}

std::size_t RepliesDue(const QsoDigest& digest, const QslLedger* sent, const QslLedger* received)
{
    std::size_t due = 0;
    // Each true counts as 1.
    for (std::size_t i = 0; i < digest.size(); ++i)
        due += ReplyDue(digest.qso(i), sent, received);
    return due;
}

} // namespace morvel
