// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowstate.h"

#include "addresses/keyring.h"
#include "utils/dialogs.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace morvel::test {

namespace {

QString Address(const void* object)
{
    return QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(object), 16);
}

} // namespace

ProcessState WindowProcessState()
{
    ProcessState state;
    const Dialogs& dialogs = Dialogs::instance();
    state.insert(QStringLiteral("dialogs"),
                 &dialogs == &Dialogs::standard() ? QStringLiteral("the standard dialogs") : Address(&dialogs));
    state.insert(QStringLiteral("keyring"), Address(&Keyring::instance()));
    // A window left open moves the windows of the units after it, which
    // open where they cover none that is open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList open;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            open << QStringLiteral("%1 \"%2\"").arg(QLatin1String(window->metaObject()->className()),
                                                    window->windowTitle());
    }
    std::sort(open.begin(), open.end());
    state.insert(QStringLiteral("open windows"), open.join(QStringLiteral(", ")));
    state.insert(QStringLiteral("cursor flash time"), QString::number(QApplication::cursorFlashTime()));
    return state;
}

} // namespace morvel::test
