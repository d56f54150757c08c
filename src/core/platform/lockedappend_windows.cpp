// SPDX-License-Identifier: GPL-3.0-or-later
// The locked append and rewrite on Windows. Where Windows differs from POSIX:
// - a file that any process holds open cannot be replaced by a rename, so
//   the lock cannot be held on the ledger itself while a rewrite puts the new
//   ledger in its place. The lock (LockFileEx) is held on a file of its own
//   beside the ledger, "<name>.lock", which stays there empty; the ledger is
//   opened only under that lock, and closed before a rewrite replaces it;
// - LockFileEx locks are mandatory: nobody may read a locked range. Since
//   the lock file holds the lock, the ledger's own bytes stay free, and
//   another program (a logger importing the ledger) reads it meanwhile, as
//   it does beside flock on POSIX;
// - a file's identity is its volume's serial number and its file index
//   rather than a device and an inode.

#include "platform/lockedappend.h"
#include "platform/windows_names.h"

#include <algorithm>
#include <cstring>

namespace morvel::platform {

using windows::Handle;
using windows::OpenShared;
using windows::Wide;

namespace {

using Stage = SaveResult::Stage;

// An error of our own beside errno's: the name leads to a device or a pipe.
constexpr int kNotRegular = -1;

std::string ReasonOf(int error)
{
    return error == kNotRegular ? "Not a regular file" : std::strerror(error);
}

SaveResult Failed(Stage stage, int error)
{
    if (error == kNotRegular || error == EISDIR)
        stage = Stage::NotAFile;
    return SaveResult::Failed(stage, ReasonOf(error));
}

// Opens a regular file; on failure an invalid handle and error tells why.
HANDLE OpenRegular(const std::string& path, DWORD access, DWORD disposition, int& error)
{
    std::wstring wide;
    if (!Wide(path, wide)) {
        error = EINVAL;
        return INVALID_HANDLE_VALUE;
    }
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = EISDIR;
        return INVALID_HANDLE_VALUE;
    }
    Handle file(OpenShared(wide, access, disposition));
    if (!file.valid()) {
        error = windows::LastErrno();
        return INVALID_HANDLE_VALUE;
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        error = kNotRegular;
        return INVALID_HANDLE_VALUE;
    }
    error = 0;
    return file.release();
}

// The lock of the file at path, held on "<path>.lock" until the end: 0 once
// it is held, else the error number. A reader that may not make the lock
// file (a folder it may only read) reads without the lock: no Morvel can
// append there either.
class LockFile {
public:
    int take(const std::string& path, bool exclusive)
    {
        std::wstring wide;
        if (!Wide(path + ".lock", wide))
            return EINVAL;
        file_.reset(OpenShared(wide, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN));
        if (!file_.valid())
            return exclusive ? windows::LastErrno() : 0;
        OVERLAPPED where = {};
        return ::LockFileEx(file_.get(), exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, 1, 0, &where)
            ? 0
            : windows::LastErrno();
    }

private:
    Handle file_;
};

std::uint64_t SizeOf(HANDLE file)
{
    LARGE_INTEGER size;
    return ::GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// Reads up to n bytes at offset at; -1 with errno set on failure.
long ReadAt(HANDLE file, char* buffer, DWORD n, std::uint64_t at)
{
    OVERLAPPED where = {};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (::ReadFile(file, buffer, n, &got, &where))
        return static_cast<long>(got);
    if (::GetLastError() == ERROR_HANDLE_EOF)
        return 0;
    errno = windows::LastErrno();
    return -1;
}

// Appends the file's bytes from offset at on to bytes; their memory grows by
// half at least, as on POSIX.
bool ReadOn(HANDLE file, std::uint64_t at, std::string& bytes)
{
    const std::uint64_t size = SizeOf(file);
    if (size > at) {
        const std::size_t needed = bytes.size() + static_cast<std::size_t>(size - at);
        if (needed > bytes.capacity())
            bytes.reserve(std::max(needed, bytes.capacity() + bytes.capacity() / 2));
    }
    char buffer[64 * 1024];
    for (;;) {
        const long got = ReadAt(file, buffer, sizeof buffer, at);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
        at += static_cast<std::uint64_t>(got);
    }
}

bool ReadFrom(HANDLE file, std::string& bytes)
{
    bytes.clear();
    return ReadOn(file, 0, bytes);
}

// Whether the file begins with the bytes of known; false also when reading
// fails (errno tells why, 0 when the bytes differ).
bool BeginsWith(HANDLE file, std::string_view known)
{
    errno = 0;
    char buffer[64 * 1024];
    for (std::size_t at = 0; at < known.size();) {
        errno = 0;
        const long got =
            ReadAt(file, buffer, static_cast<DWORD>(std::min(sizeof buffer, known.size() - at)), at);
        if (got <= 0 || std::memcmp(buffer, known.data() + at, static_cast<std::size_t>(got)) != 0)
            return false;
        at += static_cast<std::size_t>(got);
    }
    return true;
}

// The whole of a locked file, in memory kept from call to call on a thread,
// as on POSIX.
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

// Writes all of bytes at offset at; 0 or the error number.
int WriteAt(HANDLE file, std::string_view bytes, std::uint64_t at)
{
    while (!bytes.empty()) {
        OVERLAPPED where = {};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), DWORD(1) << 30));
        if (!::WriteFile(file, bytes.data(), piece, &written, &where))
            return windows::LastErrno();
        bytes.remove_prefix(written);
        at += written;
    }
    return 0;
}

