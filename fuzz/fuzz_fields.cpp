// SPDX-License-Identifier: GPL-3.0-or-later
// Field access, ordering keys, the prefix columns and the same-station rule
// against their plain versions.
//
// Input: a first line that is one more tag (and a date for DateKey), then the
// text that is searched.

#include "log/fields.h"
#include "plain.h"
#include "log/samecall.h"

#include <cstring>

namespace {

const char* const kTags[] = {
    "<call:", "call:", "<qso_date:", "<time_on:", "time_on:", "time_off:", "<band:", "mode:", "<mode:",
    "<app_qrzlog_logid:", "<gridsquare:", "<rst_sent:", "<tx_pwr:", "<eqsl_qsl_rcvd:", "<", ":", ">",
};

void CheckField(std::string_view text, std::string_view tag)
{
    if (tag.empty())
        return;
    const std::string expected = plain::FieldValue(text, tag);
    FUZZ_CHECK(morvel::FieldValue(text, tag) == expected);
    FUZZ_CHECK(morvel::FieldView(text, tag) == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    plain::Input input(data, size);
    const std::string extra = input.line();
    const std::string_view text = input.rest();

    for (const char* tag : kTags)
        CheckField(text, tag);
    CheckField(text, extra);
    // Lengths around the 255-byte cut, which random digits seldom reach.
    for (const std::size_t n : {254, 255, 256, 257})
        CheckField("<call:" + std::to_string(n) + ">" + std::string(text), "<call:");

    for (const auto& tags : {std::pair<const char*, const char*>{"<qso_date:", "time_on:"},
                             {"<qso_date:", "<time_on:"}, {"<qso_date:", ""}, {"<qso_date:", nullptr}}) {
        const std::string_view timeTag = tags.second ? std::string_view(tags.second) : std::string_view(extra);
        FUZZ_CHECK(plain::Outcome([&] { return morvel::QsoTimeKey(text, tags.first, timeTag); })
                   == plain::Outcome([&] { return plain::QsoTimeKey(text, tags.first, timeTag); }));
    }
    FUZZ_CHECK(plain::Outcome([&] { return morvel::DateKey(extra); })
               == plain::Outcome([&] { return plain::DateKey(extra); }));

    FUZZ_CHECK(morvel::UpperAscii(text) == plain::Upper(text));

    std::int64_t number = 0;
    std::memcpy(&number, extra.data(), std::min(extra.size(), sizeof number));
    for (const std::int64_t n : {number, number % 100000, std::int64_t(extra.size()) - 10000})
        FUZZ_CHECK(morvel::Number5(n) == plain::Number5(n));

    // Every column a text can be put at, the prefix keeping its 55 places.
    const std::string value = plain::FieldValue(text, "<call:");
    for (int column = -1; column <= 57; ++column) {
        std::string prefix(morvel::kPrefixLength, ' ');
        std::string expected = prefix;
        morvel::PutInPrefix(prefix, value, column);
        if (column >= 1)
            plain::PutInPrefix(expected, value, column);
        FUZZ_CHECK(prefix == expected);
    }

    const std::string calls[] = {extra, value, plain::FieldValue(text, "call:"), plain::FieldValue(text, "<band:")};
    for (const std::string& a : calls) {
        for (const std::string& b : calls) {
            FUZZ_CHECK(morvel::SameCall(a, b) == plain::SameCall(a, b));
            FUZZ_CHECK((morvel::CallStem(a) == morvel::CallStem(b)) == plain::SameCall(a, b));
        }
    }
    return 0;
}
