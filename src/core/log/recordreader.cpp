// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/recordreader.h"

#include "base/ascii.h"
#include "base/bytescan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace morvel {

namespace {

// The file is read in blocks of this size.
constexpr std::size_t kBufferSize = std::size_t(1) << 20;
// The line copy below reads and writes whole blocks of this many bytes, up to
// one block beyond the bytes it keeps.
constexpr std::size_t kBlock = 16;
// A record text longer than this gives its memory back before the next one.
constexpr std::size_t kKeptRecordCapacity = std::size_t(1) << 20;
constexpr char kCtrlZ = 26;

// Copies the bytes of [from, end) up to the first LF, CR or Ctrl-Z to out and
// returns their number. It may read up to kBlock - 1 bytes beyond end and
// write up to kBlock bytes beyond the ones it keeps: both buffers have room
// for that.
std::size_t CopyToLineEnd(const char* from, const char* end, char* out)
{
    const auto length = static_cast<std::size_t>(end - from);
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), ctrlZ = _mm_set1_epi8(kCtrlZ);
    for (std::size_t done = 0; done < length; done += kBlock) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), block);
        const __m128i stops =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr)), _mm_cmpeq_epi8(block, ctrlZ));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stops)))
            return std::min(length, done + static_cast<unsigned>(__builtin_ctz(mask)));
    }
    return length;
#else
    std::size_t i = 0;
    while (i < length && from[i] != '\n' && from[i] != '\r' && from[i] != kCtrlZ)
        ++i;
    std::memcpy(out, from, i);
    return i;
#endif
}

// Finds the first occurrences of "<EOR>" and "<EOH>" (any letter case) in a
// text that only grows, in one pass that looks at each byte a bounded number
// of times.
class EndMarkers {
public:
    // True when the first occurrence of either marker stands after the first
    // byte. An occurrence at the very start never counts, and the later ones
    // of that marker are not its first occurrence.
    bool endRecord(std::string_view text)
    {
        if (eorDead_ && eohDead_)
            return false;
        // A '<' in the last four bytes waits for the bytes after it.
        const std::size_t last = text.size() >= kLength ? text.size() - kLength + 1 : 0;
        if (next_ >= last)
            return false;
        bool found = false;
        ForEachByte(text.data() + next_, text.data() + last, '<', [&](const char* open) {
            const auto at = static_cast<std::size_t>(open - text.data());
            found = isFirstMarker(text, at);
            return !found && !(eorDead_ && eohDead_);
        });
        next_ = last;
        return found;
    }

private:
    // Whether a marker at at, the first of its kind, ends the record.
    bool isFirstMarker(std::string_view text, std::size_t at)
    {
        if (UpperAscii(text[at + 1]) != 'E' || UpperAscii(text[at + 2]) != 'O' || text[at + 4] != '>')
            return false;
        const char kind = UpperAscii(text[at + 3]);
        if (kind != 'R' && kind != 'H')
            return false;
        bool& dead = kind == 'R' ? eorDead_ : eohDead_;
        if (dead)
            return false;
        if (at > 0)
            return true;
        dead = true;
        return false;
    }

    static constexpr std::size_t kLength = 5;
    std::size_t next_ = 0;
    bool eorDead_ = false;
    bool eohDead_ = false;
};

} // namespace

LineSource::LineSource() : buffer_(new char[kBufferSize + kBlock]()) {}

LineSource::~LineSource()
{
    close();
}

bool LineSource::open(const std::string& path)
{
    close();
    result_ = {};
    finished_ = false;
    begin_ = end_ = 0;
    if (path.empty()) {
        result_ = ReadResult::Failed(ReadResult::Stage::Missing, std::strerror(ENOENT));
        return false;
    }
    result_ = file_.open(path);
    return result_.ok();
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
    const std::ptrdiff_t got = file_.read(buffer_.get(), kBufferSize, result_);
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

template <typename Take>
void LineSource::takeLine(Take take)
{
    while (fill()) {
        const char* data = buffer_.get();
        const std::size_t i = begin_ + take(data + begin_, data + end_);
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

void LineSource::appendLine(std::string& line)
{
    takeLine([&](const char* from, const char* end) {
        const char* i = from;
        while (i < end && *i != '\n' && *i != '\r' && *i != kCtrlZ)
            ++i;
        line.append(from, static_cast<std::size_t>(i - from));
        return static_cast<std::size_t>(i - from);
    });
}

char* LineSource::Scratch::room(std::size_t n, std::size_t kept)
{
    if (n > capacity_) {
        const std::size_t capacity = std::max(n, 2 * capacity_);
        std::unique_ptr<char[]> grown(new char[capacity]);
        if (kept > 0)
            std::memcpy(grown.get(), bytes_.get(), kept);
        bytes_ = std::move(grown);
        capacity_ = capacity;
    }
    return bytes_.get();
}

void LineSource::Scratch::trim()
{
    if (capacity_ > kKeptRecordCapacity) {
        bytes_.reset();
        capacity_ = 0;
    }
}

std::string_view LineSource::readRecord()
{
    scratch_.trim();
    return readRecord(scratch_);
}

std::string_view LineSource::readRecord(RecordSpace& space)
{
    // The lines are copied straight from the file's buffer to their place in
    // the record text, and only the new bytes are looked at for a marker.
    char* data = nullptr;
    std::size_t size = 0;
    EndMarkers markers;
    for (;;) {
        takeLine([&](const char* from, const char* end) {
            data = space.room(size + static_cast<std::size_t>(end - from) + kBlock, size);
            const std::size_t n = CopyToLineEnd(from, end, data + size);
            size += n;
            return n;
        });
        if (data == nullptr)
            data = space.room(kBlock, 0);
        if (markers.endRecord({data, size}))
            break;
        if (atEnd())
            break;
    }
    return {data, size};
}

ReadResult ReadRecordTexts(const std::string& path, const std::function<void(std::string_view)>& take,
                           RecordSpace* space)
{
    LineSource source;
    if (!source.open(path))
        return source.result();
    do
        take(space ? source.readRecord(*space) : source.readRecord());
    while (!source.atEnd());
    return source.result();
}

void ReadRecord(LineSource& source, std::string& text)
{
    text.assign(source.readRecord());
}

std::string ReadRecord(LineSource& source)
{
    return std::string(source.readRecord());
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
