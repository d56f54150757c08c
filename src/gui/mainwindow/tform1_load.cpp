// SPDX-License-Identifier: GPL-3.0-or-later
// Log loading: the file choice and the read command.

#include "mainwindow/tform1.h"

#include "mainwindow/entrymodels.h"
#include "fields.h"
#include "filemessages.h"
#include "filenames.h"
#include "widgets/listbox.h"
#include "widgets/showntext.h"
#include "mainwindow/startfolders.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace morvel {

namespace {

void UpperCaseEdit(QLineEdit* edit)
{
    if (!edit->text().isEmpty())
        edit->setText(QString::fromStdString(UpperAscii(edit->text().toStdString())));
}

// The list follows a running read this many times less often than the counters.
constexpr int kListPaintFactor = 6;
// Bringing a list of a million entries up to date takes tens of
// milliseconds, so the list waits at least this many times as long as it
// took last time: the read spends at most a small part of its time on it.
constexpr int kListCostFactor = 12;
// A progress point comes at every accepted record whose number, taken modulo
// kProgressPointEvery, is kProgressPointAt: records 7, 39, 71 and so on.
constexpr std::int64_t kProgressPointEvery = 32;
constexpr std::int64_t kProgressPointAt = 7;

// Why a read placed nothing new.
QString NothingListedText(const QString& file, std::int64_t records, std::int64_t withLogId)
{
    if (records == 0)
        return QStringLiteral("Nothing was listed from %1: it holds no ADIF record.").arg(file);
    if (withLogId == 0)
        return QStringLiteral("Nothing was listed from %1: it holds %2 records, and none of them carries a QRZ logbook "
                              "id (<app_qrzlog_logid:). Morvel lists QSOs of logbooks downloaded from the QRZ logbook "
                              "service.")
            .arg(file, QString::number(records));
    return QStringLiteral("Nothing new was listed from %1: it holds %2 records, %3 of them with a QRZ logbook id; "
                          "those are listed already or do not pass the filters.")
        .arg(file, QString::number(records), QString::number(withLogId));
}

} // namespace

struct TForm1::ReadProgress {
    // Until the first record is placed, what the file holds is counted, so
    // that a read that places nothing can say why.
    std::int64_t placed = 0;
    std::int64_t records = 0;
    std::int64_t withLogId = 0;
    QElapsedTimer clock;
    qint64 lastPaint = 0;
    qint64 lastListPaint = 0;
    qint64 listPaintCost = 0; // how long the list took to be shown last time
    std::string call;      // call of the last placed record
    bool callPending = false;
    bool listPending = false; // a progress point has passed since the list was last shown
};

void TForm1::BtInFileNameClick()
{
    Lbok1->setText(QString());
    openDialog1_.startFolder = OpenDialogFolder();
    const QString name = Dialogs::instance().openFileName(this, openDialog1_);
    if (name.isEmpty()) {
        setInputFileName({});
        return;
    }
    chooseInputFile(name);
}

void TForm1::setInputFileName(const std::string& bytes)
{
    inFileName_ = bytes;
    EdInFileNm->setText(ShownText(bytes));
    EdInFileNm->setCursorPosition(0);
}

void TForm1::chooseInputFile(const QString& path)
{
    openDialog1_.selectFile = path;
    RememberChosenFile(path);
    setInputFileName(FileNameBytes(path));
    Lbok1->setText(QStringLiteral("ok"));
    BtRead->setEnabled(true);
    readArmed_ = true;
    groups_[0].off->setFocus();
}

void TForm1::startWithFile(const QString& path)
{
    // The read's own test of the file, made now rather than at "read".
    const std::string bytes = FileNameBytes(path);
    LineSource probe;
    if (probe.open(bytes)) {
        probe.close();
        chooseInputFile(path);
        return;
    }
    setInputFileName({});
    Lbok1->setText(QString());
    BtRead->setEnabled(false);
    readArmed_ = false;
    Dialogs::instance().errorReport(this, ReadErrorText(bytes, probe.result()));
}

