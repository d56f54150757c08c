// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The read command's work: one file read from start to end into the log
// list. Each record text is counted; a record whose log id the list does not
// hold yet and that passes the filter is placed as a log entry by its
// date-and-time key, with the display prefix of its record number. The list
// only grows: what was placed before a failure stays listed.

#include "log/loglist.h"
#include "log/recordfilter.h"
#include "base/results.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace morvel {

// What a running read tells after each record text.
struct ReadStep {
    std::int64_t recordNo = 0; // record texts read so far, this one included
    std::size_t placed = 0;    // entries placed by this read so far
    // The call of the record just placed; empty when this record was not placed.
    std::string_view placedCall;
    bool recordPlaced = false;
    // A progress point: a placed record whose number, modulo 32, is 7
    // (records 7, 39, 71, ...), when the list shows its state.
    bool progressPoint = false;
};

struct ReadOutcome {
    enum class Stop {
        End,        // the whole file was read
        Open,       // the file could not be opened: nothing was read
        Read,       // reading failed in the middle; what came before is placed
        Conversion, // a date or time that is no number ended the read at that record
    };
    Stop stop = Stop::End;
    ReadResult file;         // how opening and reading went
    std::string conversion;  // the conversion error's message, for Stop::Conversion
    std::int64_t recordNo = 0; // record texts read (the header and a last empty text count)
    std::size_t placed = 0;

    // While nothing is placed, what the file holds is counted, so that a read
    // that places nothing can say why: records (texts with an end-of-record
    // marker), those with a log id, and those whose log id is too short to
    // be listed (fewer than six bytes).
    std::int64_t records = 0;
    std::int64_t withLogId = 0;
    std::int64_t withShortLogId = 0;

    bool ok() const { return stop == Stop::End; }
};

using ReadProgress = std::function<void(const ReadStep&)>;

// Reads the file at path into list. An empty path is a file that cannot be
// opened.
ReadOutcome ReadIntoList(const std::string& path, const FilterSettings& filter, LogList& list,
                         const ReadProgress& progress = {});

} // namespace morvel
