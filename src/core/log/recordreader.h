// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Line-based record reader for ADIF downloads.
//
// The file is read as bytes. A line ends at LF, CR LF or a lone CR; a Ctrl-Z
// byte ends the file. A record text is the non-empty lines of one chunk joined
// with nothing between them, up to and including the line on which an
// "<EOR>" or "<EOH>" marker (any letter case) stands after the text's first
// character.

#include "platform/files.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace morvel {

// Memory that a record text is read into, so that the caller can have the
// bytes land where it keeps them.
class RecordSpace {
public:
    // Room for n bytes of the record text now being read, of which the first
    // kept are the ones given so far (moved along if the room moves).
    virtual char* room(std::size_t n, std::size_t kept) = 0;

protected:
    ~RecordSpace() = default;
};

class LineSource {
public:
    LineSource();
    ~LineSource();
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // Opens path for reading; false (with result()) when that fails. Only a
    // regular file (or a link to one) is read; a folder, a pipe or a device
    // is refused without waiting for it.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return file_.isOpen(); }

    // The next line without its line end; empty at the end of the file.
    std::string readLine();
    // The same, appended to line.
    void appendLine(std::string& line);
    // The next record text (see ReadRecord), in memory of the source that
    // stays valid until the next call, open() or the source's end.
    std::string_view readRecord();
    // The same, read into the caller's space: the text stays valid as long
    // as the space keeps it.
    std::string_view readRecord(RecordSpace& space);
    // True when no byte is left to read, a Ctrl-Z was met, or reading failed.
    bool atEnd();
    // How opening and reading went so far.
    const ReadResult& result() const { return result_; }

private:
    bool fill();
    // Takes one line from the buffer, filling it as needed: take(from, end)
    // keeps the bytes from from up to the first line end or Ctrl-Z before end
    // and returns their number.
    template <typename Take>
    void takeLine(Take take);

    // The source's own record text memory, used again from record to record.
    class Scratch final : public RecordSpace {
    public:
        char* room(std::size_t n, std::size_t kept) override;
        // A huge record should not keep its memory after it is gone.
        void trim();

    private:
        std::unique_ptr<char[]> bytes_;
        std::size_t capacity_ = 0;
    };

    platform::InputFile file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool finished_ = false;
    ReadResult result_;
    // The record text that readRecord() joins its lines in.
    Scratch scratch_;
};

// The one loop that reads a whole download: every record text of the file
// at path, in order, to take, the header and an empty rest after the last
// record included, as the reader gives them. With space, each text is read
// into it (see LineSource::readRecord). The result tells how opening (stage
// Missing or Open) and reading (stage Read) went; an exception out of take
// ends the read and goes on to the caller.
ReadResult ReadRecordTexts(const std::string& path, const std::function<void(std::string_view)>& take,
                           RecordSpace* space = nullptr);

// Returns the next record text. The caller tests source.atEnd() afterwards.
std::string ReadRecord(LineSource& source);
// The same into text, whose memory is used again from record to record.
void ReadRecord(LineSource& source, std::string& text);

// Whether a record text holds the end-of-record marker "<EOR>" (any letter
// case) after its first character, as a record of the file does.
bool HoldsEndOfRecord(std::string_view text);

} // namespace morvel
