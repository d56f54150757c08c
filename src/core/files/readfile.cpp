// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/readfile.h"

#include "platform/files.h"
#include "platform/lockedappend.h"
#include "platform/memory.h"

namespace morvel {

ReadResult ReadWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    platform::InputFile file;
    ReadResult result = file.open(path);
    if (!result.ok())
        return result;
    // Room for the whole file at once: a large file is not copied again and
    // again as the bytes grow. The size is only a hint.
    const platform::FileStamp stamp = platform::StampOf(path);
    if (stamp.exists && stamp.size < (std::uint64_t(1) << 32)) {
        bytes.reserve(static_cast<std::size_t>(stamp.size) + 1);
        platform::AdviseLargePages(bytes.data(), bytes.capacity());
    }
    char buffer[64 * 1024];
    std::ptrdiff_t got = 0;
    while ((got = file.read(buffer, sizeof buffer, result)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(got));
    if (got < 0)
        bytes.clear();
    return result;
}

} // namespace morvel
