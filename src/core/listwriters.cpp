#include "listwriters.h"

#include "fields.h"

namespace morvel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kListLinesPerPage = 60;

// Positions 8 to 55 of an entry: its prefix after the record number.
std::string_view PrefixColumns(std::string_view entry)
{
    if (entry.size() < 7)
        return {};
    return entry.substr(7, kPrefixLength - 7);
}

} // namespace

void WriteAdif(const LogList& list, const std::function<void(std::string_view)>& put)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        put(list.at(i).record());
        put(kLineEnd);
    }
}

TextListComposer::TextListComposer(bool pages) : pages_(pages) {}

void TextListComposer::addLine(std::string_view line)
{
    text_ += line;
    text_ += kLineEnd;
    ++linesWritten_;
}

void TextListComposer::pageCheck()
{
    if (!pages_ || ++linesOnPage_ <= kListLinesPerPage)
        return;
    ++pageNo_;
    // From page 2 on the page line starts with a form feed, so that printers
    // and editors begin a new page there.
    std::string line = pageNo_ > 1 ? "\f" : "";
    line += " Page " + Number5(pageNo_);
    addLine(line);
    addLine({});
    linesOnPage_ = 0;
}

void TextListComposer::addQsoLine(std::string_view entry)
{
    qsoGrid_ = FieldValue(entry, "<gridsquare:");
    std::string line = ". . . . ";
    line += PrefixColumns(entry);
    line += ' ';
    line += qsoGrid_;
    addLine(line);
}

void TextListComposer::addSameCallLine(std::string_view entry, bool own)
{
    std::string line = own ? "      ==" : "        ";
    line += PrefixColumns(entry);
    line += ' ';
    const std::string_view grid = FieldView(entry, "<gridsquare:");
    if (UpperAscii(grid) != UpperAscii(qsoGrid_))
        line += grid;
    addLine(line);
}

} // namespace morvel
