// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Item models over the program's own entry storage. Entries stay bytes; a
// row is decoded as UTF-8 only to be drawn.

#include "log/loglist.h"

#include <QAbstractListModel>

#include <vector>

namespace morvel {

// The whole entry as bytes.
constexpr int EntryRole = Qt::UserRole + 1;

class EntryTextModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    virtual std::string entryText(int row) const = 0;
};

// The main list: shows the log list as of the last sync(). The list only
// grows between clearings, so its size tells whether the view is behind. The
// read command syncs only when it shows progress, so that placing a record
// costs no view update.
class LogListModel final : public EntryTextModel {
public:
    explicit LogListModel(const LogList& list, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Makes the view show the list as it is now; returns whether it changed.
    bool sync();

private:
    std::string entryText(int row) const override;
    const LogList& list_;
    std::size_t shownRows_ = 0;
};

// Lines that are entries of the log list, as the same-station list holds
// them. An entry never changes, so a line needs only the entry's number; the
// lines must be emptied before the log list is cleared.
class EntryVectorModel final : public EntryTextModel {
public:
    explicit EntryVectorModel(const LogList& list, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    void setEntries(std::vector<EntryId> entries);
    const std::vector<EntryId>& entries() const { return entries_; }

private:
    std::string entryText(int row) const override;
    const LogList& list_;
    std::vector<EntryId> entries_;
};

} // namespace morvel
