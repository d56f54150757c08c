// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/qslfiles.h"

#include "qsl/eqsl.h"
#include "files/userfolder.h"
#include "files/readfile.h"
#include "base/utf8.h"

#include <utility>

namespace morvel {

namespace {

bool IsUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8CharLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view text)
{
    std::string utf8;
    utf8.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

ReadResult ReadLines(const std::string& path, std::vector<std::string> (*split)(std::string_view),
                     std::vector<std::string>& lines)
{
    std::string bytes;
    const ReadResult read = ReadWholeFile(path, bytes);
    lines = read.ok() ? split(bytes) : std::vector<std::string>();
    return read;
}

SaveResult SaveLines(const std::string& path, const std::vector<std::string>& lines)
{
    return SaveFile(path, JoinTextLines(lines), {false, kQslFileMode});
}

} // namespace

std::vector<std::string> BuiltInQslSettings()
{
    return {
        "N0CALL QSL confirmation to radio",
        "RIG: HF transceiver 100W, ANT: dipole and vertical",
        "Tnx fer the kind QSO, 73 de Pat",
        "this line is unused",
        "N0CALL",
        "eQSL-password",
        "Springfield",
        "",
    };
}

std::vector<std::string> QslSettingsLines(std::string_view bytes)
{
    // A byte order mark, as some editors write at the start, is no character.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    std::vector<std::string> lines = SplitTextLines(bytes);
    for (std::string& line : lines) {
        if (!IsUtf8(line))
            line = Latin1ToUtf8(line);
    }
    if (lines.size() < kQslSettingsLines)
        lines.resize(kQslSettingsLines);
    return lines;
}

QslFiles::QslFiles(std::string folder) : folder_(std::move(folder)) {}

std::string QslFiles::pathOf(const char* name) const
{
    return PathInFolder(folder_, name);
}

std::string QslFiles::settingsPath() const
{
    return pathOf(kQslDefaultsFile);
}

std::string QslFiles::linesPath() const
{
    return pathOf(kQslLinesFile);
}

ReadResult QslFiles::loadSettings(std::vector<std::string>& lines)
{
    const ReadResult read = ReadLines(settingsPath(), QslSettingsLines, lines);
    keepSettingsFile_ = read.unreadable();
    return read;
}

SaveResult QslFiles::saveSettings(const std::vector<std::string>& lines) const
{
    if (keepSettingsFile_)
        return {};
    return SaveLines(settingsPath(), lines);
}

QslFiles::Appended QslFiles::appendLine(std::string_view line) const
{
    Appended appended;
    appended.read = ReadLines(linesPath(), SplitTextLines, appended.lines);
    if (appended.read.unreadable())
        return appended;
    appended.lines.emplace_back(line);
    appended.saved = SaveLines(linesPath(), appended.lines);
    return appended;
}

} // namespace morvel
