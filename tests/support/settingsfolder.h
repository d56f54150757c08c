// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder of the program's settings file (QSettings, user scope, native
// format: Morvel/Morvel.conf inside it). QSettings can set that folder but
// not tell it, so the tests set it only here, where the folder in force is
// known: at first the one Qt takes from the environment, $XDG_CONFIG_HOME
// (which CTest sets to a folder of the build) or else ~/.config.

#include <QString>

namespace morvel::test {

class SettingsFolder {
public:
    // The settings go to folder while this object lives; the folder in force
    // before comes back when it ends. One at a time: a second one while one
    // lives ends the run, since the first one's end would take the settings
    // away from the second's folder.
    explicit SettingsFolder(const QString& folder);
    ~SettingsFolder();
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    static QString current();

private:
    QString previous_;
};

} // namespace morvel::test
