// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test's own working folder: a fresh temporary folder becomes the working
// folder (where the QSL window keeps its files, as when Morvel is started
// from a terminal), and the program's settings go to a folder inside it, so
// that each test starts from the defaults and leaves nothing behind. The
// former working folder comes back when the object ends.

#include <QDir>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

namespace morvel::test {

class WorkFolder {
public:
    WorkFolder() : home_(QDir::currentPath())
    {
        valid_ = dir_.isValid() && QDir::setCurrent(dir_.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("config")));
    }
    ~WorkFolder() { QDir::setCurrent(home_); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool isValid() const { return valid_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QString home_;
    QTemporaryDir dir_;
    bool valid_ = false;
};

} // namespace morvel::test
