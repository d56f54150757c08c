#pragma once
// The one place that writes files: all or nothing.
//
// The new content goes to a temporary file in the same folder, is flushed to
// disk and closed, and only then takes the file's name. On any failure the
// temporary file is removed and the files that were there stay as they were.

#include <string>
#include <string_view>
#include <sys/types.h>

namespace morvel {

struct SaveResult {
    enum class Stage {
        Done,
        Write,           // creating, writing or closing the new content failed
        RemoveOldBackup, // the older "<name>.bak" could not be deleted
        Backup,          // the file could not be renamed to "<name>.bak"
        Replace,         // the new content could not take the file's name
    };
    Stage stage = Stage::Done;
    std::string reason; // the system's text for the failure

    bool ok() const { return stage == Stage::Done; }
};

struct SaveOptions {
    // Keep an existing file as path + ".bak", replacing an older backup.
    bool keepBackup = false;
    // Permissions of the new file; negative: 0666 less the process's umask.
    int mode = -1;
};

SaveResult SaveFile(const std::string& path, std::string_view bytes, const SaveOptions& options = {});

} // namespace morvel
