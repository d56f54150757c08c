// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/filenames.h"

#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace morvel {

namespace {

bool Exists(const std::string& path)
{
    platform::PathStatus status;
    return platform::StatusOf(path, status) == 0 && status.exists;
}

// The entry of folder whose name reads as part, when exactly one does.
bool FindEntry(const std::string& folder, const QString& part, std::string& entry)
{
    int found = 0;
    for (const std::string& name : platform::FolderEntries(folder)) {
        if (QFile::decodeName(QByteArray::fromStdString(name)) == part) {
            entry = name;
            ++found;
        }
    }
    return found == 1;
}

} // namespace

std::string FileNameBytes(const QString& given)
{
    // The core's names have '/' between their parts on every system; a name
    // typed on Windows may have backslashes (elsewhere this changes nothing).
    const QString name = QDir::fromNativeSeparators(given);
    const std::string plain = QFile::encodeName(name).toStdString();
    if (!name.contains(QChar::ReplacementCharacter) || Exists(plain))
        return plain;
    std::string path;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            path += '/';
        const QString& part = parts[i];
        std::string bytes = QFile::encodeName(part).toStdString();
        if (part.contains(QChar::ReplacementCharacter) && !Exists(path + bytes)) {
            std::string entry;
            if (FindEntry(path, part, entry))
                bytes = entry;
        }
        path += bytes;
    }
    return path;
}

} // namespace morvel
