// SPDX-License-Identifier: GPL-3.0-or-later
#include "labels/sentmarks.h"

#include "dialogs.h"
#include "filemessages.h"
#include "widgets/showntext.h"

namespace morvel {

void ReportUnreadableLedger(QWidget* parent, const std::string& path, const ReadResult& read)
{
    Dialogs::instance().errorReport(parent, ReadErrorText(path, read)
                                                + QStringLiteral("\nThe file is left as it is: QSOs already marked as "
                                                                 "sent are not left out, and no QSO is marked as sent."));
}

bool OfferToMarkAsSent(QWidget* parent, const std::string& path, const std::vector<std::string_view>& qsos, char via)
{
    if (qsos.empty())
        return false;
    if (!Dialogs::instance().askYesNo(parent, QStringLiteral("Mark as sent"),
                                      QStringLiteral("Mark the %1 QSOs on these labels as sent?").arg(qsos.size())))
        return false;
    const MarkResult marked = MarkAsSent(path, qsos, UtcDateToday(), via);
    if (marked.file.ok())
        return true;
    Dialogs::instance().errorReport(parent, QStringLiteral("Cannot mark the QSOs as sent in \"%1\": %2.\nThe file is as it was.")
                                                .arg(ShownText(path), QString::fromLocal8Bit(marked.file.reason.c_str())));
    return false;
}

} // namespace morvel
