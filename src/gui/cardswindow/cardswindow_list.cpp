// SPDX-License-Identifier: GPL-3.0-or-later
// The cards window's list: a station's QSOs with what is known of their
// cards, and the ticks.
#include "cardswindow/cardswindow.h"

#include "log/fields.h"
#include "logbook.h"
#include "qsl/cardstate.h"
#include "utils/counted.h"
#include "utils/showntext.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace morvel {

namespace {

QString DateShown(std::string_view date)
{
    if (date.size() == 8)
        return ShownText(date.substr(0, 4)) + QLatin1Char('-') + ShownText(date.substr(4, 2)) + QLatin1Char('-')
            + ShownText(date.substr(6, 2));
    return ShownText(date);
}

QString ViaShown(std::string_view via)
{
    if (via == "B")
        return QStringLiteral(" (bureau)");
    if (via == "D")
        return QStringLiteral(" (direct)");
    return via.empty() ? QString() : QStringLiteral(" (%1)").arg(ShownText(via));
}

bool Yes(std::string_view value)
{
    return value == "Y" || value == "V";
}

} // namespace

QString CardStateText(std::string_view qso, const QslLedger& sent, const QslLedger& received, bool lotw)
{
    QStringList parts;
    if (const SentMark* mark = sent.markOf(qso))
        parts << QStringLiteral("sent %1").arg(DateShown(mark->date)) + ViaShown(mark->via);
    else if (Yes(FieldView(qso, "<qsl_sent:")))
        parts << (QStringLiteral("sent %1").arg(DateShown(FieldView(qso, "<qslsdate:"))).trimmed()
                  + ViaShown(FieldView(qso, "<qsl_sent_via:")));
    if (Yes(FieldView(qso, "<qsl_rcvd:")))
        parts << (QStringLiteral("received %1").arg(DateShown(FieldView(qso, "<qslrdate:"))).trimmed()
                  + ViaShown(FieldView(qso, "<qsl_rcvd_via:")));
    else if (const SentMark* mark = received.markOf(qso))
        parts << QStringLiteral("received %1").arg(DateShown(mark->date)) + ViaShown(mark->via);
    if (lotw)
        parts << QStringLiteral("LoTW");
    if (ReplyDue(qso, &sent, &received))
        parts << QStringLiteral("reply due");
    return parts.isEmpty() ? QStringLiteral("no card yet") : parts.join(QStringLiteral(", "));
}

void CardsWindow::toggleCurrent()
{
    const QModelIndex current = TvCardQsos->currentIndex();
    if (!current.isValid())
        return;
    QStandardItem* item = model_->item(current.row(), kDate);
    if (!item || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

int CardsWindow::tickable() const
{
    int rows = 0;
    for (int row = 0; row < model_->rowCount(); ++row)
        rows += (model_->item(row, kDate)->flags() & Qt::ItemIsUserCheckable) ? 1 : 0;
    return rows;
}

QString CardsWindow::nothingToTick() const
{
    const auto qsos = static_cast<std::int64_t>(listed_.size());
    return QStringLiteral("%1 with %2 %3 confirmed already; Enter or Escape goes back to the call.")
        .arg(qsos == 1 ? QStringLiteral("The QSO") : QStringLiteral("All %1").arg(Counted(qsos, "QSO", "QSOs")),
             ShownText(shownCall_), qsos == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

bool CardsWindow::showStation()
{
    model_->removeRows(0, model_->rowCount());
    listed_.clear();
    shownCall_ = EdCardCall->text().trimmed().toStdString();
    digest_ = logbook_.qsoDigest();
    if (!digest_) {
        LbCardNote->setText(logbook_.digestProblem());
        return false;
    }
    const QslLedger& sent = logbook_.sentLedger().ledger();
    const QslLedger& received = logbook_.receivedLedger().ledger();
    logbook_.sentLedger().refresh();
    logbook_.receivedLedger().refresh();
    for (const std::size_t i : digest_->station(shownCall_)) {
        listed_.push_back(digest_->record(i));
        const std::string_view qso = listed_.back();
        std::string_view mode = FieldView(qso, "<submode:");
        if (mode.empty())
            mode = FieldView(qso, "<mode:");
        const bool lotwConfirmed = Yes(FieldView(qso, "<lotw_qsl_rcvd:")) || logbook_.lotwConfirms(qso);
        QList<QStandardItem*> row;
        auto* date = new QStandardItem(DateShown(FieldView(qso, "<qso_date:")));
        if (CardReceived(qso, &received)) {
            date->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        } else {
            date->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            date->setCheckState(Qt::Unchecked);
        }
        auto* state = new QStandardItem(CardStateText(qso, sent, received, lotwConfirmed));
        state->setToolTip(state->text());
        row << date << new QStandardItem(ShownText(FieldView(qso, "<time_on:").substr(0, 4)))
            << new QStandardItem(ShownText(FieldView(qso, "<call:"))) << new QStandardItem(ShownText(FieldView(qso, "<band:")))
            << new QStandardItem(ShownText(mode)) << new QStandardItem(ShownText(FieldView(qso, "<rst_sent:"))) << state;
        for (QStandardItem* item : row) {
            if (item != date)
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        model_->appendRow(row);
    }
    // Each column as wide as its contents; the card's state takes the rest.
    for (int column = 0; column < kState; ++column)
        TvCardQsos->resizeColumnToContents(column);
    if (listed_.empty()) {
        LbCardNote->setText(QStringLiteral("No QSO with %1 in the file.").arg(ShownText(shownCall_)));
        return false;
    }
    return true;
}

} // namespace morvel
