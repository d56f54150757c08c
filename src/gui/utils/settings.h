// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's settings: one file, ~/.config/Morvel/Morvel.conf on Linux
// ($XDG_CONFIG_HOME/Morvel/Morvel.conf), %APPDATA%\Morvel\Morvel.ini on
// Windows, however the program is started.
// Only places, sizes, folders and choices; nothing secret.

#include <QSettings>

namespace morvel {

QSettings AppSettings();

} // namespace morvel
