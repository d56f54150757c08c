// SPDX-License-Identifier: GPL-3.0-or-later
#include "filenames.h"

#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>

namespace morvel {

namespace {

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of folder whose name reads as part, when exactly one does.
bool FindEntry(const std::string& folder, const QString& part, std::string& entry)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    int found = 0;
    while (const dirent* item = ::readdir(dir)) {
        if (QFile::decodeName(item->d_name) == part) {
            entry = item->d_name;
            ++found;
        }
    }
    ::closedir(dir);
    return found == 1;
}

} // namespace

std::string FileNameBytes(const QString& name)
{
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
