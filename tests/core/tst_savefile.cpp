// SPDX-License-Identifier: GPL-3.0-or-later
// All-or-nothing saving: the file and its backup under every failure we can
// arrange for real.

#include "faults.h"
#include "posixonly.h"
#include "files/readfile.h"
#include "files/savefile.h"
#include "platform/files.h"
#include "testhelpers.h"
#include "testunits.h"
#include "stagenames.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

namespace tst_savefile {

using namespace morvel;
using namespace morvel::test;

namespace {

std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

SaveResult Save(const QString& path, const QByteArray& bytes, bool keepBackup = true, int mode = -1)
{
    return SaveFile(Native(path), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    {keepBackup, mode});
}

// Every name in the folder, of any kind, hidden ones and dangling links too.
QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

int ModeOf(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

bool IsLink(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// What a file holds, or how it is missing: enough to tell that nothing changed.
QByteArray State(const QString& path)
{
    return QFileInfo::exists(path) || IsLink(path) ? ReadAll(path) : QByteArray("<missing>");
}

} // namespace

class TestSaveFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void backups_data();
    void backups();
    void modes_data();
    void modes();
    void linkToAFileIsReplaced();
    void onlyRegularFilesAreReplaced_data();
    void onlyRegularFilesAreReplaced();
    void failuresLeaveBothFiles_data();
    void failuresLeaveBothFiles();
    void otherOwnersInAStickyFolder_data();
    void otherOwnersInAStickyFolder();
    void savesWhereNoSecondNameIsAllowed();
    void namesInAnyScript_data();
    void namesInAnyScript();
    void fileGoneDuringARead_data();
    void fileGoneDuringARead();
    void longNames_data();
    void longNames();
    void contentThatFailsLeavesNothing();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestSaveFile::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestSaveFile::backups_data()
{
    QTest::addColumn<QByteArray>("previous");
    QTest::addColumn<QByteArray>("olderBackup");
    QTest::addColumn<bool>("keepBackup");
    QTest::addColumn<QByteArray>("backupAfter");
    QTest::newRow("new file, no backup") << QByteArray() << QByteArray() << true << QByteArray("<missing>");
    QTest::newRow("previous file becomes the backup") << QByteArray("previous") << QByteArray() << true
                                                      << QByteArray("previous");
    QTest::newRow("older backup is replaced") << QByteArray("previous") << QByteArray("older") << true
                                              << QByteArray("previous");
    QTest::newRow("empty previous file is kept too") << QByteArray("") << QByteArray("older") << true << QByteArray("");
    QTest::newRow("no backup wanted") << QByteArray("previous") << QByteArray("older") << false << QByteArray("older");
}

void TestSaveFile::backups()
{
    QFETCH(QByteArray, previous);
    QFETCH(QByteArray, olderBackup);
    QFETCH(bool, keepBackup);
    QFETCH(QByteArray, backupAfter);
    const QString file = path("log.adi");
    if (!previous.isNull())
        WriteAll(file, previous);
    if (!olderBackup.isNull())
        WriteAll(file + ".bak", olderBackup);
    QCOMPARE(Save(file, "new", keepBackup).stage, SaveResult::Stage::Done);
    QCOMPARE(State(file), QByteArray("new"));
    QCOMPARE(State(file + ".bak"), backupAfter);
    // No temporary name is left behind.
    QStringList expected{"log.adi"};
    if (backupAfter != "<missing>")
        expected << "log.adi.bak";
    QCOMPARE(Names(dir_->path()), expected);
}

void TestSaveFile::modes_data()
{
    QTest::addColumn<int>("previousMode");
    QTest::addColumn<int>("optionMode");
    QTest::addColumn<int>("expected");
    // The umask is 022 here.
    QTest::newRow("new file: 0666 less the umask") << -1 << -1 << 0644;
    QTest::newRow("0600 file stays 0600") << 0600 << -1 << 0600;
    QTest::newRow("0640 file stays 0640") << 0640 << -1 << 0640;
    QTest::newRow("0755 file stays 0755") << 0755 << -1 << 0755;
    QTest::newRow("read-only file stays read-only") << 0400 << -1 << 0400;
    QTest::newRow("a mode asked for wins over the previous one") << 0644 << 0600 << 0600;
    QTest::newRow("a mode asked for, new file") << -1 << 0600 << 0600;
}

void TestSaveFile::modes()
{
    QFETCH(int, previousMode);
    QFETCH(int, optionMode);
    QFETCH(int, expected);
    MORVEL_SKIP_ON_WINDOWS("Windows keeps no permission bits");
    const mode_t mask = ::umask(022);
    const auto restore = qScopeGuard([mask] { ::umask(mask); });
    const QString file = path("list.txt");
    if (previousMode >= 0) {
        WriteAll(file, "previous");
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(previousMode)), 0);
    }
    QCOMPARE(Save(file, "new", true, optionMode).stage, SaveResult::Stage::Done);
    QCOMPARE(ReadAll(file), QByteArray("new"));
    QCOMPARE(ModeOf(file), expected);
    if (previousMode >= 0)
        QCOMPARE(ModeOf(file + ".bak"), previousMode);
}

void TestSaveFile::linkToAFileIsReplaced()
{
    MORVEL_SKIP_ON_WINDOWS("the test makes its links with QFile::link, which makes shortcuts on Windows");
    const QString target = path("elsewhere.adi");
    const QString file = path("log.adi");
    WriteAll(target, "previous");
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    QVERIFY(QFile::link(target, file));
    QCOMPARE(Save(file, "new").stage, SaveResult::Stage::Done);
    QVERIFY(!IsLink(file));
    QCOMPARE(ReadAll(file), QByteArray("new"));
    QCOMPARE(ModeOf(file), 0600);
    // The link itself is what is kept, and still leads to the previous content.
    QVERIFY(IsLink(file + ".bak"));
    QCOMPARE(ReadAll(file + ".bak"), QByteArray("previous"));
    QCOMPARE(ReadAll(target), QByteArray("previous"));
}

void TestSaveFile::onlyRegularFilesAreReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<SaveResult::Stage>("stage");
    QTest::addColumn<QString>("reason");
    const QString notRegular = QStringLiteral("Not a regular file");
    const QString folder = QString::fromLocal8Bit(std::strerror(EISDIR));
    QTest::newRow("a folder") << "folder" << "out.adi" << SaveResult::Stage::NotAFile << folder;
    QTest::newRow("a folder, named with a slash") << "folder" << "out.adi/" << SaveResult::Stage::NotAFile << folder;
    QTest::newRow("a link to a folder") << "link to folder" << "out.adi" << SaveResult::Stage::NotAFile << folder;
    QTest::newRow("a named pipe") << "fifo" << "out.adi" << SaveResult::Stage::NotAFile << notRegular;
    QTest::newRow("a link to nothing") << "dangling link" << "out.adi" << SaveResult::Stage::NotAFile
                                       << QStringLiteral("Link to no file");
    QTest::newRow("the backup name is a folder") << "backup folder" << "out.adi" << SaveResult::Stage::Backup
                                                 << folder;
    QTest::newRow("the backup name is a named pipe") << "backup fifo" << "out.adi" << SaveResult::Stage::Backup
                                                     << notRegular;
}

