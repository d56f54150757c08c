// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/startfolders.h"

#include "utils/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace morvel {

namespace {

const QString kOpenKey = QStringLiteral("folders/open");
const QString kSaveKey = QStringLiteral("folders/lastSave");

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
    return ExistingFolder(AppSettings().value(kOpenKey).toString());
}

void RememberChosenFile(const QString& path)
{
    AppSettings().setValue(kOpenKey, FolderOf(path));
}

QString SaveDialogFolder(const std::string& inputFile)
{
    const QString saved = ExistingFolder(AppSettings().value(kSaveKey).toString());
    if (!saved.isEmpty())
        return saved;
    const QString input = inputFile.empty() ? QString() : ExistingFolder(FolderOf(QFile::decodeName(QByteArray::fromStdString(inputFile))));
    return input.isEmpty() ? OpenDialogFolder() : input;
}

void RememberSavedFile(const QString& path)
{
    AppSettings().setValue(kSaveKey, FolderOf(path));
}

} // namespace morvel
