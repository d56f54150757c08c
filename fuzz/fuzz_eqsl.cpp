// SPDX-License-Identifier: GPL-3.0-or-later
// The eQSL composer and encoder against lines built piece by piece by plain
// concatenation, and every encoded line checked to hold nothing but letters,
// digits and escapes after the import address.
//
// Input: a first line of switches ('1' a QSL line instead of a first line,
// 't' Ctest, 'b' Cnb, 'm' Cnm, 'l' Clotw, 'w' Cwatt), a second line with the
// settings lines separated by '|', a third line that is line 5 of the card,
// then the record text.

#include "qsl/eqsl.h"
#include "plain.h"

namespace {

std::string Cut(const std::string& value)
{
    return value.substr(0, 255);
}

std::string Piece(const std::string& prefix, const std::string& value)
{
    return prefix + std::to_string(Cut(value).size()) + ">" + Cut(value);
}

std::string Setting(const morvel::EqslInput& in, std::size_t number)
{
    return number <= in.settings.size() ? in.settings[number - 1] : std::string();
}

std::string PlainFirstLine(const morvel::EqslInput& in)
{
    std::string line = "https://www.eqsl.cc/qslcard/importADIF.cfm?ADIFData=<adif_ver:4>1.00";
    if (!Setting(in, 5).empty())
        line += Piece(" <eqsl_user:", Setting(in, 5));
    if (!Setting(in, 6).empty())
        line += Piece(" <eqsl_pswd:", Setting(in, 6));
    if (!Setting(in, 7).empty())
        line += Piece(" <app_eqsl_qth_nickname:", Setting(in, 7));
    return line + " <EOH>";
}

std::string PlainQslLine(const morvel::EqslInput& in)
{
    const std::string& r = in.record;
    std::string line;
    if (in.toOwnCall) {
        if (!Setting(in, 5).empty())
            line += Piece(" <call:", Setting(in, 5)) + " ";
    } else {
        line += Piece(" <call:", plain::FieldValue(r, "<call:"));
    }
    line += Piece(" <band:", plain::FieldValue(r, "<band:"));
    std::string mode = plain::FieldValue(r, "<mode:");
    if (plain::StartsWith(mode, "OLIVIA"))
        mode = "OLIVIA";
    if (plain::StartsWith(mode, "JT65"))
        mode = "JT65";
    if (plain::StartsWith(mode, "JT9"))
        mode = "JT9";
    const std::string lineMode = mode;
    if (plain::StartsWith(mode, "BPSK"))
        mode = mode.substr(1);
    line += Piece(" <mode:", mode);
    line += Piece(" <qso_date:", plain::FieldValue(r, "<qso_date:"));
    line += Piece(" <time_on:", plain::FieldValue(r, "<time_on:"));

    std::string report = plain::FieldValue(r, "<rst_sent:");
    if (lineMode == "JT9" || lineMode == "JT65" || lineMode == "FT4" || lineMode == "FT8") {
        report += "dB";
        if (report[0] != '+' && report[0] != '-' && report[0] != 'R')
            report = "+" + report;
    }
    line += Piece("<rst_sent:", report) + " ";

    std::string note;
    const auto add = [&note](const std::string& word) { note += (note.empty() ? "(" : " ") + word; };
    if (in.newBand)
        add("nb");
    if (in.newMode)
        add("nm");
    if (in.viaLotw)
        add("+LoTW");
    const std::string power = plain::FieldValue(r, "<tx_pwr:");
    if (in.withPower && !power.empty())
        add(power + "W");
    std::string message = in.cardLine5;
    if (!note.empty()) {
        note += ") ";
        // After "QSO," and the character after it; in front without one.
        const std::size_t at = message.find("QSO,");
        const std::size_t split = at == std::string::npos ? 0 : std::min(at + 5, message.size());
        message = message.substr(0, split) + note + message.substr(split);
    }
    return line + Piece("<qslmsg:", message) + " <EOR>";
}

std::string PlainEncode(std::string_view line)
{
    const std::string address = morvel::EqslImportAddress();
    std::string encoded;
    std::size_t i = 0;
    if (plain::StartsWith(line, address)) {
        encoded = address;
        i = address.size();
    }
    for (; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            encoded += char(c);
        } else if (c != 0) {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

// After the address only letters, digits and escapes: nothing a browser
// would read as the end or a new part of the address.
void CheckEncoded(std::string_view plainLine, const std::string& encoded)
{
    FUZZ_CHECK(encoded == PlainEncode(plainLine));
    const std::string address = morvel::EqslImportAddress();
    const std::size_t from = plain::StartsWith(plainLine, address) ? address.size() : 0;
    FUZZ_CHECK(encoded.find_first_not_of("%0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", from)
               == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    plain::Input input(data, size);
    const std::string switches = input.line();
    morvel::EqslInput in;
    in.kind = switches.find('1') != std::string::npos ? morvel::EqslLineKind::Qsl : morvel::EqslLineKind::First;
    in.toOwnCall = switches.find('t') != std::string::npos;
    in.newBand = switches.find('b') != std::string::npos;
    in.newMode = switches.find('m') != std::string::npos;
    in.viaLotw = switches.find('l') != std::string::npos;
    in.withPower = switches.find('w') != std::string::npos;
    const std::string settings = input.line();
    if (!settings.empty())
        in.settings = plain::Split(settings, '|');
    in.cardLine5 = input.line();
    in.record = std::string(input.rest());

    const morvel::EqslLine line = morvel::ComposeEqslLine(in);
    FUZZ_CHECK(line.text == (in.kind == morvel::EqslLineKind::First ? PlainFirstLine(in) : PlainQslLine(in)));
    FUZZ_CHECK(line.ownCallUsed == (in.kind == morvel::EqslLineKind::Qsl && in.toOwnCall));
    CheckEncoded(line.text, morvel::EncodeEqslLine(line.text));
    // A stored line, whatever it holds, is encoded by the same rule.
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    CheckEncoded(raw, morvel::EncodeEqslLine(raw));
    return 0;
}