void TestSaveFile::onlyRegularFilesAreReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    const QString file = path("out.adi");
    const QByteArray native = QFile::encodeName(file);
    if (kind.contains("link") || kind.contains("fifo"))
        MORVEL_SKIP_ON_WINDOWS("no named pipes in folders, and QFile::link makes shortcuts on Windows");
    if (kind == "folder")
        QVERIFY(QDir().mkpath(file + "/inside"));
    if (kind == "link to folder") {
        QVERIFY(QDir().mkpath(path("real folder")));
        QVERIFY(QFile::link(path("real folder"), file));
    }
    if (kind == "fifo")
        QCOMPARE(::mkfifo(native.constData(), 0644), 0);
    if (kind == "dangling link")
        QVERIFY(QFile::link(path("no such file"), file));
    if (kind.startsWith("backup")) {
        WriteAll(file, "previous");
        if (kind == "backup folder")
            QVERIFY(QDir().mkpath(file + ".bak/inside"));
        else
            QCOMPARE(::mkfifo((native + ".bak").constData(), 0644), 0);
    }
    const QStringList before = Names(dir_->path());

    // A pipe is never opened: the save would wait for a reader for ever.
    const SaveResult result = Save(path(name), "new");
    QFETCH(SaveResult::Stage, stage);
    QFETCH(QString, reason);
    QCOMPARE(result.stage, stage);
    QCOMPARE(QString::fromLocal8Bit(result.reason.c_str()), reason);
    QCOMPARE(Names(dir_->path()), before);
    if (kind == "folder")
        QCOMPARE(Names(file), QStringList{"inside"});
    if (kind.startsWith("backup"))
        QCOMPARE(ReadAll(file), QByteArray("previous"));
}

