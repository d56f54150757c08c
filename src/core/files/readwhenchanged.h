// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file that is read again only when it has changed on disk since it was
// last read, told by its stamp (see platform::StampOf).

#include "platform/lockedappend.h"

#include <string>

namespace morvel {

class ReadWhenChanged {
public:
    // True, and counted as a read, the first time and whenever the file at
    // path has changed since the last read.
    bool due(const std::string& path)
    {
        const platform::FileStamp stamp = platform::StampOf(path);
        if (read_ && stamp == stamp_)
            return false;
        stamp_ = stamp;
        read_ = true;
        ++reads_;
        return true;
    }
    // The file as it stands now needs no read: its holder wrote it.
    void stampNow(const std::string& path) { stamp_ = platform::StampOf(path); }
    // How many times the file was read.
    int reads() const { return reads_; }

private:
    platform::FileStamp stamp_;
    bool read_ = false;
    int reads_ = 0;
};

} // namespace morvel
