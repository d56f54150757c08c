// SPDX-License-Identifier: GPL-3.0-or-later
// The locked append and rewrite on Windows. Where Windows differs from POSIX:
// - LockFileEx locks are mandatory: nobody else may read or write a locked
//   range. Morvel locks one byte far beyond the end of any ledger instead of
//   the file's bytes, so that the lock orders the Morvels among themselves,
//   as flock does on POSIX, and another program (a logger importing the
//   ledger) still reads the file meanwhile;
// - a file's identity is its volume's serial number and its file index
//   rather than a device and an inode;
// - a file removed while a handle holds it may keep its name until the last
//   handle closes: a process that waited for the lock on it finds it no
//   longer named so, as on POSIX, and starts again.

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

// The byte that is locked: far past the end of any ledger, within the
// offsets that every file system takes.
constexpr DWORD kLockOffsetHigh = 0x40000000;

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

// Waits for the lock; it goes with the handle.
bool Lock(HANDLE file, bool exclusive)
{
    OVERLAPPED where = {};
    where.OffsetHigh = kLockOffsetHigh;
    return ::LockFileEx(file, exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, 1, 0, &where);
}

bool SameFile(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION x, y;
    return ::GetFileInformationByHandle(a, &x) && ::GetFileInformationByHandle(b, &y)
        && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh
        && x.nFileIndexLow == y.nFileIndexLow;
}

// Whether the name still leads to the file open as file: a process that held
// the lock before may have removed a file it had just created.
bool StillNamed(const std::string& path, HANDLE file)
{
    std::wstring wide;
    if (!Wide(path, wide))
        return false;
    const Handle named(OpenShared(wide, 0, OPEN_EXISTING));
    return named.valid() && SameFile(named.get(), file);
}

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
    Handle file;
    bool created = false;
    for (;;) {
        int error = 0;
        // CREATE_NEW first, to know whether this call made the file.
        HANDLE handle = OpenRegular(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, error);
        created = handle != INVALID_HANDLE_VALUE;
        if (!created && error == EEXIST)
            handle = OpenRegular(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, error);
        if (handle == INVALID_HANDLE_VALUE)
            return Failed(Stage::Write, error);
        file.reset(handle);
        if (!Lock(file.get(), true))
            return Failed(Stage::Write, windows::LastErrno());
        if (StillNamed(path, file.get()))
            break;
    }

    HeldBytes heldBytes;
    std::string& held = heldBytes.bytes();
    if (!ReadFrom(file.get(), held))
        return Failed(Stage::Read, errno);
    created = created && held.empty();
    std::string added;
    try {
        added = compose(held);
    } catch (...) {
        if (created)
            RemoveName(path);
        throw;
    }
    if (added.empty()) {
        if (created)
            RemoveName(path);
        return {};
    }
    int error = WriteAt(file.get(), added, held.size());
    if (!error && !::FlushFileBuffers(file.get()))
        error = windows::LastErrno();
    if (error) {
        CutTo(file.get(), held.size());
        if (created)
            RemoveName(path);
        return Failed(Stage::Write, error);
    }
    return {};
}

SaveResult LockedRewrite(const std::string& path, const std::function<SaveResult(std::string_view)>& rewrite)
{
    Handle file;
    for (;;) {
        int error = 0;
        const HANDLE handle = OpenRegular(path, GENERIC_READ, OPEN_EXISTING, error);
        if (handle == INVALID_HANDLE_VALUE)
            return Failed(error == ENOENT ? Stage::Read : Stage::Write, error);
        file.reset(handle);
        if (!Lock(file.get(), true))
            return Failed(Stage::Write, windows::LastErrno());
        if (StillNamed(path, file.get()))
            break;
    }
    HeldBytes heldBytes;
    std::string& held = heldBytes.bytes();
    if (!ReadFrom(file.get(), held))
        return Failed(Stage::Read, errno);
    return rewrite(held);
}

namespace {

// Opens the regular file at path and takes a shared lock on it; an invalid
// handle with result telling why not.
HANDLE OpenLockedToRead(const std::string& path, ReadResult& result)
{
    int error = 0;
    Handle file(OpenRegular(path, GENERIC_READ, OPEN_EXISTING, error));
    if (!file.valid()) {
        result = ReadResult::Failed(error == ENOENT ? ReadResult::Stage::Missing : ReadResult::Stage::Open,
                                    ReasonOf(error));
        return INVALID_HANDLE_VALUE;
    }
    if (!Lock(file.get(), false)) {
        result = ReadResult::Failed(ReadResult::Stage::Read, ReasonOf(windows::LastErrno()));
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
    const Handle file(OpenLockedToRead(path, result));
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