void TestSaveFile::failuresLeaveBothFiles_data()
{
    QTest::addColumn<QString>("immutable");
    QTest::addColumn<SaveResult::Stage>("stage");
    // The previous file can be neither linked nor renamed.
    QTest::newRow("previous file cannot be moved") << "log.adi" << SaveResult::Stage::Backup;
    // The new content is in place before the backup fails; it is undone.
    QTest::newRow("older backup cannot be replaced") << "log.adi.bak" << SaveResult::Stage::Backup;
    QTest::newRow("folder cannot be written") << "." << SaveResult::Stage::Write;
}

void TestSaveFile::failuresLeaveBothFiles()
{
    QFETCH(QString, immutable);
    QFETCH(SaveResult::Stage, stage);
    const QString file = path("log.adi");
    WriteAll(file, "previous");
    WriteAll(file + ".bak", "older");
    const QString fault = path(immutable);
    const QString unavailable = MakeImmutable(fault);
    const auto undo = qScopeGuard([&] { MakeMutable(fault); });
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));

    const SaveResult result = Save(file, "new");
    QCOMPARE(result.stage, stage);
    QCOMPARE(QString::fromLocal8Bit(result.reason.c_str()), QString::fromLocal8Bit(std::strerror(EPERM)));
    QCOMPARE(ReadAll(file), QByteArray("previous"));
    QCOMPARE(ReadAll(file + ".bak"), QByteArray("older"));
    QCOMPARE(Names(dir_->path()), (QStringList{"log.adi", "log.adi.bak"}));
}

void TestSaveFile::otherOwnersInAStickyFolder_data()
{
    QTest::addColumn<bool>("fileIsOurs");
    QTest::addColumn<bool>("backupIsOurs");
    // In a sticky folder only the owner may rename or replace a file. Each
    // case fails at another step; every step taken before it is undone.
    QTest::newRow("previous file is another's") << false << true;
    QTest::newRow("older backup is another's") << true << false;
    QTest::newRow("both are another's") << false << false;
}

void TestSaveFile::otherOwnersInAStickyFolder()
{
    QFETCH(bool, fileIsOurs);
    QFETCH(bool, backupIsOurs);
    const Nobody nobody;
    if (!nobody.unavailable.isEmpty())
        QSKIP(qPrintable(nobody.unavailable));
    // Root owns the files that are not "ours"; the save runs as nobody.
    const QString folder = path("shared");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ExeGroup | QFile::ExeOther));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    const QString file = folder + "/log.adi";
    WriteAll(file, "previous");
    WriteAll(file + ".bak", "older");
    if (fileIsOurs)
        QVERIFY(nobody.give(file));
    if (backupIsOurs)
        QVERIFY(nobody.give(file + ".bak"));

    SaveResult result;
    QVERIFY(nobody.run([&] { result = Save(file, "new"); }));
    QVERIFY(!result.ok());
    QCOMPARE(ReadAll(file), QByteArray("previous"));
    QCOMPARE(ReadAll(file + ".bak"), QByteArray("older"));
    QCOMPARE(Names(folder), (QStringList{"log.adi", "log.adi.bak"}));
}

