// SPDX-License-Identifier: GPL-3.0-or-later
// Files on Windows. Where Windows differs from POSIX:
// - names are UTF-16: the UTF-8 bytes are converted for every call, and a
//   name that is not UTF-8 fails as an invalid name;
// - a file has no permission bits: its access follows the folder's access
//   list, and the user's own folders (AppData) are the user's alone already.
//   setMode keeps nothing but says yes; a read-only file shows as 0444;
// - replacing with a backup takes the same steps as on POSIX, with a hard
//   link (NTFS) as the previous file's second name, and MoveFileEx with
//   MOVEFILE_REPLACE_EXISTING as the rename over a name, which NTFS does in
//   one step; MOVEFILE_WRITE_THROUGH flushes it, so SyncFolder has nothing
//   left to do;
// - a file open elsewhere without sharing its removal (not Morvel's own
//   handles, which share it) cannot be replaced: the save then fails whole.

#include "platform/files.h"
#include "platform/windows_names.h"

#include <atomic>
#include <cstring>

namespace morvel::platform {

using windows::Handle;
using windows::LastErrno;
using windows::OpenShared;
using windows::Wide;

namespace {

constexpr DWORD kChunk = DWORD(1) << 30;

HANDLE Of(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// Fills the last six characters ("XXXXXX") of pattern with letters and
// digits from a counter, the process id and the clock.
void FillUnique(std::string& name)
{
    static std::atomic<unsigned long long> counter{0};
    unsigned long long seed = (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32)
        ^ ::GetTickCount64() * 2654435761ULL ^ (counter++ * 0x9E3779B97F4A7C15ULL);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (std::size_t i = name.size() - 6; i < name.size(); ++i) {
        name[i] = kLetters[seed % 62];
        seed = seed / 62 + 0x5851F42D4C957F2DULL * (i + 1);
    }
}

// A new file under a name made from pattern; the error number when none can
// be made.
int CreateUnique(const std::string& pattern, std::string& name, Handle& file)
{
    if (pattern.size() < 6 || pattern.compare(pattern.size() - 6, 6, "XXXXXX") != 0)
        return EINVAL;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = pattern;
        FillUnique(name);
        std::wstring wide;
        if (!Wide(name, wide))
            return EINVAL;
        file.reset(OpenShared(wide, GENERIC_WRITE, CREATE_NEW));
        if (file.valid())
            return 0;
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return windows::ErrnoOf(error);
    }
    return EEXIST;
}

int MoveOver(const std::string& from, const std::string& to)
{
    std::wstring wideFrom, wideTo;
    if (!Wide(from, wideFrom) || !Wide(to, wideTo))
        return EINVAL;
    return ::MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        ? 0
        : LastErrno();
}

// A second name for the file at path, made from pattern; false when the file
// system (FAT) or the file's owner does not allow one.
bool LinkAside(const std::string& path, const std::string& pattern, std::string& aside)
{
    std::wstring widePath;
    if (!Wide(path, widePath))
        return false;
    for (int attempt = 0; attempt < 10; ++attempt) {
        aside = pattern;
        FillUnique(aside);
        std::wstring wideAside;
        if (!Wide(aside, wideAside))
            return false;
        if (::CreateHardLinkW(wideAside.c_str(), widePath.c_str(), nullptr))
            return true;
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

bool Exists(const std::string& path)
{
    std::wstring wide;
    return Wide(path, wide) && ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// "" stands for the working folder; a folder's name may end in a slash.
std::wstring FolderName(const std::string& folder)
{
    std::wstring wide;
    if (folder.empty() || !Wide(folder, wide))
        return L".";
    return wide;
}

} // namespace

InputFile::~InputFile()
{
    close();
}

ReadResult InputFile::open(const std::string& path)
{
    close();
    std::wstring wide;
    if (!Wide(path, wide))
        return ReadResult::Failed(ReadResult::Stage::Open, std::strerror(EINVAL));
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ReadResult::Failed(ReadResult::Stage::Open, std::strerror(EISDIR));
    Handle file(OpenShared(wide, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN));
    if (!file.valid()) {
        const int error = LastErrno();
        return ReadResult::Failed(error == ENOENT ? ReadResult::Stage::Missing : ReadResult::Stage::Open,
                                  std::strerror(error));
    }
    // A device (CON, NUL, COM1) or a pipe is no file to read a log from.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return ReadResult::Failed(ReadResult::Stage::Open, "Not a regular file");
    handle_ = reinterpret_cast<std::intptr_t>(file.release());
    return {};
}

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size, ReadResult& result)
{
    DWORD got = 0;
    if (!::ReadFile(Of(handle_), buffer, static_cast<DWORD>(std::min<std::size_t>(size, kChunk)), &got, nullptr)) {
        result = ReadResult::Failed(ReadResult::Stage::Read, std::strerror(LastErrno()));
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

void InputFile::close()
{
    if (handle_ >= 0)
        ::CloseHandle(Of(handle_));
    handle_ = -1;
}

OutputFile::~OutputFile()
{
    close();
}

int OutputFile::create(const std::string& pattern, std::string& name)
{
    close();
    Handle file;
    if (const int error = CreateUnique(pattern, name, file))
        return error;
    handle_ = reinterpret_cast<std::intptr_t>(file.release());
    return 0;
}

int OutputFile::setMode(int)
{
    return 0;
}

int OutputFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kChunk));
        if (!::WriteFile(Of(handle_), bytes.data(), piece, &written, nullptr))
            return LastErrno();
        bytes.remove_prefix(written);
    }
    return 0;
}

int OutputFile::sync()
{
    return ::FlushFileBuffers(Of(handle_)) ? 0 : LastErrno();
}

int OutputFile::close()
{
    if (handle_ < 0)
        return 0;
    const bool closed = ::CloseHandle(Of(handle_));
    handle_ = -1;
    return closed ? 0 : LastErrno();
}

int StatusOf(const std::string& path, PathStatus& status)
{
    status = {};
    std::wstring wide;
    if (!Wide(path, wide))
        return EINVAL;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
        const int error = LastErrno();
        return error == ENOENT ? 0 : error;
    }
    status.exists = true;
    DWORD attributes = data.dwFileAttributes;
    // A symbolic link or junction: what it leads to decides the kind.
    status.isLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    Handle target(OpenShared(wide, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    if (!target.valid())
        return 0;
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileInformationByHandle(target.get(), &info))
        attributes = info.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        status.kind = PathStatus::Kind::Folder;
    else if (::GetFileType(target.get()) == FILE_TYPE_DISK)
        status.kind = PathStatus::Kind::Regular;
    else
        status.kind = PathStatus::Kind::Other;
    status.mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    return 0;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::wstring pattern = FolderName(folder);
    if (pattern.back() != L'/' && pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry;
    const HANDLE find = ::FindFirstFileW(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (std::wcscmp(entry.cFileName, L".") != 0 && std::wcscmp(entry.cFileName, L"..") != 0)
            names.push_back(windows::Utf8(entry.cFileName));
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return names;
}

std::size_t NameMax(const std::string&)
{
    // NTFS and FAT take 255 UTF-16 units a name. The core counts bytes, which
    // is never fewer, so a name that fits its count fits here.
    return 255;
}

int DefaultFileMode()
{
    return 0666;
}

int Rename(const std::string& from, const std::string& to)
{
    return MoveOver(from, to);
}

int MakeFolder(const std::string& path, int)
{
    // The folder inherits its access list from the folder it is made in.
    std::wstring wide;
    if (!Wide(path, wide))
        return EINVAL;
    if (::CreateDirectoryW(wide.c_str(), nullptr))
        return 0;
    const int error = LastErrno();
    // A drive's root ("C:") or a share refuses to be made rather than being
    // there already.
    return error == EEXIST || Exists(path) ? EEXIST : error;
}

void Remove(const std::string& path)
{
    std::wstring wide;
    if (Wide(path, wide))
        ::DeleteFileW(wide.c_str());
}

void SyncFolder(const std::string&)
{
    // Every rename is written through (MoveOver); a folder cannot be flushed
    // on its own here.
}

ReplaceFailure ReplaceKeepingBackup(const std::string& path, const std::string& replacement, const std::string& backup,
                                    const std::string& pattern, int& error)
{
    // The steps of the POSIX side: a second name for the previous file
    // replaces the backup only after the new content is in place.
    std::string aside;
    if (LinkAside(path, pattern, aside)) {
        if ((error = Rename(replacement, path)) != 0) {
            Remove(aside);
            Remove(replacement);
            return ReplaceFailure::Replace;
        }
        if ((error = Rename(aside, backup)) != 0) {
            Rename(aside, path);
            return ReplaceFailure::Backup;
        }
        Remove(aside);
        return ReplaceFailure::None;
    }

    // No hard links (FAT, a network share): the older backup is moved aside
    // so that it can be put back when a later step fails.
    std::string olderBackup;
    if (Exists(backup)) {
        Handle placeholder;
        error = CreateUnique(pattern, olderBackup, placeholder);
        placeholder.reset();
        if (!error && (error = Rename(backup, olderBackup)) != 0)
            Remove(olderBackup);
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
