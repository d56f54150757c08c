// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string_view>

namespace morvel {

// How a value or a list row of bytes shows on screen. Well-formed UTF-8
// shows as such, without an incomplete character at the very end where a
// long value or row was cut; anything else shows each byte as its Latin-1
// character, so that no byte turns into a replacement mark. The bytes
// themselves stay as they are.
QString ShownText(std::string_view bytes);

} // namespace morvel
