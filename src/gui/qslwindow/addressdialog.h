// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The postal address of one station, typed by hand: the QSL window's
// "postal address…" (ActAddressEdit, in the context menu of MemoA).
//
// How data flows: the memo MemoPostal shows the address as the envelope
// would print it, from the logbook's address book, or where the book has
// none, from the QSO's name, qth, state and country. save (BtAddressSave)
// puts the lines into the book as the station's entry, marked as edited,
// which no later look-up or import replaces; cancel leaves the book alone.
// The dialog is not modal.

#include <QDialog>

#include <string>

class QPushButton;

namespace morvel {

class Logbook;
class Memo;

class AddressDialog : public QDialog {
    Q_OBJECT

public:
    // qso is the record text or log entry of the QSO the QSL window shows.
    AddressDialog(Logbook& logbook, const std::string& qso, QWidget* parent = nullptr);

    // The station it edits, as the book keys it.
    const std::string& call() const { return call_; }

private:
    void BtAddressSaveClick();

    Logbook& logbook_;
    std::string qso_;
    std::string call_;
    Memo* MemoPostal = nullptr;
    QPushButton* BtAddressSave = nullptr;
    QPushButton* BtAddressCancel = nullptr;
};

} // namespace morvel