void TForm1::BtReadClick()
{
    if (!readArmed_)
        return;
    // A date of fewer or more than eight digits would let no record pass.
    for (const QLineEdit* date : {EdFvon, EdFtil}) {
        if (!date->text().isEmpty() && date->text().size() != 8) {
            Dialogs::instance().message(this, QStringLiteral("dates need all eight digits YYYYMMDD"));
            return;
        }
    }
    if (!inFile_.open(inFileName_)) {
        Lbok1->setText(QString());
        BtRead->setEnabled(false);
        Dialogs::instance().errorReport(
            this, inFileName_.empty() ? QStringLiteral("No file is chosen: choose one with [filename].")
                                      : ReadErrorText(inFileName_, inFile_.result()));
        return;
    }
    recordNo_ = 0;
    UpperCaseEdit(EdFcont);
    UpperCaseEdit(EdFband);
    UpperCaseEdit(EdFmode);
    const FilterSettings filter = currentFilter();
    reading_ = true;

    ReadProgress progress;
    progress.clock.start();
    progress_ = &progress;
    // A read that ends in an error ends like any other: what was placed stays
    // listed, the file is closed and the read is disarmed; then the error is
    // reported.
    // When it ends the status line is true and the selected last entry is
    // shown as a selection by the user would show it.
    auto finish = [&] {
        showReadProgress(true);
        model1_->sync();
        ListBox1->setItemIndex(ListBox1->count() - 1);
        ListBox1->repaint();
        setStatusText(ListStatusText(log_.sizeKb(), static_cast<std::int64_t>(log_.size())));
        LbLines->repaint();
        inFile_.close();
        progress_ = nullptr;
        reading_ = false;
        readArmed_ = false;
        BtRead->setEnabled(false);
        ListBox1Click();
        listChanged();
    };
    try {
        readAll(filter);
    } catch (...) {
        finish();
        throw;
    }
    const ReadResult read = inFile_.result();
    finish();
    if (!read.ok()) {
        Dialogs::instance().errorReport(this, ReadErrorText(inFileName_, read));
        return;
    }
    if (progress.placed == 0)
        Dialogs::instance().message(this, NothingListedText(ShownText(inFileName_), progress.records, progress.withLogId));
}

void TForm1::readAll(const FilterSettings& filter)
{
    ReadProgress& p = *progress_;
    do {
        // The record stays in the reader's memory until the next one is read.
        const std::string_view record = inFile_.readRecord();
        ++recordNo_;
        if (p.placed == 0) {
            p.records += HoldsEndOfRecord(record);
            p.withLogId += !FieldView(record, "<app_qrzlog_logid:").empty();
        }
        if (log_.logIdIsNew(record) && PassesFilter(record, filter))
            placeRecord(record);
        showReadProgress(false);
    } while (!inFile_.atEnd());
}

void TForm1::placeRecord(std::string_view record)
{
    const RecordSummary summary(record);
    const std::int32_t key = summary.key();
    const std::string linePrefix = summary.displayPrefix(recordNo_, log_.notSimplyAppended(key));
    ++progress_->placed;
    progress_->call.assign(summary.call());
    progress_->callPending = true;
    log_.insert(linePrefix, record, key);
    BtFwrite->setEnabled(true);
    if (recordNo_ % kProgressPointEvery == kProgressPointAt) {
        setStatusText(ListStatusText(log_.sizeKb(), static_cast<std::int64_t>(log_.size())));
        progress_->listPending = true;
    }
}

void TForm1::showReadProgress(bool force)
{
    ReadProgress& p = *progress_;
    const qint64 now = p.clock.elapsed();
    // Repainting every record would cost more than reading it; the counters
    // come on screen at most every progressIntervalMs_, and at the end.
    if (!force && now - p.lastPaint < progressIntervalMs_)
        return;
    p.lastPaint = now;
    LbRead->setText(QString::fromStdString(Number5(recordNo_)));
    LbRead->repaint();
    if (p.callPending) {
        EDcall->setText(ShownText(p.call));
        EDcall->setCursorPosition(0);
        EDcall->repaint();
        p.callPending = false;
    }
    // Bringing a long list up to date lays out all its rows, so the list
    // follows less often than the counters, and the longer the list, the less
    // often (unless every progress point is to be shown).
    const qint64 listWait = progressIntervalMs_ > 0
        ? std::max(kListPaintFactor * qint64(progressIntervalMs_), kListCostFactor * p.listPaintCost)
        : 0;
    if (p.listPending && (force || now - p.lastListPaint >= listWait)) {
        p.lastListPaint = now;
        model1_->sync();
        ListBox1->setItemIndex(ListBox1->count() - 1);
        ListBox1->repaint();
        LbLines->repaint();
        p.listPending = false;
        p.listPaintCost = p.clock.elapsed() - now;
    }
}

} // namespace morvel
