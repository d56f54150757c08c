// SPDX-License-Identifier: GPL-3.0-or-later
#include "listwriters.h"

#include "ascii.h"
#include "fields.h"

namespace morvel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kListLinesPerPage = 60;

// Positions 8 to 55 of an entry: its prefix after the record number.
std::string_view PrefixColumns(std::string_view prefix)
{
    if (prefix.size() < 7)
        return {};
    return prefix.substr(7, kPrefixLength - 7);
}

} // namespace

void WriteAdif(const LogList& list, const ByteSink& put)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        put(list.record(list.idAt(i)));
        put(kLineEnd);
    }
}

TextListComposer::TextListComposer(bool pages, ByteSink put) : pages_(pages), put_(std::move(put)) {}

void TextListComposer::putLine()
{
    line_ += kLineEnd;
    put_(line_);
    ++linesWritten_;
}

void TextListComposer::pageCheck()
{
    if (!pages_ || ++linesOnPage_ <= kListLinesPerPage)
        return;
    ++pageNo_;
    // From page 2 on the page line starts with a form feed, so that printers
    // and editors begin a new page there.
    line_ = pageNo_ > 1 ? "\f" : "";
    line_ += " Page ";
    line_ += Number5(pageNo_);
    putLine();
    line_.clear();
    putLine();
    linesOnPage_ = 0;
}

void TextListComposer::addQsoLine(std::string_view prefix, std::string_view fields)
{
    qsoGrid_ = FieldView(fields, "<gridsquare:");
    line_ = ". . . . ";
    line_ += PrefixColumns(prefix);
    line_ += ' ';
    line_ += qsoGrid_;
    putLine();
}

void TextListComposer::addSameCallLine(std::string_view prefix, std::string_view fields, bool own)
{
    line_ = own ? "      ==" : "        ";
    line_ += PrefixColumns(prefix);
    line_ += ' ';
    const std::string_view grid = FieldView(fields, "<gridsquare:");
    if (!SameIgnoringCase(grid, qsoGrid_))
        line_ += grid;
    putLine();
}

} // namespace morvel
