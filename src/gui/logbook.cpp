// SPDX-License-Identifier: GPL-3.0-or-later
#include "logbook.h"

#include "filemessages.h"
#include "readfile.h"
#include "settings.h"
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
      received_(PathInFolder(qslFolder_, kReceivedLedgerFile), LedgerKind::Received)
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
    std::shared_ptr<const DxccMatrix> base = dxcc_.refresh(fileName_);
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
    auto matrix = std::make_shared<DxccMatrix>(*base);
    for (std::size_t i = 0; i < digest->size(); ++i) {
        const std::string_view qso = digest->qso(i);
        const unsigned kinds = (received_.ledger().markOf(qso) ? kConfirmPaper : 0u)
            | (lotw && lotw->confirms(qso) ? kConfirmLotw : 0u);
        if (kinds)
            matrix->confirm(qso, kinds);
    }
    confirmed_ = std::move(matrix);
    confirmedBase_ = base;
    confirmedReceivedReads_ = received_.reads();
    confirmedLotw_ = lotwVersion_;
    return confirmed_;
}

void Logbook::setLotwReport(const std::string& path)
{
    lotwPathRead_ = true;
    if (path == lotwPath_)
        return;
    lotwPath_ = path;
    lotwMatched_ = false;
    lotwStamp_ = {};
    AppSettings().setValue(QStringLiteral("Dxcc/lotwReport"), QFile::decodeName(QByteArray::fromStdString(path)));
    emit lotwReportChanged();
}

const LotwMatch* Logbook::lotwMatch()
{
    if (!lotwPathRead_) {
        lotwPathRead_ = true;
        lotwPath_ = QFile::encodeName(AppSettings().value(QStringLiteral("Dxcc/lotwReport")).toString()).toStdString();
    }
    if (lotwPath_.empty())
        return nullptr;
    std::shared_ptr<const QsoDigest> digest = qsoDigest();
    if (!digest)
        return nullptr;
    const platform::FileStamp stamp = platform::StampOf(lotwPath_);
    if (lotwMatched_ && stamp == lotwStamp_ && digest == lotwDigest_)
        return lotwResult_.ok() ? &lotw_ : nullptr;
    if (!lotwMatched_ || stamp != lotwStamp_) {
        std::string bytes;
        lotwResult_ = ReadWholeFile(lotwPath_, bytes);
        lotwRecords_ = lotwResult_.ok() ? ReadLotwRecords(bytes) : std::vector<LotwRecord>();
    }
    lotwStamp_ = stamp;
    lotwDigest_ = digest;
    lotwMatched_ = true;
    lotw_ = MatchLotwReport(lotwRecords_, *digest);
    ++lotwVersion_;
    return lotwResult_.ok() ? &lotw_ : nullptr;
}

QString Logbook::lotwProblem() const
{
    if (lotwPath_.empty() || !lotwMatched_ || lotwResult_.ok())
        return {};
    return ReadErrorText(lotwPath_, lotwResult_);
}

bool Logbook::lotwConfirms(std::string_view qso)
{
    const LotwMatch* match = lotwMatch();
    return match && match->confirms(qso);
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
    emit ledgerChanged();
}

void Logbook::receivedLedgerHasChanged()
{
    emit receivedLedgerChanged();
}

} // namespace morvel
