// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes of the two output files. Both end every line with CR LF, and both
// hand their bytes to a sink as they go, so that writing a list needs no more
// memory than one line and, for the printable list, the display prefixes of
// the entries it met last.

#include "log/loglist.h"
#include "files/savefile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// One line a log entry, in list order: the record text after the display
// prefix.
void WriteAdif(const LogList& list, const ByteSink& put);

// The printable list: for each QSO a line with its prefix columns and grid
// square, optionally followed by the lines of every QSO with the same station,
// optionally divided into numbered pages. It is fed entry by entry in list
// order, so that its caller can show each entry as it goes.
class TextListComposer {
public:
    // Up to keptPrefixes display prefixes are kept (some 7 MB at most), every
    // one of a list of up to that many entries.
    static constexpr std::size_t kKeptPrefixes = std::size_t(1) << 17;
    TextListComposer(bool pages, bool sameStation, ByteSink put, std::size_t keptPrefixes = kKeptPrefixes);

    bool sameStation() const { return sameStation_; }
    // The lines of the entry at index: its QSO line and, with sameStation,
    // the lines of its station's QSOs where it has more than one.
    void addEntry(const LogList& list, std::size_t index);
    // The same with the station's entries given, in list order, as the
    // same-station list shows them; position is this entry's among them.
    void addEntry(const LogList& list, std::size_t index, const std::vector<EntryId>& same, long position);

    // With every QSO of a large station listed under each of its QSOs, a list
    // can outgrow any 32-bit count.
    std::int64_t linesWritten() const { return linesWritten_; }

private:
    // Runs before every QSO line and every same-station line: starts a new
    // page when the page is full.
    void pageCheck();
    void addQsoLine(const LogList& list, EntryId id);
    // The line of one QSO with the station of the last QSO line; own marks the
    // QSO of that line itself. The grid square is left out when it equals the
    // QSO line's, letter case aside.
    void addSameCallLine(const LogList& list, EntryId id, bool own);
    void putLine();
    // Positions 8 to 55 of the entry's display prefix. A station's QSOs come
    // up under each of its QSOs, so the prefixes met last are kept rather
    // than made again from their records.
    std::string_view prefixColumns(const LogList& list, EntryId id);

    bool pages_;
    bool sameStation_;
    ByteSink put_;
    std::int64_t linesOnPage_ = 80; // forces a page line before the first list line
    std::int64_t pageNo_ = 0;
    std::int64_t linesWritten_ = 0;
    std::string qsoGrid_;
    std::string line_; // the line being made; it keeps its capacity
    std::size_t mostKept_;
    std::vector<std::uint32_t> keptIds_; // entry number + 1 of each kept prefix, 0 for none
    std::vector<char> keptColumns_;
    std::string shortColumns_;
};

} // namespace morvel
