// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/savefile.h"

#include "platform/files.h"

#include <cerrno>
#include <cstring>

namespace morvel {

namespace {

using Stage = SaveResult::Stage;

constexpr std::string_view kBackupSuffix = ".bak";
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

SaveResult Failed(Stage stage, int error)
{
    return {stage, std::strerror(error)};
}

// Collects small pieces into large writes and remembers the first failure.
class BufferedWriter {
public:
    // Thrown out of the producer at the first failed write, so that a long
    // walk does not go on for nothing.
    struct Stopped {};

    explicit BufferedWriter(platform::OutputFile& file) : file_(file) { buffer_.reserve(kBufferSize); }

    void put(std::string_view bytes)
    {
        if (buffer_.size() + bytes.size() > kBufferSize) {
            flush();
            if (!error_ && bytes.size() >= kBufferSize)
                error_ = file_.write(bytes);
            if (error_)
                throw Stopped{};
            if (bytes.size() >= kBufferSize)
                return;
        }
        buffer_.append(bytes);
    }

    // The error of the first failed write, else 0.
    int finish()
    {
        flush();
        return error_;
    }

private:
    static constexpr std::size_t kBufferSize = 1 << 20;

    void flush()
    {
        if (!error_ && !buffer_.empty())
            error_ = file_.write(buffer_);
        buffer_.clear();
    }

    platform::OutputFile& file_;
    int error_ = 0;
    std::string buffer_;
};

// Where a file goes: its folder (empty, or ending in '/') and its own name.
struct Place {
    std::string folder;
    std::string name;
    std::size_t nameMax = 0;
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
    place.nameMax = platform::NameMax(place.folder);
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

// Why the file under a name may not be replaced, or empty when it may: only a
// regular file, or a link to one, is ever replaced.
std::string NotReplaceable(const platform::PathStatus& status)
{
    switch (status.kind) {
    case platform::PathStatus::Kind::Regular:
        return {};
    case platform::PathStatus::Kind::Missing:
        return "Link to no file";
    case platform::PathStatus::Kind::Folder:
        return std::strerror(EISDIR);
    case platform::PathStatus::Kind::Other:
        break;
    }
    return "Not a regular file";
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
    platform::PathStatus target;
    if (const int error = platform::StatusOf(path, target))
        return Failed(Stage::Write, error);
    if (place.name.empty())
        return Failed(Stage::NotAFile, EISDIR);
    if (target.exists) {
        const std::string why = NotReplaceable(target);
        if (!why.empty())
            return {Stage::NotAFile, why};
    }
    const std::string backup = path + std::string(kBackupSuffix);
    const bool keepBackup = options.keepBackup && target.exists;
    if (keepBackup) {
        if (place.name.size() + kBackupSuffix.size() > place.nameMax)
            return Failed(Stage::Backup, ENAMETOOLONG);
        platform::PathStatus old;
        if (platform::StatusOf(backup, old) == 0 && old.exists && !old.isLink
            && old.kind != platform::PathStatus::Kind::Regular)
            return {Stage::Backup, old.kind == platform::PathStatus::Kind::Folder ? std::strerror(EISDIR)
                                                                                  : "Not a regular file"};
    }

    const std::string pattern = TemporaryPattern(place);
    std::string temporary;
    platform::OutputFile file;
    if (const int error = file.create(pattern, temporary))
        return Failed(Stage::Write, error);
    int mode = target.exists ? target.mode : platform::DefaultFileMode();
    if (options.mode >= 0)
        mode = options.mode;
    int writeError = file.setMode(mode);
    if (!writeError) {
        BufferedWriter writer(file);
        try {
            produce([&writer](std::string_view piece) { writer.put(piece); });
        } catch (const BufferedWriter::Stopped&) {
            // The writer holds the error.
        } catch (...) {
            // Content that could not be made leaves nothing behind either.
            file.close();
            platform::Remove(temporary);
            throw;
        }
        writeError = writer.finish();
    }
    if (!writeError)
        writeError = file.sync();
    if (const int closeError = file.close(); closeError && !writeError)
        writeError = closeError;
    if (writeError) {
        platform::Remove(temporary);
        return Failed(Stage::Write, writeError);
    }

    if (keepBackup) {
        int error = 0;
        switch (platform::ReplaceKeepingBackup(path, temporary, backup, pattern, error)) {
        case platform::ReplaceFailure::None:
            break;
        case platform::ReplaceFailure::Backup:
            return Failed(Stage::Backup, error);
        case platform::ReplaceFailure::Replace:
            return Failed(Stage::Replace, error);
        }
    } else if (const int error = platform::Rename(temporary, path)) {
        platform::Remove(temporary);
        return Failed(Stage::Replace, error);
    }
    platform::SyncFolder(place.folder);
    return {};
}

} // namespace morvel
