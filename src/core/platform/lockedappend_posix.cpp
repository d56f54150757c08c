// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lockedappend.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel::platform {

namespace {

using Stage = SaveResult::Stage;

// An error of our own beside errno's: the name leads to a named pipe, a
// device or another kind of file that is not a regular one.
constexpr int kNotRegular = -1;

std::string ReasonOf(int error)
{
    return error == kNotRegular ? "Not a regular file" : std::strerror(error);
}

SaveResult Failed(Stage stage, int error)
{
    // A name that leads to a folder, a pipe or a device is left alone.
    if (error == kNotRegular || error == EISDIR)
        stage = Stage::NotAFile;
    return SaveResult::Failed(stage, ReasonOf(error));
}

// A descriptor that is closed, and so unlocked, however the function ends.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Opens without waiting (a named pipe would otherwise wait for its other
// end) and keeps only a regular file; errno tells why not.
int OpenRegular(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return -1;
    struct stat info;
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = kNotRegular;
    if (error) {
        ::close(fd);
        errno = error;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool Lock(int fd, int how)
{
    while (::flock(fd, how) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Whether the name still leads to the file open at fd: a process that held
// the lock before may have removed a file it had just created.
bool StillNamed(const std::string& path, int fd)
{
    struct stat named, open;
    return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev
        && named.st_ino == open.st_ino;
}

bool ReadFrom(int fd, std::string& bytes)
{
    bytes.clear();
    struct stat info;
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
            at += got;
        } else if (got == 0) {
            return true;
        } else if (errno != EINTR) {
            return false;
        }
    }
}

bool WriteFully(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

SaveResult LockedAppend(const std::string& path, const std::function<std::string(std::string_view)>& compose)
{
    if (path.empty())
        return Failed(Stage::Write, ENOENT);
    Descriptor file;
    bool created = false;
    for (;;) {
        // O_EXCL first, to know whether this call made the file.
        int fd = OpenRegular(path, O_RDWR | O_APPEND | O_CREAT | O_EXCL);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST)
            fd = OpenRegular(path, O_RDWR | O_APPEND);
        if (fd < 0)
            return Failed(Stage::Write, errno);
        file.reset(fd);
        if (!Lock(fd, LOCK_EX))
            return Failed(Stage::Write, errno);
        if (StillNamed(path, fd))
            break;
    }

    std::string held;
    if (!ReadFrom(file.get(), held))
        return Failed(Stage::Read, errno);
    // Another process may have taken the lock between the creation and ours
    // and filled the file; then it is no longer this call's to remove.
    created = created && held.empty();
    std::string added;
    try {
        added = compose(held);
    } catch (...) {
        if (created)
            ::unlink(path.c_str());
        throw;
    }
    if (added.empty()) {
        if (created)
            ::unlink(path.c_str());
        return {};
    }
    int error = WriteFully(file.get(), added) ? 0 : errno;
    if (!error && ::fsync(file.get()) != 0)
        error = errno;
    if (error) {
        // Whatever part of the new bytes reached the file goes again.
        if (::ftruncate(file.get(), static_cast<off_t>(held.size())) == 0)
            ::fsync(file.get());
        if (created)
            ::unlink(path.c_str());
        return Failed(Stage::Write, error);
    }
    return {};
}

SaveResult LockedRewrite(const std::string& path, const std::function<SaveResult(std::string_view)>& rewrite)
{
    Descriptor file;
    for (;;) {
        const int fd = OpenRegular(path, O_RDWR);
        if (fd < 0)
            return Failed(errno == ENOENT ? Stage::Read : Stage::Write, errno);
        file.reset(fd);
        if (!Lock(fd, LOCK_EX))
            return Failed(Stage::Write, errno);
        if (StillNamed(path, fd))
            break;
    }
    std::string held;
    if (!ReadFrom(file.get(), held))
        return Failed(Stage::Read, errno);
    return rewrite(held);
}

ReadResult ReadLockedFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    Descriptor file(OpenRegular(path, O_RDONLY));
    if (file.get() < 0) {
        const int error = errno;
        return ReadResult::Failed(error == ENOENT ? ReadResult::Stage::Missing : ReadResult::Stage::Open,
                                  ReasonOf(error));
    }
    if (!Lock(file.get(), LOCK_SH) || !ReadFrom(file.get(), bytes)) {
        const int error = errno;
        bytes.clear();
        return ReadResult::Failed(ReadResult::Stage::Read, ReasonOf(error));
    }
    return {};
}

FileStamp StampOf(const std::string& path)
{
    FileStamp stamp;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changed = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

} // namespace morvel::platform
