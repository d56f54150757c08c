#include "savefile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel {

namespace {

SaveResult Failed(SaveResult::Stage stage, int error)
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

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

SaveResult SaveFile(const std::string& path, std::string_view bytes, const SaveOptions& options)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Failed(SaveResult::Stage::Write, errno);
    const mode_t mode = options.mode >= 0 ? static_cast<mode_t>(options.mode) : DefaultMode();
    if (::fchmod(fd, mode) != 0 || !WriteFully(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return Failed(SaveResult::Stage::Write, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Failed(SaveResult::Stage::Write, error);
    }

    const std::string backup = path + ".bak";
    bool backedUp = false;
    if (options.keepBackup && Exists(path)) {
        if (Exists(backup) && ::unlink(backup.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            return Failed(SaveResult::Stage::RemoveOldBackup, error);
        }
        if (::rename(path.c_str(), backup.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            return Failed(SaveResult::Stage::Backup, error);
        }
        backedUp = true;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        if (backedUp)
            ::rename(backup.c_str(), path.c_str());
        return Failed(SaveResult::Stage::Replace, error);
    }
    return {};
}

} // namespace morvel
