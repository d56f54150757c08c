// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingsfolder.h"

#include <QSettings>
#include <QStandardPaths>

namespace morvel::test {

namespace {

// The folder in force; Qt's own choice until a SettingsFolder sets another.
QString& InForce()
{
    static QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder;
}

bool g_living = false;

void Set(const QString& folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    InForce() = folder;
}

} // namespace

SettingsFolder::SettingsFolder(const QString& folder) : previous_(InForce())
{
    if (g_living)
        qFatal("SettingsFolder: a second one while the first lives; end the first one first");
    g_living = true;
    Set(folder);
}

SettingsFolder::~SettingsFolder()
{
    Set(previous_);
    g_living = false;
}

QString SettingsFolder::current()
{
    return InForce();
}

} // namespace morvel::test
