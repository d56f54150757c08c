// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which calls name the same station.

#include <string>
#include <string_view>

namespace morvel {

// The form in which two calls of the same station are equal: upper-cased
// (a to z), then, when it holds a '/', cut at its first '/'. A '/' in the
// first half marks a prefix (the part after it is kept); one in the middle or
// the second half marks a suffix (the part before it is kept).
std::string CallStem(std::string_view call);

// True when a and b name the same station.
bool SameCall(std::string_view a, std::string_view b);

} // namespace morvel
