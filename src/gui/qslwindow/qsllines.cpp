// SPDX-License-Identifier: GPL-3.0-or-later
#include "qslwindow/qsllines.h"

#include "utils/showntext.h"

namespace morvel {

int QslLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant QslLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return ShownText(lines_[static_cast<std::size_t>(index.row())]);
}

void QslLinesModel::setLines(std::vector<std::string> lines)
{
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

QSize WideRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(width_);
    return size;
}

} // namespace morvel
