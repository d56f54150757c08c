// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one place that writes files: all or nothing.
//
// The new content goes to a temporary file in the same folder, is flushed to
// disk and closed, and only then takes the file's name. On any failure the
// temporary file is removed and the files that were there, the file itself
// and its backup, stay as they were.

#include "base/results.h"

#include <functional>
#include <string>
#include <string_view>

namespace morvel {

struct SaveOptions {
    // Keep an existing file as path + ".bak", replacing an older backup.
    bool keepBackup = false;
    // Permissions of the new file; negative: those of the file it replaces,
    // or 0666 less the process's umask for a new file.
    int mode = -1;
};

// Takes the bytes of a file piece by piece.
using ByteSink = std::function<void(std::string_view)>;

// Only a regular file, or a link to one, is replaced; any other kind of file
// under that name is left alone and reported as NotAFile.
SaveResult SaveFile(const std::string& path, std::string_view bytes, const SaveOptions& options = {});
// The same for content that produce hands to its sink in pieces, so that a
// large file never needs to stand in memory whole. The temporary file exists
// before produce runs, so a folder that takes no file fails without calling
// it; the first failed write ends produce early (the sink throws, and SaveFile
// catches it). Any other exception out of produce removes the temporary file
// and goes on to the caller.
SaveResult SaveFile(const std::string& path, const std::function<void(const ByteSink&)>& produce,
                    const SaveOptions& options = {});

} // namespace morvel
