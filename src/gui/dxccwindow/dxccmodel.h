// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table of the DXCC window over one view of the core's matrix: a row per
// entity, the columns "dxcc", "name", "bands" (slots confirmed) and one per
// band. The header's second line holds the totals: entities worked and
// confirmed per band and over all bands, and the entities not worked where
// the table lists them as grey rows.

#include "awards/dxccmatrix.h"

#include <QAbstractTableModel>
#include <QColor>

#include <vector>

namespace morvel {

class DxccModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kNumberColumn = 0;
    static constexpr int kNameColumn = 1;
    static constexpr int kBandsColumn = 2;
    static constexpr int kFirstBandColumn = 3;

    static const QColor kConfirmedColour;
    static const QColor kWorkedColour;
    static const QColor kNotWorkedColour;
    // The text of an entity's row that is not worked.
    static const QColor kNotWorkedText;

    explicit DxccModel(QObject* parent = nullptr);

    void setTable(DxccTable table);
    const DxccTable& table() const { return table_; }
    // The rows of the table in the order shown.
    const std::vector<std::size_t>& rowOrder() const { return order_; }
    const DxccTable::Row& rowAt(int row) const { return table_.rows[order_[static_cast<std::size_t>(row)]]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // By entity number, name or bands confirmed; the band columns keep the order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

private:
    void applySort();

    DxccTable table_;
    std::vector<QString> names_; // decoded for display, by table row
    std::vector<std::size_t> order_;
    int sortColumn_ = kNumberColumn;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace morvel
