// Log loading: the file choice and the read command.

#include "tform1.h"

#include "entrymodels.h"
#include "fields.h"
#include "listbox.h"
#include "showntext.h"
#include "startfolders.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace morvel {

namespace {

void UpperCaseEdit(QLineEdit* edit)
{
    if (!edit->text().isEmpty())
        edit->setText(QString::fromStdString(UpperAscii(edit->text().toStdString())));
}

constexpr int kListPaintFactor = 6;

} // namespace

struct TForm1::ReadProgress {
    QElapsedTimer clock;
    qint64 lastPaint = 0;
    qint64 lastListPaint = 0;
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
        EdInFileNm->setText(QString());
        return;
    }
    chooseInputFile(name);
}

void TForm1::chooseInputFile(const QString& path)
{
    openDialog1_.selectFile = path;
    RememberChosenFile(path);
    EdInFileNm->setText(path);
    Lbok1->setText(QStringLiteral("ok"));
    BtRead->setEnabled(true);
    readArmed_ = true;
    groups_[0].off->setFocus();
}

void TForm1::BtReadClick()
{
    if (!readArmed_)
        return;
    if (!inFile_.open(QFile::encodeName(EdInFileNm->text()).toStdString())) {
        Lbok1->setText(QString());
        BtRead->setEnabled(false);
        return;
    }
    recordNo_ = 0;
    UpperCaseEdit(EdFcont);
    UpperCaseEdit(EdFband);
    UpperCaseEdit(EdFmode);
    readFilter_ = currentFilter();
    reading_ = true;

    ReadProgress progress;
    progress.clock.start();
    progress_ = &progress;
    // A read that ends in an error ends like any other: what was placed stays
    // listed, the file is closed and the read is disarmed; then the error is
    // reported.
    auto finish = [&] {
        showReadProgress(true);
        model1_->sync();
        ListBox1->setItemIndex(ListBox1->count() - 1);
        ListBox1->repaint();
        inFile_.close();
        progress_ = nullptr;
        reading_ = false;
        readArmed_ = false;
        BtRead->setEnabled(false);
    };
    try {
        readAll();
    } catch (...) {
        finish();
        throw;
    }
    const std::string readError = inFile_.error();
    finish();
    if (!readError.empty())
        throw std::runtime_error(QStringLiteral("Cannot read file %1:\n%2.")
                                     .arg(EdInFileNm->text(), QString::fromStdString(readError))
                                     .toStdString());
}

void TForm1::readAll()
{
    do {
        std::string record = ReadRecord(inFile_);
        ++recordNo_;
        if (log_.logIdIsNew(record) && PassesFilter(record, readFilter_))
            placeRecord(std::move(record));
        showReadProgress(false);
    } while (!inFile_.atEnd());
}

void TForm1::placeRecord(std::string record)
{
    const std::int32_t key = QsoTimeKey(record, "<qso_date:", "time_on:");
    linePrefix_ = BuildDisplayPrefix(record, recordNo_, log_.placedByScan(key));
    progress_->call.assign(FieldView(record, "<call:"));
    progress_->callPending = true;
    log_.insert(linePrefix_ + record, key);
    BtFwrite->setEnabled(true);
    if ((recordNo_ & 31) == 7) {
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
    // follows less often than the counters.
    if (p.listPending && (force || now - p.lastListPaint >= kListPaintFactor * qint64(progressIntervalMs_))) {
        p.lastListPaint = now;
        model1_->sync();
        ListBox1->setItemIndex(ListBox1->count() - 1);
        ListBox1->repaint();
        LbLines->repaint();
        p.listPending = false;
    }
}

} // namespace morvel
