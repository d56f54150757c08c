#pragma once
// The bytes of the two output files. Both end every line with CR LF.

#include "loglist.h"

#include <functional>
#include <string>
#include <string_view>

namespace morvel {

// One line a log entry, in list order: the record text after the display
// prefix. Hands the file to put piece by piece.
void WriteAdif(const LogList& list, const std::function<void(std::string_view)>& put);

// The printable list: for each QSO a line with its prefix columns and grid
// square, optionally followed by the lines of every QSO with the same station,
// optionally divided into numbered pages.
class TextListComposer {
public:
    explicit TextListComposer(bool pages);

    // Runs before every QSO line and every same-station line: starts a new
    // page when the page is full.
    void pageCheck();
    void addQsoLine(std::string_view entry);
    // The line of one QSO with the station of the last QSO line; own marks the
    // QSO of that line itself. The grid square is left out when it equals the
    // QSO line's, letter case aside.
    void addSameCallLine(std::string_view entry, bool own);

    const std::string& text() const { return text_; }
    int linesWritten() const { return linesWritten_; }

private:
    void addLine(std::string_view line);

    bool pages_;
    int linesOnPage_ = 80; // forces a page line before the first list line
    int pageNo_ = 0;
    int linesWritten_ = 0;
    std::string qsoGrid_;
    std::string text_;
};

} // namespace morvel
