// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/addressbook.h"

#include "log/adifrecords.h"
#include "platform/files.h"
#include "base/ascii.h"
#include "files/readfile.h"
#include "log/samecall.h"
#include "files/savefile.h"

#include <cstdlib>

namespace morvel {

namespace {

// One line of a value: line breaks become blanks, blanks at the ends go.
std::string OneLine(std::string_view value)
{
    std::string line(TrimmedBlanks(value));
    for (char& c : line) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return std::string(TrimmedBlanks(line));
}

// An empty value is left out.
void AppendField(std::string& record, std::string_view name, std::string_view value)
{
    if (!value.empty())
        AppendAdifField(record, name, value);
}

bool Contains(std::string_view text, std::string_view part)
{
    return UpperAscii(text).find(UpperAscii(part)) != std::string::npos;
}

// An entry's address as an envelope shows it, and which of its lines are
// the name and the country.
struct Envelope {
    std::vector<std::string> lines;
    bool nameFirst = false;
    bool countryLast = false;
};

bool IsCountryLine(std::string_view line, std::string_view country)
{
    if (!country.empty())
        return SameIgnoringCase(line, country) || SameIgnoringCase(line, PostalCountry(country));
    // A country line that no field names: one the tables know.
    return PostalCountry(line) != UpperAscii(line) || TownOrderOf(line) != TownOrder::ZipTown;
}

Envelope EnvelopeOf(const AddressEntry& entry)
{
    Envelope envelope;
    envelope.lines = entry.lines;
    const std::string name = OneLine(entry.name);
    const std::string country = OneLine(entry.country);
    // What the user typed is printed as it stands.
    if (entry.source == kSourceEdited) {
        const std::size_t lines = envelope.lines.size();
        envelope.nameFirst = lines > 0 && !name.empty() && Contains(envelope.lines.front(), name);
        envelope.countryLast = lines > (envelope.nameFirst ? 1u : 0u) && IsCountryLine(envelope.lines.back(), country);
        // Only the country line in capitals, as the post asks of every envelope.
        if (envelope.countryLast)
            envelope.lines.back() = UpperAscii(envelope.lines.back());
        return envelope;
    }
    if (!name.empty()) {
        envelope.nameFirst = true;
        if (envelope.lines.empty() || !Contains(envelope.lines.front(), name))
            envelope.lines.insert(envelope.lines.begin(), name);
    }
    const bool lastIsCountry = envelope.lines.size() > (envelope.nameFirst ? 1u : 0u)
        && IsCountryLine(envelope.lines.back(), country);
    if (!country.empty()) {
        envelope.countryLast = true;
        if (lastIsCountry)
            envelope.lines.back() = PostalCountry(country);
        else
            envelope.lines.push_back(PostalCountry(country));
    } else if (lastIsCountry) {
        envelope.countryLast = true;
        envelope.lines.back() = PostalCountry(envelope.lines.back());
    }
    return envelope;
}

struct CountryName {
    const char* name;   // as callbooks and logs write it, in capitals
    const char* postal; // as an envelope names it
};

// Entities of the DXCC list that are part of a nation, and other names of
// one nation.
constexpr CountryName kPostalCountries[] = {
    {"UNITED STATES", "USA"},
    {"UNITED STATES OF AMERICA", "USA"},
    {"US", "USA"},
    {"ALASKA", "USA"},
    {"HAWAII", "USA"},
    {"ENGLAND", "UNITED KINGDOM"},
    {"SCOTLAND", "UNITED KINGDOM"},
    {"WALES", "UNITED KINGDOM"},
    {"NORTHERN IRELAND", "UNITED KINGDOM"},
    {"GREAT BRITAIN", "UNITED KINGDOM"},
    {"GB", "UNITED KINGDOM"},
    {"UK", "UNITED KINGDOM"},
    {"REPUBLIC OF IRELAND", "IRELAND"},
    {"IE", "IRELAND"},
    {"CA", "CANADA"},
    {"AU", "AUSTRALIA"},
    {"DE", "GERMANY"},
    {"FED. REP. OF GERMANY", "GERMANY"},
    {"FEDERAL REPUBLIC OF GERMANY", "GERMANY"},
    {"EUROPEAN RUSSIA", "RUSSIA"},
    {"ASIATIC RUSSIA", "RUSSIA"},
    {"KALININGRAD", "RUSSIA"},
    {"RUSSIAN FEDERATION", "RUSSIA"},
    {"THE NETHERLANDS", "NETHERLANDS"},
    {"HOLLAND", "NETHERLANDS"},
    {"ITALIA", "ITALY"},
    {"BRASIL", "BRAZIL"},
    {"SARDINIA", "ITALY"},
    {"SICILY", "ITALY"},
    {"CORSICA", "FRANCE"},
    {"BALEARIC ISLANDS", "SPAIN"},
    {"CANARY ISLANDS", "SPAIN"},
    {"AZORES", "PORTUGAL"},
    {"MADEIRA ISLANDS", "PORTUGAL"},
};

struct CountryOrder {
    const char* postal;
    TownOrder order;
};

// Each row follows the rule its national post publishes for addresses from
// abroad; a country the table does not name takes "12345 Town".
constexpr CountryOrder kTownOrders[] = {
    // USPS Publication 28: city, state abbreviation and ZIP Code on one line.
    {"USA", TownOrder::TownStateZip},
    {"PUERTO RICO", TownOrder::TownStateZip},
    {"GUAM", TownOrder::TownStateZip},
    {"US VIRGIN ISLANDS", TownOrder::TownStateZip},
    // Canada Post's addressing guidelines: municipality, province, postal code.
    {"CANADA", TownOrder::TownStateZip},
    // Australia Post: locality, state, postcode on the last line.
    {"AUSTRALIA", TownOrder::TownStateZip},
    // Japan Post, mail from abroad in Latin letters: the city, the
    // prefecture and the postcode last ("YAWATAHAMA-SHI, EHIME 796-0010").
    {"JAPAN", TownOrder::TownStateZip},
    // Royal Mail: the post town, then the postcode on a line of its own.
    {"UNITED KINGDOM", TownOrder::TownThenPostcode},
    {"ISLE OF MAN", TownOrder::TownThenPostcode},
    {"JERSEY", TownOrder::TownThenPostcode},
    {"GUERNSEY", TownOrder::TownThenPostcode},
    // An Post: the town, then the Eircode on a line of its own.
    {"IRELAND", TownOrder::TownThenPostcode},
    // Poste Italiane: CAP, the town in capitals and the province's two
    // letters on one line ("33053 LATISANA UD").
    {"ITALY", TownOrder::ZipTownProvince},
    {"SAN MARINO", TownOrder::ZipTownProvince},
    // PostNL: the postcode, two blanks and the town in capitals
    // ("1234 AB  AMSTERDAM").
    {"NETHERLANDS", TownOrder::ZipTownCapitals},
    // Correios: the town and the state's letters ("Curitiba - PR"), then the
    // CEP alone on the last line.
    {"BRAZIL", TownOrder::TownStateThenPostcode},
    // Russian Post: the town, the region, then the postcode.
    {"RUSSIA", TownOrder::TownRegionPostcode},
};

} // namespace

std::string StationKey(std::string_view call)
{
    std::string key = OneLine(call);
    for (;;) {
        std::string stem = OneLine(CallStem(key));
        if (stem == key)
            return key;
        key = std::move(stem);
    }
}

bool HasStreet(const AddressEntry& entry)
{
    const Envelope envelope = EnvelopeOf(entry);
    std::size_t lines = envelope.lines.size();
    if (envelope.nameFirst && lines > 0)
        --lines;
    if (envelope.countryLast && lines > 0)
        --lines;
    return lines >= 2;
}

std::vector<std::string> EnvelopeLines(const AddressEntry& entry, bool* nameFirst)
{
    Envelope envelope = EnvelopeOf(entry);
    if (nameFirst)
        *nameFirst = envelope.nameFirst;
    return std::move(envelope.lines);
}

bool AddressBook::addRecords(std::string_view bytes)
{
    AdifReader reader(bytes);
    AdifRecord record;
    while (reader.next(record)) {
        const std::string call = StationKey(record.value("call"));
        if (call.empty())
            continue;
        AddressEntry entry;
        entry.call = call;
        entry.lines = AddressLines(record.value("address"));
        // Another program may have written a line break into a value of one
        // line: it is a blank.
        entry.name = OneLine(record.value("name"));
        entry.country = OneLine(record.value("country"));
        entry.state = OneLine(record.value("state"));
        entry.qslVia = OneLine(record.value("qsl_via"));
        entry.source = OneLine(record.value("app_morvel_address_source"));
        entry.date = OneLine(record.value("app_morvel_address_date"));
        put(std::move(entry));
    }
    return !reader.endsInsideRecord();
}

void AddressBook::clear()
{
    entries_.clear();
    index_.clear();
}

const AddressEntry* AddressBook::find(std::string_view call) const
{
    const auto found = index_.find(StationKey(call));
    return found == index_.end() ? nullptr : &entries_[found->second];
}

void AddressBook::put(AddressEntry entry)
{
    entry.call = StationKey(entry.call);
    const auto [at, added] = index_.emplace(entry.call, entries_.size());
    if (added)
        entries_.push_back(std::move(entry));
    else
        entries_[at->second] = std::move(entry);
}

std::string AddressRecord(const AddressEntry& entry)
{
    std::string address;
    for (const std::string& line : entry.lines) {
        const std::string one = OneLine(line);
        if (one.empty())
            continue;
        if (!address.empty())
            address += "\r\n";
        address += one;
    }
    std::string record;
    AppendField(record, "call", OneLine(entry.call));
    AppendField(record, "address", address);
    AppendField(record, "name", OneLine(entry.name));
    AppendField(record, "country", OneLine(entry.country));
    AppendField(record, "state", OneLine(entry.state));
    AppendField(record, "qsl_via", OneLine(entry.qslVia));
    AppendField(record, "app_morvel_address_source", OneLine(entry.source));
    AppendField(record, "app_morvel_address_date", OneLine(entry.date));
    record += "<eor>\r\n";
    return record;
}

std::string AddressBookBytes(const AddressBook& book)
{
    std::string bytes(kAddressBookHeader);
    for (const AddressEntry& entry : book.entries())
        bytes += AddressRecord(entry);
    return bytes;
}

std::vector<std::string> AddressLines(std::string_view value)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at <= value.size()) {
        std::size_t end = value.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = value.size();
        const std::string_view line = TrimmedBlanks(value.substr(at, end - at));
        if (!line.empty())
            lines.emplace_back(line);
        if (end + 1 < value.size() && value[end] == '\r' && value[end + 1] == '\n')
            ++end;
        at = end + 1;
    }
    return lines;
}

