// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Another program writing beside the test: a child process on POSIX. Windows
// has no fork; there the writer is a thread whose files are its own handles,
// which LockFileEx keeps apart just as it keeps processes apart.

#include <functional>

#ifdef _WIN32
#include <thread>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace morvel::test {

class OtherWriter {
public:
    // Starts body at once; it tells whether all its writes went well.
    explicit OtherWriter(std::function<bool()> body)
    {
#ifdef _WIN32
        thread_ = std::thread([this, body = std::move(body)] { ok_ = body(); });
#else
        pid_ = ::fork();
        if (pid_ == 0)
            ::_exit(body() ? 0 : 1);
#endif
    }
    ~OtherWriter() { succeeded(); }
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;

    // Waits for the writer: whether it ran to its end and all went well.
    bool succeeded()
    {
#ifdef _WIN32
        if (thread_.joinable())
            thread_.join();
        return ok_;
#else
        if (pid_ > 0) {
            int status = 0;
            ok_ = ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            pid_ = -1;
        }
        return ok_;
#endif
    }

private:
    bool ok_ = false;
#ifdef _WIN32
    std::thread thread_;
#else
    pid_t pid_ = -1;
#endif
};

} // namespace morvel::test
