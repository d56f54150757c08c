// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/readview.h"

#include "log/fields.h"
#include "log/logread.h"
#include "mainwindow/entrymodels.h"
#include "utils/counted.h"
#include "utils/showntext.h"
#include "widgets/listbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace morvel {

namespace {

// The list follows a running read this many times less often than the counters.
constexpr int kListPaintFactor = 6;
// Bringing a list of a million entries up to date takes tens of
// milliseconds, so the list waits at least this many times as long as it
// took last time: the read spends at most a small part of its time on it.
constexpr int kListCostFactor = 12;

} // namespace

ReadView::ReadView(const Controls& controls, const LogList& list, int intervalMs)
    : controls_(controls), list_(list), intervalMs_(intervalMs)
{
    clock_.start();
}

void ReadView::step(const ReadStep& step)
{
    recordNo_ = step.recordNo;
    if (step.recordPlaced) {
        call_.assign(step.placedCall);
        callPending_ = true;
        controls_.write->setEnabled(true);
    }
    if (step.progressPoint) {
        controls_.lines->setText(
            QString::fromStdString(ListStatusText(list_.sizeKb(), static_cast<std::int64_t>(list_.size()))));
        listPending_ = true;
    }
    show(false);
}

void ReadView::finish(std::int64_t recordNo)
{
    recordNo_ = recordNo;
    show(true);
    controls_.model->sync();
    controls_.list->setItemIndex(controls_.list->count() - 1);
    controls_.list->repaint();
    controls_.lines->setText(
        QString::fromStdString(ListStatusText(list_.sizeKb(), static_cast<std::int64_t>(list_.size()))));
    controls_.lines->repaint();
}

void ReadView::show(bool force)
{
    const qint64 now = clock_.elapsed();
    // Repainting every record would cost more than reading it; the counters
    // come on screen at most every intervalMs_, and at the end.
    if (!force && now - lastPaint_ < intervalMs_)
        return;
    lastPaint_ = now;
    controls_.counter->setText(QString::fromStdString(Number5(recordNo_)));
    controls_.counter->repaint();
    if (callPending_) {
        controls_.call->setText(ShownText(call_));
        controls_.call->setCursorPosition(0);
        controls_.call->repaint();
        callPending_ = false;
    }
    // Bringing a long list up to date lays out all its rows, so the list
    // follows less often than the counters, and the longer the list, the less
    // often (unless every progress point is to be shown).
    const qint64 listWait = intervalMs_ > 0
        ? std::max(kListPaintFactor * qint64(intervalMs_), kListCostFactor * listPaintCost_)
        : 0;
    if (listPending_ && (force || now - lastListPaint_ >= listWait)) {
        lastListPaint_ = now;
        controls_.model->sync();
        controls_.list->setItemIndex(controls_.list->count() - 1);
        controls_.list->repaint();
        controls_.lines->repaint();
        listPending_ = false;
        listPaintCost_ = clock_.elapsed() - now;
    }
}

// Why a read placed nothing new.
QString NothingListedText(const QString& file, const ReadOutcome& read)
{
    if (read.records == 0)
        return QStringLiteral("Nothing was listed from %1: it holds no ADIF record.").arg(file);
    const QString records = Counted(read.records, "record", "records");
    if (read.withLogId == 0)
        return QStringLiteral("Nothing was listed from %1: it holds %2, and none of them carries a QRZ logbook "
                              "id (<app_qrzlog_logid:). Morvel lists QSOs of logbooks downloaded from the QRZ logbook "
                              "service.")
            .arg(file, records);
    if (read.withShortLogId == read.withLogId)
        return QStringLiteral("Nothing was listed from %1: it holds %2, and the QRZ logbook id of %3 is shorter "
                              "than six characters. Morvel lists only QSOs with a QRZ logbook id of six characters "
                              "or more.")
            .arg(file, records, read.withLogId == 1 ? QStringLiteral("the one with an id")
                                                    : QStringLiteral("each of the %1 with one").arg(read.withLogId));
    QString text = QStringLiteral("Nothing new was listed from %1: it holds %2, %3 of them with a QRZ logbook id; "
                                  "those are listed already or do not pass the filters.")
                       .arg(file, records, QString::number(read.withLogId));
    if (read.withShortLogId > 0)
        text += QStringLiteral(" The id of %1 is shorter than six characters, and Morvel does not list those.")
                    .arg(Counted(read.withShortLogId, "record", "records"));
    return text;
}

} // namespace morvel
