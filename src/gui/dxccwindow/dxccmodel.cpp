// SPDX-License-Identifier: GPL-3.0-or-later
#include "dxccwindow/dxccmodel.h"

#include "utils/counted.h"

#include "utils/showntext.h"

#include <algorithm>
#include <numeric>

namespace morvel {

const QColor DxccModel::kConfirmedColour(0x9c, 0xe0, 0x9c);
const QColor DxccModel::kWorkedColour(0xf6, 0xc2, 0x6b);
const QColor DxccModel::kNotWorkedColour(0xf0, 0xf0, 0xf0);
const QColor DxccModel::kNotWorkedText(0x80, 0x80, 0x80);

DxccModel::DxccModel(QObject* parent) : QAbstractTableModel(parent) {}

void DxccModel::setTable(DxccTable table)
{
    beginResetModel();
    table_ = std::move(table);
    names_.clear();
    names_.reserve(table_.rows.size());
    for (const DxccTable::Row& row : table_.rows)
        names_.push_back(ShownText(row.name));
    order_.resize(table_.rows.size());
    std::iota(order_.begin(), order_.end(), std::size_t(0));
    applySort();
    endResetModel();
}

int DxccModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int DxccModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kFirstBandColumn + static_cast<int>(table_.bands.size());
}

QVariant DxccModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::size_t r = order_[static_cast<std::size_t>(index.row())];
    const DxccTable::Row& row = table_.rows[r];
    const int column = index.column();
    // An entity not worked is a grey row.
    if (!row.worked && role == Qt::ForegroundRole)
        return kNotWorkedText;
    if (column < kFirstBandColumn) {
        if (role == Qt::DisplayRole) {
            if (column == kNumberColumn)
                return QString::number(row.number);
            if (column == kNameColumn)
                return names_[r];
            return QString::number(row.bandsConfirmed);
        }
        if (role == Qt::TextAlignmentRole && column != kNameColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    const auto band = static_cast<std::size_t>(column - kFirstBandColumn);
    const DxccCell& cell = row.cells[band];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(CellLetters(cell));
    case Qt::BackgroundRole:
        return cell.confirmations ? kConfirmedColour : cell.qsos ? kWorkedColour : kNotWorkedColour;
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ToolTipRole:
        return QStringLiteral("%1, %2: %3")
            .arg(names_[r], QString::fromStdString(table_.bands[band]), Counted(cell.qsos, "QSO", "QSOs"));
    default:
        return {};
    }
}

QVariant DxccModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section >= kFirstBandColumn) {
        const auto band = static_cast<std::size_t>(section - kFirstBandColumn);
        const QString name = QString::fromStdString(table_.bands[band]);
        const QString worked = QString::number(table_.entitiesWorked[band]);
        const QString confirmed = QString::number(table_.entitiesConfirmed[band]);
        if (role == Qt::DisplayRole)
            return QStringLiteral("%1\n%2/%3").arg(name, worked, confirmed);
        if (role == Qt::ToolTipRole)
            return QStringLiteral("%1: %2 worked, %3 confirmed")
                .arg(name, Counted(table_.entitiesWorked[band], "entity", "entities"), confirmed);
        return {};
    }
    if (role == Qt::DisplayRole) {
        switch (section) {
        case kNumberColumn:
            return QStringLiteral("dxcc\ntotal");
        case kNameColumn:
            if (table_.entitiesNotWorked > 0)
                return QStringLiteral("name\n%1/%2, %3 not worked")
                    .arg(table_.totalWorked)
                    .arg(table_.totalConfirmed)
                    .arg(table_.entitiesNotWorked);
            return QStringLiteral("name\n%1/%2").arg(table_.totalWorked).arg(table_.totalConfirmed);
        default:
            return QStringLiteral("bands\n%1").arg(table_.slotsConfirmed);
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (section) {
        case kNumberColumn:
            return QStringLiteral("DXCC entity number");
        case kNameColumn: {
            QString tip = QStringLiteral("%1 worked, %2 confirmed on some band")
                              .arg(Counted(table_.totalWorked, "entity", "entities"))
                              .arg(table_.totalConfirmed);
            if (table_.entitiesNotWorked > 0)
                tip += QStringLiteral("; %1 of the country file not worked").arg(table_.entitiesNotWorked);
            return tip;
        }
        default:
            return QStringLiteral("Bands confirmed; %1 of %2 entity-band slots are confirmed")
                .arg(table_.slotsConfirmed)
                .arg(table_.slotsWorked);
        }
    }
    return {};
}

void DxccModel::sort(int column, Qt::SortOrder order)
{
    if (column < kNumberColumn || column > kBandsColumn)
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    beginResetModel();
    applySort();
    endResetModel();
}

void DxccModel::applySort()
{
    auto less = [this](std::size_t a, std::size_t b) {
        const DxccTable::Row& rowA = table_.rows[a];
        const DxccTable::Row& rowB = table_.rows[b];
        if (sortColumn_ == kNameColumn) {
            if (const int c = names_[a].compare(names_[b], Qt::CaseInsensitive); c != 0)
                return c < 0;
        } else if (sortColumn_ == kBandsColumn && rowA.bandsConfirmed != rowB.bandsConfirmed) {
            return rowA.bandsConfirmed < rowB.bandsConfirmed;
        }
        return rowA.number < rowB.number;
    };
    if (sortOrder_ == Qt::AscendingOrder)
        std::sort(order_.begin(), order_.end(), less);
    else
        std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) { return less(b, a); });
}

} // namespace morvel

// The class's meta-object code, compiled with the unit that has read its headers.
#include "moc_dxccmodel.cpp"
