// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ADIF records read field by field, every value taken by the length its tag
// gives: the one way the core reads the ADIF files that Morvel writes and
// reads back itself (the ledgers, the address book), and outside files read
// the same way (the LoTW report, another logger's export).
//
// Unlike the line reader of the downloads (recordreader.h, fields.h), which
// finds a value by searching the record text for its tag, this reader walks
// the file from tag to tag and never looks inside a value: a value may hold
// any bytes, "<eor>", a tag of another field and line breaks included.
//
// - A tag is '<', a name of one or more bytes other than ':', '<' and '>',
//   then either '>' (a tag without a value, such as <eor>), or ':', the
//   length in decimal digits, optionally ':' and a data type indicator of
//   ASCII letters (<qso_date:8:D>), and '>'. The value is the length's number
//   of bytes after the '>', fewer when the bytes end first.
// - Anything else between tags, and a '<' that starts no tag, is passed over.
// - <eor> in any letter case ends a record; fields after the last one are no
//   record. Other tags without a value are passed over.
// - The header: ADIF says that a file whose first byte is not '<' opens with
//   a header, which ends at <eoh> (any letter case). Many programs write a
//   header of tags only, beginning with '<', so an <eoh> before the first
//   <eor> ends a header in such a file too. A file without <eoh> has no
//   header: its records start at its first byte.
// Names are compared in any letter case, as ADIF's names are; the lengths
// count bytes.

#include <cstddef>
#include <string>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

struct AdifField {
    std::string_view name;  // as written
    std::string_view value; // the bytes its length gives
    std::string_view type;  // the data type indicator, empty when the tag has none
};

// The fields of one record, in the order written; a view into the reader
// that made it.
class AdifRecord {
public:
    AdifRecord() = default;
    AdifRecord(const AdifField* begin, const AdifField* end) : begin_(begin), end_(end) {}

    const AdifField* begin() const { return begin_; }
    const AdifField* end() const { return end_; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
    bool empty() const { return begin_ == end_; }
    const AdifField& operator[](std::size_t i) const { return begin_[i]; }

    // The first field of that name in any letter case, or nullptr.
    const AdifField* find(std::string_view name) const;
    // Its value; empty when the record has no such field.
    std::string_view value(std::string_view name) const;

private:
    const AdifField* begin_ = nullptr;
    const AdifField* end_ = nullptr;
};

// Steps through the records of a file's bytes, which must outlive it.
class AdifReader {
public:
    // Passes over the header at once.
    explicit AdifReader(std::string_view bytes);
    // For bytes of records alone, such as a record's text cut from a file:
    // no header is looked for.
    static AdifReader RecordsOnly(std::string_view bytes);

    // The bytes up to and including <eoh>; empty for a file without a header.
    std::string_view header() const { return bytes_.substr(0, start_); }

    // The next record; false after the last one. The record stays valid
    // until the next call.
    bool next(AdifRecord& record);
    // Once next() gave false: whether fields follow the last <eor>, so that
    // the bytes end inside a record (cut short, or being written), maybe
    // inside a value. Bytes added after them would join that record.
    bool endsInsideRecord() const { return !fields_.empty(); }
    // Then the fields of that record, as far as the bytes go.
    const std::vector<AdifField>& unendedFields() const { return fields_; }
    // Where the reading stands: just after the last record's <eor>.
    std::size_t position() const { return at_; }
    // The fields of the header (tags with a value before its <eoh>).
    std::vector<AdifField> headerFields() const;
    // Whether a tag without a value of that name (any letter case), such as
    // an end mark, stands after the last record read.
    bool markerFollows(std::string_view name) const;

private:
    AdifReader(std::string_view bytes, std::size_t start) : bytes_(bytes), start_(start), at_(start) {}

    std::string_view bytes_;
    std::size_t start_ = 0;
    std::size_t at_ = 0;
    std::vector<AdifField> fields_;
};

// Where bytes end inside a record, for a message: "the record that begins
// on line 12 (call DL1XYZ) has no <eor>: its field <address:9999> asks for
// 9999 bytes, and 53 follow"; empty when they end after a record.
std::string UnendedRecordText(std::string_view bytes);

// The line (from 1) on which a byte of bytes stands.
std::size_t LineAt(std::string_view bytes, const char* at);

// Appends the field "<name:length>value " as Morvel writes its own files,
// the length in bytes; which values to leave out is the caller's rule.
void AppendAdifField(std::string& record, std::string_view name, std::string_view value);

} // namespace morvel
