// SPDX-License-Identifier: GPL-3.0-or-later
// The QSL ledger against a plain reading of its file: a ledger edited by
// hand, whatever its bytes, is read without a crash and holds the first
// record of each log id with that record's date and route. And for any QSO
// text that the ledger can hold, the record LedgerRecord writes is one line
// of fields that hold no line break or '<', and appended to a ledger that
// ends between records (after a line break, as MarkAsSent appends it) it is
// found again with the same date and route.
//
// Input: a first line, the route letter and then the date; the rest is both
// the ledger file's bytes and, line by line, the QSO texts.

#include "plain.h"
#include "qsl/qslledger.h"

#include <map>

namespace {

constexpr std::size_t kMaxQsos = 64;

struct PlainMark {
    std::string date, via;
};

bool FitsOneLine(const std::string& value)
{
    return value.find_first_of("\r\n<") == std::string::npos;
}

// Each log id with the mark of its first record.
std::map<std::string, PlainMark> PlainLedger(const plain::AdifFile& file)
{
    std::map<std::string, PlainMark> held;
    for (const auto& record : file.records) {
        const std::string id = plain::AdifValue(record, "app_qrzlog_logid");
        if (!id.empty() && held.count(id) == 0)
            held[id] = {plain::AdifValue(record, "qslsdate"), plain::AdifValue(record, "qsl_sent_via")};
    }
    return held;
}

void CompareLedger(const morvel::QslLedger& ledger, const std::map<std::string, PlainMark>& expected)
{
    FUZZ_CHECK(ledger.size() == expected.size());
    for (const auto& [id, mark] : expected) {
        const morvel::SentMark* found = ledger.find(id);
        FUZZ_CHECK(found && found->date == mark.date && found->via == mark.via);
        FUZZ_CHECK(!ledger.find(id + "0") == !expected.count(id + "0"));
    }
    FUZZ_CHECK(!ledger.find(""));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    plain::Input input(data, size);
    const std::string options = input.line();
    const char via = options.empty() ? 'B' : options[0];
    const std::string date = options.empty() ? std::string() : options.substr(1);
    const std::string_view bytes = input.rest();

    const plain::AdifFile file = plain::ReadAdif(bytes);
    const std::map<std::string, PlainMark> expected = PlainLedger(file);
    morvel::QslLedger ledger;
    const bool betweenRecords = ledger.addRecords(bytes);
    FUZZ_CHECK(betweenRecords == file.unended.empty());
    CompareLedger(ledger, expected);
    // Read again on top, nothing is there twice.
    ledger.addRecords(bytes);
    CompareLedger(ledger, expected);

    plain::Input qsos(data + (size - bytes.size()), bytes.size());
    for (std::size_t n = 0; n < kMaxQsos && !qsos.rest().empty(); ++n) {
        const std::string qso = qsos.line();
        const std::string id = plain::FieldValue(qso, "<app_qrzlog_logid:");
        const bool canHold = !id.empty() && FitsOneLine(id);
        FUZZ_CHECK(morvel::LedgerCanHold(qso) == canHold);
        FUZZ_CHECK(morvel::LedgerLogId(qso) == id);

        const std::string record = morvel::LedgerRecord(qso, date, via);
        FUZZ_CHECK(record.size() >= 2 && record.compare(record.size() - 2, 2, "\r\n") == 0);
        FUZZ_CHECK(record.find_first_of("\r\n") == record.size() - 2);
        const plain::AdifFile written = plain::ReadAdif(record);
        FUZZ_CHECK(written.headerEnd == 0 && written.records.size() == 1 && written.unended.empty());
        for (const plain::AdifField& field : written.records[0])
            FUZZ_CHECK(FitsOneLine(field.value));
        FUZZ_CHECK(plain::AdifValue(written.records[0], "app_qrzlog_logid") == (canHold ? id : ""));
        const std::string viaText(1, via);
        const PlainMark mark{FitsOneLine(date) ? date : "", FitsOneLine(viaText) ? viaText : ""};
        FUZZ_CHECK(plain::AdifValue(written.records[0], "qslsdate") == mark.date);
        FUZZ_CHECK(plain::AdifValue(written.records[0], "qsl_sent_via") == mark.via);

        // As MarkAsSent appends it: only to a ledger that ends between
        // records and does not hold the QSO yet.
        if (!canHold || !betweenRecords || expected.count(id) != 0)
            continue;
        std::string appended(bytes);
        if (!appended.empty() && appended.back() != '\n')
            appended += "\r\n";
        appended += record;
        morvel::QslLedger after;
        FUZZ_CHECK(after.addRecords(appended));
        FUZZ_CHECK(after.size() == expected.size() + 1);
        const morvel::SentMark* found = after.find(id);
        FUZZ_CHECK(found && found->date == mark.date && found->via == mark.via);
    }
    return 0;
}
