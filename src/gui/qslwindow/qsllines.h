// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What ListBox1 of the QSL window shows: the stored eQSL lines, and rows as
// wide as the list scrolls.

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <string>
#include <vector>

namespace morvel {

// The stored composed lines, kept as the bytes that were written, so that a
// double click encodes exactly those; decoded only to be drawn.
class QslLinesModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setLines(std::vector<std::string> lines);
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// Every row is as wide as the list's scroll extent, so that the list's own
// geometry update gives the sideways scroll range. Setting the range from
// outside fights that update: the bar comes and goes for ever.
class WideRowDelegate final : public QStyledItemDelegate {
public:
    WideRowDelegate(int width, QObject* parent) : QStyledItemDelegate(parent), width_(width) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int width_;
};

} // namespace morvel
