// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main window shows of a running read. The read runs inside its
// handler, with no event handled meanwhile, so the counters, the call of the
// last record placed and the list are repainted at once, each at its own
// pace, and once more at the end.

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace morvel {

class ListBox;
class LogList;
class LogListModel;
struct ReadOutcome;
struct ReadStep;

class ReadView {
public:
    struct Controls {
        QLabel* counter = nullptr;    // the record texts read
        QLineEdit* call = nullptr;    // the call of the last record placed
        ListBox* list = nullptr;
        LogListModel* model = nullptr;
        QLabel* lines = nullptr;      // the list's size
        QPushButton* write = nullptr; // enabled once a record is placed
    };

    // intervalMs: how often the counters come on screen; 0 after every record.
    ReadView(const Controls& controls, const LogList& list, int intervalMs);

    void step(const ReadStep& step);
    // The state at the end of the read: every counter true, the list whole
    // with its last entry selected.
    void finish(std::int64_t recordNo);

private:
    void show(bool force);

    Controls controls_;
    const LogList& list_;
    int intervalMs_;
    QElapsedTimer clock_;
    std::int64_t recordNo_ = 0;
    qint64 lastPaint_ = 0;
    qint64 lastListPaint_ = 0;
    qint64 listPaintCost_ = 0; // how long the list took to be shown last time
    std::string call_;         // call of the last placed record
    bool callPending_ = false;
    bool listPending_ = false; // a progress point has passed since the list was last shown
};

// Why a read placed nothing new.
QString NothingListedText(const QString& file, const ReadOutcome& read);

} // namespace morvel
