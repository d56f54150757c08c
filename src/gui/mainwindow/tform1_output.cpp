// SPDX-License-Identifier: GPL-3.0-or-later
// Output: the ADIF file writer and the text list writer.

#include "mainwindow/tform1.h"

#include "log/fields.h"
#include "log/listwriters.h"
#include "logbook.h"
#include "mainwindow/detailpanel.h"
#include "widgets/listbox.h"
#include "utils/showntext.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace morvel {

namespace {

// A file that is replaced is kept as "<name>.bak".
constexpr SaveOptions kKeepBackup{true, -1};

QString ClosedMessage(const QString& name, std::int64_t lines)
{
    // One pass: a "%2" inside the name stays part of the name.
    return QStringLiteral("%1 closed.\r\n%2 lines written.").arg(name, QString::number(static_cast<qint64>(lines)));
}

// The input file's name with "-selected" before its extension: the first
// ADIF file of a run holds QSOs selected from it.
QString SelectedName(const std::string& inputFile)
{
    const QFileInfo input(QFile::decodeName(QByteArray::fromStdString(inputFile)));
    if (input.fileName().isEmpty())
        return {};
    const QString suffix = input.suffix();
    const QString base = suffix.isEmpty() ? input.fileName() : input.fileName().chopped(suffix.size() + 1);
    return suffix.isEmpty() ? base + QStringLiteral("-selected") : base + QStringLiteral("-selected.") + suffix;
}

} // namespace

void TForm1::BtFwriteClick()
{
    const LogList& list = logbook_.list();
    if (list.empty())
        return;
    LwOK->setText(QString());
    if (!adifNameOffered_)
        saveDialog1_.selectFile = SelectedName(logbook_.fileName());
    const auto lines = static_cast<std::int64_t>(list.size());
    const SavedAs saved = SaveAs(this, saveDialog1_, logbook_.fileName(),
                                 [&list](const ByteSink& put) { WriteAdif(list, put); }, kKeepBackup);
    if (saved.name.isEmpty())
        return;
    adifNameOffered_ = true;
    EdFwrite->setText(ShownText(saved.path));
    if (!saved.saved())
        return;
    LwOK->setText(QStringLiteral("ok"));
    BtFwrite->setEnabled(false);
    Dialogs::instance().message(this, ClosedMessage(ShownText(saved.path), lines));
}

void TForm1::BtFwtextClick()
{
    if (logbook_.list().empty())
        return;
    // The walk moves the window with it. When the list ends up not written
    // (the disk is full, the old file cannot be moved aside), the window goes
    // back to what it showed, as if the command had stopped before the walk,
    // which is where a folder that takes no file stops it.
    const int selected = ListBox1->itemIndex();
    const int scroll = ListBox1->verticalScrollBar()->value();
    const DetailPanel::State detail = detail_->state();
    const std::string selectedRecord = selectedRecord_;
    bool walked = false;
    std::int64_t lines = 0;
    const SavedAs saved = SaveAs(
        this, saveDialog2_, logbook_.fileName(),
        [&](const ByteSink& put) {
            walked = true;
            lines = writeTextList(put);
        },
        kKeepBackup,
        [&] {
            if (!walked)
                return;
            // Selecting runs the show routines, nested; what they change is
            // put back after them.
            ListBox1->setItemIndex(selected);
            ListBox1->verticalScrollBar()->setValue(scroll);
            detail_->restore(detail);
            selectedRecord_ = selectedRecord;
            ListBox1->repaint();
            ListBox2->repaint();
        });
    if (saved.saved())
        Dialogs::instance().message(this, ClosedMessage(ShownText(saved.path), lines));
}

std::int64_t TForm1::writeTextList(const ByteSink& put)
{
    const LogList& list = logbook_.list();
    TextListComposer composer(CBff->isChecked(), CBmult->isChecked(), put);
    const std::size_t count = list.size();
    QElapsedTimer clock;
    clock.start();
    qint64 lastShown = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The main list's selection walks with the written entry, and the detail
        // panel and the same-station list follow it. Showing each of many
        // thousand entries would cost far more than writing them, so the window
        // follows at the first and the last entry and every progressIntervalMs_
        // in between; it ends in the same state as a step-by-step walk.
        const bool show = i == 0 || i + 1 == count || clock.elapsed() - lastShown >= progressIntervalMs_;
        if (!show) {
            composer.addEntry(list, i);
            continue;
        }
        lastShown = clock.elapsed();
        ListBox1->setItemIndex(static_cast<int>(i));
        ListBox1->repaint();
        if (!composer.sameStation()) {
            composer.addEntry(list, i);
            continue;
        }
        long position = 0;
        FillSameCallList(FieldView(list.fieldTextAt(i), "<call:"), static_cast<long>(i), position);
        composer.addEntry(list, i, detail_->sameStationEntries(), position);
    }
    return composer.linesWritten();
}

} // namespace morvel
