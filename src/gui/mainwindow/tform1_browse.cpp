// SPDX-License-Identifier: GPL-3.0-or-later
// Browsing: the detail panel, the same-station list, the call search,
// clearing the lists and handing a QSO to the QSL window.

#include "mainwindow/tform1.h"

#include "cardswindow/cardswindow.h"
#include "dxccwindow/dxccwindow.h"
#include "log/fields.h"
#include "logbook.h"
#include "mainwindow/detailpanel.h"
#include "mainwindow/entrymodels.h"
#include "qslwindow/tform2.h"
#include "log/samecall.h"
#include "widgets/listbox.h"
#include "utils/showntext.h"
#include "widgets/windowplace.h"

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
    detail_->show(entry);
}

void TForm1::ListBox1Click()
{
    const int index = ListBox1->itemIndex();
    if (index < 0 || index >= ListBox1->count())
        return;
    const std::string entry = logbook_.list().textAt(static_cast<std::size_t>(index));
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
    detail_->fillSameStation(call, index, position);
}

void TForm1::ListBox2DblClick()
{
    const int index = ListBox2->itemIndex();
    if (index < 0 || index >= ListBox2->count())
        return;
    ShowDetail(logbook_.list().text(detail_->sameStationEntries()[static_cast<std::size_t>(index)]));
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
    if (!IsEnter(key) || logbook_.list().empty())
        return;
    EScall->setText(QString::fromStdString(UpperAscii(EScall->text().toStdString())));
    const std::string call = searchText();
    const long current = ListBox1->itemIndex();
    long start = static_cast<long>(logbook_.list().size()) - 1;
    if (current >= 0 && current < ListBox1->count()
        && logbook_.list().callStem(logbook_.list().idAt(static_cast<std::size_t>(current))) == CallStem(call))
        start = current - 1;
    const long hit = logbook_.list().searchBackward(call, start);
    if (hit < 0)
        return;
    ListBox1->setItemIndex(static_cast<int>(hit));
    ShowDetail(logbook_.list().textAt(static_cast<std::size_t>(hit)));
    long position = 0;
    FillSameCallList(call, hit, position);
    if (ListBox2->count() > 1 && position < ListBox2->count())
        ListBox2->setItemIndex(static_cast<int>(position));
    ListBox1->repaint();
}

void TForm1::BtClearListsClick()
{
    if (logbook_.list().empty())
        return;
    if (BtFwrite->isEnabled()
        && !Dialogs::instance().askYesNo(this, QStringLiteral("CHANGE NOT SAVED TO FILE"), QStringLiteral("Clr anyway?")))
        return;
    // The same-station list names entries of the log list, so it is emptied
    // first; it is repainted in its turn below.
    detail_->clearSameStation();
    logbook_.list().clear();
    model1_->sync();
    ListBox1->repaint();
    setStatusText(ListStatusText(0, 0));
    LbLines->repaint();
    ListBox2->repaint();
    BtFwrite->setEnabled(false);
    LwOK->setText(QString());
    BtRead->setEnabled(false);
    Lbok1->setText(QStringLiteral("L  "));
    logbook_.listHasChanged();
}

void TForm1::ListBox1MouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton || !form2_)
        return;
    const int index = ListBox1->itemIndex();
    if (index < 0 || index >= ListBox1->count())
        return;
    form2_->FillQslWindow(logbook_.list().textAt(static_cast<std::size_t>(index)));
    form2_->showWindow();
}

void TForm1::BtDetailClick()
{
    if (!form2_)
        return;
    form2_->FillQslWindow(selectedRecord_);
    form2_->showWindow();
}

void TForm1::BtDxccClick()
{
    if (!logbook_.dxccMatrix()) {
        // Nothing chosen is a hint; a file that cannot be read an error.
        if (logbook_.fileName().empty())
            Dialogs::instance().message(this, logbook_.dxccProblem());
        else
            Dialogs::instance().errorReport(this, logbook_.dxccProblem());
        return;
    }
    if (!dxccWindow_) {
        dxccWindow_ = new DxccWindow(logbook_, this);
        connect(dxccWindow_, &DxccWindow::listedEntryChosen, this,
                [this](std::size_t index) { RunGuarded(this, [&] { selectListed(index); }); });
        if (rememberDxccWindowPlace_)
            RememberWindowPlace(dxccWindow_, this);
    }
    dxccWindow_->showMatrix();
    dxccWindow_->show();
    dxccWindow_->raise();
    dxccWindow_->activateWindow();
}

void TForm1::BtCardsClick()
{
    if (!logbook_.qsoDigest()) {
        if (logbook_.fileName().empty())
            Dialogs::instance().message(this, logbook_.digestProblem());
        else
            Dialogs::instance().errorReport(this, logbook_.digestProblem());
        return;
    }
    if (!cardsWindow_) {
        cardsWindow_ = new CardsWindow(logbook_, this);
        if (rememberCardsWindowPlace_)
            RememberWindowPlace(cardsWindow_, this);
    }
    cardsWindow_->show();
    cardsWindow_->raise();
    cardsWindow_->activateWindow();
}

void TForm1::selectListed(std::size_t index)
{
    // The detail panel and the same-station list follow the selection, as
    // after a click; selecting the line that is selected already shows it again.
    const int line = static_cast<int>(index);
    if (ListBox1->itemIndex() == line)
        ListBox1Click();
    else
        ListBox1->setItemIndex(line);
}

} // namespace morvel
