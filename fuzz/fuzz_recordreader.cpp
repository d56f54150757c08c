// SPDX-License-Identifier: GPL-3.0-or-later
// The record reader against a plain one that splits the whole file into
// lines first and joins them by the rule, looking for the markers afresh
// each time.

#include "plain.h"
#include "log/recordreader.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The input as a file that the reader opens by name, without touching the disk.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes) : fd_(::memfd_create("record", 0))
    {
        FUZZ_CHECK(fd_ >= 0);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            FUZZ_CHECK(n > 0);
            done += std::size_t(n);
        }
    }
    ~MemoryFile() { ::close(fd_); }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const MemoryFile file(bytes);
    morvel::LineSource source;
    FUZZ_CHECK(source.open(file.path()));
    plain::LineFile expected(bytes);
    // The read command's loop: one record, then the end test.
    do {
        const std::string record = morvel::ReadRecord(source);
        FUZZ_CHECK(record == plain::ReadRecord(expected));
        FUZZ_CHECK(record.find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(source.atEnd() == expected.atEnd());
    } while (!expected.atEnd());
    FUZZ_CHECK(source.result().ok());
    return 0;
}
