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

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

SaveResult SaveFile(const std::string& path, std::string_view bytes, const SaveOptions& options)
{
    return SaveFile(path, [bytes](const ByteSink& sink) { sink(bytes); }, options);
}

SaveResult SaveFile(const std::string& path, const std::function<void(const ByteSink&)>& produce,
                    const SaveOptions& options)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Failed(SaveResult::Stage::Write, errno);
    const mode_t mode = options.mode >= 0 ? static_cast<mode_t>(options.mode) : DefaultMode();
    int writeError = ::fchmod(fd, mode) != 0 ? errno : 0;
    if (!writeError) {
        BufferedWriter writer(fd);
        try {
            produce([&writer](std::string_view piece) { writer.put(piece); });
        } catch (const BufferedWriter::Stopped&) {
            // The writer holds the error.
        } catch (...) {
            ::close(fd);
            ::unlink(temporary.c_str());
            throw;
        }
        writeError = writer.finish();
    }
    if (!writeError && ::fsync(fd) != 0)
        writeError = errno;
    if (writeError) {
        const int error = writeError;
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