void CutTo(HANDLE file, std::uint64_t size)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    if (::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file))
        ::FlushFileBuffers(file);
}

void RemoveName(const std::string& path)
{
    std::wstring wide;
    if (Wide(path, wide))
        ::DeleteFileW(wide.c_str());
}

} // namespace

SaveResult LockedAppend(const std::string& path, const std::function<std::string(std::string_view)>& compose)
{
    if (path.empty())
        return Failed(Stage::Write, ENOENT);
    int error = 0;
    // A folder, a device or a pipe of that name is left alone, before a lock
    // file is made beside it.
    if (Handle(OpenRegular(path, 0, OPEN_EXISTING, error)).valid() || error == ENOENT)
        error = 0;
    if (error)
        return Failed(Stage::Write, error);
    LockFile lock;
    if ((error = lock.take(path, true)) != 0)
        return Failed(Stage::Write, error);
    // CREATE_NEW first, to know whether this call made the file.
    HANDLE handle = OpenRegular(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, error);
    bool created = handle != INVALID_HANDLE_VALUE;
    if (!created && error == EEXIST)
        handle = OpenRegular(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, error);
    if (handle == INVALID_HANDLE_VALUE)
        return Failed(Stage::Write, error);
    Handle file(handle);
    // A file this call made and did not fill goes again, once closed.
    const auto removeCreated = [&] {
        file.reset();
        RemoveName(path);
    };

    HeldBytes heldBytes;
    std::string& held = heldBytes.bytes();
    if (!ReadFrom(file.get(), held))
        return Failed(Stage::Read, errno);
    std::string added;
    try {
        added = compose(held);
    } catch (...) {
        if (created)
            removeCreated();
        throw;
    }
    if (added.empty()) {
        if (created)
            removeCreated();
        return {};
    }
    error = WriteAt(file.get(), added, held.size());
    if (!error && !::FlushFileBuffers(file.get()))
        error = windows::LastErrno();
    if (error) {
        CutTo(file.get(), held.size());
        if (created)
            removeCreated();
        return Failed(Stage::Write, error);
    }
    return {};
}

SaveResult LockedRewrite(const std::string& path, const std::function<SaveResult(std::string_view)>& rewrite)
{
    int error = 0;
    Handle probe(OpenRegular(path, GENERIC_READ, OPEN_EXISTING, error));
    if (!probe.valid())
        return Failed(error == ENOENT ? Stage::Read : Stage::Write, error);
    probe.reset();
    LockFile lock;
    if ((error = lock.take(path, true)) != 0)
        return Failed(Stage::Write, error);
    HeldBytes heldBytes;
    std::string& held = heldBytes.bytes();
    {
        // Closed before the rewrite, which replaces the file by its name.
        const Handle file(OpenRegular(path, GENERIC_READ, OPEN_EXISTING, error));
        if (!file.valid())
            return Failed(error == ENOENT ? Stage::Read : Stage::Write, error);
        if (!ReadFrom(file.get(), held))
            return Failed(Stage::Read, errno);
    }
    return rewrite(held);
}

namespace {

// Opens the regular file at path under the shared lock; an invalid handle
// with result telling why not. A missing file leaves no lock file behind.
HANDLE OpenLockedToRead(const std::string& path, LockFile& lock, ReadResult& result)
{
    int error = 0;
    Handle file(OpenRegular(path, GENERIC_READ, OPEN_EXISTING, error));
    if (file.valid()) {
        file.reset();
        if ((error = lock.take(path, false)) != 0) {
            result = ReadResult::Failed(ReadResult::Stage::Read, ReasonOf(error));
            return INVALID_HANDLE_VALUE;
        }
        file.reset(OpenRegular(path, GENERIC_READ, OPEN_EXISTING, error));
    }
    if (!file.valid()) {
        result = ReadResult::Failed(error == ENOENT ? ReadResult::Stage::Missing : ReadResult::Stage::Open,
                                    ReasonOf(error));
        return INVALID_HANDLE_VALUE;
    }
    return file.release();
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
    LockFile lock;
    const Handle file(OpenLockedToRead(path, lock, result));
    if (!file.valid()) {
        bytes.clear();
        return result;
    }
    if (BeginsWith(file.get(), bytes)) {
        readOn = true;
        if (ReadOn(file.get(), bytes.size(), bytes))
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
    std::wstring wide;
    if (!Wide(path, wide))
        return stamp;
    const Handle file(OpenShared(wide, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    BY_HANDLE_FILE_INFORMATION info;
    if (!file.valid() || !::GetFileInformationByHandle(file.get(), &info))
        return stamp;
    const auto join = [](DWORD high, DWORD low) { return (std::uint64_t(high) << 32) | low; };
    stamp.exists = true;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = join(info.nFileIndexHigh, info.nFileIndexLow);
    stamp.size = join(info.nFileSizeHigh, info.nFileSizeLow);
    // 100-nanosecond steps; the time of the last write stands for both the
    // content's and the file's change, which this call does not tell apart.
    stamp.modified = static_cast<std::int64_t>(join(info.ftLastWriteTime.dwHighDateTime,
                                                    info.ftLastWriteTime.dwLowDateTime)) * 100;
    stamp.changed = stamp.modified;
    return stamp;
}

} // namespace morvel::platform
