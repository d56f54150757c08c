// SPDX-License-Identifier: GPL-3.0-or-later
#include "logbook.h"

#include "filemessages.h"

namespace morvel {

namespace {

std::string PathIn(const std::string& folder, const char* name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

} // namespace

QString NoFileChosenText()
{
    return QStringLiteral("No file is chosen: choose one with [filename].");
}

Logbook::Logbook(std::string qslFolder, QObject* parent)
    : QObject(parent), qslFolder_(std::move(qslFolder)), sent_(PathIn(qslFolder_, kQslLedgerFile))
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
    return PathIn(qslFolder_, name);
}

void Logbook::ledgerHasChanged()
{
    emit ledgerChanged();
}

} // namespace morvel