ReadResult ReadAddressBook(const std::string& path, AddressBook& book)
{
    book.clear();
    std::string bytes;
    const ReadResult result = ReadWholeFile(path, bytes);
    if (!result.ok())
        return result;
    if (!book.addRecords(bytes)) {
        book.clear();
        return ReadResult::Failed(ReadResult::Stage::Read, "it ends inside a record: " + UnendedRecordText(bytes));
    }
    return result;
}

SaveResult SaveAddressBook(const std::string& path, const AddressBook& book)
{
    SaveOptions options;
    options.keepBackup = true;
    options.mode = kAddressBookMode;
    return SaveFile(path, AddressBookBytes(book), options);
}

std::string YearBefore(std::string_view date)
{
    if (date.size() != 8)
        return std::string(date);
    const int year = std::atoi(std::string(date.substr(0, 4)).c_str());
    std::string before = std::to_string(year - 1);
    while (before.size() < 4)
        before.insert(0, "0");
    return before + std::string(date.substr(4));
}

bool MayLookUpAgain(const AddressEntry* entry, std::string_view today)
{
    if (!entry)
        return true;
    if (entry->source == kSourceEdited)
        return false;
    return !(entry->date.size() == 8 && entry->date > YearBefore(today));
}

AddressImport ImportAddresses(std::string_view bytes, std::string_view date)
{
    AddressImport import;
    struct Taken {
        AddressEntry entry;
        std::string qsoDate;
    };
    std::vector<Taken> taken;
    std::unordered_map<std::string, std::size_t> index;
    AdifReader reader(bytes);
    AdifRecord record;
    // The international form where it holds more than blanks and line breaks.
    const auto either = [&record](std::string_view intl, std::string_view plain) {
        const std::string_view value = TrimmedBlanks(record.value(intl));
        return OneLine(value).empty() ? TrimmedBlanks(record.value(plain)) : value;
    };
    while (reader.next(record)) {
        ++import.records;
        const std::vector<std::string> lines = AddressLines(either("address_intl", "address"));
        const std::string call = StationKey(record.value("call"));
        if (lines.empty() || call.empty())
            continue;
        ++import.withAddress;
        Taken candidate;
        candidate.entry.call = call;
        candidate.entry.lines = lines;
        candidate.entry.name = OneLine(either("name_intl", "name"));
        candidate.entry.country = OneLine(either("country_intl", "country"));
        candidate.entry.state = OneLine(record.value("state"));
        candidate.entry.qslVia = OneLine(either("qsl_via_intl", "qsl_via"));
        candidate.entry.source = std::string(kSourceImport);
        candidate.entry.date = std::string(date);
        candidate.qsoDate = std::string(TrimmedBlanks(record.value("qso_date")));
        const auto [at, added] = index.emplace(call, taken.size());
        if (added)
            taken.push_back(std::move(candidate));
        else if (candidate.qsoDate >= taken[at->second].qsoDate)
            taken[at->second] = std::move(candidate);
    }
    import.endsInsideRecord = reader.endsInsideRecord();
    for (Taken& one : taken)
        import.entries.push_back(std::move(one.entry));
    return import;
}

