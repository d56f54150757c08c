// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/eqsl.h"

#include "base/ascii.h"
#include "log/fields.h"

#include <algorithm>

namespace morvel {

namespace {

std::string_view Cut(std::string_view value)
{
    return value.substr(0, kMaxFieldBytes);
}

// A piece of the form <prefix><length>">"<value>, the value cut to 255 bytes.
void AppendPiece(std::string& line, std::string_view prefix, std::string_view value)
{
    value = Cut(value);
    line.append(prefix);
    line += std::to_string(value.size());
    line += '>';
    line.append(value);
}

std::string_view SettingsLine(const EqslInput& input, std::size_t number)
{
    return number <= input.settings.size() ? std::string_view(input.settings[number - 1]) : std::string_view();
}

std::string FirstLine(const EqslInput& input)
{
    std::string line = EqslImportAddress();
    line += "<adif_ver:4>1.00";
    const struct {
        std::size_t number;
        std::string_view prefix;
    } header[] = {
        {5, " <eqsl_user:"},
        {6, " <eqsl_pswd:"}, // in plain text: the import page takes it there
        {7, " <app_eqsl_qth_nickname:"},
    };
    for (const auto& piece : header) {
        const std::string_view value = SettingsLine(input, piece.number);
        if (!value.empty())
            AppendPiece(line, piece.prefix, value);
    }
    line += " <EOH>";
    return line;
}

// The eQSL service wants the unit and an explicit sign on digital-mode reports.
std::string Report(std::string_view record, std::string_view lineMode)
{
    std::string report = FieldValue(record, "<rst_sent:");
    if (lineMode == "JT9" || lineMode == "JT65" || lineMode == "FT4" || lineMode == "FT8") {
        report += "dB";
        if (report[0] != '+' && report[0] != '-' && report[0] != 'R')
            report.insert(0, 1, '+');
    }
    return report;
}

EqslLine QslLine(const EqslInput& input)
{
    EqslLine result;
    std::string& line = result.text;
    if (input.toOwnCall) {
        // A test card to the user's own callsign; the tick is used up even
        // when there is no callsign to send it to.
        const std::string_view self = SettingsLine(input, 5);
        if (!self.empty()) {
            AppendPiece(line, " <call:", self);
            line += ' ';
        }
        result.ownCallUsed = true;
    } else {
        AppendField(line, input.record, "<call:");
    }
    std::string lineMode;
    AppendField(line, input.record, "<band:");
    AppendField(line, input.record, "<mode:", &lineMode);
    AppendField(line, input.record, "<qso_date:");
    AppendField(line, input.record, "<time_on:");
    AppendPiece(line, "<rst_sent:", Report(input.record, lineMode));
    line += ' ';
    AppendPiece(line, "<qslmsg:", InsertNote(input.cardLine5, EqslNote(input)));
    line += " <EOR>";
    return result;
}

} // namespace

bool EqslLoginIsSet(const std::vector<std::string>& settings)
{
    const auto line = [&](std::size_t number) {
        return number <= settings.size() ? std::string_view(settings[number - 1]) : std::string_view();
    };
    const auto blank = [](std::string_view text) {
        return text.find_first_not_of(" \t") == std::string_view::npos;
    };
    const std::string_view user = line(5);
    const std::string_view password = line(6);
    return !blank(user) && !blank(password) && user != kBuiltInEqslUser && password != kBuiltInEqslPassword;
}

std::string EqslImportAddress()
{
    std::string address(kEqslService);
    address.append(kEqslImportPath);
    address.append(kEqslQueryStart);
    return address;
}

EqslLine ComposeEqslLine(const EqslInput& input)
{
    if (input.kind == EqslLineKind::First)
        return {FirstLine(input), false};
    return QslLine(input);
}

void AppendField(std::string& line, std::string_view record, std::string_view tag, std::string* lineMode)
{
    line += ' ';
    line.append(tag);
    std::string value = FieldValue(record, tag);
    if (tag == "<mode:") {
        // Submodes the eQSL service does not know go out as their mode.
        if (StartsWith(value, "OLIVIA"))
            value = "OLIVIA";
        if (StartsWith(value, "JT65"))
            value = "JT65";
        if (StartsWith(value, "JT9"))
            value = "JT9";
        if (lineMode)
            *lineMode = value;
        if (StartsWith(value, "BPSK"))
            value.erase(0, 1);
    }
    line += std::to_string(value.size());
    line += '>';
    line += value;
}

std::string EqslNote(const EqslInput& input)
{
    std::string note;
    const auto add = [&note](std::string_view word) {
        note += note.empty() ? '(' : ' ';
        note.append(word);
    };
    if (input.newBand)
        add("nb");
    if (input.newMode)
        add("nm");
    if (input.viaLotw)
        add("+LoTW");
    if (input.withPower) {
        const std::string power = FieldValue(input.record, "<tx_pwr:");
        if (!power.empty())
            add(power + "W");
    }
    if (!note.empty())
        note += ") ";
    return note;
}

std::string InsertNote(std::string_view line, std::string_view note)
{
    if (note.empty())
        return std::string(line);
    const std::size_t at = line.find("QSO,");
    // In the card line the blank after "QSO," stays before the note.
    const std::size_t split = at == std::string_view::npos ? 0 : std::min(at + 5, line.size());
    std::string message(line.substr(0, split));
    message.append(note);
    message.append(line.substr(split));
    return message;
}

std::string EncodeEqslLine(std::string_view line)
{
    // Only the address that the composer itself put at the start stays plain:
    // looking for a marker inside the line would let a value that holds it
    // pass '&', '=' and '#' into the address unencoded.
    const std::string address = EqslImportAddress();
    const std::size_t plain = StartsWith(line, address) ? address.size() : 0;
    std::string encoded(line.substr(0, plain));
    for (const char c : line.substr(plain))
        encoded += EncodeChar(static_cast<unsigned char>(c));
    return encoded;
}

std::string EncodeChar(unsigned char c)
{
    if (IsAsciiDigit(static_cast<char>(c)) || IsAsciiLetter(static_cast<char>(c)))
        return std::string(1, static_cast<char>(c));
    if (c == 0)
        return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    return {'%', kHex[c >> 4], kHex[c & 0x0F]};
}

std::vector<std::string> SplitTextLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        lines.emplace_back(bytes.substr(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.emplace_back(bytes.substr(start));
    return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace morvel
