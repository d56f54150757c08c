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
#include "mainwindow/filtercontrols.h"
#include "mainwindow/readview.h"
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
    filters_->firstGroup()->setFocus();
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
    if (!filters_->datesComplete()) {
        Dialogs::instance().message(this, QStringLiteral("dates need all eight digits YYYYMMDD"));
        return;
    }
    const std::string& file = logbook_.fileName();
    // Mode, band and continent are compared in capitals; the edits show them
    // so once the file is open.
    FilterSettings filter = filters_->settings();
    for (std::string* text : {&filter.cont, &filter.band, &filter.mode})
        *text = UpperAscii(*text);
    reading_ = true;
    ReadView view({LbRead, EDcall, ListBox1, model1_, LbLines, BtFwrite}, logbook_.list(), progressIntervalMs_);
    const ReadOutcome read =
        ReadIntoList(file, filter, logbook_.list(), [&view](const ReadStep& step) { view.step(step); });
    if (read.stop == ReadOutcome::Stop::Open) {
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
    filters_->showUpperCase();

    // A read that ends in an error ends like any other: what was placed stays
    // listed and the read is disarmed; then the error is reported. When it
    // ends the counters and the status line are true, and the last entry,
    // selected while the read still runs, is shown as a selection by the
    // user would show it.
    recordNo_ = read.recordNo;
    view.finish(recordNo_);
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

} // namespace morvel
