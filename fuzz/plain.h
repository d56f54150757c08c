// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of the program written the plain way: linear scans, fresh
// copies, nothing cached and nothing clever. The fuzz targets hold the real
// code against these and stop at the first difference.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: differs: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

namespace plain {

// A piece that is no number; its message is compared with the real one.
struct NumberError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline std::string Upper(std::string_view text)
{
    std::string result;
    for (char c : text)
        result += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    return result;
}

inline bool StartsWith(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The code point of the UTF-8 character at text[at] and its length, decoded
// bit by bit; length 0 when the bytes there are not one well-formed
// character (stray continuation, overlong form, surrogate, above U+10FFFF,
// cut short).
inline std::size_t Utf8Length(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return 0;
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length;
    std::uint32_t code;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

// Where a value may end: a tag, a blank, a line end or the end of the text.
inline bool EndsValue(std::string_view text, std::size_t at)
{
    return at >= text.size() || text[at] == '<' || text[at] == ' ' || text[at] == '\r' || text[at] == '\n';
}

// Find the tag, with a '<' in front when it has none; the digits after it
// are the length n; skip one byte; take n
// bytes, fewer at the end, at most 255. Where the n bytes hold a non-ASCII
// byte and do not end a value, but n whole UTF-8 characters do, the length
// counted characters: take those, at most 255 bytes of whole characters.
inline std::string FieldValue(std::string_view text, std::string_view bareOrWhole)
{
    const std::string tag = bareOrWhole.empty() || bareOrWhole[0] == '<' ? std::string(bareOrWhole)
                                                                       : "<" + std::string(bareOrWhole);
    const std::size_t at = text.find(tag);
    if (at == std::string_view::npos)
        return {};
    std::size_t p = at + tag.size();
    std::uint64_t n = 0;
    while (p < text.size() && IsDigit(text[p])) {
        n = n * 10 + std::uint64_t(text[p] - '0');
        if (n > (std::uint64_t(1) << 50))
            n = std::uint64_t(1) << 50; // longer than any text
        ++p;
    }
    ++p;
    if (p >= text.size())
        return {};
    std::string bytes;
    bool highByte = false;
    for (std::uint64_t i = 0; i < n && p + i < text.size(); ++i) {
        bytes += text[p + i];
        highByte = highByte || static_cast<unsigned char>(text[p + i]) >= 0x80;
    }
    if (n < text.size() - p && highByte && !EndsValue(text, p + n)) {
        std::string characters;
        std::size_t end = p;
        bool whole = true;
        for (std::uint64_t i = 0; i < n && whole; ++i) {
            const std::size_t length = Utf8Length(text, end);
            whole = length > 0;
            if (whole && end + length - p <= 255)
                characters.append(text.substr(end, length));
            end += length;
        }
        if (whole && EndsValue(text, end))
            return characters;
    }
    return bytes.substr(0, 255);
}

// 1-based piece of a text: characters from..from+count-1, as many as there are.
inline std::string Chars(std::string_view text, std::size_t from, std::size_t count)
{
    std::string piece;
    for (std::size_t i = from; i < from + count; ++i) {
        if (i >= 1 && i <= text.size())
            piece += text[i - 1];
    }
    return piece;
}

inline std::int64_t Number(const std::string& piece)
{
    std::size_t first = (!piece.empty() && (piece[0] == '+' || piece[0] == '-')) ? 1 : 0;
    bool ok = first < piece.size();
    for (std::size_t i = first; i < piece.size(); ++i)
        ok = ok && IsDigit(piece[i]);
    if (!ok) {
        std::string shown;
        for (char c : piece)
            shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        throw NumberError("\"" + shown + "\" is an invalid integer");
    }
    std::int64_t value = 0;
    for (std::size_t i = first; i < piece.size(); ++i)
        value = value * 10 + (piece[i] - '0');
    return piece[0] == '-' ? -value : value;
}

inline std::int32_t Wrap(std::int64_t v)
{
    return std::int32_t(std::uint32_t(std::uint64_t(v)));
}

inline std::int64_t DateValue(const std::string& d)
{
    std::int64_t v = Number(Chars(d, 1, 4)) - 1900;
    v = v * 12 + Number(Chars(d, 5, 2));
    return v * 32 + Number(Chars(d, 7, 2));
}

inline std::int32_t QsoTimeKey(std::string_view text, std::string_view dateTag, std::string_view timeTag)
{
    const std::string d = FieldValue(text, dateTag);
    if (d.empty())
        return -1;
    std::int64_t v = DateValue(d);
    const std::string t = timeTag.empty() ? std::string() : FieldValue(text, timeTag);
    if (t.empty())
        return Wrap(v * 1440);
    v = v * 24 + Number(Chars(t, 1, 2));
    return Wrap(v * 60 + Number(Chars(t, 3, 2)));
}

inline std::int32_t DateKey(const std::string& text)
{
    if (text.size() != 8)
        return -1;
    return Wrap(DateValue(text) * 1440);
}

inline std::string Number5(std::int64_t n)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%5lld", static_cast<long long>(n));
    return buffer;
}

inline void PutInPrefix(std::string& prefix, std::string_view text, int column)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t at = std::size_t(column - 1) + i;
        if (at < prefix.size())
            prefix[at] = text[i];
    }
}

