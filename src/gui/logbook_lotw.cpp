// SPDX-License-Identifier: GPL-3.0-or-later
// The logbook's LoTW report: chosen, checked, read again when it or the
// chosen file has changed, and matched against the file's QSOs.
#include "logbook.h"

#include "files/readfile.h"
#include "utils/filemessages.h"
#include "utils/settings.h"
#include "utils/showntext.h"

#include <QFile>

namespace morvel {

namespace {

QString RefusedText(const std::string& path, const LotwReportCheck& check)
{
    return QStringLiteral("\"%1\" %2.").arg(ShownPath(path), ShownText(check.text));
}

} // namespace

void Logbook::readLotwSetting()
{
    if (lotwPathRead_)
        return;
    lotwPathRead_ = true;
    lotwPath_ = QFile::encodeName(AppSettings().value(QStringLiteral("Dxcc/lotwReport")).toString()).toStdString();
    seen(kLotwFile);
    watchFiles();
}

QString Logbook::chooseLotwReport(const std::string& path)
{
    readLotwSetting();
    std::string bytes;
    const ReadResult read = ReadWholeFile(path, bytes);
    if (!read.ok())
        return QStringLiteral("%1\nThe LoTW report chosen before stays chosen.").arg(ReadErrorText(path, read));
    LotwReport report(std::move(bytes));
    std::shared_ptr<const QsoDigest> digest = qsoDigest();
    const LotwReportCheck check = CheckLotwReport(report, digest ? digest->ownCalls() : std::vector<std::string>());
    if (!check.taken())
        return QStringLiteral("%1\nThe LoTW report chosen before stays chosen.").arg(RefusedText(path, check));
    lotwPath_ = path;
    lotwReport_ = std::move(report);
    lotwResult_ = read;
    lotwStamp_ = platform::StampOf(path);
    lotwLoaded_ = true;
    lotwDigest_.reset();
    seen(kLotwFile);
    watchFiles();
    AppSettings().setValue(QStringLiteral("Dxcc/lotwReport"), QFile::decodeName(QByteArray::fromStdString(path)));
    emit lotwReportChanged();
    return {};
}

const LotwMatch* Logbook::lotwMatch()
{
    readLotwSetting();
    if (lotwPath_.empty())
        return nullptr;
    std::shared_ptr<const QsoDigest> digest = qsoDigest();
    if (!digest)
        return nullptr;
    const platform::FileStamp stamp = platform::StampOf(lotwPath_);
    if (!lotwLoaded_ || stamp != lotwStamp_) {
        std::string bytes;
        lotwResult_ = ReadWholeFile(lotwPath_, bytes);
        lotwReport_ = lotwResult_.ok() ? LotwReport(std::move(bytes)) : LotwReport();
        lotwStamp_ = stamp;
        lotwLoaded_ = true;
        lotwDigest_.reset();
    }
    if (digest != lotwDigest_) {
        lotwDigest_ = digest;
        lotwCheck_ = lotwResult_.ok() ? CheckLotwReport(lotwReport_, digest->ownCalls()) : LotwReportCheck();
        lotw_ = lotwUsable() ? MatchLotwReport(lotwReport_.records(), *digest) : LotwMatch();
        ++lotwVersion_;
    }
    return lotwUsable() ? &lotw_ : nullptr;
}

bool Logbook::lotwUsable() const
{
    return lotwLoaded_ && lotwResult_.ok() && lotwCheck_.taken();
}

QString Logbook::lotwProblem() const
{
    if (lotwPath_.empty() || !lotwLoaded_)
        return {};
    if (!lotwResult_.ok())
        return ReadErrorText(lotwPath_, lotwResult_);
    return lotwCheck_.taken() ? QString() : RefusedText(lotwPath_, lotwCheck_);
}

bool Logbook::lotwConfirms(std::string_view qso)
{
    const LotwMatch* match = lotwMatch();
    return match && match->confirms(qso);
}

} // namespace morvel
