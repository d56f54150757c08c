// SPDX-License-Identifier: GPL-3.0-or-later
#include "processstate.h"

#include "settingsfolder.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QSettings>

namespace morvel::test {

ProcessState CoreProcessState()
{
    ProcessState state;
    state.insert(QStringLiteral("working folder"), QDir::currentPath());
    state.insert(QStringLiteral("settings folder"), SettingsFolder::current());
    // The file Qt itself takes, which also shows a folder set behind
    // SettingsFolder's back.
    state.insert(QStringLiteral("settings file"),
                 QSettings(QSettings::UserScope, QStringLiteral("Morvel"), QStringLiteral("Morvel")).fileName());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QtTest's own mark, which its first run sets for good.
    environment.remove(QStringLiteral("QT_QTESTLIB_RUNNING"));
    for (const QString& name : environment.keys())
        state.insert(QStringLiteral("environment variable ") + name, environment.value(name));
    return state;
}

QStringList Changes(const ProcessState& before, const ProcessState& after)
{
    const QString none = QStringLiteral("(none)");
    QStringList changes;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key(), none) != it.value())
            changes << QStringLiteral("%1: %2 -> %3").arg(it.key(), it.value(), after.value(it.key(), none));
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            changes << QStringLiteral("%1: %2 -> %3").arg(it.key(), none, it.value());
    }
    return changes;
}

} // namespace morvel::test
