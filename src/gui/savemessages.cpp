// SPDX-License-Identifier: GPL-3.0-or-later
#include "savemessages.h"

namespace morvel {

QString SaveErrorText(const QString& path, const SaveResult& result)
{
    const QString reason = QString::fromLocal8Bit(result.reason.c_str());
    const QString backup = path + QStringLiteral(".bak");
    switch (result.stage) {
    case SaveResult::Stage::Done:
        return {};
    case SaveResult::Stage::NotAFile:
        return QStringLiteral("Cannot write file \"%1\": %2.\nOnly a regular file is replaced; nothing was changed.")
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

} // namespace morvel
