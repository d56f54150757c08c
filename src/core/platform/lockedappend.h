// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operating-system side of a file that several processes append to: the
// append under an exclusive lock, the read under a shared one, and a stamp
// that tells whether the file changed.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace morvel::platform {

struct LockedAppendResult {
    enum class Stage {
        Done,
        Open,  // the file could not be opened or created for reading and appending
        Read,  // what the file holds could not be read
        Write, // writing or flushing the new bytes failed; the file is as it was
    };
    Stage stage = Stage::Done;
    std::string reason; // the system's text for the failure

    bool ok() const { return stage == Stage::Done; }
};

// Opens the regular file at path (or the one a link names), creating it when
// missing, and holds an exclusive lock on it until the end, so that a second
// process appending to it waits. compose gets the whole file as it stands
// under the lock and returns the bytes to add (none: the file stays as it is).
// They are written and flushed to disk before the lock goes. A failed write
// cuts the file back to its former length, and a file this call created and
// could not fill is removed again: the file holds what it held.
LockedAppendResult LockedAppend(const std::string& path, const std::function<std::string(std::string_view)>& compose);

// The whole of a regular file, read under a shared lock so that no append is
// seen half done. On failure reason holds the system's text, and missing
// tells that there is no such file.
bool ReadLockedFile(const std::string& path, std::string& bytes, std::string& reason, bool* missing = nullptr);

// What tells one state of a file from the next: a change of content, a
// replacement by another file, or its removal gives another stamp.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified = 0, changed = 0; // nanoseconds

    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
            && modified == other.modified && changed == other.changed;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

FileStamp StampOf(const std::string& path);

} // namespace morvel::platform
