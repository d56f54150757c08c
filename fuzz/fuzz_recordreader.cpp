// SPDX-License-Identifier: GPL-3.0-or-later
// The record reader against a plain one that splits the whole file into
// lines first and joins them by the rule, looking for the markers afresh
// each time.

#include "plain.h"
#include "recordreader.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

class PlainFile {
public:
    // A Ctrl-Z ends the file: nothing from it on is read.
    explicit PlainFile(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find('\x1a'))) {}

    bool atEnd() const { return pos_ >= bytes_.size(); }

    // A line ends at LF, CR LF or a lone CR; at the end it is empty.
    std::string readLine()
    {
        std::string line;
        while (pos_ < bytes_.size() && bytes_[pos_] != '\n' && bytes_[pos_] != '\r')
            line += bytes_[pos_++];
        if (pos_ < bytes_.size()) {
            if (bytes_[pos_] == '\r' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '\n')
                ++pos_;
            ++pos_;
        }
        return line;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

bool MarkerAfterFirst(const std::string& text, const char* marker)
{
    const std::size_t at = plain::Upper(text).find(marker);
    return at != std::string::npos && at > 0;
}

std::string PlainReadRecord(PlainFile& file)
{
    std::string text;
    for (;;) {
        const std::string line = file.readLine();
        if (!line.empty())
            text += line;
        if (MarkerAfterFirst(text, "<EOR>") || MarkerAfterFirst(text, "<EOH>") || file.atEnd())
            return text;
    }
}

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
    PlainFile expected(bytes);
    // The read command's loop: one record, then the end test.
    do {
        const std::string record = morvel::ReadRecord(source);
        FUZZ_CHECK(record == PlainReadRecord(expected));
        FUZZ_CHECK(record.find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(source.atEnd() == expected.atEnd());
    } while (!expected.atEnd());
    FUZZ_CHECK(source.result().ok());
    return 0;
}
