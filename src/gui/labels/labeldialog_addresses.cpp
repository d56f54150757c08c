// SPDX-License-Identifier: GPL-3.0-or-later
// The label dialog's side of the address book: the callbook look-up, the
// import from another logger and forgetting every address.
#include "labels/labeldialog.h"

#include "addresses/addressactions.h"
#include "addresses/addresslookup.h"
#include "logbook.h"

#include <QComboBox>
#include <QLineEdit>

namespace morvel {

void LabelDialog::readAddresses(bool reportAlways)
{
    AddressBookFile& book = logbook_.addressBook();
    const int reads = book.reads();
    const ReadResult& read = book.refresh();
    if (read.unreadable() && (reportAlways || book.reads() != reads || !addressesChecked_))
        ReportUnreadableAddressBook(this, book.path(), read);
    addressesChecked_ = true;
}

void LabelDialog::CallbookChange()
{
    if (loading_)
        return;
    CallbookSettings settings = LoadCallbookSettings();
    settings.service = CallbookServices()[static_cast<std::size_t>(std::max(0, CbCallbook->currentIndex()))].key;
    settings.user = EdCallbookUser->text().trimmed();
    SaveCallbookSettings(settings);
}

void LabelDialog::BtLookupClick()
{
    CallbookChange();
    readAddresses(true);
    if (logbook_.addressBook().result().unreadable())
        return;
    // The stations that the address labels would print if every one had a
    // street address, whatever the labels' kind.
    LabelOptions options = this->options();
    options.kind = LabelKind::Address;
    const Pick stations = pick(options, true);
    if (!stations.neededProblem.isEmpty()) {
        Dialogs::instance().errorReport(this, stations.neededProblem);
        return;
    }
    if (stations.labels.kept.empty()) {
        Dialogs::instance().message(this, QStringLiteral("No station is on the address labels: there is nothing to "
                                                         "look up."));
        return;
    }
    addressNote_ = LookUpAddresses(this, logbook_, stations.labels.kept, LoadCallbookSettings());
    showSelection();
}

void LabelDialog::BtAddressImportClick()
{
    const QString note = ImportAddressFile(this, logbook_);
    if (!note.isEmpty())
        addressNote_ = note;
    showSelection();
}

void LabelDialog::BtForgetAddressesClick()
{
    const QString note = ForgetAddresses(this, logbook_);
    if (!note.isEmpty())
        addressNote_ = note;
    showSelection();
}

} // namespace morvel
