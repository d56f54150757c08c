// SPDX-License-Identifier: GPL-3.0-or-later
#include "savefile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel {

namespace {

using Stage = SaveResult::Stage;

constexpr std::string_view kBackupSuffix = ".bak";
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

SaveResult Failed(Stage stage, int error)
{
    return {stage, std::strerror(error)};
}

mode_t DefaultMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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

// Collects small pieces into large writes and remembers the first failure.
class BufferedWriter {
public:
    // Thrown out of the producer at the first failed write, so that a long
    // walk does not go on for nothing.
    struct Stopped {};

    explicit BufferedWriter(int fd) : fd_(fd) { buffer_.reserve(kBufferSize); }

    void put(std::string_view bytes)
    {
        if (buffer_.size() + bytes.size() > kBufferSize) {
            flush();
            if (!error_ && bytes.size() >= kBufferSize && !WriteFully(fd_, bytes))
                error_ = errno;
            if (error_)
                throw Stopped{};
            if (bytes.size() >= kBufferSize)
                return;
        }
        buffer_.append(bytes);
    }

    // The errno of the first failed write, else 0.
    int finish()
    {
        flush();
        return error_;
    }

private:
    static constexpr std::size_t kBufferSize = 1 << 20;

    void flush()
    {
        if (!error_ && !buffer_.empty() && !WriteFully(fd_, buffer_))
            error_ = errno;
        buffer_.clear();
    }

    int fd_;
    int error_ = 0;
    std::string buffer_;
};

// Where a file goes: its folder (empty, or ending in '/') and its own name.
struct Place {
    std::string folder;
    std::string name;
    std::size_t nameMax = 255;
};

Place PlaceOf(const std::string& path)
{
    Place place;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        place.folder = path.substr(0, slash + 1);
        place.name = path.substr(slash + 1);
    } else {
        place.name = path;
    }
    const long nameMax = ::pathconf(place.folder.empty() ? "." : place.folder.c_str(), _PC_NAME_MAX);
    if (nameMax > 0)
        place.nameMax = static_cast<std::size_t>(nameMax);
    return place;
}

// The pattern of every name a save puts beside the file. The file's own name
// is cut so that the pattern fits the folder whenever that name does.
std::string TemporaryPattern(const Place& place)
{
    const std::size_t room = place.nameMax > kTemporarySuffix.size() ? place.nameMax - kTemporarySuffix.size() : 1;
    std::string pattern = place.folder + place.name.substr(0, room);
    pattern.append(kTemporarySuffix);
    return pattern;
}

// Creates an empty file under a fresh name made from pattern; its descriptor,
// or -1 with errno set.
int CreateTemporary(const std::string& pattern, std::string& name)
{
    name = pattern;
    return ::mkostemp(name.data(), O_CLOEXEC);
}

// A second name for the file at path, made from pattern; false when the file
// system or the file's owner does not allow one.
bool LinkAside(const std::string& path, const std::string& pattern, std::string& aside)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = CreateTemporary(pattern, aside);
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

// Why the file under a name may not be replaced, or empty when it may: only a
// regular file, or a link to one, is ever replaced.
std::string NotReplaceable(const std::string& path, const struct stat& info, struct stat& followed)
{
    followed = info;
    if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &followed) != 0)
        return "Link to no file";
    if (S_ISDIR(followed.st_mode))
        return std::strerror(EISDIR);
    if (!S_ISREG(followed.st_mode))
        return "Not a regular file";
    return {};
}