// Names come as UTF-8 and Windows takes them as UTF-16: a name in any
// script, also one beyond the 16-bit plane (two UTF-16 units), is saved,
// replaced with its backup, and read back under the same name. On Windows a
// path may also have backslashes between its parts.
void TestSaveFile::namesInAnyScript_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Latin letters with marks") << QStringLiteral("D\u00fcsseldorf-Stra\u00dfe.adi");
    QTest::newRow("Cyrillic") << QStringLiteral("\u0436\u0443\u0440\u043d\u0430\u043b.adi");
    QTest::newRow("Japanese") << QStringLiteral("\u30ed\u30b0.adi");
    QTest::newRow("beyond the 16-bit plane") << QStringLiteral("log-\U0001F4FB.adi");
#ifdef _WIN32
    QTest::newRow("backslashes between the parts") << QStringLiteral("sub\\log.adi");
#endif
}

void TestSaveFile::namesInAnyScript()
{
    QFETCH(QString, name);
    if (name.startsWith(QLatin1String("sub")))
        QVERIFY(QDir().mkpath(path("sub")));
    const QString file = path(name);
    QCOMPARE(Save(file, "previous").stage, SaveResult::Stage::Done);
    QCOMPARE(Save(file, "new").stage, SaveResult::Stage::Done);
    std::string bytes;
    QVERIFY(ReadWholeFile(Native(file), bytes).ok());
    QCOMPARE(QByteArray::fromStdString(bytes), QByteArray("new"));
    QVERIFY(ReadWholeFile(Native(file + ".bak"), bytes).ok());
    QCOMPARE(QByteArray::fromStdString(bytes), QByteArray("previous"));
    const QString own = QFileInfo(QDir::fromNativeSeparators(file)).fileName();
    QCOMPARE(Names(QFileInfo(QDir::fromNativeSeparators(file)).path()), (QStringList{own, own + ".bak"}));
}

// A file that is being read may be removed, or replaced by a save, and the
// reader goes on with the content it opened. Morvel's handles on Windows
// share the file's removal, so the removal goes through there too; but
// Windows replaces no file by a rename while a handle holds it open, so
// there the save fails whole and leaves the file as it was.
void TestSaveFile::fileGoneDuringARead_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("removed") << "removed";
    QTest::newRow("replaced by a save") << "saved";
}

void TestSaveFile::fileGoneDuringARead()
{
    QFETCH(QString, how);
    const QString file = path("log.adi");
    const QByteArray previous(200000, 'p');
    WriteAll(file, previous);
    platform::InputFile input;
    QVERIFY(input.open(Native(file)).ok());
    char buffer[4096];
    ReadResult result;
    std::ptrdiff_t got = input.read(buffer, sizeof buffer, result);
    QCOMPARE(got, std::ptrdiff_t(sizeof buffer));
    QByteArray read(buffer, int(got));
#ifdef _WIN32
    const SaveResult::Stage saveStage = SaveResult::Stage::Replace;
#else
    const SaveResult::Stage saveStage = SaveResult::Stage::Done;
#endif
    if (how == "removed")
        QVERIFY(QFile::remove(file));
    else
        QCOMPARE(Save(file, "new").stage, saveStage);
    while ((got = input.read(buffer, sizeof buffer, result)) > 0)
        read.append(buffer, int(got));
    QVERIFY(result.ok());
    QCOMPARE(read.size(), previous.size());
    QCOMPARE(read, previous);
    input.close();
    if (how == "removed") {
        QCOMPARE(Names(dir_->path()), QStringList());
    } else if (saveStage == SaveResult::Stage::Done) {
        QCOMPARE(ReadAll(file), QByteArray("new"));
        QCOMPARE(ReadAll(file + ".bak"), previous);
    } else {
        QCOMPARE(ReadAll(file), previous);
        QCOMPARE(Names(dir_->path()), QStringList{"log.adi"});
    }
}

