// SPDX-License-Identifier: GPL-3.0-or-later
// The address book against a plain reading of its file: a book edited by
// hand, whatever its bytes, is read without a crash and holds, for each
// station (StationKey of its call), the last record of it with that record's address lines, name,
// country, state, manager, source and date. The book written out again is
// a header and whole records that the plain reader takes apart with nothing
// left over, and reads back to the same bytes. Every entry's envelope ends
// with its country in capitals, and no line of it holds a line break. The
// import of the same bytes takes, for each station whose records hold an
// address, the record of the latest QSO date, each value its international
// form where that holds more than blanks and line breaks, else the plain
// one.

#include "qsl/addressbook.h"
#include "plain.h"

#include <map>

namespace {

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A value of one line: every CR and LF a blank, blanks at the ends dropped.
std::string OneLine(std::string value)
{
    for (char& c : value)
        c = c == '\r' || c == '\n' ? ' ' : c;
    return Trim(value);
}

// The lines of a value: cut at every CR and LF, trimmed, empty ones dropped.
std::vector<std::string> PlainLines(const std::string& value)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char c : value + "\n") {
        if (c == '\r' || c == '\n') {
            line = Trim(line);
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

void CompareEntry(const morvel::AddressEntry& entry, const std::vector<plain::AdifField>& record)
{
    FUZZ_CHECK(entry.lines == PlainLines(plain::AdifValue(record, "address")));
    FUZZ_CHECK(entry.name == OneLine(plain::AdifValue(record, "name")));
    FUZZ_CHECK(entry.country == OneLine(plain::AdifValue(record, "country")));
    FUZZ_CHECK(entry.state == OneLine(plain::AdifValue(record, "state")));
    FUZZ_CHECK(entry.qslVia == OneLine(plain::AdifValue(record, "qsl_via")));
    FUZZ_CHECK(entry.source == OneLine(plain::AdifValue(record, "app_morvel_address_source")));
    FUZZ_CHECK(entry.date == OneLine(plain::AdifValue(record, "app_morvel_address_date")));
}

// A value of an import: the international form where it holds more than
// blanks and line breaks.
std::string Preferred(const std::vector<plain::AdifField>& record, const std::string& name)
{
    const std::string intl = plain::AdifValue(record, name + "_intl");
    return OneLine(intl).empty() ? plain::AdifValue(record, name) : intl;
}

// The import of the plain rule: each station's record of the latest QSO
// date (the last of equal ones) among those with an address.
void CompareImport(const morvel::AddressImport& import, const plain::AdifFile& file)
{
    std::map<std::string, std::size_t> chosen;
    for (std::size_t i = 0; i < file.records.size(); ++i) {
        const auto& record = file.records[i];
        const std::string station = morvel::StationKey(plain::AdifValue(record, "call"));
        if (station.empty() || PlainLines(Preferred(record, "address")).empty())
            continue;
        const auto found = chosen.find(station);
        if (found == chosen.end()
            || Trim(plain::AdifValue(record, "qso_date")) >= Trim(plain::AdifValue(file.records[found->second], "qso_date")))
            chosen[station] = i;
    }
    FUZZ_CHECK(import.entries.size() == chosen.size());
    for (const morvel::AddressEntry& entry : import.entries) {
        const auto found = chosen.find(entry.call);
        FUZZ_CHECK(found != chosen.end());
        const auto& record = file.records[found->second];
        FUZZ_CHECK(entry.lines == PlainLines(Preferred(record, "address")));
        FUZZ_CHECK(entry.name == OneLine(Preferred(record, "name")));
        FUZZ_CHECK(entry.country == OneLine(Preferred(record, "country")));
        FUZZ_CHECK(entry.qslVia == OneLine(Preferred(record, "qsl_via")));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const plain::AdifFile file = plain::ReadAdif(bytes);

    // Each station with its last record.
    std::map<std::string, std::size_t> last;
    for (std::size_t i = 0; i < file.records.size(); ++i) {
        const std::string station = morvel::StationKey(plain::AdifValue(file.records[i], "call"));
        if (!station.empty())
            last[station] = i;
    }
    morvel::AddressBook book;
    FUZZ_CHECK(book.addRecords(bytes) == file.unended.empty());
    FUZZ_CHECK(book.size() == last.size());
    for (const auto& [station, index] : last) {
        const morvel::AddressEntry* entry = book.find(station);
        FUZZ_CHECK(entry && entry->call == station);
        CompareEntry(*entry, file.records[index]);
    }

    const std::string written = morvel::AddressBookBytes(book);
    const plain::AdifFile back = plain::ReadAdif(written);
    FUZZ_CHECK(back.junk.empty() && back.unended.empty() && back.records.size() == book.size());
    morvel::AddressBook again;
    FUZZ_CHECK(again.addRecords(written));
    FUZZ_CHECK(morvel::AddressBookBytes(again) == written);

    for (const morvel::AddressEntry& entry : book.entries()) {
        const std::vector<std::string> envelope = morvel::EnvelopeLines(entry);
        if (!OneLine(entry.country).empty() && entry.source != morvel::kSourceEdited)
            FUZZ_CHECK(!envelope.empty() && envelope.back() == morvel::PostalCountry(OneLine(entry.country)));
        for (const std::string& line : envelope)
            FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
        morvel::HasStreet(entry);
    }

    const morvel::AddressImport import = morvel::ImportAddresses(bytes, "20261217");
    FUZZ_CHECK(import.records == file.records.size());
    FUZZ_CHECK(import.entries.size() <= import.withAddress && import.withAddress <= import.records);
    std::map<std::string, int> stations;
    for (const morvel::AddressEntry& entry : import.entries) {
        FUZZ_CHECK(!entry.call.empty() && !entry.lines.empty() && entry.source == morvel::kSourceImport);
        FUZZ_CHECK(++stations[entry.call] == 1);
    }
    CompareImport(import, file);
    return 0;
}
