// SPDX-License-Identifier: GPL-3.0-or-later
#include "logbook.h"

#include "filemessages.h"
#include "userfolder.h"

#include "filenames.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace morvel {

QString NoFileChosenText()
{
    return QStringLiteral("No file is chosen: choose one with [filename].");
}

std::vector<std::string> CountryFilePlaces()
{
    return {FileNameBytes(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/Morvel/") + QLatin1String(kCountryFileName)),
            kSystemCountryFile};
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
    return dxcc_.refresh(fileName_, countryFile());
}

void Logbook::setCountryFilePlaces(std::vector<std::string> places)
{
    countryPlaces_ = std::move(places);
    countryLooked_ = false;
    countries_.reset();
    countryPath_.clear();
    countryProblem_.clear();
}

std::shared_ptr<const CountryFile> Logbook::countryFile()
{
    if (countryLooked_)
        return countries_;
    countryLooked_ = true;
    QStringList looked;
    for (const std::string& place : countryPlaces_) {
        auto file = std::make_shared<CountryFile>();
        const ReadResult read = ReadCountryFile(place, *file);
        if (read.missing()) {
            looked << ShownPath(place);
            continue;
        }
        if (!read.ok()) {
            countryProblem_ = ReadErrorText(place, read);
        } else if (file->entities().empty()) {
            countryProblem_ = QStringLiteral("The country file \"%1\" holds no entity.").arg(ShownPath(place));
            if (file->firstBadLine() != 0)
                countryProblem_ += QStringLiteral(" Its line %1 is none: %2.")
                                       .arg(file->firstBadLine())
                                       .arg(QString::fromStdString(file->firstBadReason()));
        } else {
            countries_ = std::move(file);
            countryPath_ = place;
        }
        return countries_;
    }
    // Where nothing was to be searched, there is nothing to say.
    if (!looked.isEmpty())
        countryProblem_ = QStringLiteral("No country file (cty.csv) is found: Morvel looks for %1; the package "
                                         "hamradio-files installs one.")
                              .arg(looked.join(QStringLiteral(" and ")));
    return countries_;
}

QString Logbook::countryFileProblem()
{
    countryFile();
    return countryProblem_;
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
