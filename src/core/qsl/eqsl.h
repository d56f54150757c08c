// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// eQSL upload lines: composed in plain form, then percent-encoded for the
// address field of a web browser. The program never sends anything itself.
//
// A line is bytes. Every length written into a piece is the number of bytes
// of the value as written, and no value is longer than 255 bytes.

#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// The eQSL service's scheme and host: the one place to change it.
inline constexpr std::string_view kEqslService = "https://www.eqsl.cc";
inline constexpr std::string_view kEqslImportPath = "/qslcard/importADIF.cfm";
inline constexpr std::string_view kEqslQueryStart = "?ADIFData=";

// Service, path and query start: the text every first line begins with.
std::string EqslImportAddress();

enum class EqslLineKind {
    First, // the header that identifies the sender
    Qsl,   // a QSL line for one QSO
};

struct EqslInput {
    EqslLineKind kind = EqslLineKind::First;
    // The QSO: a record text or a whole log entry.
    std::string record;
    // The settings lines; 5, 6 and 7 are the eQSL user, password and QTH
    // nickname. Lines the list lacks read as empty.
    std::vector<std::string> settings;
    // Line 5 of the card text as the user left it: the base of the message.
    std::string cardLine5;
    // A test: the QSL line goes to the user's own callsign (settings line 5).
    bool toOwnCall = false;
    // What the message's note tells: a new band or mode for the partner, a
    // confirmation through LoTW too, the power of the QSO.
    bool newBand = false;
    bool newMode = false;
    bool viaLotw = false;
    bool withPower = false;
};

struct EqslLine {
    std::string text;
    // A QSL line went to the user's own callsign: a test is used up by the
    // one line it was asked for.
    bool ownCallUsed = false;
};

EqslLine ComposeEqslLine(const EqslInput& input);

// The eQSL user and password of the built-in settings (lines 5 and 6).
inline constexpr std::string_view kBuiltInEqslUser = "N0CALL";
inline constexpr std::string_view kBuiltInEqslPassword = "eQSL-password";

// Settings lines 5 and 6 hold a login the service can take: neither is
// blank, nor still the built-in line. Lines the list lacks read as empty.
bool EqslLoginIsSet(const std::vector<std::string>& settings);

// Appends " ", tag, the value's length, ">" and the value of tag in record.
// For "<mode:" the value is mapped (OLIVIA..., JT65..., JT9..., BPSK...) and
// lineMode, when given, receives the mode the report rule looks at.
void AppendField(std::string& line, std::string_view record, std::string_view tag,
                 std::string* lineMode = nullptr);

// The note of the flags, e.g. "(nb nm +LoTW 50W) ", or empty.
std::string EqslNote(const EqslInput& input);

// The card message with the note put in. After "QSO," and the character that
// follows it; a line without "QSO," gets the note in front, where it reads
// as a remark on the whole message.
std::string InsertNote(std::string_view line, std::string_view note);

// The import page address at the start of a first line stays as it is; every
// other byte, whatever the values in the line hold, goes through EncodeChar.
// A stored line is encoded the same way: only a first line begins with the
// address.
std::string EncodeEqslLine(std::string_view line);

// ASCII letters and digits stay; every other byte becomes "%" and two
// upper-case hex digits; NUL gives nothing.
std::string EncodeChar(unsigned char c);

// The lines of a text file: a line ends at LF, CR LF or a lone CR; a line
// ending at the very end starts no further line.
std::vector<std::string> SplitTextLines(std::string_view bytes);
// Each line followed by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);

} // namespace morvel
