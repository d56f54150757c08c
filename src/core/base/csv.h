// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CSV as RFC 4180 writes it: fields separated by commas, lines ended by CR LF.

#include <string>
#include <string_view>

namespace morvel {

// Appends a field: quoted when it holds a comma, a quote or a line end, its
// quotes doubled.
inline void AppendCsvField(std::string& line, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        line += field;
        return;
    }
    line += '"';
    for (const char c : field) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

} // namespace morvel
