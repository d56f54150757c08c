// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/settings.h"

namespace morvel {

QSettings AppSettings()
{
    // Named here rather than taken from the application object, so that the
    // file is the same whoever makes the windows: the program or a test.
#ifdef Q_OS_WIN
    // On Windows an INI file (%APPDATA%\Morvel\Morvel.ini) rather than the
    // registry, so that the settings can be read, copied and taken along
    // like Linux's Morvel.conf.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Morvel"), QStringLiteral("Morvel"));
#else
    return QSettings(QSettings::UserScope, QStringLiteral("Morvel"), QStringLiteral("Morvel"));
#endif
}

} // namespace morvel
