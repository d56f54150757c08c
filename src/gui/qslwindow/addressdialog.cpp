// SPDX-License-Identifier: GPL-3.0-or-later
#include "qslwindow/addressdialog.h"

#include "qsl/addressbook.h"
#include "utils/dialogs.h"
#include "log/fields.h"
#include "utils/filemessages.h"
#include "addresses/addressactions.h"
#include "logbook.h"
#include "qsl/qslledger.h"
#include "log/samecall.h"
#include "widgets/controls.h"
#include "widgets/memo.h"
#include "utils/showntext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvel {

namespace {

std::string Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// What the log knows of the address: name, town with state, country.
std::vector<std::string> LoggedLines(const std::string& qso)
{
    std::vector<std::string> lines;
    const auto add = [&lines](const std::string& line) {
        if (!line.empty())
            lines.push_back(line);
    };
    add(Trimmed(FieldView(qso, "<name:")));
    std::string place = Trimmed(FieldView(qso, "<qth:"));
    const std::string state = Trimmed(FieldView(qso, "<state:"));
    if (!state.empty())
        place += (place.empty() ? "" : ", ") + state;
    add(place);
    add(PostalCountry(FieldView(qso, "<country:")));
    return lines;
}

} // namespace

AddressDialog::AddressDialog(Logbook& logbook, const std::string& qso, QWidget* parent)
    : QDialog(parent), logbook_(logbook), qso_(qso), call_(CallStem(Trimmed(FieldView(qso, "<call:"))))
{
    setObjectName(QStringLiteral("AddressDialog"));
    setWindowTitle(QStringLiteral("postal address of %1").arg(ShownText(call_)));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("The address as the envelope shows it, one line each: name, street, town "
                                           "with postcode, country. Saved, a look-up never replaces it."));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    MemoPostal = Named<Memo>(this, "MemoPostal");
    MemoPostal->setMinimumSize(360, 150);
    layout->addWidget(MemoPostal, 1);
    BtAddressSave = Named<QPushButton>(this, "BtAddressSave");
    BtAddressSave->setText(QStringLiteral("save"));
    BtAddressCancel = Named<QPushButton>(this, "BtAddressCancel");
    BtAddressCancel->setText(QStringLiteral("cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtAddressSave);
    buttons->addWidget(BtAddressCancel);
    layout->addLayout(buttons);

    AddressBookFile& file = logbook_.addressBook();
    const ReadResult& read = file.refresh();
    if (read.unreadable())
        ReportUnreadableAddressBook(this, file.path(), read);
    const AddressEntry* held = file.book().find(call_);
    MemoPostal->setLines(held ? EnvelopeLines(*held) : LoggedLines(qso_));
    MemoPostal->caretToStart();

    connect(BtAddressSave, &QPushButton::clicked, this, Guarded(this, &AddressDialog::BtAddressSaveClick));
    connect(BtAddressCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void AddressDialog::BtAddressSaveClick()
{
    AddressBookFile& file = logbook_.addressBook();
    const ReadResult& read = file.refresh();
    if (read.unreadable()) {
        ReportUnreadableAddressBook(this, file.path(), read);
        return;
    }
    AddressBook book = file.book();
    const AddressEntry* held = book.find(call_);
    AddressEntry entry;
    entry.call = call_;
    std::string typed;
    for (const std::string& line : MemoPostal->lines())
        typed += line + "\n";
    entry.lines = AddressLines(typed);
    // The fields beside the address stay as the book or the log has them.
    entry.name = held ? held->name : Trimmed(FieldView(qso_, "<name:"));
    entry.country = held ? held->country : Trimmed(FieldView(qso_, "<country:"));
    entry.state = held ? held->state : Trimmed(FieldView(qso_, "<state:"));
    entry.qslVia = held ? held->qslVia : std::string();
    entry.source = std::string(kSourceEdited);
    entry.date = UtcDateToday();
    book.put(std::move(entry));
    const SaveResult saved = file.save(book);
    if (!saved.ok()) {
        Dialogs::instance().errorReport(this, SaveErrorText(file.path(), saved));
        return;
    }
    logbook_.addressesHaveChanged();
    accept();
}

} // namespace morvel

// The class's meta-object code, compiled with the unit that has read its headers.
#include "moc_addressdialog.cpp"
