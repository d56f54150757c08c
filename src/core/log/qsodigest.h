// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The QSOs of a whole logbook file in short, for the work that goes by
// station or by log id over the whole file rather than over the main list:
// the cards received, the replies they call for and the LoTW report.
//
// Every record that the read command would admit (a log id of six bytes or
// more, each id once) is kept in short: the values of the fields that this
// work needs, each found with the windows' rule (FieldView, which cuts a
// value to 255 bytes). A value that holds a '<', a CR or an LF is left out,
// as the QSL ledgers leave it out. record() writes a QSO's fields out again
// as a short record text, <name:length>value, for the work that reads a
// record text.

#include "files/largeblocks.h"
#include "platform/lockedappend.h"
#include "base/results.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvel {

// The form in which a call on a card and a call in the log name the same
// station: "_" read as "/" (as some services write it), then the list's
// same-station rule (CallStem: letter case ignored, prefix and suffix cut).
std::string CardStation(std::string_view call);

// A call and band in the form in which LoTW compares them: the call without
// its leading and trailing blanks, letter case ignored and "_" read as "/";
// the band without its blanks, letter case ignored. CallBandHash hashes that
// form, SameCallBand compares two pairs in it.
std::uint32_t CallBandHash(std::string_view call, std::string_view band);
bool SameCallBand(std::string_view callA, std::string_view bandA, std::string_view callB, std::string_view bandB);

// Seconds since 1970-01-01 UTC of an ADIF date (YYYYMMDD) and time (HHMM or
// HHMMSS); false when either is not one.
bool UtcInstant(std::string_view date, std::string_view time, std::int64_t& instant);

class QsoDigest {
public:
    // Takes one record text as the reader gives it; the header and records
    // the read command would not admit are passed over.
    void add(std::string_view record);

    // The fields kept, in the order record() writes them.
    enum Field : std::size_t {
        kLogId, kCall, kDate, kTime, kBand, kMode, kSubmode, kDxcc, kStation, kRstSent,
        kQslSent, kQslSDate, kQslSentVia, kQslRcvd, kQslRDate, kQslRcvdVia, kLotwRcvd, kFieldCount
    };

    std::size_t size() const { return spans_.size(); }
    // A field's value of the i-th QSO of the file; empty when it has none.
    std::string_view field(std::size_t i, Field f) const
    {
        const unsigned char* const lengths = kept(i);
        std::size_t at = kFieldCount;
        for (std::size_t k = 0; k < f; ++k)
            at += lengths[k];
        return {reinterpret_cast<const char*>(lengths) + at, lengths[f]};
    }
    std::string_view logId(std::size_t i) const { return field(i, kLogId); }
    // The short record text of a QSO: each field it has as
    // <name:length>value, in the order of Field; into text, or returned.
    void record(std::size_t i, std::string& text) const;
    std::string record(std::size_t i) const;
    // Whether the download says that a QSO's paper card was received, or
    // sent (qsl_rcvd, qsl_sent Y or V), as CardReceived and CardSent read it.
    bool receivedByDownload(std::size_t i) const { return (states_[i] & kReceived) != 0; }
    bool sentByDownload(std::size_t i) const { return (states_[i] & kSent) != 0; }
    // Whether the download says that LoTW confirmed a QSO (lotw_qsl_rcvd Y
    // or V, in either letter case).
    bool lotwByDownload(std::size_t i) const { return (states_[i] & kLotw) != 0; }
    // CallBandHash of a QSO's call and band, as field() gives them.
    std::uint32_t callBandHash(std::size_t i) const { return callBands_[i]; }
    // UtcInstant of a QSO's date and time, or kNoInstant.
    static constexpr std::int64_t kNoInstant = INT64_MIN;
    std::int64_t instant(std::size_t i) const { return instants_[i]; }
    // The QSO of a log id, or size() when the file has none.
    std::size_t byLogId(std::string_view logId) const;
    // The QSOs of the station that a call names (CardStation), newest first.
    std::vector<std::size_t> station(std::string_view call) const;
    // The log's own station callsigns (station_callsign) as written, each
    // once, in the order met; made at the first call.
    const std::vector<std::string>& ownCalls() const;

private:
    // The slot of the log id in ids_, or the free slot where it would go.
    std::size_t slotOf(std::string_view logId, std::uint64_t hash) const;
    void growIds();
    // A QSO's kept bytes: the length of each field's value (0: none), then
    // the values one after the other.
    const unsigned char* kept(std::size_t i) const
    {
        const std::uint64_t span = spans_[i];
        return reinterpret_cast<const unsigned char*>(blocks_[span >> 40].get()) + (span & 0xFFFFFFFFFFu);
    }

    // The kept bytes, written front to back into blocks that are never
    // moved: a million QSOs cost no copying as the memory grows, and the
    // large blocks few page faults. Each QSO's bytes lie in one block.
    std::vector<std::unique_ptr<char[], LargeBlockDeleter>> blocks_;
    std::size_t blockSize_ = 0;
    std::size_t blockUsed_ = 0;
    // Where each QSO's bytes stand: their block (from bit 40) and their
    // offset in the block (the lower 40 bits).
    LargeVector<std::uint64_t> spans_;
    // The download's card states of each QSO.
    enum : std::uint8_t { kReceived = 1, kSent = 2, kLotw = 4 };
    LargeVector<std::uint8_t> states_;
    LargeVector<std::uint32_t> callBands_;
    LargeVector<std::int64_t> instants_;
    // Open addressing, at most half full: the upper half of the id's hash
    // beside 1 + the QSO's index (0: free), so that a million ids cost no
    // allocation of their own. An id's first slot is given by the upper
    // bits of its hash.
    LargeVector<std::uint64_t> ids_;
    int idsShift_ = 64;
    // The QSOs of each station, made at the first station() asked for: the
    // LoTW report never needs it.
    mutable std::unordered_map<std::string, std::vector<std::uint32_t>> stations_;
    mutable std::size_t stationsMade_ = 0;
    mutable std::vector<std::string> ownCalls_;
    mutable bool ownCallsMade_ = false;
};

// The matrix's reading of a whole file: the digest of every admitted record.
ReadResult ReadQsoDigest(const std::string& path, QsoDigest& digest);

// The digest of the file a path names, read again only when the path or the
// file has changed since the last read.
class QsoDigestFile {
public:
    std::shared_ptr<const QsoDigest> refresh(const std::string& path);
    const ReadResult& result() const { return result_; }
    int reads() const { return reads_; }

private:
    std::string path_;
    platform::FileStamp stamp_;
    std::shared_ptr<const QsoDigest> digest_;
    ReadResult result_;
    int reads_ = 0;
};

} // namespace morvel
