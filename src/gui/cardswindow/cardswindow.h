// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Cards received" window: the desk where a bundle of paper cards is
// entered, card by card, from the keyboard.
//
// Data flow: the window works on the whole chosen file, whatever the
// filters, through the logbook's QsoDigest. A call typed in EdCardCall
// lists that station's QSOs newest first (CardStation, "_" read as "/"),
// each with what the download and both ledgers say of its card. The QSOs
// ticked go into QSLreceived.adi (MarkInLedger) with the route chosen; the
// logbook then tells every window that the received ledger changed. undo
// takes back exactly the records of the last marking (UndoMarking).
//
// Keys: Enter in EdCardCall moves to the first QSO, Space ticks the current
// one, Ctrl+Enter is "received", after which EdCardCall has the focus again
// with its text selected for the next card.

#include "qsl/qslledger.h"
#include "log/qsodigest.h"
#include "qsl/cardstate.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace morvel {

class Logbook;

class CardsWindow : public QWidget {
    Q_OBJECT

public:
    explicit CardsWindow(Logbook& logbook, QWidget* parent = nullptr);

    // The QSOs listed, as short record texts, in the order shown.
    const std::vector<std::string>& listedQsos() const { return listed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum Column { kDate, kUtc, kCall, kBand, kMode, kReport, kState, kColumns };

    void buildControls();
    void EdCardCallEnter();
    void BtCardReceivedClick();
    void BtCardUndoClick();
    // Lists the QSOs of the call in EdCardCall; false when there are none.
    bool showStation();
    void refresh();
    void showCounts();
    void toggleCurrent();
    void readyForNextCard();
    // The listed QSOs that a card can still confirm; what the note says
    // when there is none.
    int tickable() const;
    QString nothingToTick() const;

    Logbook& logbook_;
    std::shared_ptr<const QsoDigest> digest_;
    std::vector<std::string> listed_;
    std::string shownCall_;
    MarkResult lastMarking_;
    std::int64_t marked_ = 0;

    QLineEdit* EdCardCall = nullptr;
    QTableView* TvCardQsos = nullptr;
    QStandardItemModel* model_ = nullptr;
    QRadioButton* RbCardBureau = nullptr;
    QRadioButton* RbCardDirect = nullptr;
    QPushButton* BtCardReceived = nullptr;
    QPushButton* BtCardUndo = nullptr;
    QLabel* LbCardNote = nullptr;
    QLabel* LbCardCounts = nullptr;
};

// What a QSO's card state reads in the window: "sent 2026-12-16, received
// 2026-12-17 (bureau)", with "LoTW" where LoTW confirms it and "reply due"
// where a reply is due; "no card yet" for none.
QString CardStateText(std::string_view qso, const QslLedger& sent, const QslLedger& received, bool lotw);

} // namespace morvel
