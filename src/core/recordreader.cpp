// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordreader.h"

#include "ascii.h"

#include <cerrno>
#include <cstring>

namespace morvel {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr char kCtrlZ = 26;

// Finds the first occurrences of "<EOR>" and "<EOH>" (any letter case) in a
// text that only grows, in one pass that looks at each byte a bounded number
// of times.
class EndMarkers {
public:
    // True when the first occurrence of either marker stands after the first
    // byte. An occurrence at the very start never counts, and the later ones
    // of that marker are not its first occurrence.
    bool endRecord(const std::string& text)
    {
        const std::size_t last = text.size() >= kLength ? text.size() - kLength + 1 : 0;
        while (next_ < last && !(eorDead_ && eohDead_)) {
            const void* open = std::memchr(text.data() + next_, '<', last - next_);
            if (!open) {
                next_ = last;
                break;
            }
            const auto at = static_cast<std::size_t>(static_cast<const char*>(open) - text.data());
            next_ = at + 1;
            if (UpperAscii(text[at + 1]) != 'E' || UpperAscii(text[at + 2]) != 'O' || text[at + 4] != '>')
                continue;
            const char kind = UpperAscii(text[at + 3]);
            if (kind != 'R' && kind != 'H')
                continue;
            bool& dead = kind == 'R' ? eorDead_ : eohDead_;
            if (dead)
                continue;
            if (at > 0)
                return true;
            dead = true;
        }
        return false;
    }

private:
    static constexpr std::size_t kLength = 5;
    std::size_t next_ = 0;
    bool eorDead_ = false;
    bool eohDead_ = false;
};

} // namespace

LineSource::LineSource() : buffer_(new char[kBufferSize]) {}

LineSource::~LineSource()
{
    close();
}

bool LineSource::open(const std::string& path)
{
    close();
    error_.clear();
    finished_ = false;
    begin_ = end_ = 0;
    if (path.empty()) {
        error_ = std::strerror(ENOENT);
        return false;
    }
    return file_.open(path, error_);
}

void LineSource::close()
{
    file_.close();
}

bool LineSource::fill()
{
    if (begin_ < end_)
        return true;
    if (finished_ || !file_.isOpen())
        return false;
    begin_ = end_ = 0;
    const std::ptrdiff_t got = file_.read(buffer_.get(), kBufferSize, error_);
    if (got > 0) {
        end_ = static_cast<std::size_t>(got);
        return true;
    }
    finished_ = true;
    return false;
}

bool LineSource::atEnd()
{
    if (!fill())
        return true;
    if (buffer_[begin_] == kCtrlZ) {
        finished_ = true;
        begin_ = end_;
        return true;
    }
    return false;
}

std::string LineSource::readLine()
{
    std::string line;
    appendLine(line);
    return line;
}

void LineSource::appendLine(std::string& line)
{
    while (fill()) {
        const char* data = buffer_.get();
        std::size_t i = begin_;
        while (i < end_ && data[i] != '\n' && data[i] != '\r' && data[i] != kCtrlZ)
            ++i;
        line.append(data + begin_, i - begin_);
        if (i == end_) {
            begin_ = end_;
            continue;
        }
        const char stop = data[i];
        if (stop == kCtrlZ) {
            finished_ = true;
            begin_ = end_;
            return;
        }
        begin_ = i + 1;
        if (stop == '\r' && fill() && buffer_[begin_] == '\n')
            ++begin_;
        return;
    }
}

void ReadRecord(LineSource& source, std::string& text)
{
    text.clear();
    EndMarkers markers;
    for (;;) {
        source.appendLine(text);
        if (markers.endRecord(text))
            break;
        if (source.atEnd())
            break;
    }
}

std::string ReadRecord(LineSource& source)
{
    // Lines are joined in a buffer that keeps its capacity from record to
    // record; the result is one exact copy.
    static thread_local std::string text;
    ReadRecord(source, text);
    std::string record(text);
    // A huge record should not keep its memory after it is gone.
    if (text.capacity() > (1u << 20))
        std::string().swap(text);
    return record;
}

bool HoldsEndOfRecord(std::string_view text)
{
    static constexpr std::string_view kMarker = "<EOR>";
    for (std::size_t at = text.find('<', 1); at != std::string_view::npos; at = text.find('<', at + 1)) {
        std::size_t k = 1;
        while (k < kMarker.size() && at + k < text.size() && UpperAscii(text[at + k]) == kMarker[k])
            ++k;
        if (k == kMarker.size())
            return true;
    }
    return false;
}

} // namespace morvel
