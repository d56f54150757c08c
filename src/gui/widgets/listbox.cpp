// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/listbox.h"

#include <QMouseEvent>

namespace morvel {

ListBox::ListBox(QWidget* parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // Rows are cut at the right edge, as the lines of a plain list box are.
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    connect(this, &QAbstractItemView::clicked, this, [this] { emit click(); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit doubleClick(); });
}

void ListBox::setModel(QAbstractItemModel* model)
{
    QListView::setModel(model);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListBox::followSelection);
    // A reset drops the selection without a selection signal.
    connect(model, &QAbstractItemModel::modelReset, this, &ListBox::followSelection);
    followSelection();
}

int ListBox::count() const
{
    return model() ? model()->rowCount() : 0;
}

void ListBox::setItemIndex(int index)
{
    QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return;
    if (index >= 0 && index < count()) {
        const QModelIndex item = model()->index(index, 0);
        selection->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
        scrollTo(item);
    } else {
        selection->clearSelection();
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // A click beside the rows, or Ctrl with a click or the space bar on the
    // selected line, would leave no line selected.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of another button is a press like the first.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    emit mouseDown(event->button());
    QListView::mouseDoubleClickEvent(event);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    emit mouseDown(event->button());
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void ListBox::followSelection()
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    const int now = rows.isEmpty() ? -1 : rows.constFirst().row();
    if (now == selected_)
        return;
    selected_ = now;
    emit selectionChange();
}

} // namespace morvel

// The class's meta-object code, compiled with the unit that has read its headers.
#include "moc_listbox.cpp"
