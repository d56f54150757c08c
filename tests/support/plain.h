// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of the program written the plain way: linear scans, fresh
// copies, nothing cached and nothing clever; one plain version of each rule,
// without Qt. The fuzz targets hold the real code against these and stop at
// the first difference, and the tests take their expected values from them.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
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
    std::size_t begin = 0; // the '<'
    std::size_t end = 0;   // after the value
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
        tag.begin = at;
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
    // After the header, every byte outside the fields and markers but blanks
    // and line breaks, and every tag that is neither: a file the program
    // wrote has none.
    std::string junk;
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
    std::size_t at = file.headerEnd;
    const auto junk = [&](std::size_t end) {
        for (; at < end; ++at) {
            const char c = bytes[at];
            if (c != ' ' && c != '\r' && c != '\n' && c != '\t')
                file.junk += c;
        }
    };
    for (std::size_t i = first; i < tags.size(); ++i) {
        junk(tags[i].begin);
        at = tags[i].end;
        if (tags[i].hasValue) {
            fields.push_back(tags[i].field);
        } else if (IsAdifMarker(tags[i], "EOR")) {
            file.records.push_back(fields);
            fields.clear();
        } else {
            file.junk += std::string(bytes.substr(tags[i].begin, tags[i].end - tags[i].begin));
        }
    }
    junk(bytes.size());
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

// --- the record reader -------------------------------------------------------

// A file split into lines first: a Ctrl-Z ends it, a line ends at LF, CR LF
// or a lone CR, and at the end a line is empty.
class LineFile {
public:
    explicit LineFile(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find('\x1a'))) {}

    bool atEnd() const { return pos_ >= bytes_.size(); }

    std::string readLine()
    {
        std::string line;
        while (pos_ < bytes_.size() && bytes_[pos_] != '\n' && bytes_[pos_] != '\r')
            line += bytes_[pos_++];
        if (pos_ < bytes_.size()) {
            if (bytes_[pos_] == '\r' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '\n')
                ++pos_;
            ++pos_;
        }
        return line;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

inline bool MarkerAfterFirst(const std::string& text, const char* marker)
{
    const std::size_t at = Upper(text).find(marker);
    return at != std::string::npos && at > 0;
}

// The non-empty lines joined until the text holds "<EOR>" or "<EOH>" (any
// letter case) after its first byte, or the file ends.
inline std::string ReadRecord(LineFile& file)
{
    std::string text;
    for (;;) {
        const std::string line = file.readLine();
        if (!line.empty())
            text += line;
        if (MarkerAfterFirst(text, "<EOR>") || MarkerAfterFirst(text, "<EOH>") || file.atEnd())
            return text;
    }
}

// Every record text of a file, as the read command's loop takes them: a
// record, then the end test.
inline std::vector<std::string> RecordTexts(std::string_view bytes)
{
    LineFile file(bytes);
    std::vector<std::string> texts;
    do
        texts.push_back(ReadRecord(file));
    while (!file.atEnd());
    return texts;
}

// --- the log list ------------------------------------------------------------

// The display prefix of a record placed as record number recordNo.
inline std::string DisplayPrefix(std::string_view r, std::int64_t recordNo, bool notAppended)
{
    std::string prefix(55, ' ');
    PutInPrefix(prefix, Number5(recordNo), 3);
    PutInPrefix(prefix, FieldValue(r, "<call:"), 17);
    PutInPrefix(prefix, FieldValue(r, "<qso_date:"), 28);
    PutInPrefix(prefix, FieldValue(r, "<band:"), 37);
    PutInPrefix(prefix, FieldValue(r, "mode:"), 43);
    const std::pair<const char*, int> flags[] = {
        {"<lotw_qsl_rcvd:", 9}, {"<eqsl_qsl_sent:", 11}, {"<eqsl_qsl_rcvd:", 12}, {"<qsl_sent:", 14}, {"<qsl_rcvd:", 15}};
    const char letters[] = "Lseqr";
    for (int i = 0; i < 5; ++i) {
        if (FieldValue(r, flags[i].first) == "Y")
            prefix[std::size_t(flags[i].second - 1)] = letters[i];
    }
    if (notAppended)
        prefix[0] = 'S';
    return prefix;
}

// The list as the plain algorithm keeps it: a vector of entries, the key of
// an entry taken from its whole text (display prefix included), every query
// a scan of the whole list. Entries never change, so what the scans read of
// them is taken once.
class LogList {
public:
    struct Entry {
        std::string text;
        std::int32_t key; // of the whole entry
        std::string id;
        std::string listCall;   // the "<call:" value
        std::string searchCall; // the "call:" value
    };

    static Entry MakeEntry(const std::string& text)
    {
        return {text, QsoTimeKey(text, "<qso_date:", "time_on:"), FieldValue(text, "<app_qrzlog_logid:"),
                FieldValue(text, "<call:"), FieldValue(text, "call:")};
    }

    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }

    bool logIdIsNew(std::string_view record) const
    {
        if (entries_.empty())
            return true;
        const std::string id = FieldValue(record, "<app_qrzlog_logid:");
        if (id.empty())
            return false;
        for (const Entry& entry : entries_) {
            if (entry.id == id)
                return false;
        }
        return true;
    }

    // Whether a record of key k goes through the backward scan.
    bool notAppended(std::int32_t k) const { return !entries_.empty() && entries_.back().key >= k; }

    // Appended when the whole key of the last entry is less than k; else the
    // scan from the last entry towards the first puts it directly after the
    // first entry whose whole key is at most k, or at the front.
    void insert(const std::string& text, std::int32_t k)
    {
        Entry entry = MakeEntry(text);
        if (!notAppended(k)) {
            entries_.push_back(std::move(entry));
            return;
        }
        for (std::size_t i = entries_.size(); i-- > 0;) {
            if (entries_[i].key <= k) {
                entries_.insert(entries_.begin() + std::ptrdiff_t(i + 1), std::move(entry));
                return;
            }
        }
        entries_.insert(entries_.begin(), std::move(entry));
    }

    std::vector<std::string> sameCall(std::string_view call, long index, long& position) const
    {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (SameCall(entries_[i].listCall, call)) {
                lines.push_back(entries_[i].text);
                if (long(i) == index)
                    position = long(lines.size()) - 1;
            }
        }
        return lines;
    }

    long searchBackward(std::string_view call, long start) const
    {
        for (long i = std::min(start, long(entries_.size()) - 1); i >= 0; --i) {
            if (SameCall(call, entries_[std::size_t(i)].searchCall))
                return i;
        }
        return -1;
    }

