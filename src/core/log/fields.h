// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Field access on record texts and log entries.
//
// A record is never parsed: every value is found on demand by a literal,
// case-sensitive search for its tag text in the text handed in. A tag text
// given without its leading '<' ("call:") is searched with it ("<call:"), so
// that it finds the field of exactly that name and never the end of a longer
// tag name ("<app_lotw_owncall:") or a piece of another field's value. Text
// is bytes: one byte is one character.

#include "base/ascii.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morvel {

// A date or time piece that is not a decimal number. what() reads
// "\"<piece>\" is an invalid integer", with a NUL byte of the piece as \0.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view piece);
};

constexpr std::size_t kMaxFieldBytes = 255;
constexpr std::size_t kPrefixLength = 55;
constexpr std::int32_t kNoDate = -1;

// The value after the first occurrence of tag ('<' put in front when it has
// none, see above): the digits after the tag give
// its length n, the byte after them is skipped, then n bytes follow (fewer at
// the end of the text), cut to 255 bytes. Empty when tag is absent.
// Some downloads count n in characters: when the n bytes hold a non-ASCII
// byte and stop inside a character or inside the value, while n well-formed
// UTF-8 characters end before a tag, a blank, a line end or the end of the
// text, the value is those n characters, cut to 255 bytes between characters.
std::string_view FieldView(std::string_view text, std::string_view tag);
std::string FieldValue(std::string_view text, std::string_view tag);

// The tags of the fields that one piece of work reads together ("<call:",
// "<band:", ...), every one beginning with '<' and ending in ':'. find()
// looks for all of them in one pass over a text: at each ':' the byte before
// it leaves the few tags that can end there, so that a record of thirty
// fields costs thirty look-ups, not one search per tag.
//
// This is how the core reads the fields of a download's record: by tag
// text, as FieldView does, with every value found at the first place its tag
// stands. Files whose values are to be taken by their lengths alone (the
// ledgers, the address book, the LoTW report) are read with AdifReader
// instead (adifrecords.h).
class TagSet {
public:
    static constexpr std::size_t kMaxTags = 32;

    template <std::size_t N>
    constexpr explicit TagSet(const std::string_view (&tags)[N]) : TagSet(tags, N)
    {
        static_assert(N <= kMaxTags);
    }
    constexpr TagSet(const std::string_view* tags, std::size_t count) : count_(count < kMaxTags ? count : kMaxTags)
    {
        for (std::size_t t = 0; t < count_; ++t) {
            tags_[t] = tags[t];
            if (tags[t].size() >= 3)
                byLast_[static_cast<unsigned char>(tags[t][tags[t].size() - 2])] |= std::uint32_t(1) << t;
        }
    }

    std::size_t size() const { return count_; }
    std::string_view operator[](std::size_t t) const { return tags_[t]; }

    // Where each of the first count tags first stands in text, or npos for
    // a tag that does not occur: FieldView(text.substr(at[t]), tags[t]) is
    // then FieldView(text, tags[t]).
    void find(std::string_view text, std::size_t* at, std::size_t count) const;
    void find(std::string_view text, std::size_t* at) const { find(text, at, count_); }

private:
    std::string_view tags_[kMaxTags] = {};
    std::size_t count_ = 0;
    // For each byte, the tags whose last letter it is, as bits.
    std::uint32_t byLast_[256] = {};
};

// The values of a text's fields of a tag set, found in one pass:
// value(t) is FieldView(text, tags[t]), found only when asked for.
class RecordFields {
public:
    RecordFields(const TagSet& tags, std::string_view text) : RecordFields(tags, text, tags.size()) {}
    // Only the first count tags are looked for; the others are absent.
    RecordFields(const TagSet& tags, std::string_view text, std::size_t count);

    std::string_view value(std::size_t t) const
    {
        return at_[t] == std::string_view::npos ? std::string_view() : FieldView(text_.substr(at_[t]), (*tags_)[t]);
    }
    std::string_view operator[](std::size_t t) const { return value(t); }
    // Where the tag first stands in the text, or npos.
    std::size_t at(std::size_t t) const { return at_[t]; }
    std::string_view text() const { return text_; }

private:
    const TagSet* tags_;
    std::string_view text_;
    std::size_t at_[TagSet::kMaxTags];
};

// Right-aligned in 5 characters; a wider number keeps all its characters.
std::string Number5(std::int64_t n);

// Copies text into prefix from the 1-based column on; the prefix keeps its length.
void PutInPrefix(std::string& prefix, std::string_view text, int column);

// Ordering keys: minutes on a calendar of 12 months of 32 days from 1900.
// Both throw ConversionError for a piece that is empty or not a number.
std::int32_t QsoTimeKey(std::string_view text, std::string_view dateTag,
                        std::string_view timeTag);
std::int32_t DateKey(std::string_view text);

// "<kb> kb <n> lines", each number as Number5 gives it.
std::string ListStatusText(std::int64_t kb, std::int64_t lines);

} // namespace morvel
