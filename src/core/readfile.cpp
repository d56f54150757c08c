// SPDX-License-Identifier: GPL-3.0-or-later
#include "readfile.h"

#include "platform/files.h"

namespace morvel {

// Collects the file in pieces of up to 64 KiB until a read gives 0; a negative count empties
// bytes, so a failure never hands back part of a file.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason, bool* missing)
{
    bytes.clear();
    platform::InputFile file;
    if (!file.open(path, reason, missing))
        return false;
    char buffer[64 * 1024];
    std::ptrdiff_t got = 0;
    while ((got = file.read(buffer, sizeof buffer, reason)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(got));
    if (got < 0)
        bytes.clear();
    return got == 0;
}

} // namespace morvel
