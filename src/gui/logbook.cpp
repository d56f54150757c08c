// SPDX-License-Identifier: GPL-3.0-or-later
#include "logbook.h"

#include "qsl/confirmations.h"

#include "utils/filemessages.h"
#include "files/readfile.h"
#include "utils/settings.h"
#include "utils/showntext.h"
#include "files/userfolder.h"

#include "utils/filenames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStandardPaths>

namespace morvel {

namespace {

QString ShownPaths(const std::vector<std::string>& paths)
{
    QStringList shown;
    for (const std::string& path : paths)
        shown << ShownPath(path);
    return shown.join(QStringLiteral(" and "));
}

// Why the country file found cannot be used.
QString CountryFileProblem(const CountryFileSearch& search)
{
    if (!search.read.ok())
        return ReadErrorText(search.path, search.read);
    QString problem = QStringLiteral("The country file \"%1\" holds no entity.").arg(ShownPath(search.path));
    if (search.firstBadLine != 0)
        problem += QStringLiteral(" Its line %1 (\"%2\") is no entity's line: %3.")
                       .arg(QString::number(search.firstBadLine), ShownText(search.firstBadText),
                            QString::fromStdString(search.firstBadReason));
    return problem;
}

} // namespace

QString NoFileChosenText()
{
    return QStringLiteral("No file is chosen: choose one with [filename].");
}

std::vector<std::string> CountryFilePlaces()
{
#ifdef Q_OS_WIN
    // The installer puts the country file beside morvel.exe.
    const std::string system =
        FileNameBytes(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kCountryFileName));
#else
    const std::string system = kSystemCountryFile;
#endif
    return {FileNameBytes(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/Morvel/") + QLatin1String(kCountryFileName)),
            system};
}

Logbook::Logbook(std::string qslFolder, QObject* parent)
    : QObject(parent), qslFolder_(std::move(qslFolder)), sent_(PathInFolder(qslFolder_, kQslLedgerFile)),
      received_(PathInFolder(qslFolder_, kReceivedLedgerFile), LedgerKind::Received),
      addresses_(PathInFolder(qslFolder_, kAddressBookFile))
{
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &Logbook::filesMayHaveChanged);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &Logbook::filesMayHaveChanged);
    for (int file = 0; file < kWatchedFiles; ++file)
        seen(static_cast<WatchedFile>(file));
    watchFiles();
}

const std::string& Logbook::watchedPath(WatchedFile file) const
{
    switch (file) {
    case kSentFile:
        return sent_.path();
    case kReceivedFile:
        return received_.path();
    case kAddressFile:
        return addresses_.path();
    case kLotwFile:
    case kWatchedFiles:
        break;
    }
    return lotwPath_;
}

void Logbook::seen(WatchedFile file)
{
    stamps_[file] = platform::StampOf(watchedPath(file));
}

void Logbook::watchFiles()
{
    // A file written anew under its name, or made where there was none, is
    // seen through its folder; the file itself through its own watch, which
    // its replacement leaves.
    QStringList wanted;
    for (int file = 0; file < kWatchedFiles; ++file) {
        const std::string& path = watchedPath(static_cast<WatchedFile>(file));
        if (path.empty())
            continue;
        const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(path)));
        wanted << info.absolutePath();
        if (info.exists())
            wanted << info.absoluteFilePath();
    }
    wanted.removeDuplicates();
    QStringList gone = watcher_->files() + watcher_->directories();
    for (const QString& path : wanted)
        gone.removeAll(path);
    if (!gone.isEmpty())
        watcher_->removePaths(gone);
    QStringList added;
    for (const QString& path : wanted) {
        if (!watcher_->files().contains(path) && !watcher_->directories().contains(path))
            added << path;
    }
    if (!added.isEmpty())
        watcher_->addPaths(added);
}

void Logbook::filesMayHaveChanged()
{
    bool changed[kWatchedFiles] = {};
    for (int file = 0; file < kWatchedFiles; ++file) {
        const auto watched = static_cast<WatchedFile>(file);
        const platform::FileStamp stamp = platform::StampOf(watchedPath(watched));
        changed[file] = stamp != stamps_[file];
        stamps_[file] = stamp;
    }
    watchFiles();
    if (changed[kSentFile])
        emit ledgerChanged();
    if (changed[kReceivedFile])
        emit receivedLedgerChanged();
    if (changed[kAddressFile])
        emit addressesChanged();
    if (changed[kLotwFile] && !lotwPath_.empty())
        emit lotwReportChanged();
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
        entries.push_back(list_.fieldTextAt(i));
    return entries;
}

void Logbook::listHasChanged()
{
    emit listChanged();
}

std::shared_ptr<const DxccMatrix> Logbook::dxccMatrix()
{
    std::shared_ptr<const DxccMatrix> base = dxcc_.refresh(fileName_, countryFile());
    if (!base)
        return base;
    received_.refresh();
    const LotwMatch* lotw = lotwMatch();
    if (received_.ledger().size() == 0 && (!lotw || lotw->logIds.empty()))
        return base;
    if (confirmed_ && confirmedBase_ == base && confirmedReceivedReads_ == received_.reads()
        && confirmedLotw_ == lotwVersion_)
        return confirmed_;
    std::shared_ptr<const QsoDigest> digest = qsoDigest();
    if (!digest)
        return base;
    confirmed_ = WithConfirmations(base, *digest, received_.ledger(), lotw, lotwDigest_.get());
    confirmedBase_ = base;
    confirmedReceivedReads_ = received_.reads();
    confirmedLotw_ = lotwVersion_;
    return confirmed_;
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
    CountryFileSearch search = FindCountryFile(countryPlaces_);
    countries_ = std::move(search.file);
    if (countries_)
        countryPath_ = search.path;
    else if (!search.path.empty())
        countryProblem_ = CountryFileProblem(search);
    // Where nothing was to be searched, there is nothing to say.
    else if (!search.missing.empty())
        countryProblem_ = QStringLiteral("No country file (cty.csv) is found: Morvel looks for %1; the package "
                                         "hamradio-files installs one.")
                              .arg(ShownPaths(search.missing));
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

std::shared_ptr<const QsoDigest> Logbook::qsoDigest()
{
    return digest_.refresh(fileName_);
}

QString Logbook::digestProblem() const
{
    if (fileName_.empty())
        return NoFileChosenText();
    return ReadErrorText(fileName_, digest_.result());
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
    seen(kSentFile);
    watchFiles();
    emit ledgerChanged();
}

void Logbook::receivedLedgerHasChanged()
{
    seen(kReceivedFile);
    watchFiles();
    emit receivedLedgerChanged();
}

} // namespace morvel

namespace morvel {

void Logbook::addressesHaveChanged()
{
    seen(kAddressFile);
    watchFiles();
    emit addressesChanged();
}

} // namespace morvel

// The class's meta-object code, compiled with the unit that has read its headers.
#include "moc_logbook.cpp"
