// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's view of one QSO: the detail panel (23 read-only edits,
// one a field) and the same-station list below the main list, which holds
// every listed QSO of the shown station. The main window's handlers decide
// what is shown; this class only shows it and remembers it.

#include "log/loglist.h"

#include <QString>

#include <array>
#include <string_view>
#include <vector>

class QLineEdit;
class QWidget;

namespace morvel {

class EntryVectorModel;
class ListBox;

class DetailPanel {
public:
    // The edits go into panel (Panel2); list is the main list whose entries
    // it shows.
    DetailPanel(QWidget* panel, const LogList& list);
    // The same-station list (ListBox2), in window below the main list; made
    // after the main list, so that the Tab key reaches it after that.
    void addSameStationList(QWidget* window);

    // Each edit shows the value of its field in entry; a field the entry
    // lacks leaves its edit empty.
    void show(std::string_view entry);
    // EDcall, which a running read also uses to show its progress.
    QLineEdit* callEdit() const;

    ListBox* sameStationList() const { return listBox2_; }
    // Every entry of the main list whose call is the same call as call, in
    // list order; position gets the line of the entry at index when it is
    // among them.
    void fillSameStation(std::string_view call, long index, long& position);
    const std::vector<EntryId>& sameStationEntries() const;
    // Empties the same-station list; it must be empty before the main list is.
    void clearSameStation();

    // What the text list's walk moves: the same-station list and the edits.
    struct State {
        std::vector<EntryId> lines;
        int selected = -1;
        int scroll = 0;
        std::array<QString, 23> texts;
    };
    State state() const;
    void restore(const State& state);

private:
    struct Field {
        QLineEdit* edit = nullptr;
        const char* tag = nullptr;
    };
    const LogList& list_;
    std::array<Field, 23> fields_{};
    ListBox* listBox2_ = nullptr;
    EntryVectorModel* model2_ = nullptr;
};

} // namespace morvel
