// Output: the ADIF file writer and the text list writer.

#include "tform1.h"

#include "entrymodels.h"
#include "fields.h"
#include "listbox.h"
#include "listwriters.h"
#include "savemessages.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace morvel {

namespace {

constexpr qint64 kRepaintIntervalMs = 40;

// Saves bytes under name, keeping the previous file as name + ".bak".
// Reports a failure and returns false; nothing is lost or half-written then.
bool SaveWithBackup(QWidget* window, const QString& name, const std::string& bytes)
{
    const SaveResult result = SaveFile(QFile::encodeName(name).toStdString(), bytes, {true, -1});
    if (result.ok())
        return true;
    Dialogs::instance().errorReport(window, SaveErrorText(name, result));
    return false;
}

QString ClosedMessage(const QString& name, int lines)
{
    return QStringLiteral("%1 closed.\r\n%2 lines written.").arg(name).arg(lines);
}

} // namespace

void TForm1::BtFwriteClick()
{
    if (log_.empty())
        return;
    LwOK->setText(QString());
    const QString name = Dialogs::instance().saveFileName(this, saveDialog1_);
    if (name.isEmpty())
        return;
    saveDialog1_.selectFile = name;
    EdFwrite->setText(name);
    const int lines = static_cast<int>(log_.size());
    if (!SaveWithBackup(this, name, ComposeAdif(log_)))
        return;
    LwOK->setText(QStringLiteral("ok"));
    BtFwrite->setEnabled(false);
    Dialogs::instance().message(this, ClosedMessage(name, lines));
}

void TForm1::BtFwtextClick()
{
    if (log_.empty())
        return;
    const QString name = Dialogs::instance().saveFileName(this, saveDialog2_);
    if (name.isEmpty())
        return;
    saveDialog2_.selectFile = name;

    TextListComposer list(CBff->isChecked());
    const bool sameStation = CBmult->isChecked();
    const std::size_t count = log_.size();
    QElapsedTimer clock;
    clock.start();
    qint64 lastPaint = 0;
    for (std::size_t i = 0; i < count; ++i) {
        list.pageCheck();
        // The detail panel and the same-station list follow the written entry.
        ListBox1->setItemIndex(static_cast<int>(i));
        if (clock.elapsed() - lastPaint >= kRepaintIntervalMs) {
            lastPaint = clock.elapsed();
            ListBox1->repaint();
        }
        const std::string& entry = log_.at(i).text;
        list.addQsoLine(entry);
        if (!sameStation)
            continue;
        long position = 0;
        FillSameCallList(FieldView(entry, "<call:"), static_cast<long>(i), position);
        const std::vector<EntryPtr>& same = model2_->entries();
        if (same.size() <= 1)
            continue;
        for (std::size_t j = 0; j < same.size(); ++j) {
            list.pageCheck();
            list.addSameCallLine(same[j]->text, static_cast<long>(j) == position);
        }
    }
    if (SaveWithBackup(this, name, list.text()))
        Dialogs::instance().message(this, ClosedMessage(name, list.linesWritten()));
}

} // namespace morvel
