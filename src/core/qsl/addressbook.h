// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The address book: the postal addresses of stations, for envelopes.
//
// The downloads hold a station's name, town and country, but no street and
// no postcode, which no post office can deliver. The book keeps the whole
// address of each station, as a callbook answered it, as another logger
// exported it, or as the user typed it: QSLaddresses.adi beside the QSL
// ledger, an ADIF file that any logger can read, one record a station:
//   call, address (the postal address, its lines joined by CR LF, the
//   country last in capitals), name, country, state, qsl_via (a manager the
//   callbook names), app_morvel_address_source (hamqth, qrz, import,
//   edited) and app_morvel_address_date (YYYYMMDD, when it was taken).
// It is read with every length honoured (adifrecords.h) and written whole,
// in one step, with the previous file kept as its backup, for the owner
// only: it holds other people's home addresses.

#include "base/results.h"
#include "platform/lockedappend.h"
#include "files/readwhenchanged.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvel {

// In the folder of the QSL window's files.
inline constexpr const char* kAddressBookFile = "QSLaddresses.adi";
inline constexpr std::string_view kAddressBookHeader =
    "Morvel address book <adif_ver:5>3.1.4 <programid:6>Morvel <eoh>\r\n";
// Nobody but the owner may read it.
inline constexpr int kAddressBookMode = 0600;

// Where an entry came from.
inline constexpr std::string_view kSourceHamQth = "hamqth";
inline constexpr std::string_view kSourceQrz = "qrz";
inline constexpr std::string_view kSourceImport = "import";
// Typed by the user: never replaced by a look-up or an import.
inline constexpr std::string_view kSourceEdited = "edited";

// The station a call names, as the book keys it: the call on one line (line
// breaks as blanks, no blanks at the ends), then CallStem and trimmed again
// until nothing changes, so that a key is its own key.
std::string StationKey(std::string_view call);

struct AddressEntry {
    std::string call;                // the station, as StationKey gives it
    std::vector<std::string> lines;  // the postal address, one line each, no empty one
    std::string name;
    std::string country;
    std::string state;
    std::string qslVia;              // a manager, as the callbook names one
    std::string source;              // hamqth, qrz, import or edited
    std::string date;                // YYYYMMDD
};

// Whether an address can take an envelope: besides the name (its first line
// when that line is the name) and the country (its last line when that is
// the country), it has at least two lines, a street and a town.
bool HasStreet(const AddressEntry& entry);

class AddressBook {
public:
    // Takes the records of a book file's bytes, values by their lengths;
    // records without a call are passed over, and of two records of one
    // station the later counts. False when the bytes end inside a record.
    bool addRecords(std::string_view bytes);
    void clear();

