// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a file is a LoTW report that Morvel takes: LoTW's, whole, and the
// logbook owner's.
#include "qsl/lotwreport.h"

#include "base/ascii.h"
#include "base/wording.h"
#include "log/samecall.h"

#include <algorithm>

namespace morvel {

namespace {

constexpr std::string_view kFirstLine = "ARRL Logbook of the World Status Report";
// What a message quotes of a line that is not LoTW's.
constexpr std::size_t kQuoted = 40;

std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text.substr(0, kQuoted))
        quoted += c < ' ' || c > '~' ? '?' : c;
    return quoted + (text.size() > kQuoted ? "…\"" : "\"");
}

LotwReportCheck Refused(LotwReportCheck::Verdict verdict, std::string text)
{
    return {verdict, std::move(text)};
}

// The report's station callsigns with their records, in the order met:
// "OG2Z 478, OH2LHE 7".
std::vector<std::pair<std::string, std::size_t>> StationCounts(const std::vector<LotwRecord>& records)
{
    std::vector<std::pair<std::string, std::size_t>> counts;
    for (const LotwRecord& record : records) {
        const std::string station = UpperAscii(TrimmedBlanks(record.station()));
        auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& count) { return count.first == station; });
        if (found == counts.end())
            counts.emplace_back(station, 1);
        else
            ++found->second;
    }
    return counts;
}

std::string Joined(const std::vector<std::string>& calls)
{
    std::string text;
    for (std::size_t i = 0; i < calls.size(); ++i)
        text += (i == 0 ? "" : i + 1 == calls.size() ? " and " : ", ") + calls[i];
    return text;
}

} // namespace

LotwReportCheck CheckLotwReport(const LotwReport& report, const std::vector<std::string>& ownCalls)
{
    const LotwReportFrame& frame = report.frame();
    if (frame.firstLine != kFirstLine)
        return Refused(LotwReportCheck::Verdict::NotAReport,
                       frame.firstLine.empty()
                           ? std::string("is no LoTW report: it does not begin with \"") + std::string(kFirstLine) + '"'
                           : "is no LoTW report: its first line is " + Quoted(frame.firstLine) + ", not \""
                               + std::string(kFirstLine) + '"');
    const std::size_t held = report.records().size();
    if (!frame.hasHeader || frame.declaredRecords < 0)
        return Refused(LotwReportCheck::Verdict::NotAReport,
                       "is no LoTW report: it has no header that gives its number of records (APP_LoTW_NUMREC)");
    if (frame.endsInsideRecord || static_cast<std::size_t>(frame.declaredRecords) != held || !frame.hasEnd) {
        std::string text = "is not a whole LoTW report: its header says " + Quantity(frame.declaredRecords, "record", "records")
            + ", it holds " + std::to_string(held);
        if (frame.endsInsideRecord)
            text += " and ends inside one more, cut short: " + frame.unended;
        else if (!frame.hasEnd)
            text += " and lacks the end mark <APP_LoTW_EOF>";
        return Refused(LotwReportCheck::Verdict::Incomplete, text);
    }
    if (ownCalls.empty())
        return {};
    std::vector<std::string> owners;
    for (const std::string& call : ownCalls)
        owners.push_back(CardStation(call));
    const auto counts = StationCounts(report.records());
    for (const auto& [station, records] : counts) {
        if (std::find(owners.begin(), owners.end(), CardStation(station)) != owners.end())
            return {};
    }
    std::string text = "is the LoTW report of " + (frame.account.empty() ? std::string("another station")
                                                                         : std::string(frame.account));
    for (std::size_t i = 0; i < counts.size(); ++i)
        text += (i == 0 ? ": " : ", ") + (counts[i].first.empty() ? std::string("no station callsign") : counts[i].first)
            + ' ' + std::to_string(counts[i].second);
    return Refused(LotwReportCheck::Verdict::OtherOwner, text + "; this download is " + Joined(ownCalls) + "'s");
}

} // namespace morvel
