// SPDX-License-Identifier: GPL-3.0-or-later
// Browsing: the detail panel, the same-station list, the call search,
// clearing the lists and handing a QSO to the QSL window.

#include "mainwindow/tform1.h"

#include "mainwindow/entrymodels.h"
#include "fields.h"
#include "widgets/listbox.h"
#include "samecall.h"
#include "widgets/showntext.h"
#include "qslwindow/tform2.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace morvel {

namespace {

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

void TForm1::ShowDetail(std::string_view entry)
{
    selectedRecord_ = entry;
    for (const DetailField& field : detail_) {
        const QString value = ShownText(FieldView(entry, field.tag));
        // Walking the list shows the same entry more than once; an unchanged
        // edit is left alone. A value longer than its edit shows its start.
        if (field.edit->text() != value) {
            field.edit->setText(value);
            field.edit->setCursorPosition(0);
        }
    }
}

void TForm1::ListBox1Click()
{
    const int index = ListBox1->itemIndex();
    if (index < 0 || index >= ListBox1->count())
        return;
    const std::string_view entry = log_.textAt(static_cast<std::size_t>(index));
    ShowDetail(entry);
    long position = 0;
    FillSameCallList(FieldView(entry, "<call:"), index, position);
    if (ListBox2->count() > 1 && position < ListBox2->count())
        ListBox2->setItemIndex(static_cast<int>(position));
}

void TForm1::ListBox1SelectionChange()
{
    if (!reading_)
        ListBox1Click();
}

void TForm1::FillSameCallList(std::string_view call, long index, long& position)
{
    model2_->setEntries(log_.sameCallEntries(call, index, position));
}

void TForm1::ListBox2DblClick()
{
    const int index = ListBox2->itemIndex();
    if (index < 0 || index >= ListBox2->count())
        return;
    ShowDetail(log_.text(model2_->entries()[static_cast<std::size_t>(index)]));
}

void TForm1::ListBox2SelectionChange()
{
    ListBox2DblClick();
}

std::string TForm1::searchText() const
{
    std::string text = EScall->text().toStdString();
    if (text.size() > kMaxFieldBytes)
        text.resize(kMaxFieldBytes);
    return text;
}

void TForm1::EScallKeyDown(int key)
{
    if (!IsEnter(key) || log_.empty())
        return;
    EScall->setText(QString::fromStdString(UpperAscii(EScall->text().toStdString())));
    const std::string call = searchText();
    const long current = ListBox1->itemIndex();
    long start = static_cast<long>(log_.size()) - 1;
    if (current >= 0 && current < ListBox1->count()
        && log_.callStem(log_.idAt(static_cast<std::size_t>(current))) == CallStem(call))
        start = current - 1;
    const long hit = log_.searchBackward(call, start);
    if (hit < 0)
        return;
    ListBox1->setItemIndex(static_cast<int>(hit));
    ShowDetail(log_.textAt(static_cast<std::size_t>(hit)));
    long position = 0;
    FillSameCallList(call, hit, position);
    if (ListBox2->count() > 1 && position < ListBox2->count())
        ListBox2->setItemIndex(static_cast<int>(position));
    ListBox1->repaint();
}

void TForm1::BtClearListsClick()
{
    if (log_.empty())
        return;
    if (BtFwrite->isEnabled()
        && !Dialogs::instance().askYesNo(this, QStringLiteral("CHANGE NOT SAVED TO FILE"), QStringLiteral("Clr anyway?")))
        return;
    // The same-station list names entries of the log list, so it is emptied
    // first; it is repainted in its turn below.
    model2_->setEntries({});
    log_.clear();
    model1_->sync();
    ListBox1->repaint();
    setStatusText(ListStatusText(0, 0));
    LbLines->repaint();
    ListBox2->repaint();
    BtFwrite->setEnabled(false);
    LwOK->setText(QString());
    BtRead->setEnabled(false);
    Lbok1->setText(QStringLiteral("L  "));
}

void TForm1::ListBox1MouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton || !form2_)
        return;
    const int index = ListBox1->itemIndex();
    if (index < 0 || index >= ListBox1->count())
        return;
    form2_->FillQslWindow(std::string(log_.textAt(static_cast<std::size_t>(index))));
    form2_->showWindow();
}

void TForm1::setQslWindow(TForm2* form2)
{
    form2_ = form2;
    if (!form2_)
        return;
    form2_->setListedEntries([this] {
        std::vector<std::string_view> entries;
        entries.reserve(log_.size());
        for (std::size_t i = 0; i < log_.size(); ++i)
            entries.push_back(log_.textAt(i));
        return entries;
    });
}

void TForm1::BtDetailClick()
{
    if (!form2_)
        return;
    form2_->FillQslWindow(selectedRecord_);
    form2_->showWindow();
}

} // namespace morvel
