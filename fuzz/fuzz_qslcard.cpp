// SPDX-License-Identifier: GPL-3.0-or-later
// The address label and the QSL card text against the card built piece by
// piece from the field values.
//
// Input: three lines, lines 1 to 3 of the settings, then the record text.

#include "plain.h"
#include "qsl/qslcard.h"

#include <array>

namespace {

std::string PlainDate(std::string_view r)
{
    const std::string d = plain::FieldValue(r, "<qso_date:");
    return plain::Chars(d, 1, 4) + "-" + plain::Chars(d, 5, 2) + "-" + plain::Chars(d, 7, 2);
}

std::string PlainTime(std::string_view r, const char* tag)
{
    const std::string t = plain::FieldValue(r, tag);
    return plain::Chars(t, 1, 2) + ":" + plain::Chars(t, 3, 2);
}

std::string PlainRst(std::string_view r)
{
    const std::string report = plain::FieldValue(r, "<rst_sent:");
    if (!plain::StartsWith(plain::FieldValue(r, "<mode:"), "JT"))
        return report;
    // 1-based position of the first "DB" equal to the length less one.
    const std::size_t at = plain::Upper(report).find("DB");
    if (at != std::string::npos && at + 1 == report.size() - 1)
        return report;
    return report + "dB";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    plain::Input input(data, size);
    const std::string s1 = input.line(), s2 = input.line(), s3 = input.line();
    const std::string_view r = input.rest();

    const std::array<std::string, 5> card = morvel::CardLines(r, s1, s2, s3);
    FUZZ_CHECK(card[0] == s1 + " " + plain::FieldValue(r, "<call:"));
    FUZZ_CHECK(card[1] == "UTC " + PlainDate(r) + " " + PlainTime(r, "time_on:") + "-" + PlainTime(r, "time_off:")
                              + "  mode: " + plain::FieldValue(r, "<mode:"));
    FUZZ_CHECK(card[2] == "Band/f: " + plain::FieldValue(r, "<band:") + " " + plain::FieldValue(r, "<freq:")
                              + "  RST(q): " + PlainRst(r) + "  Watt: " + plain::FieldValue(r, "<tx_pwr:"));
    FUZZ_CHECK(card[3] == s2);
    FUZZ_CHECK(card[4] == s3);

    const std::array<std::string, 5> label = morvel::AddressLabelLines(r);
    FUZZ_CHECK(label[0] == plain::FieldValue(r, "<name:"));
    FUZZ_CHECK(label[1] == plain::FieldValue(r, "call:"));
    FUZZ_CHECK(label[2].empty());
    FUZZ_CHECK(label[3] == plain::FieldValue(r, "<qth:"));
    FUZZ_CHECK(label[4] == plain::FieldValue(r, "<country:"));
    FUZZ_CHECK(morvel::MailAddress(r) == plain::FieldValue(r, "<email:"));
    FUZZ_CHECK(morvel::RstText(r) == PlainRst(r));
    return 0;
}
