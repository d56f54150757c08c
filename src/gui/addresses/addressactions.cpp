// SPDX-License-Identifier: GPL-3.0-or-later
#include "addresses/addressactions.h"

#include "qsl/addressbook.h"
#include "utils/dialogs.h"
#include "utils/filemessages.h"
#include "utils/filenames.h"
#include "log/fields.h"
#include "qsl/labels.h"
#include "logbook.h"
#include "qsl/qslledger.h"
#include "files/readfile.h"
#include "log/samecall.h"
#include "utils/settings.h"
#include "utils/counted.h"
#include "utils/showntext.h"

#include <QFileInfo>


namespace morvel {

void ReportUnreadableAddressBook(QWidget* parent, const std::string& path, const ReadResult& read)
{
    Dialogs::instance().errorReport(parent, QStringLiteral("%1\nThe address book is left as it is: address labels "
                                                                 "take no address from it, and no address is added "
                                                                 "to it.")
                                                .arg(ReadErrorText(path, read)));
}

QString ImportAddressFile(QWidget* parent, Logbook& logbook)
{
    QSettings settings = AppSettings();
    FileDialogOptions dialog{QStringLiteral("Import postal addresses from an ADIF file"), QString(),
                             QStringLiteral("ADIF files (*.adi *.adif *.ADI *.ADIF);;All files (*)"), QString(),
                             settings.value(QStringLiteral("Callbook/importFolder")).toString()};
    const QString name = Dialogs::instance().openFileName(parent, dialog);
    if (name.isEmpty())
        return {};
    settings.setValue(QStringLiteral("Callbook/importFolder"), QFileInfo(name).absolutePath());
    const std::string path = FileNameBytes(name);
    std::string bytes;
    const ReadResult read = ReadWholeFile(path, bytes);
    if (!read.ok()) {
        Dialogs::instance().errorReport(parent, ReadErrorText(path, read));
        return {};
    }
    const AddressImport import = ImportAddresses(bytes, UtcDateToday());
    if (import.entries.empty()) {
        Dialogs::instance().message(parent, QStringLiteral("\"%1\" holds no postal address (no ADDRESS or "
                                                           "ADDRESS_INTL field in its %2): nothing was imported.")
                                                .arg(ShownPath(path), Counted(static_cast<std::int64_t>(import.records),
                                                                              "record", "records")));
        return {};
    }
    AddressBookFile& file = logbook.addressBook();
    const ReadResult& held = file.refresh();
    if (held.unreadable()) {
        ReportUnreadableAddressBook(parent, file.path(), held);
        return {};
    }
    AddressBook book = file.book();
    const MergeCount merged = MergeAddresses(book, import.entries);
    const SaveResult saved = file.save(book);
    if (!saved.ok()) {
        Dialogs::instance().errorReport(parent, SaveErrorText(file.path(), saved));
        return {};
    }
    logbook.addressesHaveChanged();
    QString note = QStringLiteral("%1 imported from %2 (%3 new, %4 replaced")
                       .arg(Counted(static_cast<std::int64_t>(merged.added + merged.replaced), "address", "addresses"),
                            QFileInfo(name).fileName(), QString::number(merged.added),
                            QString::number(merged.replaced));
    if (merged.keptEdited > 0)
        note += QStringLiteral(", %1 typed by hand kept").arg(merged.keptEdited);
    note += QLatin1Char(')');
    if (import.endsInsideRecord)
        note += QStringLiteral(", the file ends inside a record");
    return note;
}

QString ForgetAddresses(QWidget* parent, Logbook& logbook)
{
    AddressBookFile& file = logbook.addressBook();
    const ReadResult& held = file.refresh();
    // A book that cannot be read can still be emptied: that is what the
    // user asks for.
    const std::size_t count = held.unreadable() ? 0 : file.book().size();
    const QString question = held.unreadable()
        ? QStringLiteral("Forget the postal addresses in the book? %1 cannot be read.").arg(ShownPath(file.path()))
        : QStringLiteral("Forget the %1 in the book?")
              .arg(Counted(static_cast<std::int64_t>(count), "postal address", "postal addresses"));
    if (!Dialogs::instance().askYesNo(parent, QStringLiteral("Forget addresses"), question))
        return {};
    const SaveResult saved = file.forget();
    if (!saved.ok()) {
        Dialogs::instance().errorReport(parent, SaveErrorText(file.path(), saved));
        return {};
    }
    logbook.addressesHaveChanged();
    return QStringLiteral("the address book is empty");
}

QString NoStreetCount(const std::vector<std::string_view>& entries, const LabelSelection& selection,
                      const AddressBook& book)
{
    return QStringLiteral("%1 without a street address")
        .arg(Counted(static_cast<std::int64_t>(StationsWithoutStreet(entries, selection, book)), "label", "labels"));
}

} // namespace morvel
