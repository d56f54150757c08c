// SPDX-License-Identifier: GPL-3.0-or-later
// The log list and both writers against a plain vector of entries: the
// duplicate test and the placing by a backward scan over the keys of the
// whole entries (display prefix included), the same-station list and the
// call search as linear scans, and the two files written entry by entry.
//
// Input: an optional first line "#" followed by options: 'f' numbered pages,
// 's' no same-station lines, and a number, the times each record is read
// (each repeat under a log id of its own, so that large lists are reached).
// Every further line is one record text, as the ADIF writer writes them.

#include "log/fields.h"
#include "log/listwriters.h"
#include "log/loglist.h"
#include "plain.h"

#include <algorithm>
#include <set>

namespace {

constexpr std::size_t kMaxEntries = 1500;

using PlainList = plain::LogList;

std::string PlainTextList(const PlainList& list, bool pages, bool mult, int& written)
{
    std::string file;
    int linesOnPage = 80, pageNo = 0;
    written = 0;
    const auto line = [&](const std::string& text) {
        file += text + "\r\n";
        ++written;
    };
    const auto pageCheck = [&] {
        if (!pages || ++linesOnPage <= 60)
            return;
        ++pageNo;
        line((pageNo > 1 ? "\f" : "") + std::string(" Page ") + plain::Number5(pageNo));
        line("");
        linesOnPage = 0;
    };
    const auto columns = [](const std::string& entry) { return entry.size() < 7 ? std::string() : entry.substr(7, 48); };
    for (std::size_t i = 0; i < list.size(); ++i) {
        pageCheck();
        const std::string& e = list[i].text;
        const std::string g = plain::FieldValue(e, "<gridsquare:");
        line(". . . . " + columns(e) + " " + g);
        if (!mult)
            continue;
        long p = 0;
        const std::vector<std::string> same = list.sameCall(list[i].listCall, long(i), p);
        if (same.size() <= 1)
            continue;
        for (std::size_t j = 0; j < same.size(); ++j) {
            pageCheck();
            const std::string grid = plain::FieldValue(same[j], "<gridsquare:");
            line((long(j) == p ? "      ==" : "        ") + columns(same[j]) + " "
                 + (plain::Upper(grid) == plain::Upper(g) ? std::string() : grid));
        }
    }
    return file;
}

// The text list as the window writes it, through the real list.
std::string RealTextList(const morvel::LogList& list, bool pages, bool mult, int& written)
{
    std::string file;
    morvel::TextListComposer composer(pages, mult, [&file](std::string_view piece) { file.append(piece); });
    for (std::size_t i = 0; i < list.size(); ++i)
        composer.addEntry(list, i);
    written = int(composer.linesWritten());
    return file;
}

void CompareQueries(const morvel::LogList& list, const PlainList& expected, const std::string& extraCall)
{
    FUZZ_CHECK(list.size() == expected.size());
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        FUZZ_CHECK(list.textAt(i) == expected[i].text);
        FUZZ_CHECK(list.indexOf(list.idAt(i)) == i);
        bytes += expected[i].text.size() - 55 + 2;
    }
    FUZZ_CHECK(std::uint64_t(list.sizeKb()) == bytes / 1024);

