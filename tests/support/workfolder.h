// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test's own working folder: a fresh temporary folder becomes the working
// folder (where the QSL window keeps its files, as when Morvel is started
// from a terminal), and the program's settings go to a folder inside it, so
// that each test starts from the defaults and leaves nothing behind. When
// the object ends, the working folder and the settings folder it found come
// back. One at a time: a second one while one lives ends the run, since the
// first one's end would take the test out of the second's folder.

#include "settingsfolder.h"

#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace morvel::test {

class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool isValid() const { return valid_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QString home_;
    QTemporaryDir dir_;
    std::optional<SettingsFolder> settings_;
    bool valid_ = false;
};

} // namespace morvel::test
