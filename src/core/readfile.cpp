#include "readfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel {

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason, bool* missing)
{
    bytes.clear();
    if (missing)
        *missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = std::strerror(errno);
        if (missing)
            *missing = errno == ENOENT;
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0)
        reason = std::strerror(errno);
    else if (S_ISDIR(info.st_mode))
        reason = std::strerror(EISDIR);
    else if (!S_ISREG(info.st_mode))
        reason = "Not a regular file";
    else
        reason.clear();
    if (reason.empty()) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                bytes.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                reason = std::strerror(errno);
            break;
        }
    }
    ::close(fd);
    if (!reason.empty())
        bytes.clear();
    return reason.empty();
}

} // namespace morvel
