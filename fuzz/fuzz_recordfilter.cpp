// SPDX-License-Identifier: GPL-3.0-or-later
// The record filter against its twelve tests written out one by one.
//
// Input: a first line "mode|band|cont|dxcc|from|until|flags", where flags
// holds one of 0, N, Y for LoTW received, eQSL received, eQSL sent, paper
// QSL received and paper QSL sent; then the record text.

#include "log/fields.h"
#include "plain.h"
#include "log/recordfilter.h"

namespace {

morvel::FlagWanted Wanted(const std::string& flags, std::size_t i)
{
    const char c = i < flags.size() ? flags[i] : '0';
    return c == 'N' ? morvel::FlagWanted::N : c == 'Y' ? morvel::FlagWanted::Y : morvel::FlagWanted::Any;
}

bool PlainConfirm(std::string_view record, bool n, bool y, std::string_view tag)
{
    const std::string value = plain::FieldValue(record, tag);
    if (n && value != "N")
        return false;
    if (y && value != "Y")
        return false;
    return true;
}

bool PlainFlag(std::string_view record, morvel::FlagWanted wanted, std::string_view tag)
{
    return wanted == morvel::FlagWanted::Any
        || PlainConfirm(record, wanted == morvel::FlagWanted::N, wanted == morvel::FlagWanted::Y, tag);
}

bool PlainPasses(std::string_view r, const morvel::FilterSettings& s)
{
    if (plain::FieldValue(r, "<app_qrzlog_logid:").size() < 6)
        return false;
    if (!PlainFlag(r, s.lotwQslRcvd, "<lotw_qsl_rcvd:") || !PlainFlag(r, s.eqslQslRcvd, "<eqsl_qsl_rcvd:")
        || !PlainFlag(r, s.eqslQslSent, "<eqsl_qsl_sent:") || !PlainFlag(r, s.qslRcvd, "<qsl_rcvd:")
        || !PlainFlag(r, s.qslSent, "<qsl_sent:"))
        return false;
    if (!s.mode.empty() && plain::Upper(plain::FieldValue(r, "<mode:")).find(s.mode) != 0)
        return false;
    if (!s.band.empty() && plain::Upper(plain::FieldValue(r, "<band:")).find(s.band) != 0)
        return false;
    if (!s.cont.empty()) {
        const std::string cont = plain::Upper(plain::FieldValue(r, "<cont:"));
        if (cont.empty() || s.cont.find(cont) == std::string::npos)
            return false;
    }
    if (!s.dxcc.empty() && plain::FieldValue(r, "<dxcc:") != s.dxcc)
        return false;
    if (!s.from.empty()) {
        const std::int64_t bound = plain::DateKey(s.from);
        if (bound < 0 || plain::QsoTimeKey(r, "<qso_date:", "<time_on:") < bound)
            return false;
    }
    if (!s.until.empty()) {
        const std::int64_t bound = plain::DateKey(s.until);
        if (bound < 0 || plain::QsoTimeKey(r, "<qso_date:", "<time_on:") > bound + 1440)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    plain::Input input(data, size);
    std::vector<std::string> fields = plain::Split(input.line(), '|');
    fields.resize(7);
    const std::string_view record = input.rest();

    morvel::FilterSettings s;
    // The read command upper-cases these three before the first record.
    s.mode = plain::Upper(fields[0]);
    s.band = plain::Upper(fields[1]);
    s.cont = plain::Upper(fields[2]);
    s.dxcc = fields[3];
    s.from = fields[4];
    s.until = fields[5];
    s.lotwQslRcvd = Wanted(fields[6], 0);
    s.eqslQslRcvd = Wanted(fields[6], 1);
    s.eqslQslSent = Wanted(fields[6], 2);
    s.qslRcvd = Wanted(fields[6], 3);
    s.qslSent = Wanted(fields[6], 4);

    // The date bounds also on the record's own day and the day before it,
    // where the first minute of the next day is the edge.
    morvel::FilterSettings sameDay = s, dayBefore = s;
    sameDay.from = sameDay.until = plain::FieldValue(record, "<qso_date:");
    dayBefore.until = sameDay.until;
    if (dayBefore.until.size() == 8 && dayBefore.until.back() > '0')
        --dayBefore.until.back();
    for (const morvel::FilterSettings& settings : {s, sameDay, dayBefore}) {
        FUZZ_CHECK(plain::Outcome([&] { return morvel::PassesFilter(record, settings); })
                   == plain::Outcome([&] { return PlainPasses(record, settings); }));
    }
    for (const char* tag : {"<lotw_qsl_rcvd:", "<qsl_sent:", "<eqsl_qsl_rcvd:"}) {
        for (const bool n : {false, true}) {
            for (const bool y : {false, true})
                FUZZ_CHECK(morvel::ConfirmFlagTest(record, n, y, tag) == PlainConfirm(record, n, y, tag));
        }
    }
    return 0;
}
