// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the windows come to rest: after a command the event queue drains
// and no layout or paint request keeps arriving.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QScopeGuard>
#include <QTest>

namespace morvel::test {

// Counts the layout and paint requests that reach any object of the application.
class RequestCounter final : public QObject {
public:
    RequestCounter() { qApp->installEventFilter(this); }
    ~RequestCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::LayoutRequest:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::Paint:
            ++count;
            break;
        default:
            break;
        }
        return false;
    }
};

// Processes events until a quiet spell of quietMs passes without a single
// layout or paint request; false when that does not happen within limitMs.
// A blinking text cursor would paint for ever, so blinking is switched off
// meanwhile.
inline bool WindowsSettle(int quietMs = 300, int limitMs = 3000)
{
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const auto blinkAgain = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
    RequestCounter requests;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < limitMs) {
        const int before = requests.count;
        QElapsedTimer spell;
        spell.start();
        while (spell.elapsed() < quietMs && requests.count == before)
            QTest::qWait(10);
        if (requests.count == before)
            return true;
    }
    return false;
}

} // namespace morvel::test
