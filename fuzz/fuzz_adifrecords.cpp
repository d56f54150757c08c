// SPDX-License-Identifier: GPL-3.0-or-later
// The ADIF record reader against a plain one that cuts the whole file into
// tags first: header, records, fields, data types and the lookup by name in
// any letter case; and the records written out again read back the same.
//
// Input: the file's bytes.

#include "allrecords.h"
#include "plain.h"

#include <set>

namespace {

bool SameFields(const morvel::AdifRecord& record, const std::vector<plain::AdifField>& expected)
{
    if (record.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (record[i].name != expected[i].name || record[i].value != expected[i].value
            || record[i].type != expected[i].type)
            return false;
    }
    return true;
}

// The records as a file of their own: no header, each field with its length.
std::string Written(const plain::AdifFile& file)
{
    std::string bytes;
    for (const auto& record : file.records) {
        for (const plain::AdifField& field : record) {
            bytes += "<" + field.name + ":" + std::to_string(field.value.size());
            if (!field.type.empty())
                bytes += ":" + field.type;
            bytes += ">" + field.value + " ";
        }
        bytes += "<eor>\r\n";
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const plain::AdifFile expected = plain::ReadAdif(bytes);

    const morvel::AdifRecords records(bytes);
    FUZZ_CHECK(records.header() == bytes.substr(0, expected.headerEnd));
    FUZZ_CHECK(records.size() == expected.records.size());
    for (std::size_t r = 0; r < expected.records.size(); ++r) {
        const morvel::AdifRecord record = records[r];
        FUZZ_CHECK(SameFields(record, expected.records[r]));
        // Every name of the record with its letters' case turned, and a few
        // that the program asks for.
        std::set<std::string> names{"call", "app_qrzlog_logid", "QSLSDATE", "eor", ""};
        for (const plain::AdifField& field : expected.records[r]) {
            std::string turned = field.name;
            for (char& c : turned)
                c = plain::IsLetter(c) ? char(c ^ 0x20) : c;
            names.insert(turned);
        }
        for (const std::string& name : names) {
            const std::string value = plain::AdifValue(expected.records[r], name);
            FUZZ_CHECK(record.value(name) == value);
            const morvel::AdifField* found = record.find(name);
            FUZZ_CHECK(found ? found->value == value : value.empty());
        }
    }

    morvel::AdifReader reader(bytes);
    FUZZ_CHECK(reader.header() == records.header());
    morvel::AdifRecord record;
    std::size_t stepped = 0;
    while (reader.next(record)) {
        FUZZ_CHECK(stepped < expected.records.size());
        FUZZ_CHECK(SameFields(record, expected.records[stepped]));
        ++stepped;
    }
    FUZZ_CHECK(stepped == expected.records.size());
    FUZZ_CHECK(reader.endsInsideRecord() == !expected.unended.empty());
    FUZZ_CHECK(!reader.next(record));

    const std::string again = Written(expected);
    const morvel::AdifRecords reread(again);
    FUZZ_CHECK(reread.header().empty());
    FUZZ_CHECK(reread.size() == expected.records.size());
    for (std::size_t r = 0; r < expected.records.size(); ++r)
        FUZZ_CHECK(SameFields(reread[r], expected.records[r]));
    return 0;
}