    // The calls of a few entries spread over the list.
    std::set<std::string> calls{extraCall, ""};
    const std::size_t step = std::max<std::size_t>(1, expected.size() / 16);
    for (std::size_t i = 0; i < expected.size(); i += step) {
        calls.insert(expected[i].listCall);
        calls.insert(expected[i].searchCall);
    }
    const long n = long(expected.size());
    for (const std::string& call : calls) {
        for (const long index : {-1L, 0L, n / 2, n - 1, n}) {
            long position = -7, expectedPosition = -7;
            const auto same = list.sameCallEntries(call, index, position);
            const std::vector<std::string> lines = expected.sameCall(call, index, expectedPosition);
            FUZZ_CHECK(same.size() == lines.size());
            for (std::size_t j = 0; j < lines.size(); ++j)
                FUZZ_CHECK(list.text(same[j]) == lines[j]);
            FUZZ_CHECK(position == expectedPosition);
        }
        // The user pressing Enter again and again, from past the end down.
        for (long start = n; start >= 0;) {
            const long hit = list.searchBackward(call, start);
            FUZZ_CHECK(hit == expected.searchBackward(call, start));
            start = hit - 1;
        }
        FUZZ_CHECK(list.searchBackward(call, -1) == -1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    plain::Input input(data, size);
    bool pages = false, mult = true;
    std::size_t repeats = 1;
    std::vector<std::string> records;
    if (input.rest().substr(0, 1) == "#") {
        const std::string options = input.line();
        pages = options.find('f') != std::string::npos;
        mult = options.find('s') == std::string::npos;
        const std::size_t digits = options.find_first_of("0123456789");
        if (digits != std::string::npos)
            repeats = std::clamp<std::size_t>(std::strtoul(options.c_str() + digits, nullptr, 10), 1, kMaxEntries);
    }
    while (!input.rest().empty())
        records.push_back(input.line());
    if (records.empty())
        return 0;
    repeats = std::min(repeats, std::max<std::size_t>(1, kMaxEntries / records.size()));

    morvel::LogList list;
    PlainList expected;
    std::int64_t recordNo = 0;
    for (std::size_t round = 0; round < repeats; ++round) {
        for (const std::string& original : records) {
            // A repeat is another QSO: a log id of its own comes first.
            const std::string id = "R" + std::to_string(1000000 + round);
            const std::string record =
                round == 0 ? original : "<app_qrzlog_logid:" + std::to_string(id.size()) + ">" + id + original;
            ++recordNo;
            const bool isNew = list.logIdIsNew(record);
            FUZZ_CHECK(isNew == expected.logIdIsNew(record));
            if (!isNew)
                continue;
            std::int32_t k = 0;
            try {
                k = morvel::QsoTimeKey(record, "<qso_date:", "time_on:");
            } catch (const morvel::ConversionError&) {
                continue; // the read ends here with the error; the list stays as it is
            }
            const bool notAppended = list.notSimplyAppended(k);
            FUZZ_CHECK(notAppended == expected.notAppended(k));
            const std::string prefix = morvel::BuildDisplayPrefix(record, recordNo, notAppended);
            const std::string text = prefix + record;
            FUZZ_CHECK(prefix == plain::DisplayPrefix(record, recordNo, notAppended));

            // The whole entry's key, which later placing compares against, may
            // fail where the record's did not: then nothing is placed.
            const std::string wholeKey = plain::Outcome([&] { return plain::QsoTimeKey(text, "<qso_date:", "time_on:"); });
            const std::size_t before = list.size();
            const std::string inserted = plain::Outcome([&] {
                list.insert(prefix, record, k);
                return morvel::QsoTimeKey(text, "<qso_date:", "time_on:");
            });
            FUZZ_CHECK(inserted == wholeKey);
            if (wholeKey[0] == '!') {
                FUZZ_CHECK(list.size() == before);
                continue;
            }
            expected.insert(text, k);
            FUZZ_CHECK(list.size() == expected.size());
            // Queries between placings as well: the same-station groups are
            // put in order when asked for, and placing goes on after that.
            const std::size_t n = expected.size();
            if ((n & (n - 1)) == 0)
                CompareQueries(list, expected, records[0]);
        }
    }

    CompareQueries(list, expected, records[0]);

    std::string adif;
    morvel::WriteAdif(list, [&adif](std::string_view piece) { adif.append(piece); });
    std::string expectedAdif;
    for (const PlainList::Entry& entry : expected.entries())
        expectedAdif += entry.text.substr(55) + "\r\n";
    FUZZ_CHECK(adif == expectedAdif);

    // The plain same-station lines cost the square of the list's size.
    mult = mult && expected.size() <= 400;
    int written = 0, expectedWritten = 0;
    FUZZ_CHECK(RealTextList(list, pages, mult, written) == PlainTextList(expected, pages, mult, expectedWritten));
    FUZZ_CHECK(written == expectedWritten);

    list.clear();
    FUZZ_CHECK(list.size() == 0 && list.sizeKb() == 0 && list.logIdIsNew("x"));
    return 0;
}
