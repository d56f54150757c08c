// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The address label and the paper QSL card text of one QSO.
//
// Every value is looked up by its tag text in the record text handed in, so a
// whole log entry (display prefix included) gives the same result as the bare
// record, and each tag finds the field of exactly its name. Nothing
// is trimmed, padded or checked: a missing value leaves its place empty.

#include <array>
#include <string>
#include <string_view>

namespace morvel {

// "YYYY-MM-DD" from <qso_date:; characters the value lacks give nothing, so a
// missing date gives "--".
std::string DateText(std::string_view record);

// "HH:MM" from the value of tag; seconds are dropped, a missing value gives ":".
std::string TimeText(std::string_view record, std::string_view tag);

// The report sent as the card shows it: modes beginning with "JT" get "dB"
// unless the report already ends with it (any letter case).
std::string RstText(std::string_view record);

// name, call, an empty line, qth, country.
std::array<std::string, 5> AddressLabelLines(std::string_view record);

// The partner's e-mail address.
std::string MailAddress(std::string_view record);

// The five card lines. settings1..3 are lines 1 to 3 of the settings memo
// (empty when the memo lacks them).
std::array<std::string, 5> CardLines(std::string_view record, std::string_view settings1,
                                     std::string_view settings2, std::string_view settings3);

} // namespace morvel
