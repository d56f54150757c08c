// SPDX-License-Identifier: GPL-3.0-or-later
// Files on a POSIX system.

#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel::platform {

namespace {

int Fd(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

int CreateUnique(const std::string& pattern, std::string& name)
{
    name = pattern;
    return ::mkostemp(name.data(), O_CLOEXEC);
}

// A second name for the file at path, made from pattern; false when the file
// system or the file's owner does not allow one.
bool LinkAside(const std::string& path, const std::string& pattern, std::string& aside)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = CreateUnique(pattern, aside);
        if (fd < 0)
            return false;
        ::close(fd);
        ::unlink(aside.c_str());
        if (::link(path.c_str(), aside.c_str()) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

InputFile::~InputFile()
{
    close();
}

ReadResult InputFile::open(const std::string& path)
{
    close();
    // Without O_NONBLOCK, opening a named pipe would wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return ReadResult::Failed(errno == ENOENT ? ReadResult::Stage::Missing : ReadResult::Stage::Open,
                                  std::strerror(errno));
    struct stat info;
    std::string reason;
    if (::fstat(fd, &info) != 0)
        reason = std::strerror(errno);
    else if (S_ISDIR(info.st_mode))
        reason = std::strerror(EISDIR);
    else if (!S_ISREG(info.st_mode))
        reason = "Not a regular file";
    if (!reason.empty()) {
        ::close(fd);
        return ReadResult::Failed(ReadResult::Stage::Open, reason);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    handle_ = fd;
    return {};
}

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size, ReadResult& result)
{
    for (;;) {
        const ssize_t got = ::read(Fd(handle_), buffer, size);
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            result = ReadResult::Failed(ReadResult::Stage::Read, std::strerror(errno));
            return -1;
        }
    }
}

void InputFile::close()
{
    if (handle_ >= 0)
        ::close(Fd(handle_));
    handle_ = -1;
}

OutputFile::~OutputFile()
{
    close();
}

int OutputFile::create(const std::string& pattern, std::string& name)
{
    close();
    const int fd = CreateUnique(pattern, name);
    if (fd < 0)
        return errno;
    handle_ = fd;
    return 0;
}

int OutputFile::setMode(int mode)
{
    return ::fchmod(Fd(handle_), static_cast<mode_t>(mode)) != 0 ? errno : 0;
}

int OutputFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(Fd(handle_), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int OutputFile::sync()
{
    return ::fsync(Fd(handle_)) != 0 ? errno : 0;
}

int OutputFile::close()
{
    if (handle_ < 0)
        return 0;
    const int closed = ::close(Fd(handle_));
    handle_ = -1;
    return closed != 0 ? errno : 0;
}

int StatusOf(const std::string& path, PathStatus& status)
{
    status = {};
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? 0 : errno;
    status.exists = true;
    status.isLink = S_ISLNK(info.st_mode);
    if (status.isLink && ::stat(path.c_str(), &info) != 0)
        return 0;
    status.kind = S_ISREG(info.st_mode)   ? PathStatus::Kind::Regular
                  : S_ISDIR(info.st_mode) ? PathStatus::Kind::Folder
                                          : PathStatus::Kind::Other;
    status.mode = static_cast<int>(info.st_mode & 0777);
    return 0;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

std::size_t NameMax(const std::string& folder)
{
    const long nameMax = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return nameMax > 0 ? static_cast<std::size_t>(nameMax) : 255;
}

int DefaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<int>(0666 & ~mask);
}

int Rename(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
}

int MakeFolder(const std::string& path, int mode)
{
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

void Remove(const std::string& path)
{
    ::unlink(path.c_str());
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

ReplaceFailure ReplaceKeepingBackup(const std::string& path, const std::string& replacement, const std::string& backup,
                                    const std::string& pattern, int& error)
{
    // A second name for the previous file replaces the backup only after the
    // new content is in place.
    std::string aside;
    if (LinkAside(path, pattern, aside)) {
        if ((error = Rename(replacement, path)) != 0) {
            Remove(aside);
            Remove(replacement);
            return ReplaceFailure::Replace;
        }
        if ((error = Rename(aside, backup)) != 0) {
            // The previous file takes its name back; the new content goes.
            Rename(aside, path);
            return ReplaceFailure::Backup;
        }
        // Gone already, unless the backup was another name of the same file,
        // in which case the rename left both names.
        Remove(aside);
        return ReplaceFailure::None;
    }

    // No second name to be had (a file system without hard links, or a file
    // this user may not link): the older backup is moved aside instead, so
    // that it can be put back when a later step fails.
    struct stat info;
    std::string olderBackup;
    if (::lstat(backup.c_str(), &info) == 0) {
        const int fd = CreateUnique(pattern, olderBackup);
        error = fd < 0 ? errno : 0;
        if (fd >= 0) {
            ::close(fd);
            if ((error = Rename(backup, olderBackup)) != 0)
                Remove(olderBackup);
        }
        if (error) {
            Remove(replacement);
            return ReplaceFailure::Backup;
        }
    }
    const auto restoreOlderBackup = [&] {
        if (!olderBackup.empty())
            Rename(olderBackup, backup);
    };
    if ((error = Rename(path, backup)) != 0) {
        restoreOlderBackup();
        Remove(replacement);
        return ReplaceFailure::Backup;
    }
    if ((error = Rename(replacement, path)) != 0) {
        Rename(backup, path);
        restoreOlderBackup();
        Remove(replacement);
        return ReplaceFailure::Replace;
    }
    if (!olderBackup.empty())
        Remove(olderBackup);
    error = 0;
    return ReplaceFailure::None;
}

} // namespace morvel::platform
