// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/logread.h"

#include "log/fields.h"
#include "log/recordreader.h"

namespace morvel {

namespace {

constexpr std::string_view kLogIdTag = "<app_qrzlog_logid:";
// A record is listed only with a log id of at least this many bytes.
constexpr std::size_t kShortestLogId = 6;
// A progress point comes at every placed record whose number, taken modulo
// kProgressPointEvery, is kProgressPointAt: records 7, 39, 71 and so on.
constexpr std::int64_t kProgressPointEvery = 32;
constexpr std::int64_t kProgressPointAt = 7;

} // namespace

ReadOutcome ReadIntoList(const std::string& path, const FilterSettings& filter, LogList& list,
                         const ReadProgress& progress)
{
    ReadOutcome outcome;
    ReadStep step;
    // Each record lands in the list's own memory, where it stays if it is
    // listed; otherwise the next record takes its place.
    const auto take = [&](std::string_view record) {
        step.recordNo = ++outcome.recordNo;
        step.recordPlaced = false;
        step.progressPoint = false;
        step.placedCall = {};
        if (outcome.placed == 0) {
            const std::string_view id = FieldView(record, kLogIdTag);
            outcome.records += HoldsEndOfRecord(record);
            outcome.withLogId += !id.empty();
            outcome.withShortLogId += !id.empty() && id.size() < kShortestLogId;
        }
        if (list.logIdIsNew(record) && PassesFilter(record, filter)) {
            const RecordSummary summary(record);
            const std::int32_t key = summary.key();
            list.insertRead(summary, step.recordNo, key);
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
