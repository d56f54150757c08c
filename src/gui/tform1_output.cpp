// Output: the ADIF file writer and the text list writer.

#include "tform1.h"

#include "entrymodels.h"
#include "fields.h"
#include "filenames.h"
#include "listbox.h"
#include "listwriters.h"
#include "savemessages.h"
#include "startfolders.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace morvel {

namespace {

// Saves under path, keeping the previous file as path + ".bak". Reports a
// failure and returns false; nothing is lost or half-written then.
template <typename Content>
bool SaveWithBackup(QWidget* window, const std::string& path, const Content& content)
{
    const SaveResult result = SaveFile(path, content, {true, -1});
    if (result.ok())
        return true;
    Dialogs::instance().errorReport(window, SaveErrorText(ShownFileName(path), result));
    return false;
}

QString ClosedMessage(const QString& name, int lines)
{
    // One pass: a "%2" inside the name stays part of the name.
    return QStringLiteral("%1 closed.\r\n%2 lines written.").arg(name, QString::number(lines));
}

} // namespace

void TForm1::BtFwriteClick()
{
    if (log_.empty())
        return;
    LwOK->setText(QString());
    saveDialog1_.startFolder = SaveDialogFolder(SaveKind::Adif);
    const QString name = Dialogs::instance().saveFileName(this, saveDialog1_);
    if (name.isEmpty())
        return;
    // The name is offered again, in whatever folder the dialog starts next.
    saveDialog1_.selectFile = QFileInfo(name).fileName();
    const std::string path = FileNameBytes(name);
    EdFwrite->setText(ShownFileName(path));
    const int lines = static_cast<int>(log_.size());
    const std::function<void(const ByteSink&)> adif = [this](const ByteSink& sink) { WriteAdif(log_, sink); };
    if (!SaveWithBackup(this, path, adif))
        return;
    RememberSavedFile(SaveKind::Adif, name);
    LwOK->setText(QStringLiteral("ok"));
    BtFwrite->setEnabled(false);
    Dialogs::instance().message(this, ClosedMessage(ShownFileName(path), lines));
}

void TForm1::BtFwtextClick()
{
    if (log_.empty())
        return;
    saveDialog2_.startFolder = SaveDialogFolder(SaveKind::TextList);
    const QString name = Dialogs::instance().saveFileName(this, saveDialog2_);
    if (name.isEmpty())
        return;
    saveDialog2_.selectFile = QFileInfo(name).fileName();
    const std::string path = FileNameBytes(name);

    TextListComposer list(CBff->isChecked());
    const bool sameStation = CBmult->isChecked();
    const std::size_t count = log_.size();
    QElapsedTimer clock;
    clock.start();
    qint64 lastShown = 0;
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
        const std::string& entry = log_.at(i).text;
        list.addQsoLine(entry);
        if (!sameStation)
            continue;
        long position = 0;
        const std::string_view call = FieldView(entry, "<call:");
        std::vector<EntryPtr> same;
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
            list.addSameCallLine(same[j]->text, static_cast<long>(j) == position);
        }
    }
    if (!SaveWithBackup(this, path, list.text()))
        return;
    RememberSavedFile(SaveKind::TextList, name);
    Dialogs::instance().message(this, ClosedMessage(ShownFileName(path), list.linesWritten()));
}

} // namespace morvel
