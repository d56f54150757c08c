// SPDX-License-Identifier: GPL-3.0-or-later
#include "addresses/addresslookup.h"

#include "addresses/addressactions.h"
#include "logbook.h"
#include "qsl/lookupqueue.h"
#include "qsl/qslledger.h"
#include "utils/counted.h"
#include "utils/dialogs.h"
#include "utils/filemessages.h"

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

// "2 not asked (looked up within a year: 1, typed by hand: 1)"; empty when
// every station met is asked.
QString NotAsked(const LookUpQueue& queue)
{
    if (queue.recent() + queue.edited() == 0)
        return {};
    QStringList why;
    if (queue.recent() > 0)
        why << QStringLiteral("looked up within a year: %1").arg(queue.recent());
    if (queue.edited() > 0)
        why << QStringLiteral("typed by hand: %1").arg(queue.edited());
    return QStringLiteral("%1 not asked (%2)").arg(queue.recent() + queue.edited()).arg(why.join(QStringLiteral(", ")));
}

// One run: the stations of the queue asked one at a time behind a progress
// dialog, each address found saved into the book at once.
class LookUpRun {
public:
    LookUpRun(QWidget* parent, Logbook& logbook, const CallbookSettings& settings, AddressBook& book,
              LookUpQueue& queue)
        : parent_(parent), logbook_(logbook), settings_(settings), book_(book), queue_(queue),
          progress_(QStringLiteral("looking up addresses"), QStringLiteral("Cancel"), 0,
                    static_cast<int>(queue.size()), parent)
    {
        progress_.setObjectName(QStringLiteral("LookupProgress"));
        progress_.setWindowTitle(QStringLiteral("looking up addresses"));
        progress_.setWindowModality(Qt::WindowModal);
        progress_.setMinimumDuration(0);
        progress_.setAutoClose(false);
        progress_.setAutoReset(false);
        progress_.setValue(0);
    }

    void run(const QString& password)
    {
        CallbookClient client(settings_, password);
        QObject::connect(&progress_, &QProgressDialog::canceled, &client, &CallbookClient::cancel);
        const std::string today = UtcDateToday();
        for (; done_ < queue_.size(); ++done_) {
            const std::string call = queue_.calls()[done_];
            progress_.setLabelText(QStringLiteral("looking up addresses\n%1 (%2 of %3)")
                                       .arg(QString::fromStdString(call))
                                       .arg(done_ + 1)
                                       .arg(queue_.size()));
            cancelled_ = progress_.wasCanceled();
            if (!cancelled_)
                take(client.lookUp(call, today), call);
            if (cancelled_ || !saveProblem_.isEmpty())
                break;
            progress_.setValue(static_cast<int>(done_ + 1));
            if (patience_.exhausted()) {
                ++done_;
                break;
            }
        }
        progress_.close();
        // The windows follow once, at the end.
        if (changed_)
            logbook_.addressesHaveChanged();
        if (!saveProblem_.isEmpty())
            Dialogs::instance().errorReport(parent_, QStringLiteral("%1\nThe look-up stopped.").arg(saveProblem_));
    }

    // What happened, for the line of counts.
    QString note(const QString& notAsked) const
    {
        QString note = QStringLiteral("look-up at %1: %2 found").arg(settings_.title()).arg(found_);
        if (withoutStreet_ > 0)
            note += QStringLiteral(" (%1 without a street)").arg(withoutStreet_);
        note += QStringLiteral(", %1 not found, %2 failed").arg(notFound_).arg(failed_);
        if (!failures_.empty())
            note += QStringLiteral(" (%1)").arg(failures_.text());
        if (!notAsked.isEmpty())
            note += QStringLiteral(", %1").arg(notAsked);
        const std::size_t left = queue_.size() - done_;
        if (cancelled_ || !saveProblem_.isEmpty()) {
            // The station that was being asked when the run stopped was not answered.
            note += QStringLiteral(", %1 after %2 (%3 left)")
                        .arg(cancelled_ ? QStringLiteral("cancelled") : QStringLiteral("stopped"),
                             Counted(static_cast<std::int64_t>(done_), "station", "stations"), QString::number(left));
        } else if (patience_.exhausted()) {
            note += QStringLiteral("; %1 did not answer for %2 stations in a row; %3 not asked")
                        .arg(settings_.title(), QString::number(CallbookPatience::kStalledAfter),
                             Counted(static_cast<std::int64_t>(left), "station", "stations"));
        }
        return note;
    }

private:
    void take(const CallbookAnswer& answer, const std::string& call)
    {
        if (answer.unanswered)
            patience_.unanswered();
        else if (answer.kind != CallbookAnswer::Kind::Cancelled)
            patience_.answered();
        switch (answer.kind) {
        case CallbookAnswer::Kind::Cancelled:
            cancelled_ = true;
            break;
        case CallbookAnswer::Kind::NotFound:
            ++notFound_;
            break;
        case CallbookAnswer::Kind::WrongLogin:
            ForgetCallbookPassword(settings_);
            [[fallthrough]];
        case CallbookAnswer::Kind::Failed:
            ++failed_;
            failures_.add(answer.reason);
            break;
        case CallbookAnswer::Kind::Found:
            found(answer.entry, call);
            break;
        }
    }

    void found(const AddressEntry& entry, const std::string& call)
    {
        ++found_;
        withoutStreet_ += HasStreet(entry) ? 0 : 1;
        // A manager that the callbook names is asked for too.
        const std::string manager = QslManager(entry.qslVia, call);
        book_.put(entry);
        AddressBookFile& file = logbook_.addressBook();
        const SaveResult saved = file.save(book_);
        if (!saved.ok())
            saveProblem_ = SaveErrorText(file.path(), saved);
        else
            changed_ = true;
        if (!manager.empty() && queue_.add(manager))
            progress_.setMaximum(static_cast<int>(queue_.size()));
    }

    QWidget* parent_;
    Logbook& logbook_;
    const CallbookSettings& settings_;
    AddressBook& book_;
    LookUpQueue& queue_;
    QProgressDialog progress_;
    CallbookPatience patience_;
    int found_ = 0, withoutStreet_ = 0, notFound_ = 0, failed_ = 0;
    Reasons failures_;
    bool cancelled_ = false;
    bool changed_ = false;
    QString saveProblem_;
    std::size_t done_ = 0;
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
    LookUpQueue queue(book, UtcDateToday());
    queue.addStationsOf(entries);
    const QString notAsked = NotAsked(queue);
    if (queue.empty())
        return QStringLiteral("look-up at %1: nothing to ask, %2").arg(settings.title(), notAsked);
    const QString password = CallbookPassword(parent, settings);
    if (password.isEmpty())
        return {};
    LookUpRun run(parent, logbook, settings, book, queue);
    run.run(password);
    return run.note(notAsked);
}

} // namespace morvel
