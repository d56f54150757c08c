// SPDX-License-Identifier: GPL-3.0-or-later
#include "cardswindow/cardswindow.h"

#include "utils/dialogs.h"
#include "log/fields.h"
#include "utils/filemessages.h"
#include "logbook.h"
#include "widgets/controls.h"
#include "utils/counted.h"
#include "utils/showntext.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace morvel {

CardsWindow::CardsWindow(Logbook& logbook, QWidget* parent) : QWidget(parent, Qt::Window), logbook_(logbook)
{
    setObjectName(QStringLiteral("CardsWindow"));
    setWindowTitle(QStringLiteral("Cards received"));
    buildControls();
    connect(EdCardCall, &QLineEdit::returnPressed, this, Guarded(this, &CardsWindow::EdCardCallEnter));
    connect(BtCardReceived, &QPushButton::clicked, this, Guarded(this, &CardsWindow::BtCardReceivedClick));
    connect(BtCardUndo, &QPushButton::clicked, this, Guarded(this, &CardsWindow::BtCardUndoClick));
    for (auto signal : {&Logbook::fileChanged, &Logbook::ledgerChanged, &Logbook::receivedLedgerChanged})
        connect(&logbook_, signal, this, [this] { RunGuarded(this, [this] { refresh(); }); });
}

void CardsWindow::buildControls()
{
    EdCardCall = Named<QLineEdit>(this, "EdCardCall");
    EdCardCall->setPlaceholderText(QStringLiteral("call on the card, then Enter"));
    EdCardCall->setToolTip(QStringLiteral("The call as it stands on the card; Enter lists the station's QSOs.\n"
                                          "Space ticks a QSO, Ctrl+Enter marks the ticked ones as received."));
    EdCardCall->installEventFilter(this);
    RbCardBureau = Named<QRadioButton>(this, "RbCardBureau");
    RbCardBureau->setText(QStringLiteral("bureau"));
    RbCardBureau->setChecked(true);
    RbCardDirect = Named<QRadioButton>(this, "RbCardDirect");
    RbCardDirect->setText(QStringLiteral("direct"));
    BtCardReceived = Named<QPushButton>(this, "BtCardReceived");
    BtCardReceived->setText(QStringLiteral("received"));
    BtCardReceived->setToolTip(QStringLiteral("Marks the ticked QSOs as received in %1 (Ctrl+Enter)")
                                   .arg(QString::fromLatin1(kReceivedLedgerFile)));
    BtCardUndo = Named<QPushButton>(this, "BtCardUndo");
    BtCardUndo->setText(QStringLiteral("undo"));
    BtCardUndo->setToolTip(QStringLiteral("Takes back the last marking of this window"));
    BtCardUndo->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("call:"), this));
    top->addWidget(EdCardCall, 1);
    top->addSpacing(12);
    top->addWidget(RbCardBureau);
    top->addWidget(RbCardDirect);
    top->addWidget(BtCardReceived);
    top->addWidget(BtCardUndo);

    model_ = new QStandardItemModel(0, kColumns, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("date"), QStringLiteral("UTC"), QStringLiteral("call"),
                                       QStringLiteral("band"), QStringLiteral("mode"), QStringLiteral("RST sent"),
                                       QStringLiteral("card")});
    TvCardQsos = Named<QTableView>(this, "TvCardQsos");
    TvCardQsos->setModel(model_);
    TvCardQsos->verticalHeader()->hide();
    TvCardQsos->setSelectionBehavior(QAbstractItemView::SelectRows);
    TvCardQsos->setSelectionMode(QAbstractItemView::SingleSelection);
    TvCardQsos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TvCardQsos->setTabKeyNavigation(false);
    TvCardQsos->horizontalHeader()->setStretchLastSection(true);
    TvCardQsos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TvCardQsos->setTextElideMode(Qt::ElideRight);
    TvCardQsos->installEventFilter(this);

    LbCardNote = Named<QLabel>(this, "LbCardNote");
    LbCardNote->setWordWrap(true);
    LbCardCounts = Named<QLabel>(this, "LbCardCounts");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(TvCardQsos, 1);
    layout->addWidget(LbCardNote);
    layout->addWidget(LbCardCounts);
    // Room for every column of a station's QSOs, the card's state last.
    resize(600, 320);
    setTabOrder(EdCardCall, TvCardQsos);
}

bool CardsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == EdCardCall || watched == TvCardQsos)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & Qt::ControlModifier)) {
            RunGuarded(this, [this] { BtCardReceivedClick(); });
            return true;
        }
        if (watched == TvCardQsos && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            toggleCurrent();
            return true;
        }
        // Back to the call for the next card.
        if (watched == TvCardQsos && (enter || key->key() == Qt::Key_Escape) && key->modifiers() == Qt::NoModifier) {
            readyForNextCard();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CardsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showCounts();
    EdCardCall->setFocus();
}

void CardsWindow::EdCardCallEnter()
{
    LbCardNote->clear();
    if (EdCardCall->text().trimmed().isEmpty())
        return;
    if (!showStation()) {
        readyForNextCard();
        return;
    }
    TvCardQsos->setFocus();
    TvCardQsos->setCurrentIndex(model_->index(0, kDate));
    if (tickable() == 0)
        LbCardNote->setText(nothingToTick());
}

