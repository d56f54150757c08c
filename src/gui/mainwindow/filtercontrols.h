// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's filter controls: the edits of mode, band, continent,
// DXCC entity and the two dates, and the five confirmation groups L, s, e,
// q, r, each of three radio buttons (the group's letter: no test; N; Y).
// They hand the record filter its settings.

#include "log/recordfilter.h"

#include <array>
#include <vector>

class QFrame;
class QLineEdit;
class QObject;
class QRadioButton;
class QWidget;

namespace morvel {

class FilterControls {
public:
    // The edits on the panel, in the order of the Tab key; keys pressed in
    // them go through keys' event filter.
    void buildEdits(QWidget* panel, QObject* keys);
    // The confirmation groups, after the edits.
    void buildGroups(QWidget* panel);

    FilterSettings settings() const;
    // Whether each date edit is empty or holds all eight digits YYYYMMDD.
    bool datesComplete() const;
    // Mode, band and continent in capitals, as the read compares them.
    void showUpperCase();

    std::vector<QLineEdit*> edits() const;
    // The buttons whose toggling changes a group's test.
    std::vector<QRadioButton*> groupButtons() const;
    bool isEdit(const QObject* object) const;
    // The first group's "no test" button, where the focus goes after a file
    // is chosen.
    QRadioButton* firstGroup() const { return groups_[0].off; }

private:
    struct Group {
        QFrame* panel = nullptr;
        QRadioButton* off = nullptr; // the "0" button, captioned with the group's letter
        QRadioButton* no = nullptr;
        QRadioButton* yes = nullptr;
    };

    QLineEdit* EdFmode = nullptr;
    QLineEdit* EdFband = nullptr;
    QLineEdit* EdFcont = nullptr;
    QLineEdit* EdFDXCC = nullptr;
    QLineEdit* EdFvon = nullptr;
    QLineEdit* EdFtil = nullptr;
    std::array<Group, 5> groups_{};
};

} // namespace morvel
