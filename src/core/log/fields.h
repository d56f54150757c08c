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

// Where each of count tags, every one beginning with '<' and ending in ':',
// first stands in text, found in one pass over the text; npos for a tag that
// does not occur. FieldView(text.substr(at[i]), tags[i]) is then
// FieldView(text, tags[i]).
void FindFirstTags(std::string_view text, const std::string_view* tags, std::size_t count, std::size_t* at);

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
