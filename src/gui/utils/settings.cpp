// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/settings.h"

namespace morvel {

QSettings AppSettings()
{
    // Named here rather than taken from the application object, so that the
    // file is the same whoever makes the windows: the program or a test.
    return QSettings(QSettings::UserScope, QStringLiteral("Morvel"), QStringLiteral("Morvel"));
}

} // namespace morvel
