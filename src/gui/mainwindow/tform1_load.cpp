// SPDX-License-Identifier: GPL-3.0-or-later
// Log loading: the file choice and the read command.

#include "mainwindow/tform1.h"

#include "log/fields.h"
#include "utils/filemessages.h"
#include "utils/filenames.h"
#include "logbook.h"
#include "log/logread.h"
#include "mainwindow/detailpanel.h"
#include "mainwindow/entrymodels.h"
#include "log/recordreader.h"
#include "utils/startfolders.h"
#include "widgets/listbox.h"
#include "utils/showntext.h"
#include "utils/counted.h"

#include <QElapsedTimer>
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

} // namespace

struct TForm1::ReadProgress {
    QElapsedTimer clock;
    qint64 lastPaint = 0;
    qint64 lastListPaint = 0;
    qint64 listPaintCost = 0; // how long the list took to be shown last time
    std::string call;         // call of the last placed record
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
    logbook_.chooseFile(bytes);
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
    const std::string& file = logbook_.fileName();
    // Mode, band and continent are compared in capitals; the edits show them
    // so once the file is open.
    FilterSettings filter = currentFilter();
    for (std::string* text : {&filter.cont, &filter.band, &filter.mode})
        *text = UpperAscii(*text);
    reading_ = true;
    ReadProgress progress;
    progress.clock.start();
    progress_ = &progress;
    const ReadOutcome read =
        ReadIntoList(file, filter, logbook_.list(), [this](const ReadStep& step) { showReadStep(step); });
    if (read.stop == ReadOutcome::Stop::Open) {
        progress_ = nullptr;
        reading_ = false;
        Lbok1->setText(QString());
        BtRead->setEnabled(false);
        // Nothing chosen is a hint; a file that cannot be read an error.
        if (file.empty())
            Dialogs::instance().message(this, NoFileChosenText());
        else
            Dialogs::instance().errorReport(this, ReadErrorText(file, read.file));
        return;
    }
    UpperCaseEdit(EdFcont);
    UpperCaseEdit(EdFband);
    UpperCaseEdit(EdFmode);

    // A read that ends in an error ends like any other: what was placed stays
    // listed and the read is disarmed; then the error is reported. When it
    // ends the counters and the status line are true, and the last entry,
    // selected while the read still runs, is shown as a selection by the
    // user would show it.
    recordNo_ = read.recordNo;
    showReadProgress(true);
    progress_ = nullptr;
    model1_->sync();
    ListBox1->setItemIndex(ListBox1->count() - 1);
    ListBox1->repaint();
    setStatusText(ListStatusText(logbook_.list().sizeKb(), static_cast<std::int64_t>(logbook_.list().size())));
    LbLines->repaint();
    reading_ = false;
    readArmed_ = false;
    BtRead->setEnabled(false);
    ListBox1Click();
    logbook_.listHasChanged();

    if (read.stop == ReadOutcome::Stop::Conversion)
        Dialogs::instance().errorReport(this, ShownText(read.conversion));
    else if (read.stop == ReadOutcome::Stop::Read)
        Dialogs::instance().errorReport(this, ReadErrorText(file, read.file));
    else if (read.placed == 0)
        Dialogs::instance().message(this, NothingListedText(ShownText(file), read));
}

void TForm1::showReadStep(const ReadStep& step)
{
    recordNo_ = step.recordNo;
    if (step.recordPlaced) {
        progress_->call.assign(step.placedCall);
        progress_->callPending = true;
        BtFwrite->setEnabled(true);
    }
    if (step.progressPoint) {
        setStatusText(ListStatusText(logbook_.list().sizeKb(), static_cast<std::int64_t>(logbook_.list().size())));
        progress_->listPending = true;
    }
    showReadProgress(false);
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
