// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/filemessages.h"

#include "utils/showntext.h"

#include <QDir>
#include <QFile>

namespace morvel {

namespace {

QString Reason(const std::string& reason)
{
    return QString::fromLocal8Bit(reason.c_str());
}

} // namespace

QString ReadErrorText(const QString& path, const ReadResult& result)
{
    if (result.ok())
        return {};
    return QStringLiteral("Cannot read file \"%1\": %2.").arg(path, Reason(result.reason));
}

QString ShownPath(const std::string& path)
{
    // A working folder that is gone has no path.
    const QString folder = QDir::currentPath();
    if (path.empty() || path.front() == '/' || folder.isEmpty())
        return ShownText(path);
    return ShownText(QFile::encodeName(folder).toStdString() + '/' + path);
}

QString ReadErrorText(const std::string& path, const ReadResult& result)
{
    return ReadErrorText(ShownPath(path), result);
}

QString SaveErrorText(const QString& path, const SaveResult& result)
{
    const QString reason = Reason(result.reason);
    const QString backup = path + QStringLiteral(".bak");
    switch (result.stage) {
    case SaveResult::Stage::Done:
        return {};
    case SaveResult::Stage::NotAFile:
        return QStringLiteral("Cannot write file \"%1\": %2.\nOnly a regular file is replaced; nothing was changed.")
            .arg(path, reason);
    case SaveResult::Stage::Read:
        return QStringLiteral("Cannot read file \"%1\": %2.\nNothing was written; the file is as it was.")
            .arg(path, reason);
    case SaveResult::Stage::Write:
    case SaveResult::Stage::Replace:
        return QStringLiteral("Cannot write file \"%1\": %2.\nThe files there are unchanged.").arg(path, reason);
    case SaveResult::Stage::Backup:
        // Every failed step is undone, so the older backup is still there too.
        return QStringLiteral("Cannot keep \"%1\" as \"%2\": %3.\nNothing was written; both files are unchanged.")
            .arg(path, backup, reason);
    }
    return {};
}

QString SaveErrorText(const std::string& path, const SaveResult& result)
{
    return SaveErrorText(ShownPath(path), result);
}

} // namespace morvel
