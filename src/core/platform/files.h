// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files as the operating system keeps them: the only place of the core that
// opens, reads, writes, names and renames files. Each system has its own
// implementation beside this header; the rest of the core compiles with any
// C++17 compiler.
//
// A failure comes back as the C library's error number (errno), whose text
// std::strerror gives, or as that text itself.

#include "base/results.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvel::platform {

// A regular file open for reading.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens a regular file (or a link to one). It never waits: a folder, a
    // named pipe or a device is refused at once (Stage::Open).
    ReadResult open(const std::string& path);
    // Up to size bytes into buffer: how many, 0 at the end of the file, or -1
    // with the failure in result.
    std::ptrdiff_t read(char* buffer, std::size_t size, ReadResult& result);
    void close();
    bool isOpen() const { return handle_ >= 0; }

private:
    std::intptr_t handle_ = -1;
};

// A new file that a save writes before it takes the file's name.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates an empty file, for this user only until setMode, under a name
    // that no file has yet: pattern with its last six characters ("XXXXXX")
    // replaced. name receives it. 0, or the error.
    int create(const std::string& pattern, std::string& name);
    // The permissions the file will have (0644 and the like).
    int setMode(int mode);
    // All of bytes, or the error.
    int write(std::string_view bytes);
    // Flushes the content to the disk.
    int sync();
    // Closes the file; the last chance for a write to fail.
    int close();

private:
    std::intptr_t handle_ = -1;
};

// What a name stands for.
struct PathStatus {
    enum class Kind { Missing, Regular, Folder, Other };
    // The name itself is there (a link to nothing included).
    bool exists = false;
    bool isLink = false;
    // What the name leads to, links followed.
    Kind kind = Kind::Missing;
    // Permission bits of what it leads to.
    int mode = 0;
};

// 0 when the name was looked at, whether it is there or not; else the error.
int StatusOf(const std::string& path, PathStatus& status);

// The names of a folder's entries ("" for the working directory), without
// "." and ".."; empty when the folder cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

// The longest file name the folder takes ("" for the working directory).
std::size_t NameMax(const std::string& folder);
// The permissions a new file gets: 0666 less the process's umask.
int DefaultFileMode();

// Makes a folder with the given permissions (less the umask): 0, EEXIST when
// the name is taken, or another error.
int MakeFolder(const std::string& path, int mode);

// Gives a file another name, replacing a file that had it: 0 or the error.
int Rename(const std::string& from, const std::string& to);
void Remove(const std::string& path);
// Flushes the folder's names to the disk ("" for the working directory).
void SyncFolder(const std::string& folder);

// What ReplaceKeepingBackup could not do.
enum class ReplaceFailure { None, Backup, Replace };

// replacement takes the name path, and the file that had it becomes backup,
// with no moment at which either name is missing. pattern is that of
// OutputFile::create for the names the step needs on the way. On failure
// every name is as it was, but replacement is gone; error receives the cause.
ReplaceFailure ReplaceKeepingBackup(const std::string& path, const std::string& replacement, const std::string& backup,
                                    const std::string& pattern, int& error);

} // namespace morvel::platform