    // The entry of a station (any call of it: StationKey), or nullptr.
    const AddressEntry* find(std::string_view call) const;
    // Adds the entry, or replaces the station's entry; its call becomes the
    // station's key.
    void put(AddressEntry entry);
    std::size_t size() const { return entries_.size(); }
    const std::vector<AddressEntry>& entries() const { return entries_; }

private:
    std::vector<AddressEntry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

// The whole file of the book: the header line, then one record an entry in
// the book's order. Lines inside the address are joined by CR LF; every
// other value is one line (line breaks become blanks).
std::string AddressBookBytes(const AddressBook& book);

// One record of the file, ending with <eor> and CR LF.
std::string AddressRecord(const AddressEntry& entry);

// The lines of an ADIF multi-line value (CR LF, LF or a lone CR between
// them), each trimmed of blanks, empty ones left out.
std::vector<std::string> AddressLines(std::string_view value);

// Reads a book; a missing file is an empty book. A file that ends inside a
// record counts as one that cannot be read (Stage::Read): writing the book
// would lose that record. After a failure the book is empty.
ReadResult ReadAddressBook(const std::string& path, AddressBook& book);

// Writes the whole book in one step, the previous file kept as path.bak,
// for the owner only.
SaveResult SaveAddressBook(const std::string& path, const AddressBook& book);

// Today's date minus one year, YYYYMMDD: an entry dated after it is younger
// than a year.
std::string YearBefore(std::string_view date);

// Whether a look-up may ask the callbook about the station again: not for an
// entry the user typed, nor for one younger than a year (today YYYYMMDD).
bool MayLookUpAgain(const AddressEntry* entry, std::string_view today);

// --- Import from another program's ADIF file ---

struct AddressImport {
    std::vector<AddressEntry> entries; // one a station, in the order first met
    std::size_t records = 0;           // records read
    std::size_t withAddress = 0;       // of them with an address
    bool endsInsideRecord = false;
};

// The addresses of an ADIF file's bytes: records with ADDRESS or
// ADDRESS_INTL (this one first), tags in any letter case, values by their
// lengths. Of several records of one station the one with the latest
// qso_date counts, and among equal dates the last in the file. The entries
// are marked as imported on the given date.
AddressImport ImportAddresses(std::string_view bytes, std::string_view date);

struct MergeCount {
    std::size_t added = 0;
    std::size_t replaced = 0;
    std::size_t keptEdited = 0; // entries the user typed, kept as they are
};

// Puts the entries into the book; an entry the user typed stays.
MergeCount MergeAddresses(AddressBook& book, const std::vector<AddressEntry>& entries);

// --- The order of an address, by country ---

// How the town, the state and the postcode stand in a country's addresses.
enum class TownOrder {
    ZipTown,               // "12345 Town" (the default)
    TownStateZip,          // "Town, ST ZIP" (US, Canada, Australia, Japan)
    TownThenPostcode,      // "Town", then the postcode on a line of its own (UK, Ireland)
    ZipTownProvince,       // "33053 LATISANA UD" (Italy)
    ZipTownCapitals,       // "1234 AB  AMSTERDAM" (the Netherlands)
    TownStateThenPostcode, // "Town - UF", then the postcode on a line of its own (Brazil)
    TownRegionPostcode,    // "Town", the region, then the postcode, each on a line (Russia)
};

// The order for a country as callbooks and logs name it, in English, in any
// letter case; ZipTown for any country the table does not name.
TownOrder TownOrderOf(std::string_view country);

// The country as an envelope names it: in English, in capitals, the nation
// for an entity of the DXCC list that is part of one ("Scotland" gives
// "UNITED KINGDOM", "Alaska" "USA").
std::string PostalCountry(std::string_view country);

// An address in parts, as a callbook gives it.
struct AddressParts {
    std::string name;
    std::vector<std::string> street; // up to three lines
    std::string town;
    std::string zip;
    std::string state;
    std::string country;
};

// The lines of an address: the name, the street lines, the town with state
// and postcode in the country's order, the country last in capitals. Values
// are trimmed, empty ones give no line.
std::vector<std::string> PostalLines(const AddressParts& parts);

// The lines of an entry for an envelope: its address, the name first where
// the address does not begin with it, the country last in capitals where
// the address does not end with it; no line holds a line break. nameFirst,
// where given, receives whether the first line is the name.
std::vector<std::string> EnvelopeLines(const AddressEntry& entry, bool* nameFirst = nullptr);

// The address book as last read, read again only when the file has changed.
class AddressBookFile {
public:
    explicit AddressBookFile(std::string path) : path_(std::move(path)) {}

    // Reads the file again when it has changed. A file that cannot be read
    // leaves the book empty, and save() then leaves the file alone.
    const ReadResult& refresh();
    const ReadResult& result() const { return result_; }
    const AddressBook& book() const { return book_; }
    const std::string& path() const { return path_; }
    // How many times the file was read.
    int reads() const { return watch_.reads(); }

    // Writes the book as changed (refresh() first: a book that could not be
    // read is not written over; that counts as a Read failure).
    SaveResult save(const AddressBook& book);
    // Empties the book, its backup included: the file then holds the header
    // line alone, and path.bak is removed.
    SaveResult forget();

private:
    std::string path_;
    AddressBook book_;
    ReadWhenChanged watch_;
    ReadResult result_;
};

} // namespace morvel