void TestSaveFile::savesWhereNoSecondNameIsAllowed()
{
    // With protected hard links a user may not link another's file that he
    // cannot write, yet may rename it in his own folder: the save then keeps
    // the backup by renaming alone.
    const Nobody nobody;
    if (!nobody.unavailable.isEmpty())
        QSKIP(qPrintable(nobody.unavailable));
    if (ReadAll("/proc/sys/fs/protected_hardlinks").trimmed() != "1")
        QSKIP("hard links are not protected here");
    const QString folder = path("own");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ExeGroup | QFile::ExeOther));
    QVERIFY(nobody.give(folder));
    const QString file = folder + "/log.adi";
    WriteAll(file, "previous");
    WriteAll(file + ".bak", "older");
    QVERIFY(nobody.give(file + ".bak"));

    SaveResult result;
    QVERIFY(nobody.run([&] { result = Save(file, "new"); }));
    QCOMPARE(result.stage, SaveResult::Stage::Done);
    QCOMPARE(ReadAll(file), QByteArray("new"));
    QCOMPARE(ReadAll(file + ".bak"), QByteArray("previous"));
    QCOMPARE(Names(folder), (QStringList{"log.adi", "log.adi.bak"}));
}

void TestSaveFile::longNames_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<SaveResult::Stage>("stage");
    QTest::newRow("248 bytes") << 248 << false << SaveResult::Stage::Done;
    QTest::newRow("249 bytes") << 249 << false << SaveResult::Stage::Done;
    QTest::newRow("255 bytes") << 255 << false << SaveResult::Stage::Done;
    QTest::newRow("251 bytes, replaced with its backup") << 251 << true << SaveResult::Stage::Done;
    // The backup's name would be longer than a name can be.
    QTest::newRow("252 bytes, replaced: no room for the backup name") << 252 << true << SaveResult::Stage::Backup;
    QTest::newRow("256 bytes") << 256 << false << SaveResult::Stage::Write;
}

void TestSaveFile::longNames()
{
    QFETCH(int, length);
    QFETCH(bool, previous);
    QFETCH(SaveResult::Stage, stage);
    // A name of many two-byte characters, as a non-English name may well be.
    QString name = QString(length / 2, QChar(0x00E9));
    if (length % 2)
        name += 'x';
    QCOMPARE(QFile::encodeName(name).size(), length);
    const QString file = path(name);
    if (previous)
        QVERIFY(WriteAll(file, "previous"));
    const QStringList before = Names(dir_->path());

    const SaveResult result = Save(file, "new");
#ifdef _WIN32
    // Windows counts a name in UTF-16 units, of which this one has fewer than
    // 255: the file system decides (NTFS takes it; a Linux one under Wine
    // counts bytes). Either way nothing is left half done.
    if (length > 255) {
        if (result.ok())
            QCOMPARE(ReadAll(file), QByteArray("new"));
        else
            QCOMPARE(Names(dir_->path()), before);
        return;
    }
#endif
    QCOMPARE(result.stage, stage);
    if (stage == SaveResult::Stage::Done) {
        QCOMPARE(ReadAll(file), QByteArray("new"));
        if (previous)
            QCOMPARE(ReadAll(file + ".bak"), QByteArray("previous"));
        return;
    }
    QCOMPARE(QString::fromLocal8Bit(result.reason.c_str()), QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)));
    QCOMPARE(Names(dir_->path()), before);
    if (previous)
        QCOMPARE(ReadAll(file), QByteArray("previous"));
}

void TestSaveFile::contentThatFailsLeavesNothing()
{
    const QString file = path("log.adi");
    WriteAll(file, "previous");
    bool thrown = false;
    try {
        SaveFile(Native(file), [](const ByteSink& sink) {
            sink("half");
            throw std::runtime_error("cannot go on");
        }, {true, -1});
    } catch (const std::runtime_error&) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(ReadAll(file), QByteArray("previous"));
    QCOMPARE(Names(dir_->path()), QStringList{"log.adi"});
}

MORVEL_TEST_UNIT(TestSaveFile)

} // namespace tst_savefile

#include "tst_savefile.moc"
