// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/recordfilter.h"

#include "base/ascii.h"
#include "log/fields.h"

namespace morvel {

namespace {

bool FlagPasses(std::string_view record, FlagWanted wanted, std::string_view tag)
{
    if (wanted == FlagWanted::Any)
        return true;
    return ConfirmFlagTest(record, wanted == FlagWanted::N, wanted == FlagWanted::Y, tag);
}

} // namespace

bool ConfirmFlagTest(std::string_view record, bool nWanted, bool yWanted, std::string_view tag)
{
    const std::string_view value = FieldView(record, tag);
    if (nWanted && value != "N")
        return false;
    if (yWanted && value != "Y")
        return false;
    return true;
}

bool PassesFilter(std::string_view record, const FilterSettings& s)
{
    if (FieldView(record, "<app_qrzlog_logid:").size() < 6)
        return false;
    if (!FlagPasses(record, s.lotwQslRcvd, "<lotw_qsl_rcvd:")
        || !FlagPasses(record, s.eqslQslRcvd, "<eqsl_qsl_rcvd:")
        || !FlagPasses(record, s.eqslQslSent, "<eqsl_qsl_sent:")
        || !FlagPasses(record, s.qslRcvd, "<qsl_rcvd:")
        || !FlagPasses(record, s.qslSent, "<qsl_sent:"))
        return false;
    if (!s.mode.empty() && !StartsWith(UpperAscii(FieldView(record, "<mode:")), s.mode))
        return false;
    if (!s.band.empty() && !StartsWith(UpperAscii(FieldView(record, "<band:")), s.band))
        return false;
    if (!s.cont.empty()) {
        // The record's continent is looked for inside the filter text, so
        // "SANA" lets SA and NA pass.
        const std::string cont = UpperAscii(FieldView(record, "<cont:"));
        if (cont.empty() || s.cont.find(cont) == std::string::npos)
            return false;
    }
    if (!s.dxcc.empty() && FieldView(record, "<dxcc:") != s.dxcc)
        return false;
    if (!s.from.empty()) {
        const std::int32_t bound = DateKey(s.from);
        if (bound < 0 || QsoTimeKey(record, "<qso_date:", "<time_on:") < bound)
            return false;
    }
    if (!s.until.empty()) {
        const std::int32_t bound = DateKey(s.until);
        if (bound < 0)
            return false;
        // The bound is the following day at 00:00, so that day's first minute passes too.
        if (QsoTimeKey(record, "<qso_date:", "<time_on:") > static_cast<std::int64_t>(bound) + 1440)
            return false;
    }
    return true;
}

} // namespace morvel
