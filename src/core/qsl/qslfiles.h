// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The QSL window's two files, side by side in one folder: the settings
// (QSLdefaults.txt: card text, eQSL login) and the record of every composed
// eQSL line (QSLlines.adif.txt).
//
// Both carry the eQSL password, so both are written for the owner only. A
// file that is there but cannot be read is never replaced: the settings file
// holds the user's login, the lines file the record of every line ever sent.

#include "files/savefile.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

inline constexpr const char* kQslDefaultsFile = "QSLdefaults.txt";
inline constexpr const char* kQslLinesFile = "QSLlines.adif.txt";
// A settings file shows at least this many lines: 1 to 3 are the card text,
// 5, 6 and 7 the eQSL user, password and QTH nickname.
inline constexpr std::size_t kQslSettingsLines = 7;
// Nobody but the owner may read either file.
inline constexpr int kQslFileMode = 0600;

// The settings a first start shows, before there is a file.
std::vector<std::string> BuiltInQslSettings();

// The lines of a settings file, at least kQslSettingsLines of them. Settings
// typed on another system may be in a one-byte code page: a line that is not
// UTF-8 is read as Latin-1, which keeps every character. The lines come back
// in UTF-8, as the end writes them.
std::vector<std::string> QslSettingsLines(std::string_view bytes);

class QslFiles {
public:
    // folder holds both files; empty stands for the working directory.
    explicit QslFiles(std::string folder = {});

    std::string settingsPath() const;
    std::string linesPath() const;

    // The settings file's lines, when it can be read. A file that is there
    // but cannot be read is then left as it is: saveSettings() does not
    // write over it.
    ReadResult loadSettings(std::vector<std::string>& lines);
    // Writes the settings at the end, unless the file has to be kept.
    SaveResult saveSettings(const std::vector<std::string>& lines) const;
    bool keepsSettingsFile() const { return keepSettingsFile_; }

    // Reads the stored lines again (another program may have changed them),
    // adds line at the end and writes them all. A missing file starts with
    // line alone; one that is there but cannot be read is not written at all.
    struct Appended {
        ReadResult read;
        std::vector<std::string> lines; // the stored lines with line added
        SaveResult saved;
    };
    Appended appendLine(std::string_view line) const;

    // The path of a file of that name in the folder: the QSL ledger lies
    // beside the two files.
    std::string pathOf(const char* name) const;

private:

    std::string folder_;
    bool keepSettingsFile_ = false;
};

} // namespace morvel
