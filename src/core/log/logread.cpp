// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/logread.h"

#include "log/fields.h"
#include "log/recordreader.h"
#include "platform/lockedappend.h"

namespace morvel {

namespace {

// A record is listed only with a log id of at least this many bytes.
constexpr std::size_t kShortestLogId = 6;
// A progress point comes at every placed record whose number, taken modulo
// kProgressPointEvery, is kProgressPointAt: records 7, 39, 71 and so on.
constexpr std::int64_t kProgressPointEvery = 32;
constexpr std::int64_t kProgressPointAt = 7;
// The records after which the list's tables are sized for the whole file.
constexpr std::int64_t kRecordsBeforeSizing = 256;

} // namespace

ReadOutcome ReadIntoList(const std::string& path, const FilterSettings& filter, LogList& list,
                         const ReadProgress& progress)
{
    ReadOutcome outcome;
    ReadStep step;
    // Each record lands in the list's own memory, where it stays if it is
    // listed; otherwise the next record takes its place.
    // The list's tables get their size once the first records tell how
    // large a record of the file is.
    const std::uint64_t fileBytes = platform::StampOf(path).size;
    std::uint64_t bytesSoFar = 0;
    const auto take = [&](std::string_view record) {
        step.recordNo = ++outcome.recordNo;
        step.recordPlaced = false;
        step.progressPoint = false;
        step.placedCall = {};
        // The log id and the call are looked up in the list's tables; the
        // tables' memory is asked for first and used last.
        const RecordSummary summary(record);
        const std::string_view id = summary.logId();
        if (outcome.placed == 0) {
            outcome.records += HoldsEndOfRecord(record);
            outcome.withLogId += !id.empty();
            outcome.withShortLogId += !id.empty() && id.size() < kShortestLogId;
        }
        bytesSoFar += record.size();
        if (step.recordNo == kRecordsBeforeSizing && bytesSoFar > 0) {
            // As many more as the file holds, in the share listed so far.
            const std::uint64_t recordsInFile = fileBytes / (bytesSoFar / kRecordsBeforeSizing + 1);
            list.expect(list.size()
                        + static_cast<std::size_t>(recordsInFile * outcome.placed / kRecordsBeforeSizing));
        }
        const LogList::Lookups lookups = list.prepare(id, summary.call());
        if (list.logIdIsNew(id, lookups) && PassesFilter(record, filter)) {
            const std::int32_t key = summary.key();
            list.insertRead(summary, step.recordNo, key, lookups);
            step.placed = ++outcome.placed;
            step.recordPlaced = true;
            step.placedCall = summary.call();
            step.progressPoint = step.recordNo % kProgressPointEvery == kProgressPointAt;
        }
        if (progress)
            progress(step);
    };
    try {
        outcome.file = ReadRecordTexts(path, take, &list.readSpace());
    } catch (const ConversionError& error) {
        outcome.stop = ReadOutcome::Stop::Conversion;
        outcome.conversion = error.what();
        return outcome;
    }
    if (outcome.file.stage == ReadResult::Stage::Missing || outcome.file.stage == ReadResult::Stage::Open)
        outcome.stop = ReadOutcome::Stop::Open;
    else if (!outcome.file.ok())
        outcome.stop = ReadOutcome::Stop::Read;
    return outcome;
}

} // namespace morvel
