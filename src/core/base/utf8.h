// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8 as the downloads hold it: text stays bytes, these only tell where a
// well-formed character begins and ends.

#include <cstddef>
#include <string_view>

namespace morvel {

// The length (1 to 4) of the well-formed UTF-8 character that starts at
// text[at], or 0 when none starts there (a stray continuation byte, an
// overlong form, a surrogate, a value above U+10FFFF, a cut sequence).
std::size_t Utf8CharLength(std::string_view text, std::size_t at);

// True when text is well-formed UTF-8 but for, at most, an incomplete
// character at its very end, as a cut leaves it; complete receives the
// length without that piece.
bool IsUtf8UpToCut(std::string_view text, std::size_t& complete);

} // namespace morvel