// Upper-case, equal; else cut each text that has a '/' at its first '/'.
inline bool SameCall(std::string_view a, std::string_view b)
{
    std::string x = Upper(a), y = Upper(b);
    if (x == y)
        return true;
    if (x.find('/') == std::string::npos && y.find('/') == std::string::npos)
        return false;
    for (std::string* s : {&x, &y}) {
        const std::size_t slash = s->find('/');
        if (slash == std::string::npos)
            continue;
        const std::size_t p = slash + 1;
        *s = 2 * p < s->size() ? s->substr(p) : s->substr(0, slash);
    }
    return x == y;
}

// "=value" or "!message": what a call gave, to compare two of them.
template <typename Call>
std::string Outcome(Call&& call)
{
    try {
        return "=" + std::to_string(call());
    } catch (const std::exception& error) {
        return std::string("!") + error.what();
    }
}

// Takes the input apart line by line; the rest stays whole.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

    std::string line()
    {
        const std::size_t end = rest_.find('\n');
        std::string taken(rest_.substr(0, end));
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return taken;
    }
    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

inline std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// ADIF records with every value taken by its length, read the plain way:
// the whole file cut into tags first, then the header found among them,
// then the fields gathered between the <eor>s.
struct AdifField {
    std::string name, value, type;
};

struct AdifTag {
    bool hasValue = false;
    AdifField field;
    std::size_t end = 0; // after the value
};

inline bool AllOf(const std::string& text, bool (*test)(char))
{
    for (char c : text) {
        if (!test(c))
            return false;
    }
    return true;
}

inline bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A tag is '<', then up to the next '>' with no '<' between: a name, or
// name:length, or name:length:type (digits, letters), each part not empty.
inline std::vector<AdifTag> AdifTags(std::string_view bytes)
{
    std::vector<AdifTag> tags;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes[at] != '<') {
            ++at;
            continue;
        }
        const std::size_t close = bytes.find_first_of("<>", at + 1);
        if (close == std::string_view::npos || bytes[close] == '<') {
            ++at;
            continue;
        }
        const std::vector<std::string> parts = Split(std::string(bytes.substr(at + 1, close - at - 1)), ':');
        bool ok = !parts[0].empty() && parts.size() <= 3;
        if (parts.size() >= 2)
            ok = ok && !parts[1].empty() && AllOf(parts[1], IsDigit);
        if (parts.size() == 3)
            ok = ok && !parts[2].empty() && AllOf(parts[2], IsLetter);
        if (!ok) {
            ++at;
            continue;
        }
        AdifTag tag;
        tag.field.name = parts[0];
        tag.hasValue = parts.size() >= 2;
        std::size_t next = close + 1;
        if (tag.hasValue) {
            std::uint64_t length = 0;
            for (char c : parts[1])
                length = std::min<std::uint64_t>(length * 10 + std::uint64_t(c - '0'), std::uint64_t(1) << 50);
            for (std::uint64_t i = 0; i < length && next < bytes.size(); ++i)
                tag.field.value += bytes[next++];
            if (parts.size() == 3)
                tag.field.type = parts[2];
        }
        tag.end = next;
        tags.push_back(tag);
        at = next;
    }
    return tags;
}

inline bool IsAdifMarker(const AdifTag& tag, const char* marker)
{
    return !tag.hasValue && Upper(tag.field.name) == marker;
}

struct AdifFile {
    std::size_t headerEnd = 0; // after <eoh>; 0 without a header
    std::vector<std::vector<AdifField>> records;
    std::vector<AdifField> unended; // the fields after the last <eor>
};

// The header ends at the first <eoh>, unless the file begins with '<' and
// an <eor> comes first.
inline AdifFile ReadAdif(std::string_view bytes)
{
    const std::vector<AdifTag> tags = AdifTags(bytes);
    AdifFile file;
    std::size_t first = 0;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (IsAdifMarker(tags[i], "EOH")) {
            file.headerEnd = tags[i].end;
            first = i + 1;
            break;
        }
        if (bytes[0] == '<' && IsAdifMarker(tags[i], "EOR"))
            break;
    }
    std::vector<AdifField> fields;
    for (std::size_t i = first; i < tags.size(); ++i) {
        if (tags[i].hasValue) {
            fields.push_back(tags[i].field);
        } else if (IsAdifMarker(tags[i], "EOR")) {
            file.records.push_back(fields);
            fields.clear();
        }
    }
    file.unended = fields;
    return file;
}

// The value of the first field of that name in any letter case.
inline std::string AdifValue(const std::vector<AdifField>& fields, std::string_view name)
{
    const std::string wanted = Upper(name);
    for (const AdifField& field : fields) {
        if (Upper(field.name) == wanted)
            return field.value;
    }
    return {};
}

} // namespace plain
