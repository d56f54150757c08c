// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/qslcard.h"

#include "base/ascii.h"
#include "log/fields.h"

namespace morvel {

namespace {

// Characters from the 0-based position on, as many as the value has.
std::string_view Chars(std::string_view value, std::size_t from, std::size_t count)
{
    if (from >= value.size())
        return {};
    return value.substr(from, count);
}

} // namespace

std::string DateText(std::string_view record)
{
    const std::string_view date = FieldView(record, "<qso_date:");
    std::string text(Chars(date, 0, 4));
    text += '-';
    text.append(Chars(date, 4, 2));
    text += '-';
    text.append(Chars(date, 6, 2));
    return text;
}

std::string TimeText(std::string_view record, std::string_view tag)
{
    const std::string_view time = FieldView(record, tag);
    std::string text(Chars(time, 0, 2));
    text += ':';
    text.append(Chars(time, 2, 2));
    return text;
}

std::string RstText(std::string_view record)
{
    const std::string report = FieldValue(record, "<rst_sent:");
    if (!StartsWith(FieldView(record, "<mode:"), "JT"))
        return report;
    // Only a unit at the very end counts as already written: "-05 dB" passes,
    // while "dB" somewhere in the middle still gets one appended.
    const std::size_t at = UpperAscii(report).find("DB");
    if (at != std::string::npos && at + 2 == report.size())
        return report;
    return report + "dB";
}

std::array<std::string, 5> AddressLabelLines(std::string_view record)
{
    return {FieldValue(record, "<name:"), FieldValue(record, "<call:"), std::string(),
            FieldValue(record, "<qth:"), FieldValue(record, "<country:")};
}

std::string MailAddress(std::string_view record)
{
    return FieldValue(record, "<email:");
}

std::array<std::string, 5> CardLines(std::string_view record, std::string_view settings1,
                                     std::string_view settings2, std::string_view settings3)
{
    std::string first(settings1);
    first += ' ';
    first.append(FieldView(record, "<call:"));

    std::string when = "UTC ";
    when += DateText(record);
    when += ' ';
    when += TimeText(record, "<time_on:");
    when += '-';
    when += TimeText(record, "<time_off:");
    when += "  mode: ";
    when.append(FieldView(record, "<mode:"));

    std::string band = "Band/f: ";
    band.append(FieldView(record, "<band:"));
    band += ' ';
    band.append(FieldView(record, "<freq:"));
    band += "  RST(q): ";
    band += RstText(record);
    band += "  Watt: ";
    band.append(FieldView(record, "<tx_pwr:"));

    return {first, when, band, std::string(settings2), std::string(settings3)};
}

} // namespace morvel
