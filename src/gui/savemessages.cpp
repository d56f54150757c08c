#include "savemessages.h"

namespace morvel {

QString SaveErrorText(const QString& path, const SaveResult& result)
{
    const QString reason = QString::fromLocal8Bit(result.reason.c_str());
    const QString backup = path + QStringLiteral(".bak");
    switch (result.stage) {
    case SaveResult::Stage::Done:
        return {};
    case SaveResult::Stage::Write:
    case SaveResult::Stage::Replace:
        // A failed replace puts the previous file back, so both leave the files as they were.
        return QStringLiteral("Cannot write file \"%1\": %2.\nThe files there are unchanged.").arg(path, reason);
    case SaveResult::Stage::RemoveOldBackup:
        return QStringLiteral("Cannot delete the old backup \"%1\": %2.\nNothing was written.").arg(backup, reason);
    case SaveResult::Stage::Backup:
        return QStringLiteral("Cannot rename \"%1\" to \"%2\": %3.\nNothing was written.").arg(path, backup, reason);
    }
    return {};
}

} // namespace morvel
