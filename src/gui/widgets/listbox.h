// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A list box with the selection semantics the windows rely on: one selected
// line at a time, an index settable from code, and selectionChange() raised at
// once (nested in the code that set it) exactly when the selected line really
// changes, whether by the user or by the program. Once a line is selected the
// user can choose another one but never none; only the program clears it.
// Only the left button double-clicks.

#include <QListView>

namespace morvel {

class ListBox : public QListView {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    int count() const;
    int itemIndex() const { return selected_; }
    // An index outside 0 .. count-1 selects no line.
    void setItemIndex(int index);

signals:
    void selectionChange();
    void click();
    void doubleClick();
    // Every mouse button pressed over the list; the right button does not
    // move the selection.
    void mouseDown(Qt::MouseButton button);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void followSelection();
    int selected_ = -1;
};

} // namespace morvel
