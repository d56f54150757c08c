// SPDX-License-Identifier: GPL-3.0-or-later
#include "addresses/addresslookup.h"

#include "utils/dialogs.h"
#include "log/fields.h"
#include "utils/filemessages.h"
#include "qsl/labels.h"
#include "addresses/addressactions.h"
#include "logbook.h"
#include "qsl/qslledger.h"
#include "qsl/lookupqueue.h"
#include "utils/counted.h"

#include <QProgressDialog>


namespace morvel {

namespace {

// The reasons of a count, "no answer within 10 s: 2, ...", in the order met.
class Reasons {
public:
    void add(const QString& reason)
    {
        for (auto& [text, count] : counts_) {
            if (text == reason) {
                ++count;
                return;
            }
        }
        counts_.emplace_back(reason, 1);
    }
    bool empty() const { return counts_.empty(); }
    QString text() const
    {
        QStringList parts;
        for (const auto& [text, count] : counts_)
            parts << QStringLiteral("%1: %2").arg(text).arg(count);
        return parts.join(QStringLiteral("; "));
    }

private:
    std::vector<std::pair<QString, int>> counts_;
};

} // namespace

QString LookUpAddresses(QWidget* parent, Logbook& logbook, const std::vector<std::string_view>& entries,
                        const CallbookSettings& settings)
{
    if (settings.user.isEmpty()) {
        Dialogs::instance().message(parent, QStringLiteral("Enter your user name at %1 beside \"callbook\" first.")
                                                .arg(settings.title()));
        return {};
    }
    const QString refused = RefusedAddress(QUrl(settings.url()));
    if (!refused.isEmpty()) {
        Dialogs::instance().errorReport(parent, QStringLiteral("No address was looked up: %1.").arg(refused));
        return QStringLiteral("look-up refused: %1").arg(refused);
    }
    AddressBookFile& file = logbook.addressBook();
    if (file.refresh().unreadable()) {
        ReportUnreadableAddressBook(parent, file.path(), file.result());
        return {};
    }
    AddressBook book = file.book();
    const std::string today = UtcDateToday();

    LookUpQueue queue(book, today);
    queue.addStationsOf(entries);
    const int recent = queue.recent(), edited = queue.edited();
    QString notAsked;
    if (recent + edited > 0) {
        QStringList why;
        if (recent > 0)
            why << QStringLiteral("looked up within a year: %1").arg(recent);
        if (edited > 0)
            why << QStringLiteral("typed by hand: %1").arg(edited);
        notAsked = QStringLiteral("%1 not asked (%2)").arg(recent + edited).arg(why.join(QStringLiteral(", ")));
    }
    if (queue.empty())
        return QStringLiteral("look-up at %1: nothing to ask, %2").arg(settings.title(), notAsked);

    const QString password = CallbookPassword(parent, settings);
    if (password.isEmpty())
        return {};

    QProgressDialog progress(QStringLiteral("looking up addresses"), QStringLiteral("Cancel"), 0,
                             static_cast<int>(queue.size()), parent);
    progress.setObjectName(QStringLiteral("LookupProgress"));
    progress.setWindowTitle(QStringLiteral("looking up addresses"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);

    CallbookClient client(settings, password);
    QObject::connect(&progress, &QProgressDialog::canceled, &client, &CallbookClient::cancel);
    int found = 0, withoutStreet = 0, notFound = 0, failed = 0;
    Reasons failures;
    bool cancelled = false;
    bool changed = false;
    QString saveProblem;
    std::size_t done = 0;
    for (; done < queue.size(); ++done) {
        const std::string call = queue.calls()[done];
        progress.setLabelText(QStringLiteral("looking up addresses\n%1 (%2 of %3)")
                                  .arg(QString::fromStdString(call))
                                  .arg(done + 1)
                                  .arg(queue.size()));
        if (progress.wasCanceled()) {
            cancelled = true;
            break;
        }
        const CallbookAnswer answer = client.lookUp(call, today);
        switch (answer.kind) {
        case CallbookAnswer::Kind::Cancelled:
            cancelled = true;
            break;
        case CallbookAnswer::Kind::NotFound:
            ++notFound;
            break;
        case CallbookAnswer::Kind::WrongLogin:
            ForgetCallbookPassword(settings);
            ++failed;
            failures.add(answer.reason);
            break;
        case CallbookAnswer::Kind::Failed:
            ++failed;
            failures.add(answer.reason);
            break;
        case CallbookAnswer::Kind::Found: {
            ++found;
            withoutStreet += HasStreet(answer.entry) ? 0 : 1;
            // A manager that the callbook names is asked for too.
            const std::string manager = QslManager(answer.entry.qslVia, call);
            book.put(answer.entry);
            const SaveResult saved = file.save(book);
            if (!saved.ok())
                saveProblem = SaveErrorText(file.path(), saved);
            else
                changed = true;
            if (!manager.empty() && queue.add(manager))
                progress.setMaximum(static_cast<int>(queue.size()));
            break;
        }
        }
        if (cancelled || !saveProblem.isEmpty())
            break;
        progress.setValue(static_cast<int>(done + 1));
    }
    progress.close();
    // The windows follow once, at the end.
    if (changed)
        logbook.addressesHaveChanged();
    if (!saveProblem.isEmpty())
        Dialogs::instance().errorReport(parent, saveProblem + QStringLiteral("\nThe look-up stopped."));

    QString note = QStringLiteral("look-up at %1: %2 found").arg(settings.title()).arg(found);
    if (withoutStreet > 0)
        note += QStringLiteral(" (%1 without a street)").arg(withoutStreet);
    note += QStringLiteral(", %1 not found, %2 failed").arg(notFound).arg(failed);
    if (!failures.empty())
        note += QStringLiteral(" (%1)").arg(failures.text());
    if (!notAsked.isEmpty())
        note += QStringLiteral(", ") + notAsked;
    if (cancelled || !saveProblem.isEmpty()) {
        // The station that was being asked when the run stopped was not answered.
        const std::size_t left = queue.size() - done;
        note += QStringLiteral(", %1 after %2").arg(cancelled ? QStringLiteral("cancelled") : QStringLiteral("stopped"),
                                                     Counted(static_cast<std::int64_t>(done), "station", "stations"));
        note += QStringLiteral(" (%1 left)").arg(left);
    }
    return note;
}

} // namespace morvel