MergeCount MergeAddresses(AddressBook& book, const std::vector<AddressEntry>& entries)
{
    MergeCount count;
    for (const AddressEntry& entry : entries) {
        const AddressEntry* held = book.find(entry.call);
        if (held && held->source == kSourceEdited) {
            ++count.keptEdited;
            continue;
        }
        ++(held ? count.replaced : count.added);
        book.put(entry);
    }
    return count;
}

TownOrder TownOrderOf(std::string_view country)
{
    const std::string postal = PostalCountry(country);
    for (const CountryOrder& known : kTownOrders) {
        if (postal == known.postal)
            return known.order;
    }
    return TownOrder::ZipTown;
}

std::string PostalCountry(std::string_view country)
{
    const std::string upper = UpperAscii(TrimmedBlanks(country));
    for (const CountryName& known : kPostalCountries) {
        if (upper == known.name)
            return known.postal;
    }
    return upper;
}

namespace {

// The lines of town, state and postcode in a country's order; empty ones
// are left out by the caller.
std::vector<std::string> TownLines(TownOrder order, const std::string& town, const std::string& zip,
                                   const std::string& state)
{
    switch (order) {
    case TownOrder::ZipTown:
        return {OneLine(zip + " " + town)};
    case TownOrder::TownStateZip: {
        const std::string stateZip = OneLine(state + " " + zip);
        return {town.empty() ? stateZip : stateZip.empty() ? town : town + ", " + stateZip};
    }
    case TownOrder::TownThenPostcode:
        return {town, zip};
    case TownOrder::ZipTownProvince:
        return {OneLine(zip + " " + UpperAscii(town) + " " + state)};
    case TownOrder::ZipTownCapitals:
        return {zip.empty() || town.empty() ? OneLine(zip + " " + UpperAscii(town)) : zip + "  " + UpperAscii(town)};
    case TownOrder::TownStateThenPostcode:
        return {town.empty() || state.empty() ? OneLine(town + " " + state) : town + " - " + state, zip};
    case TownOrder::TownRegionPostcode:
        return {town, state, zip};
    }
    return {};
}

} // namespace

