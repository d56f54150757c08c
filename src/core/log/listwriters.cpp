// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/listwriters.h"

#include "base/ascii.h"
#include "log/fields.h"

namespace morvel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kListLinesPerPage = 60;
// Positions 8 to 55 of a display prefix: all of it after the record number.
constexpr std::size_t kColumnsFrom = 7;
constexpr std::size_t kColumns = kPrefixLength - kColumnsFrom;

} // namespace

void WriteAdif(const LogList& list, const ByteSink& put)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        put(list.record(list.idAt(i)));
        put(kLineEnd);
    }
}

TextListComposer::TextListComposer(bool pages, bool sameStation, ByteSink put, std::size_t keptPrefixes)
    : pages_(pages), sameStation_(sameStation), put_(std::move(put)), mostKept_(std::max<std::size_t>(keptPrefixes, 1))
{
}

void TextListComposer::addEntry(const LogList& list, std::size_t index)
{
    if (!sameStation_) {
        addEntry(list, index, {}, 0);
        return;
    }
    long position = 0;
    const std::vector<EntryId> same =
        list.sameCallEntries(FieldView(list.fieldTextAt(index), "<call:"), static_cast<long>(index), position);
    addEntry(list, index, same, position);
}

void TextListComposer::addEntry(const LogList& list, std::size_t index, const std::vector<EntryId>& same, long position)
{
    pageCheck();
    addQsoLine(list, list.idAt(index));
    if (!sameStation_ || same.size() <= 1)
        return;
    for (std::size_t j = 0; j < same.size(); ++j) {
        pageCheck();
        addSameCallLine(list, same[j], static_cast<long>(j) == position);
    }
}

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

std::string_view TextListComposer::prefixColumns(const LogList& list, EntryId id)
{
    if (keptIds_.empty()) {
        std::size_t slots = 1;
        while (slots < std::min(list.size(), mostKept_))
            slots *= 2;
        keptIds_.assign(slots, 0);
        keptColumns_.assign(slots * kColumns, ' ');
    }
    const auto n = static_cast<std::uint32_t>(id);
    const std::size_t slot = n & (keptIds_.size() - 1);
    char* columns = keptColumns_.data() + slot * kColumns;
    if (keptIds_[slot] != n + 1) {
        const std::string prefix = list.displayPrefix(id);
        // An entry shorter than a prefix shows what it has.
        if (prefix.size() != kPrefixLength) {
            shortColumns_ = prefix.size() > kColumnsFrom ? prefix.substr(kColumnsFrom) : std::string();
            return shortColumns_;
        }
        prefix.copy(columns, kColumns, kColumnsFrom);
        keptIds_[slot] = n + 1;
    }
    return {columns, kColumns};
}

void TextListComposer::addQsoLine(const LogList& list, EntryId id)
{
    qsoGrid_ = FieldView(list.fieldText(id), "<gridsquare:");
    line_ = ". . . . ";
    line_ += prefixColumns(list, id);
    line_ += ' ';
    line_ += qsoGrid_;
    putLine();
}

void TextListComposer::addSameCallLine(const LogList& list, EntryId id, bool own)
{
    line_ = own ? "      ==" : "        ";
    line_ += prefixColumns(list, id);
    line_ += ' ';
    const std::string_view grid = FieldView(list.fieldText(id), "<gridsquare:");
    if (!SameIgnoringCase(grid, qsoGrid_))
        line_ += grid;
    putLine();
}

} // namespace morvel