private:
    std::vector<Entry> entries_;
};

// --- the DXCC × band matrix --------------------------------------------------

// The entity number of a <dxcc: value; 0 for no number (empty, not all
// digits, or more than nine digits after the leading zeros).
inline std::uint32_t DxccEntity(const std::string& value)
{
    if (value.empty() || !AllOf(value, IsDigit))
        return 0;
    const std::size_t first = value.find_first_not_of('0');
    if (first == std::string::npos || value.size() - first > 9)
        return 0;
    return std::uint32_t(std::stoul(value.substr(first)));
}

inline std::string Lower(std::string text)
{
    for (char& c : text)
        c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    return text;
}

// 1 CW, 2 phone (and the image modes), 3 digital: the mode classes, as numbers.
inline int DxccModeClass(const std::string& mode)
{
    const std::string upper = Upper(mode);
    if (upper == "CW")
        return 1;
    for (const char* phone : {"SSB", "USB", "LSB", "AM", "FM", "DIGITALVOICE", "SSTV", "FAX", "ATV"}) {
        if (upper == phone)
            return 2;
    }
    return 3;
}

// Bits 1 LoTW, 2 paper card, 4 eQSL, for a value Y or V.
inline unsigned DxccConfirmations(const std::string& record)
{
    const auto received = [&](const char* tag) {
        const std::string value = FieldValue(record, tag);
        return value == "Y" || value == "V";
    };
    return (received("<lotw_qsl_rcvd:") ? 1u : 0u) | (received("<qsl_rcvd:") ? 2u : 0u)
        | (received("<eqsl_qsl_rcvd:") ? 4u : 0u);
}

struct DxccCell {
    std::int64_t qsos = 0;
    unsigned confirmations = 0;
};

// The matrix of records counted one by one: each log id of six bytes or
// more once, slots by entity number, lower-case band and mode class.
struct DxccCount {
    std::int64_t admitted = 0, withoutEntity = 0, withoutBand = 0;
    // entity → band → mode class → cell
    std::map<std::uint32_t, std::map<std::string, std::map<int, DxccCell>>> byEntity;
    // the spellings of <country: in the order met, with their counts
    std::map<std::uint32_t, std::vector<std::pair<std::string, std::int64_t>>> spellings;

    explicit DxccCount(const std::vector<std::string>& records)
    {
        std::set<std::string> ids;
        for (const std::string& record : records) {
            const std::string id = FieldValue(record, "<app_qrzlog_logid:");
            if (id.size() < 6 || !ids.insert(id).second)
                continue;
            ++admitted;
            const std::uint32_t entity = DxccEntity(FieldValue(record, "<dxcc:"));
            const std::string band = FieldValue(record, "<band:");
            if (entity == 0) {
                ++withoutEntity;
                continue;
            }
            if (band.empty()) {
                ++withoutBand;
                continue;
            }
            DxccCell& cell = byEntity[entity][Lower(band)][DxccModeClass(FieldValue(record, "<mode:"))];
            ++cell.qsos;
            cell.confirmations |= DxccConfirmations(record);
            const std::string country = FieldValue(record, "<country:");
            if (country.empty())
                continue;
            auto& met = spellings[entity];
            bool known = false;
            for (auto& [spelling, count] : met) {
                if (spelling == country) {
                    ++count;
                    known = true;
                }
            }
            if (!known)
                met.emplace_back(country, 1);
        }
    }

    // The slot's QSOs of one mode class (1 to 3), or of all (0).
    DxccCell cell(std::uint32_t entity, const std::string& band, int modeClass) const
    {
        DxccCell sum;
        const auto e = byEntity.find(entity);
        if (e == byEntity.end() || e->second.count(band) == 0)
            return sum;
        for (const auto& [c, cell] : e->second.at(band)) {
            if (modeClass == 0 || c == modeClass) {
                sum.qsos += cell.qsos;
                sum.confirmations |= cell.confirmations;
            }
        }
        return sum;
    }

    // The most frequent spelling; of equally frequent ones, the one met first.
    std::string name(std::uint32_t entity) const
    {
        std::string best;
        std::int64_t most = 0;
        const auto met = spellings.find(entity);
        if (met == spellings.end())
            return best;
        for (const auto& [spelling, count] : met->second) {
            if (count > most) {
                best = spelling;
                most = count;
            }
        }
        return best;
    }
};

} // namespace plain
