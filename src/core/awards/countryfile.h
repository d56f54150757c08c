// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The country file of the field: which DXCC entity a callsign belongs to.
//
// cty.csv, as the makers of the "country files" publish it (Debian's
// hamradio-files installs it), holds one line an entity: main prefix, name,
// ADIF DXCC number, continent, CQ and ITU zone, latitude, longitude (west
// positive), time offset, then the entity's prefixes and exact calls
// separated by blanks and ended by ';'. "=CALL" is one exact call; a prefix
// or call may carry overrides: (cq zone), [itu zone], <lat/lon>, {continent},
// ~time offset~. A main prefix that starts with '*' is a region that is no
// DXCC entity of its own (Sicily, Shetland); it counts under the entity of
// its DXCC number.
//
// A call is resolved as the field does: the exact call first, else the
// longest prefix of the part of the call that names the country (see find).

#include "base/results.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvel {

// Where the system keeps the file (Debian's hamradio-files).
inline constexpr const char* kSystemCountryFile = "/usr/share/hamradio-files/cty.csv";
// Its name in the user's data folder, where a newer one goes.
inline constexpr const char* kCountryFileName = "cty.csv";

struct CountryEntry {
    std::string prefix; // the main prefix, without the '*' of a region
    std::string name;
    std::uint32_t dxcc = 0;
    std::string continent;
    int cqZone = 0, ituZone = 0;
    double latitude = 0, longitude = 0, utcOffset = 0;
    bool region = false; // a '*' line: counts under the entity of its number
};

// What the file says about one call. entity is null for a call it cannot
// place (an unknown prefix, /MM, /AM).
struct CallCountry {
    // The DXCC entity: for a call of a region, the entity of its number.
    const CountryEntry* entity = nullptr;
    // The line that placed the call: the entity itself, or a region.
    const CountryEntry* entry = nullptr;
    // Of the call's prefix or exact call where it has overrides, else of the line.
    std::string continent;
    int cqZone = 0, ituZone = 0;
    // The part of the call whose prefix named the country ("DL" of
    // DL/G4ABC, "K4ABC" of K1ABC/4); the whole call for an exact call.
    std::string located;

    explicit operator bool() const { return entity != nullptr; }
    std::uint32_t dxcc() const { return entity ? entity->dxcc : 0; }
};

class CountryFile {
public:
    CountryFile() = default;
    // The lookup tables point into the text, so a file stays where it is made.
    CountryFile(const CountryFile&) = delete;
    CountryFile& operator=(const CountryFile&) = delete;

    // Takes the lines of a cty.csv (LF or CR LF); what it held before is
    // gone. A line that is not one entity (fields missing, a number that is
    // none) is passed over and counted; blank lines are nothing.
    void parse(std::string_view bytes);

    // Every line taken, in the file's order: entities and regions.
    const std::vector<CountryEntry>& entries() const { return entries_; }
    // The entity of a DXCC number (never a region); null for a number the
    // file does not know.
    const CountryEntry* entity(std::uint32_t dxcc) const;
    // The DXCC entities, in the file's order.
    std::vector<const CountryEntry*> entities() const;

    std::size_t badLines() const { return badLines_; }
    // The first line passed over (from 1) and why; 0 when none was.
    std::size_t firstBadLine() const { return firstBadLine_; }
    const std::string& firstBadReason() const { return firstBadReason_; }
    // The beginning of that line, as the file has it.
    const std::string& firstBadText() const { return firstBadText_; }

    // The country of a call (any letter case, blanks around it ignored):
    //  1. the exact call;
    //  2. marks that name no place are dropped after the call: /P, /M,
    //     /QRP, /QRPP, /A, /B, /J, /R, /LH, /JOTA, /AE, /AG, any other
    //     one-letter part and any number of two or more digits ("/70");
    //     /MM and /AM put the call on no country;
    //  3. what is left, when it is one part, is looked up as an exact call;
    //  4. of two or more parts the shortest names the country (the first of
    //     equally short ones): DL/G4ABC Germany, VP2E/K1ABC Anguilla,
    //     K1ABC/KH6 Hawaii; a lone digit after the call changes its call
    //     area (UA9ABC/1 is UA1, European Russia);
    //  5. the longest prefix of that part that the file holds.
    CallCountry find(std::string_view call) const;

private:
    struct Target {
        std::uint32_t entry = 0; // index into entries_
        std::int8_t cqZone = 0, ituZone = 0; // 0: the line's
        char continent[2] = {0, 0};          // {0,0}: the line's
    };
    CallCountry answer(const Target& target, std::string located) const;
    const Target* longestPrefix(std::string_view part) const;
    bool takeLine(std::string_view line, std::string& reason);
    // One prefix or exact call ("=CALL") of the line of entry index, with
    // its overrides.
    void takeToken(std::string_view token, std::uint32_t index);

    std::string text_; // the file, upper-cased: the tables' keys point into it
    std::vector<CountryEntry> entries_;
    std::unordered_map<std::uint32_t, std::uint32_t> entities_; // DXCC number -> entry
    std::unordered_map<std::string_view, Target> exact_;
    std::unordered_map<std::string_view, Target> prefixes_;
    std::size_t longestPrefix_ = 0;
    std::size_t badLines_ = 0;
    std::size_t firstBadLine_ = 0;
    std::string firstBadReason_;
    std::string firstBadText_;
};

// Reads and parses the file at path.
ReadResult ReadCountryFile(const std::string& path, CountryFile& file);

// The country file of the first of the places that holds one: a place
// without a file is passed over; the first file there is taken, or, when it
// cannot be read or holds no entity, none is.
struct CountryFileSearch {
    std::shared_ptr<const CountryFile> file; // none when no place gave one
    std::string path;                        // the file taken or refused
    ReadResult read;                         // how reading it went
    bool noEntity = false;                   // read, but it holds no entity
    std::size_t firstBadLine = 0;            // of the file taken or refused, as CountryFile tells
    std::string firstBadReason;
    std::string firstBadText;
    std::vector<std::string> missing;        // the places looked at before it
};
CountryFileSearch FindCountryFile(const std::vector<std::string>& places);

} // namespace morvel
