// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/startfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace morvel {

namespace {

const QString kOpenKey = QStringLiteral("folders/open");

QString SaveKey(SaveKind kind)
{
    return kind == SaveKind::Adif ? QStringLiteral("folders/saveAdif") : QStringLiteral("folders/saveTextList");
}

// Named here rather than taken from the application object, so that the
// windows keep their folders in the same place however they are started.
QSettings Settings()
{
    return QSettings(QStringLiteral("Morvel"), QStringLiteral("Morvel"));
}

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

QString ExistingFolder(const QString& folder)
{
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QString();
}

} // namespace

QString OpenDialogFolder()
{
    return ExistingFolder(Settings().value(kOpenKey).toString());
}

void RememberChosenFile(const QString& path)
{
    Settings().setValue(kOpenKey, FolderOf(path));
}

QString SaveDialogFolder(SaveKind kind)
{
    const QString saved = ExistingFolder(Settings().value(SaveKey(kind)).toString());
    return saved.isEmpty() ? OpenDialogFolder() : saved;
}

void RememberSavedFile(SaveKind kind, const QString& path)
{
    QSettings settings = Settings();
    const QString folder = FolderOf(path);
    if (folder == settings.value(kOpenKey).toString())
        settings.remove(SaveKey(kind));
    else
        settings.setValue(SaveKey(kind), folder);
}

} // namespace morvel