std::vector<std::string> PostalLines(const AddressParts& parts)
{
    std::vector<std::string> lines;
    const auto add = [&lines](const std::string& line) {
        if (!line.empty())
            lines.push_back(line);
    };
    add(OneLine(parts.name));
    for (const std::string& street : parts.street)
        add(OneLine(street));
    const std::string town = OneLine(parts.town);
    const std::string zip = OneLine(parts.zip);
    const std::string state = OneLine(parts.state);
    for (const std::string& line : TownLines(TownOrderOf(parts.country), town, zip, state))
        add(line);
    add(PostalCountry(parts.country));
    return lines;
}

const ReadResult& AddressBookFile::refresh()
{
    if (watch_.due(path_))
        result_ = ReadAddressBook(path_, book_);
    return result_;
}

SaveResult AddressBookFile::save(const AddressBook& book)
{
    const ReadResult& read = refresh();
    if (read.unreadable())
        return SaveResult::Failed(SaveResult::Stage::Read, read.reason);
    const SaveResult saved = SaveAddressBook(path_, book);
    if (saved.ok()) {
        book_ = book;
        watch_.stampNow(path_);
        result_ = ReadResult();
    }
    return saved;
}

SaveResult AddressBookFile::forget()
{
    SaveOptions options;
    options.mode = kAddressBookMode;
    const SaveResult saved = SaveFile(path_, AddressBookBytes(AddressBook()), options);
    if (!saved.ok())
        return saved;
    platform::Remove(path_ + ".bak");
    book_.clear();
    watch_.stampNow(path_);
    result_ = ReadResult();
    return saved;
}

} // namespace morvel
