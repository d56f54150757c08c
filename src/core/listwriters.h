// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes of the two output files. Both end every line with CR LF, and both
// hand their bytes to a sink as they go, so that writing a list needs no more
// memory than one line.

#include "loglist.h"
#include "savefile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace morvel {

// One line a log entry, in list order: the record text after the display
// prefix.
void WriteAdif(const LogList& list, const ByteSink& put);

// The printable list: for each QSO a line with its prefix columns and grid
// square, optionally followed by the lines of every QSO with the same station,
// optionally divided into numbered pages.
class TextListComposer {
public:
    TextListComposer(bool pages, ByteSink put);

    // Runs before every QSO line and every same-station line: starts a new
    // page when the page is full.
    void pageCheck();
    // An entry is given by its display prefix and the text its fields are
    // looked up in (LogList::displayPrefix and fieldText).
    void addQsoLine(std::string_view prefix, std::string_view fields);
    // The line of one QSO with the station of the last QSO line; own marks the
    // QSO of that line itself. The grid square is left out when it equals the
    // QSO line's, letter case aside.
    void addSameCallLine(std::string_view prefix, std::string_view fields, bool own);

    // With every QSO of a large station listed under each of its QSOs, a list
    // can outgrow any 32-bit count.
    std::int64_t linesWritten() const { return linesWritten_; }

private:
    void putLine();

    bool pages_;
    ByteSink put_;
    std::int64_t linesOnPage_ = 80; // forces a page line before the first list line
    std::int64_t pageNo_ = 0;
    std::int64_t linesWritten_ = 0;
    std::string qsoGrid_;
    std::string line_; // the line being made; it keeps its capacity
};

} // namespace morvel
