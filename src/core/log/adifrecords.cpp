// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/adifrecords.h"

#include "base/ascii.h"
#include "base/bytescan.h"

#include <algorithm>

namespace morvel {

namespace {

struct Tag {
    std::string_view name;
    std::string_view type;
    bool hasValue = false;
    std::size_t length = 0;
    std::size_t end = 0; // just after the '>'
};

// Reads the tag that starts with the '<' at bytes[at]; false when the bytes
// there start none.
bool ReadTag(std::string_view bytes, std::size_t at, Tag& tag)
{
    const std::size_t size = bytes.size();
    std::size_t p = at + 1;
    while (p < size && bytes[p] != ':' && bytes[p] != '>' && bytes[p] != '<')
        ++p;
    if (p == size || bytes[p] == '<' || p == at + 1)
        return false;
    tag.name = bytes.substr(at + 1, p - at - 1);
    tag.type = {};
    tag.hasValue = bytes[p] == ':';
    tag.length = 0;
    if (tag.hasValue) {
        const std::size_t digits = ++p;
        while (p < size && IsAsciiDigit(bytes[p])) {
            // No file is that long, so a huge length can saturate.
            if (tag.length < (std::size_t(1) << 40))
                tag.length = tag.length * 10 + static_cast<std::size_t>(bytes[p] - '0');
            ++p;
        }
        if (p == digits)
            return false;
        if (p < size && bytes[p] == ':') {
            const std::size_t letters = ++p;
            while (p < size && IsAsciiLetter(bytes[p]))
                ++p;
            if (p == letters)
                return false;
            tag.type = bytes.substr(letters, p - letters);
        }
        if (p == size || bytes[p] != '>')
            return false;
    }
    tag.end = p + 1;
    return true;
}

// Calls visit(tag, value) for each tag from at on, in order, until visit
// returns false; returns where the walk ended: after the tag (and value) at
// which it stopped, or the end of the bytes.
template <typename Visit>
std::size_t WalkTags(std::string_view bytes, std::size_t at, Visit visit)
{
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    Tag tag;
    while (at < bytes.size()) {
        at = static_cast<std::size_t>(FindByte(begin + at, end, '<') - begin);
        if (at == bytes.size())
            break;
        if (!ReadTag(bytes, at, tag)) {
            ++at;
            continue;
        }
        const std::string_view value =
            tag.hasValue ? bytes.substr(tag.end, std::min(tag.length, bytes.size() - tag.end)) : std::string_view();
        at = tag.end + value.size();
        if (!visit(tag, value))
            return at;
    }
    return bytes.size();
}

bool IsMarker(const Tag& tag, std::string_view marker)
{
    return !tag.hasValue && SameIgnoringCase(tag.name, marker);
}

// Where the records begin: after the header's <eoh>, or at the first byte.
std::size_t RecordsStart(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    const bool tagFirst = bytes.front() == '<';
    std::size_t start = 0;
    WalkTags(bytes, 0, [&](const Tag& tag, std::string_view) {
        if (IsMarker(tag, "eoh")) {
            start = tag.end;
            return false;
        }
        // In a file that begins with a tag, the first <eor> ends a record:
        // an <eoh> after it ends no header.
        return !(tagFirst && IsMarker(tag, "eor"));
    });
    return start;
}

} // namespace

const AdifField* AdifRecord::find(std::string_view name) const
{
    for (const AdifField* field = begin_; field != end_; ++field) {
        if (SameIgnoringCase(field->name, name))
            return field;
    }
    return nullptr;
}

std::string_view AdifRecord::value(std::string_view name) const
{
    const AdifField* field = find(name);
    return field ? field->value : std::string_view();
}

AdifReader::AdifReader(std::string_view bytes) : AdifReader(bytes, RecordsStart(bytes)) {}

AdifReader AdifReader::RecordsOnly(std::string_view bytes)
{
    return AdifReader(bytes, 0);
}

bool AdifReader::next(AdifRecord& record)
{
    fields_.clear();
    bool ended = false;
    const std::size_t after = WalkTags(bytes_, at_, [&](const Tag& tag, std::string_view value) {
        if (tag.hasValue)
            fields_.push_back({tag.name, value, tag.type});
        else
            ended = IsMarker(tag, "eor");
        return !ended;
    });
    // After the last record the reading stays just after its <eor>.
    if (!ended)
        return false;
    at_ = after;
    record = AdifRecord(fields_.data(), fields_.data() + fields_.size());
    return true;
}

std::vector<AdifField> AdifReader::headerFields() const
{
    std::vector<AdifField> fields;
    WalkTags(header(), 0, [&](const Tag& tag, std::string_view value) {
        if (tag.hasValue)
            fields.push_back({tag.name, value, tag.type});
        return true;
    });
    return fields;
}

bool AdifReader::markerFollows(std::string_view name) const
{
    bool found = false;
    WalkTags(bytes_, at_, [&](const Tag& tag, std::string_view) {
        found = IsMarker(tag, name);
        return !found;
    });
    return found;
}

std::size_t LineAt(std::string_view bytes, const char* at)
{
    const auto end = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, at - bytes.data()));
    return 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + std::min(end, bytes.size()), '\n'));
}

std::string UnendedRecordText(std::string_view bytes)
{
    AdifReader reader(bytes);
    AdifRecord record;
    while (reader.next(record)) {
    }
    const std::vector<AdifField>& fields = reader.unendedFields();
    if (fields.empty())
        return {};
    // Each field's name is a view into the bytes, just after its '<'.
    std::string text = "the record that begins on line " + std::to_string(LineAt(bytes, fields.front().name.data()));
    const char* const end = bytes.data() + bytes.size();
    for (const AdifField& field : fields) {
        // A call that the end of the bytes cuts short names no station.
        const bool whole = field.value.data() + field.value.size() != end;
        if (SameIgnoringCase(field.name, "call") && whole && !field.value.empty() && field.value.size() <= 20) {
            text += " (call ";
            text += field.value;
            text += ')';
            break;
        }
    }
    text += " has no <eor>";
    const AdifField& last = fields.back();
    const char* const tag = last.name.data() - 1;
    const std::string_view written(tag, static_cast<std::size_t>(last.value.data() - tag));
    if (last.value.data() + last.value.size() == end && written.size() <= 40) {
        std::size_t length = 0;
        for (const char c : written.substr(written.find(':') + 1)) {
            if (!IsAsciiDigit(c))
                break;
            if (length < (std::size_t(1) << 40))
                length = length * 10 + static_cast<std::size_t>(c - '0');
        }
        if (length > last.value.size())
            text += ": its field " + std::string(written) + " asks for " + std::to_string(length) + " bytes, and "
                + std::to_string(last.value.size()) + " follow";
    }
    return text;
}

void AppendAdifField(std::string& record, std::string_view name, std::string_view value)
{
    record += '<';
    record += name;
    record += ':';
    record += std::to_string(value.size());
    record += '>';
    record += value;
    record += ' ';
}

} // namespace morvel
