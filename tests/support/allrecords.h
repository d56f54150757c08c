// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tests' and fuzz targets' way to hold every record of a file at once,
// made with the core's AdifReader, so that records can be compared by their
// place. Qt-free.

#include "log/adifrecords.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace morvel {

// All records of a file's bytes at once.
class AdifRecords {
public:
    explicit AdifRecords(std::string_view bytes)
    {
        AdifReader reader(bytes);
        header_ = reader.header();
        AdifRecord record;
        while (reader.next(record)) {
            fields_.insert(fields_.end(), record.begin(), record.end());
            ends_.push_back(fields_.size());
        }
    }

    std::string_view header() const { return header_; }
    std::size_t size() const { return ends_.size(); }
    AdifRecord operator[](std::size_t record) const
    {
        const std::size_t begin = record == 0 ? 0 : ends_[record - 1];
        return AdifRecord(fields_.data() + begin, fields_.data() + ends_[record]);
    }

private:
    std::string_view header_;
    std::vector<AdifField> fields_;
    std::vector<std::size_t> ends_; // where each record's fields end in fields_
};

} // namespace morvel
