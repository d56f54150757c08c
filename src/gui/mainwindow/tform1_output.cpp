// SPDX-License-Identifier: GPL-3.0-or-later
// Output: the ADIF file writer and the text list writer.

#include "mainwindow/tform1.h"

#include "mainwindow/entrymodels.h"
#include "fields.h"
#include "filenames.h"
#include "widgets/listbox.h"
#include "listwriters.h"
#include "filemessages.h"
#include "mainwindow/startfolders.h"
#include "widgets/showntext.h"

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

// Saves under path, keeping the previous file as path + ".bak". Nothing is
// lost or half-written when it fails.
SaveResult SaveWithBackup(const std::string& path, const std::function<void(const ByteSink&)>& produce)
{
    return SaveFile(path, produce, {true, -1});
}

void ReportFailure(QWidget* window, const QString& name, const SaveResult& result)
{
    Dialogs::instance().errorReport(window, SaveErrorText(name, result));
}

QString ClosedMessage(const QString& name, std::int64_t lines)
{
    // One pass: a "%2" inside the name stays part of the name.
    return QStringLiteral("%1 closed.\r\n%2 lines written.").arg(name, QString::number(static_cast<qint64>(lines)));
}

// Asks for the name to save under, starting in the folder where that kind of
// file was saved last. Empty when the user cancelled.
QString AskSaveName(QWidget* window, SaveKind kind, FileDialogOptions& dialog)
{
    dialog.startFolder = SaveDialogFolder(kind);
    const QString name = Dialogs::instance().saveFileName(window, dialog);
    // The name is offered again, in whatever folder the dialog starts next.
    if (!name.isEmpty())
        dialog.selectFile = QFileInfo(name).fileName();
    return name;
}

} // namespace

struct TForm1::BrowsingState {
    int selected1 = -1;
    int scroll1 = 0;
    std::vector<EntryId> lines2;
    int selected2 = -1;
    int scroll2 = 0;
    std::array<QString, std::tuple_size<decltype(detail_)>::value> detail;
    std::string selectedRecord;
};

TForm1::BrowsingState TForm1::browsingState() const
{
    BrowsingState state;
    state.selected1 = ListBox1->itemIndex();
    state.scroll1 = ListBox1->verticalScrollBar()->value();
    state.lines2 = model2_->entries();
    state.selected2 = ListBox2->itemIndex();
    state.scroll2 = ListBox2->verticalScrollBar()->value();
    for (std::size_t i = 0; i < detail_.size(); ++i)
        state.detail[i] = detail_[i].edit->text();
    state.selectedRecord = selectedRecord_;
    return state;
}

void TForm1::restoreBrowsing(const BrowsingState& state)
{
    // Selecting runs the show routines, nested; what they change is put back
    // after them.
    ListBox1->setItemIndex(state.selected1);
    ListBox1->verticalScrollBar()->setValue(state.scroll1);
    model2_->setEntries(state.lines2);
    ListBox2->setItemIndex(state.selected2);
    ListBox2->verticalScrollBar()->setValue(state.scroll2);
    for (std::size_t i = 0; i < detail_.size(); ++i) {
        if (detail_[i].edit->text() != state.detail[i])
            detail_[i].edit->setText(state.detail[i]);
    }
    selectedRecord_ = state.selectedRecord;
    ListBox1->repaint();
    ListBox2->repaint();
}

void TForm1::BtFwriteClick()
{
    if (log_.empty())
        return;
    LwOK->setText(QString());
    const QString name = AskSaveName(this, SaveKind::Adif, saveDialog1_);
    if (name.isEmpty())
        return;
    const std::string path = FileNameBytes(name);
    EdFwrite->setText(ShownText(path));
    const auto lines = static_cast<std::int64_t>(log_.size());
    const SaveResult result = SaveWithBackup(path, [this](const ByteSink& put) { WriteAdif(log_, put); });
    if (!result.ok()) {
        ReportFailure(this, ShownText(path), result);
        return;
    }
    RememberSavedFile(SaveKind::Adif, name);
    LwOK->setText(QStringLiteral("ok"));
    BtFwrite->setEnabled(false);
    Dialogs::instance().message(this, ClosedMessage(ShownText(path), lines));
}

void TForm1::BtFwtextClick()
{
    if (log_.empty())
        return;
    const QString name = AskSaveName(this, SaveKind::TextList, saveDialog2_);
    if (name.isEmpty())
        return;
    const std::string path = FileNameBytes(name);

    // The walk moves the window with it. When the list ends up not written
    // (the disk is full, the old file cannot be moved aside), the window goes
    // back to what it showed, as if the command had stopped before the walk,
    // which is where a folder that takes no file stops it.
    const BrowsingState before = browsingState();
    bool walked = false;
    std::int64_t lines = 0;
    SaveResult result;
    try {
        result = SaveWithBackup(path, [&](const ByteSink& put) {
            walked = true;
            lines = writeTextList(put);
        });
    } catch (...) {
        restoreBrowsing(before);
        throw;
    }
    if (!result.ok()) {
        if (walked)
            restoreBrowsing(before);
        ReportFailure(this, ShownText(path), result);
        return;
    }
    RememberSavedFile(SaveKind::TextList, name);
    Dialogs::instance().message(this, ClosedMessage(ShownText(path), lines));
}

std::int64_t TForm1::writeTextList(const ByteSink& put)
{
    TextListComposer list(CBff->isChecked(), put);
    const bool sameStation = CBmult->isChecked();
    const std::size_t count = log_.size();
    QElapsedTimer clock;
    clock.start();
    qint64 lastShown = 0;
    std::vector<EntryId> same;
    for (std::size_t i = 0; i < count; ++i) {
        list.pageCheck();
        // The main list's selection walks with the written entry, and the detail
        // panel and the same-station list follow it. Showing each of many
        // thousand entries would cost far more than writing them, so the window
        // follows at the first and the last entry and every progressIntervalMs_
        // in between; it ends in the same state as a step-by-step walk.
        const bool show = i == 0 || i + 1 == count || clock.elapsed() - lastShown >= progressIntervalMs_;
        if (show) {
            lastShown = clock.elapsed();
            ListBox1->setItemIndex(static_cast<int>(i));
            ListBox1->repaint();
        }
        const std::string_view entry = log_.textAt(i);
        list.addQsoLine(entry);
        if (!sameStation)
            continue;
        long position = 0;
        const std::string_view call = FieldView(entry, "<call:");
        if (show) {
            FillSameCallList(call, static_cast<long>(i), position);
            same = model2_->entries();
        } else {
            same = log_.sameCallEntries(call, static_cast<long>(i), position);
        }
        if (same.size() <= 1)
            continue;
        for (std::size_t j = 0; j < same.size(); ++j) {
            list.pageCheck();
            list.addSameCallLine(log_.text(same[j]), static_cast<long>(j) == position);
        }
    }
    return list.linesWritten();
}

} // namespace morvel
