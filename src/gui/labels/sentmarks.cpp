// SPDX-License-Identifier: GPL-3.0-or-later
#include "labels/sentmarks.h"

#include "utils/dialogs.h"
#include "utils/filemessages.h"
#include "logbook.h"
#include "qsl/qslledger.h"
#include "utils/showntext.h"
#include "utils/counted.h"

#include <unordered_set>

namespace morvel {

void ReportUnreadableLedger(QWidget* parent, const std::string& path, const ReadResult& read)
{
    Dialogs::instance().errorReport(parent, QStringLiteral("%1\nThe file is left as it is: QSOs already marked as "
                                                                 "sent are not left out, and no QSO is marked as sent.")
                                                .arg(ReadErrorText(path, read)));
}

std::size_t OfferToMarkAsSent(QWidget* parent, Logbook& logbook, const std::vector<std::string_view>& qsos, char via)
{
    const QslLedger& ledger = logbook.sentLedger().ledger();
    std::size_t fresh = 0;
    std::size_t held = 0;
    std::size_t unfit = 0;
    std::unordered_set<std::string_view> counted;
    for (const std::string_view qso : qsos) {
        const std::string_view id = LedgerLogId(qso);
        if (id.empty() || !counted.insert(id).second)
            continue;
        if (!LedgerCanHold(qso))
            ++unfit;
        else
            ++(ledger.find(id) ? held : fresh);
    }
    if (fresh == 0)
        return 0;
    const QString problem = logbook.qslFolderProblem();
    if (!problem.isEmpty())
        Dialogs::instance().message(parent, problem);
    QString question = QStringLiteral("Mark the %1 on these labels as sent?").arg(Counted(static_cast<std::int64_t>(fresh), "QSO", "QSOs"));
    if (held > 0)
        question += QStringLiteral(" %1 marked already.").arg(Counted(static_cast<std::int64_t>(held), "other is", "others are"));
    // A log id with a line break or a "<" in it, from a broken or crafted
    // download, cannot stand in the ledger's one line a record.
    if (unfit > 0)
        question += QStringLiteral(" %1 cannot be marked: the log id holds a line break or a \"<\".")
                        .arg(Counted(static_cast<std::int64_t>(unfit), "other", "others"));
    if (!Dialogs::instance().askYesNo(parent, QStringLiteral("Mark as sent"), question))
        return 0;
    const std::string& path = logbook.sentLedger().path();
    const MarkResult marked = MarkAsSent(path, qsos, UtcDateToday(), via);
    if (marked.file.ok())
        return marked.added;
    Dialogs::instance().errorReport(parent, QStringLiteral("Cannot mark the QSOs as sent in \"%1\": %2.\nThe file is as it was.")
                                                .arg(ShownPath(path), QString::fromLocal8Bit(marked.file.reason.c_str())));
    return 0;
}

} // namespace morvel
