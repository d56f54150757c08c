// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lockedappend.h"

#include <algorithm>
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
    // Gives up the descriptor without closing it.
    void release() { fd_ = -1; }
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

// Appends the file's bytes from offset at on to bytes. Their memory grows
// by half at least, so that a file read again and again into the same
// string as it grows seldom moves it.
bool ReadOn(int fd, off_t at, std::string& bytes)
{
    struct stat info;
    if (::fstat(fd, &info) == 0 && info.st_size > at) {
        const std::size_t needed = bytes.size() + static_cast<std::size_t>(info.st_size - at);
        if (needed > bytes.capacity())
            bytes.reserve(std::max(needed, bytes.capacity() + bytes.capacity() / 2));
    }
    char buffer[64 * 1024];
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

bool ReadFrom(int fd, std::string& bytes)
{
    bytes.clear();
    return ReadOn(fd, 0, bytes);
}

// Whether the file begins with the bytes of known; false also when reading
// fails (errno tells why, 0 when the bytes differ).
bool BeginsWith(int fd, std::string_view known)
{
    errno = 0;
    char buffer[64 * 1024];
    for (std::size_t at = 0; at < known.size();) {
        errno = 0;
        const ssize_t got = ::pread(fd, buffer, std::min(sizeof buffer, known.size() - at), static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || std::memcmp(buffer, known.data() + at, static_cast<std::size_t>(got)) != 0)
            return false;
        at += static_cast<std::size_t>(got);
    }
    return true;
}

// Memory for the whole of a locked file, kept from call to call on a thread
// (a call made from a callback while it is in use gets memory of its own),
// so that marking card after card in a large ledger touches no fresh
// memory; a very large file's memory goes back.
class HeldBytes {
public:
    HeldBytes() : kept_(!InUse()) { InUse() = true; }
    ~HeldBytes()
    {
        if (!kept_)
            return;
        InUse() = false;
        Kept().clear();
        if (Kept().capacity() > (std::size_t(64) << 20))
            std::string().swap(Kept());
    }
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;

    std::string& bytes() { return kept_ ? Kept() : own_; }

private:
    static std::string& Kept()
    {
        static thread_local std::string kept;
        return kept;
    }
    static bool& InUse()
    {
        static thread_local bool inUse = false;
        return inUse;
    }

    bool kept_;
    std::string own_;
};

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

    HeldBytes heldBytes;
    std::string& held = heldBytes.bytes();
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
    HeldBytes heldBytes;
    std::string& held = heldBytes.bytes();
    if (!ReadFrom(file.get(), held))
        return Failed(Stage::Read, errno);
    return rewrite(held);
}

namespace {

// Opens the regular file at path and takes a shared lock on it; -1 with
// result telling why not.
int OpenLockedToRead(const std::string& path, ReadResult& result)
{
    Descriptor file(OpenRegular(path, O_RDONLY));
    if (file.get() < 0) {
        const int error = errno;
        result = ReadResult::Failed(error == ENOENT ? ReadResult::Stage::Missing : ReadResult::Stage::Open,
                                    ReasonOf(error));
        return -1;
    }
    if (!Lock(file.get(), LOCK_SH)) {
        result = ReadResult::Failed(ReadResult::Stage::Read, ReasonOf(errno));
        return -1;
    }
    const int fd = file.get();
    file.release();
    return fd;
}

} // namespace

ReadResult ReadLockedFile(const std::string& path, std::string& bytes)
{
    bool readOn = false;
    bytes.clear();
    return ReadLockedFileOn(path, bytes, readOn);
}

ReadResult ReadLockedFileOn(const std::string& path, std::string& bytes, bool& readOn)
{
    readOn = false;
    ReadResult result;
    const Descriptor file(OpenLockedToRead(path, result));
    if (file.get() < 0) {
        bytes.clear();
        return result;
    }
    if (BeginsWith(file.get(), bytes)) {
        readOn = true;
        if (ReadOn(file.get(), static_cast<off_t>(bytes.size()), bytes))
            return result;
    } else if (errno == 0 && ReadFrom(file.get(), bytes)) {
        return result;
    }
    const int error = errno;
    bytes.clear();
    readOn = false;
    return ReadResult::Failed(ReadResult::Stage::Read, ReasonOf(error));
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
