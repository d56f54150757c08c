// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/fields.h"

#include "base/bytescan.h"
#include "base/utf8.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace morvel {

namespace {

std::string QuotedPiece(std::string_view piece)
{
    std::string message = "\"";
    // The message travels as a C string (what()), which would end at a NUL
    // byte and show nothing of the rest; a NUL is written as \0 instead.
    for (const char c : piece) {
        if (c == '\0')
            message += "\\0";
        else
            message += c;
    }
    message += "\" is an invalid integer";
    return message;
}

// A decimal integer with an optional sign, as the date and time pieces hold it.
std::int64_t PieceNumber(std::string_view piece)
{
    std::size_t i = 0;
    bool negative = false;
    if (!piece.empty() && (piece[0] == '-' || piece[0] == '+')) {
        negative = piece[0] == '-';
        i = 1;
    }
    if (i == piece.size())
        throw ConversionError(piece);
    std::int64_t value = 0;
    for (; i < piece.size(); ++i) {
        const char c = piece[i];
        if (!IsAsciiDigit(c))
            throw ConversionError(piece);
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::string_view Piece(std::string_view text, std::size_t from, std::size_t count)
{
    if (from >= text.size())
        return {};
    return text.substr(from, count);
}

// The date part of a key; the keys are signed 32-bit and wrap as such.
std::int64_t DateMonths(std::string_view date)
{
    std::int64_t v = PieceNumber(Piece(date, 0, 4)) - 1900;
    v = v * 12 + PieceNumber(Piece(date, 4, 2));
    return v * 32 + PieceNumber(Piece(date, 6, 2));
}

std::int32_t Wrap32(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

} // namespace

ConversionError::ConversionError(std::string_view piece)
    : std::runtime_error(QuotedPiece(piece))
{
}

namespace {

// Where a field value may end: before the next tag, a blank, a line end, or
// at the end of the record.
bool EndsValue(std::string_view text, std::size_t at)
{
    return at >= text.size() || text[at] == '<' || text[at] == ' ' || text[at] == '\r' || text[at] == '\n';
}

bool HasHighByte(std::string_view bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

// Some downloads count a value's length in characters, older ones in bytes.
// The value of n characters starting at from, when that is what the file
// means: the n bytes hold a non-ASCII byte and do not end where a value can
// end, while n well-formed UTF-8 characters do. Cut to 255 bytes, never
// inside a character.
std::optional<std::string_view> CharacterCountedValue(std::string_view text, std::size_t from, std::size_t n)
{
    if (n >= text.size() - from || EndsValue(text, from + n) || !HasHighByte(text.substr(from, n)))
        return std::nullopt;
    std::size_t end = from;
    std::size_t cut = from; // the end of the last character within 255 bytes
    for (std::size_t count = 0; count < n; ++count) {
        const std::size_t length = Utf8CharLength(text, end);
        if (length == 0)
            return std::nullopt;
        end += length;
        if (end - from <= kMaxFieldBytes)
            cut = end;
    }
    if (!EndsValue(text, end))
        return std::nullopt;
    return text.substr(from, cut - from);
}

} // namespace

namespace {

// The first occurrence of "<" + tag when tag does not begin with '<' itself,
// else of tag.
std::size_t FindTag(std::string_view text, std::string_view tag)
{
    if (tag.front() == '<')
        return text.find(tag);
    for (std::size_t at = text.find(tag, 1); at != std::string_view::npos; at = text.find(tag, at + 1)) {
        if (text[at - 1] == '<')
            return at;
    }
    return std::string_view::npos;
}

} // namespace

std::string_view FieldView(std::string_view text, std::string_view tag)
{
    if (tag.empty())
        return {};
    const std::size_t at = FindTag(text, tag);
    if (at == std::string_view::npos)
        return {};
    std::size_t p = at + tag.size();
    std::size_t n = 0;
    while (p < text.size() && IsAsciiDigit(text[p])) {
        // No text is that long, so a huge length can saturate.
        if (n < (std::size_t(1) << 40))
            n = n * 10 + static_cast<std::size_t>(text[p] - '0');
        ++p;
    }
    ++p; // the byte after the length, normally '>'
    if (p >= text.size())
        return {};
    if (const std::optional<std::string_view> value = CharacterCountedValue(text, p, n))
        return *value;
    return text.substr(p, std::min({n, kMaxFieldBytes, text.size() - p}));
}

std::string FieldValue(std::string_view text, std::string_view tag)
{
    return std::string(FieldView(text, tag));
}

void TagSet::find(std::string_view text, std::size_t* at, std::size_t count) const
{
    count = std::min(count, count_);
    std::fill(at, at + count, std::string_view::npos);
    std::uint32_t missing = count >= 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << count) - 1;
    const char* const begin = text.data();
    ForEachByte(begin, begin + text.size(), ':', [&](const char* colon) {
        const auto tagEnd = static_cast<std::size_t>(colon - begin) + 1;
        if (tagEnd < 2)
            return true;
        // Most colons end a tag of another field; the byte before the colon
        // rules out nearly all of the wanted ones at once.
        const std::uint32_t candidates = byLast_[static_cast<unsigned char>(colon[-1])] & missing;
        for (std::size_t t = 0; (candidates >> t) != 0; ++t) {
            if (!(candidates >> t & 1u))
                continue;
            const std::string_view tag = tags_[t];
            if (tagEnd < tag.size())
                continue;
            // The tag's first byte, nearly always '<', rules out nearly all
            // the rest before any comparison.
            const char* open = colon + 1 - tag.size();
            if (*open == tag[0] && std::memcmp(open + 1, tag.data() + 1, tag.size() - 3) == 0) {
                at[t] = tagEnd - tag.size();
                missing &= ~(std::uint32_t(1) << t);
            }
        }
        return missing != 0;
    });
}

RecordFields::RecordFields(const TagSet& tags, std::string_view text, std::size_t count) : tags_(&tags), text_(text)
{
    count = std::min(count, tags.size());
    tags.find(text, at_, count);
    std::fill(at_ + count, at_ + TagSet::kMaxTags, std::string_view::npos);
}

std::string Number5(std::int64_t n)
{
    std::string digits = std::to_string(n);
    if (digits.size() < 5)
        digits.insert(0, 5 - digits.size(), ' ');
    return digits;
}

void PutInPrefix(std::string& prefix, std::string_view text, int column)
{
    if (column < 1)
        return;
    const std::size_t from = static_cast<std::size_t>(column - 1);
    for (std::size_t i = 0; i < text.size() && from + i < prefix.size(); ++i)
        prefix[from + i] = text[i];
}

std::int32_t QsoTimeKey(std::string_view text, std::string_view dateTag,
                        std::string_view timeTag)
{
    const std::string_view date = FieldView(text, dateTag);
    if (date.empty())
        return kNoDate;
    std::int64_t v = DateMonths(date);
    const std::string_view time = timeTag.empty() ? std::string_view() : FieldView(text, timeTag);
    if (time.empty())
        return Wrap32(v * 1440);
    v = v * 24 + PieceNumber(Piece(time, 0, 2));
    return Wrap32(v * 60 + PieceNumber(Piece(time, 2, 2)));
}

std::int32_t DateKey(std::string_view text)
{
    if (text.size() != 8)
        return kNoDate;
    return Wrap32(DateMonths(text) * 1440);
}

std::string ListStatusText(std::int64_t kb, std::int64_t lines)
{
    return Number5(kb) + " kb " + Number5(lines) + " lines";
}

} // namespace morvel
