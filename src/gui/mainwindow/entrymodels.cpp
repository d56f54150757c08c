// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/entrymodels.h"

#include "utils/showntext.h"

#include <QByteArray>

namespace morvel {

namespace {
// A row never shows more than about 170 characters, even in the widest
// window; decoding and laying out only the start keeps repaints cheap.
constexpr std::size_t kShownBytes = 256;
} // namespace

QVariant EntryTextModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::string text = entryText(index.row());
    if (role == Qt::DisplayRole)
        return ShownText(std::string_view(text).substr(0, kShownBytes));
    if (role == EntryRole)
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    return {};
}

LogListModel::LogListModel(const LogList& list, QObject* parent) : EntryTextModel(parent), list_(list) {}

int LogListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shownRows_);
}

bool LogListModel::sync()
{
    if (shownRows_ == list_.size())
        return false;
    beginResetModel();
    shownRows_ = list_.size();
    endResetModel();
    return true;
}

std::string LogListModel::entryText(int row) const
{
    return list_.textAt(static_cast<std::size_t>(row));
}

EntryVectorModel::EntryVectorModel(const LogList& list, QObject* parent) : EntryTextModel(parent), list_(list) {}

int EntryVectorModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

void EntryVectorModel::setEntries(std::vector<EntryId> entries)
{
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

std::string EntryVectorModel::entryText(int row) const
{
    return list_.text(entries_[static_cast<std::size_t>(row)]);
}

} // namespace morvel
