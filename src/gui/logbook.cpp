// SPDX-License-Identifier: GPL-3.0-or-later
#include "logbook.h"

#include "filemessages.h"
#include "userfolder.h"

#include <QDir>
#include <QFile>

namespace morvel {

QString NoFileChosenText()
{
    return QStringLiteral("No file is chosen: choose one with [filename].");
}

Logbook::Logbook(std::string qslFolder, QObject* parent)
    : QObject(parent), qslFolder_(std::move(qslFolder)), sent_(PathInFolder(qslFolder_, kQslLedgerFile)),
      addresses_(PathInFolder(qslFolder_, kAddressBookFile))
{
}

Logbook::~Logbook() = default;

void Logbook::chooseFile(const std::string& fileName)
{
    if (fileName == fileName_)
        return;
    fileName_ = fileName;
    emit fileChanged();
}

std::vector<std::string_view> Logbook::entries() const
{
    std::vector<std::string_view> entries;
    entries.reserve(list_.size());
    for (std::size_t i = 0; i < list_.size(); ++i)
        entries.push_back(list_.textAt(i));
    return entries;
}

void Logbook::listHasChanged()
{
    emit listChanged();
}

std::shared_ptr<const DxccMatrix> Logbook::dxccMatrix()
{
    return dxcc_.refresh(fileName_);
}

QString Logbook::dxccProblem() const
{
    if (fileName_.empty())
        return NoFileChosenText();
    return ReadErrorText(fileName_, dxcc_.result());
}

void Logbook::setDxccView(const DxccView& view)
{
    if (view.modeClass == dxccView_.modeClass && view.kinds == dxccView_.kinds)
        return;
    dxccView_ = view;
    emit dxccViewChanged();
}

std::string Logbook::qslPath(const char* name) const
{
    return PathInFolder(qslFolder_, name);
}

QString Logbook::qslFolderProblem() const
{
    const SaveResult probe = FolderTakesFiles(qslFolder_);
    if (probe.ok())
        return {};
    // A working folder that is gone has no path left to name.
    QString folder = qslFolder_.empty() ? QDir::currentPath() : QFile::decodeName(QByteArray::fromStdString(qslFolder_));
    folder = folder.isEmpty() ? QStringLiteral(".") : QDir(folder).absolutePath();
    return QStringLiteral("Morvel cannot make files in the folder \"%1\": %2.\nIt keeps the QSL window's settings, "
                          "its eQSL lines and the QSL ledger there: nothing of them can be saved until you may write "
                          "in that folder.")
        .arg(folder, QString::fromLocal8Bit(probe.reason.c_str()));
}

void Logbook::ledgerHasChanged()
{
    emit ledgerChanged();
}

} // namespace morvel

namespace morvel {

void Logbook::addressesHaveChanged()
{
    emit addressesChanged();
}

} // namespace morvel
