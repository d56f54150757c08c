// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How reading or writing a file went: one shape for every reader and one for
// every writer of the core. A failure names the step that failed and carries
// the system's text for it; the windows turn either into one message
// (ReadErrorText, SaveErrorText) that names the file.

#include <string>
#include <utility>

namespace morvel {

struct ReadResult {
    enum class Stage {
        Done,
        Missing, // there is no file of that name
        Open,    // the name leads to a folder, a pipe or a device, or the file cannot be opened
        Read,    // reading what the file holds failed
    };
    Stage stage = Stage::Done;
    std::string reason; // the system's text for the failure

    bool ok() const { return stage == Stage::Done; }
    bool missing() const { return stage == Stage::Missing; }
    // A file that is there but cannot be read: readers that take a missing
    // file for an empty one fail only then.
    bool unreadable() const { return !ok() && !missing(); }

    static ReadResult Failed(Stage stage, std::string reason) { return {stage, std::move(reason)}; }
};

struct SaveResult {
    enum class Stage {
        Done,
        NotAFile, // the name belongs to a folder or another kind of special file
        Read,     // what the file held could not be read before adding to it
        Write,    // creating, writing or closing the new content failed
        Backup,   // the previous file could not be kept as "<name>.bak"
        Replace,  // the new content could not take the file's name
    };
    Stage stage = Stage::Done;
    std::string reason; // the system's text for the failure

    bool ok() const { return stage == Stage::Done; }

    static SaveResult Failed(Stage stage, std::string reason) { return {stage, std::move(reason)}; }
};

} // namespace morvel