void SyncFolder(const Place& place)
{
    const int fd = ::open(place.folder.empty() ? "." : place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The new content takes the file's name and the previous file becomes the
// backup, with no moment at which either name is missing: a second name for
// the previous file replaces the backup only after the new content is in place.
SaveResult ReplaceKeepingBackup(const std::string& path, const std::string& temporary, const std::string& pattern)
{
    const std::string backup = path + std::string(kBackupSuffix);
    std::string aside;
    if (LinkAside(path, pattern, aside)) {
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            const int error = errno;
            ::unlink(aside.c_str());
            ::unlink(temporary.c_str());
            return Failed(Stage::Replace, error);
        }
        if (::rename(aside.c_str(), backup.c_str()) != 0) {
            const int error = errno;
            // The previous file takes its name back; the new content goes.
            ::rename(aside.c_str(), path.c_str());
            return Failed(Stage::Backup, error);
        }
        // Gone already, unless the backup was another name of the same file,
        // in which case the rename left both names.
        ::unlink(aside.c_str());
        return {};
    }

    // No second name to be had (a file system without hard links, or a file
    // this user may not link): the older backup is moved aside instead, so
    // that it can be put back when a later step fails.
    struct stat info;
    std::string olderBackup;
    if (::lstat(backup.c_str(), &info) == 0) {
        const int fd = CreateTemporary(pattern, olderBackup);
        int error = fd < 0 ? errno : 0;
        if (fd >= 0) {
            ::close(fd);
            if (::rename(backup.c_str(), olderBackup.c_str()) != 0) {
                error = errno;
                ::unlink(olderBackup.c_str());
            }
        }
        if (error) {
            ::unlink(temporary.c_str());
            return Failed(Stage::Backup, error);
        }
    }
    const auto restoreOlderBackup = [&] {
        if (!olderBackup.empty())
            ::rename(olderBackup.c_str(), backup.c_str());
    };
    if (::rename(path.c_str(), backup.c_str()) != 0) {
        const int error = errno;
        restoreOlderBackup();
        ::unlink(temporary.c_str());
        return Failed(Stage::Backup, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::rename(backup.c_str(), path.c_str());
        restoreOlderBackup();
        ::unlink(temporary.c_str());
        return Failed(Stage::Replace, error);
    }
    if (!olderBackup.empty())
        ::unlink(olderBackup.c_str());
    return {};
}

} // namespace

SaveResult SaveFile(const std::string& path, std::string_view bytes, const SaveOptions& options)
{
    return SaveFile(path, [bytes](const ByteSink& sink) { sink(bytes); }, options);
}

SaveResult SaveFile(const std::string& path, const std::function<void(const ByteSink&)>& produce,
                    const SaveOptions& options)
{
    if (path.empty())
        return Failed(Stage::Write, ENOENT);
    const Place place = PlaceOf(path);
    struct stat target;
    struct stat followed;
    const bool exists = ::lstat(path.c_str(), &target) == 0;
    if (!exists && errno != ENOENT)
        return Failed(Stage::Write, errno);
    if (place.name.empty())
        return Failed(Stage::NotAFile, EISDIR);
    if (exists) {
        const std::string why = NotReplaceable(path, target, followed);
        if (!why.empty())
            return {Stage::NotAFile, why};
    }
    const bool keepBackup = options.keepBackup && exists;
    if (keepBackup) {
        if (place.name.size() + kBackupSuffix.size() > place.nameMax)
            return Failed(Stage::Backup, ENAMETOOLONG);
        struct stat backup;
        if (::lstat((path + std::string(kBackupSuffix)).c_str(), &backup) == 0 && !S_ISREG(backup.st_mode)
            && !S_ISLNK(backup.st_mode))
            return {Stage::Backup, S_ISDIR(backup.st_mode) ? std::strerror(EISDIR) : "Not a regular file"};
    }

    const std::string pattern = TemporaryPattern(place);
    std::string temporary;
    const int fd = CreateTemporary(pattern, temporary);
    if (fd < 0)
        return Failed(Stage::Write, errno);
    mode_t mode = exists ? followed.st_mode & 0777 : DefaultMode();
    if (options.mode >= 0)
        mode = static_cast<mode_t>(options.mode);
    int writeError = ::fchmod(fd, mode) != 0 ? errno : 0;
    if (!writeError) {
        BufferedWriter writer(fd);
        try {
            produce([&writer](std::string_view piece) { writer.put(piece); });
        } catch (const BufferedWriter::Stopped&) {
            // The writer holds the error.
        } catch (...) {
            // Content that could not be made leaves nothing behind either.
            ::close(fd);
            ::unlink(temporary.c_str());
            throw;
        }
        writeError = writer.finish();
    }
    if (!writeError && ::fsync(fd) != 0)
        writeError = errno;
    if (::close(fd) != 0 && !writeError)
        writeError = errno;
    if (writeError) {
        ::unlink(temporary.c_str());
        return Failed(Stage::Write, writeError);
    }

    if (keepBackup) {
        SaveResult result = ReplaceKeepingBackup(path, temporary, pattern);
        if (!result.ok())
            return result;
    } else if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Failed(Stage::Replace, error);
    }
    SyncFolder(place);
    return {};
}

} // namespace morvel
