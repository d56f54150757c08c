// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operating-system side of a file that several processes append to: the
// append under an exclusive lock, the read under a shared one, and a stamp
// that tells whether the file changed.

#include "base/results.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace morvel::platform {

// Opens the regular file at path (or the one a link names), creating it when
// missing, and holds an exclusive lock on it until the end, so that a second
// process appending to it waits. compose gets the whole file as it stands
// under the lock and returns the bytes to add (none: the file stays as it is).
// They are written and flushed to disk before the lock goes. A failed write
// cuts the file back to its former length, and a file this call created and
// could not fill is removed again: the file holds what it held. A failure to
// open or create the file counts as Write, one to read it as Read, and a
// name that leads to anything but a regular file as NotAFile.
SaveResult LockedAppend(const std::string& path, const std::function<std::string(std::string_view)>& compose);

// Holds the same exclusive lock on the regular file at path, which must be
// there, while rewrite gets the whole file as it stands and writes it anew
// (in one step, under another inode: a process that waits for the lock on
// the former file finds it no longer named so and locks the new one). Its
// result is the call's; a missing file fails as Read.
SaveResult LockedRewrite(const std::string& path, const std::function<SaveResult(std::string_view)>& rewrite);

// The whole of a regular file, read under a shared lock so that no append is
// seen half done.
ReadResult ReadLockedFile(const std::string& path, std::string& bytes);
// The same for a file read before, whose bytes are given: when it still
// begins with them, only the bytes after them are read and appended
// (readOn); otherwise bytes become the whole file, in the memory they had.
ReadResult ReadLockedFileOn(const std::string& path, std::string& bytes, bool& readOn);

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