void CardsWindow::readyForNextCard()
{
    EdCardCall->setFocus();
    EdCardCall->selectAll();
}

void CardsWindow::BtCardReceivedClick()
{
    std::vector<std::string_view> ticked;
    for (int row = 0; row < model_->rowCount() && row < static_cast<int>(listed_.size()); ++row) {
        if (model_->item(row, kDate)->checkState() == Qt::Checked)
            ticked.push_back(listed_[static_cast<std::size_t>(row)]);
    }
    if (ticked.empty()) {
        LbCardNote->setText(!listed_.empty() && tickable() == 0
                                ? nothingToTick()
                                : QStringLiteral("Tick the QSOs that the card confirms (Space), then \"received\"."));
        return;
    }
    const std::string& path = logbook_.receivedLedger().path();
    const char via = RbCardDirect->isChecked() ? kViaDirect : kViaBureau;
    const MarkResult marked = MarkInLedger(LedgerKind::Received, path, ticked, UtcDateToday(), via);
    if (!marked.file.ok()) {
        Dialogs::instance().errorReport(this, QStringLiteral("Cannot mark the QSOs as received in \"%1\": %2.\nThe file is as it was.")
                                                  .arg(ShownPath(path), QString::fromLocal8Bit(marked.file.reason.c_str())));
        return;
    }
    marked_ += static_cast<std::int64_t>(marked.added);
    if (marked.added > 0) {
        lastMarking_ = marked;
        BtCardUndo->setEnabled(true);
    }
    LbCardNote->setText(QStringLiteral("%1 %2: %3 added to %4.")
                            .arg(ShownText(shownCall_), RbCardDirect->isChecked() ? QStringLiteral("direct") : QStringLiteral("via the bureau"),
                                 Counted(static_cast<std::int64_t>(marked.added), "record", "records"),
                                 QString::fromLatin1(kReceivedLedgerFile)));
    logbook_.receivedLedgerHasChanged();
    readyForNextCard();
}

void CardsWindow::BtCardUndoClick()
{
    const std::string& path = logbook_.receivedLedger().path();
    const UndoResult undone = UndoMarking(path, lastMarking_);
    if (!undone.file.ok()) {
        Dialogs::instance().errorReport(this, QStringLiteral("Cannot take back the last marking in \"%1\": %2.\nThe file is as it was.")
                                                  .arg(ShownPath(path), QString::fromLocal8Bit(undone.file.reason.c_str())));
        return;
    }
    marked_ -= static_cast<std::int64_t>(std::min<std::size_t>(undone.removed, lastMarking_.added));
    lastMarking_ = MarkResult();
    BtCardUndo->setEnabled(false);
    LbCardNote->setText(QStringLiteral("%1 taken back from %2.")
                            .arg(Counted(static_cast<std::int64_t>(undone.removed), "record", "records"),
                                 QString::fromLatin1(kReceivedLedgerFile)));
    logbook_.receivedLedgerHasChanged();
    readyForNextCard();
}

void CardsWindow::refresh()
{
    if (!isVisible())
        return;
    if (!shownCall_.empty()) {
        // The ticks stay for QSOs still listed.
        std::vector<std::string> ticked;
        for (int row = 0; row < model_->rowCount() && row < static_cast<int>(listed_.size()); ++row) {
            if (model_->item(row, kDate)->checkState() == Qt::Checked)
                ticked.emplace_back(LedgerLogId(listed_[static_cast<std::size_t>(row)]));
        }
        const QString note = LbCardNote->text();
        const int current = TvCardQsos->currentIndex().row();
        showStation();
        LbCardNote->setText(note);
        for (int row = 0; row < model_->rowCount(); ++row) {
            QStandardItem* item = model_->item(row, kDate);
            const std::string id(LedgerLogId(listed_[static_cast<std::size_t>(row)]));
            if ((item->flags() & Qt::ItemIsUserCheckable) && std::find(ticked.begin(), ticked.end(), id) != ticked.end())
                item->setCheckState(Qt::Checked);
        }
        if (current >= 0 && current < model_->rowCount())
            TvCardQsos->setCurrentIndex(model_->index(current, kDate));
    }
    showCounts();
}

void CardsWindow::showCounts()
{
    QslLedgerFile& sent = logbook_.sentLedger();
    QslLedgerFile& received = logbook_.receivedLedger();
    sent.refresh();
    received.refresh();
    if (received.result().unreadable())
        LbCardNote->setText(ReadErrorText(received.path(), received.result()));
    digest_ = logbook_.qsoDigest();
    const std::size_t due = digest_ ? RepliesDue(*digest_, &sent.ledger(), &received.ledger()) : 0;
    LbCardCounts->setText(QStringLiteral("marked in this window: %1 \u00b7 replies due in the file: %2")
                              .arg(Counted(marked_, "QSO", "QSOs"), QString::number(due)));
}

} // namespace morvel

// The class's meta-object code, compiled with the unit that has read its headers.
#include "moc_cardswindow.cpp"
