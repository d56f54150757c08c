// SPDX-License-Identifier: GPL-3.0-or-later
#include "workfolder.h"

#include <QDir>

namespace morvel::test {

namespace {
bool g_living = false;
} // namespace

WorkFolder::WorkFolder() : home_(QDir::currentPath())
{
    if (g_living)
        qFatal("WorkFolder: a second one while the first lives; end the first one first");
    g_living = true;
    valid_ = dir_.isValid() && QDir::setCurrent(dir_.path());
    settings_.emplace(dir_.filePath(QStringLiteral("config")));
}

WorkFolder::~WorkFolder()
{
    settings_.reset();
    QDir::setCurrent(home_);
    g_living = false;
}

} // namespace morvel::test
