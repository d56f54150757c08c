// SPDX-License-Identifier: GPL-3.0-or-later
// The QSL window's files: the settings and the stored eQSL lines, in the
// folder the caller names.

#include "qsl/qslfiles.h"
#include "testhelpers.h"
#include "testunits.h"
#include "stagenames.h"
#include "posixonly.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>


namespace tst_qslfiles {

using namespace morvel;
using namespace morvel::test;

namespace {

using Lines = std::vector<std::string>;

int ModeOf(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// What stands under a name: a file's bytes, or the kind of thing it is.
QByteArray State(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return "<folder>";
    if (!info.exists())
        return "<missing>";
    if (!info.isFile())
        return "<special>";
    return ReadAll(path);
}

} // namespace

class TestQslFiles : public QObject {
    Q_OBJECT

private slots:
    void init();

    void settingsLines_data();
    void settingsLines();
    void paths_data();
    void paths();

    void settingsRoundTrip_data();
    void settingsRoundTrip();
    void unreadableSettingsAreKept_data();
    void unreadableSettingsAreKept();
    void settingsFileBecomesOwnerOnly();

    void appendLine_data();
    void appendLine();
    void appendToUnwritableFolder();

private:
    // Puts the setup's thing under name in the folder: "none", "folder",
    // "fifo", or "file" with bytes.
    void arrange(const QString& name, const QString& setup, const QByteArray& bytes = {});

    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;
};

void TestQslFiles::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    folder_ = dir_->path();
}

void TestQslFiles::arrange(const QString& name, const QString& setup, const QByteArray& bytes)
{
    const QString path = folder_ + '/' + name;
    if (setup == "folder")
        QVERIFY(QDir().mkdir(path));
    if (setup == "fifo")
        MORVEL_SKIP_ON_WINDOWS("Windows has no named pipes in folders");
    if (setup == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (setup == "file")
        QVERIFY(WriteAll(path, bytes));
}

void TestQslFiles::settingsLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Lines>("lines");
    QTest::newRow("three lines padded to seven") << QByteArray("a\r\nb\r\nc\r\n") << Lines{"a", "b", "c", "", "", "", ""};
    QTest::newRow("nine lines all kept") << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n")
                                         << Lines{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    QTest::newRow("empty file gives seven empty lines") << QByteArray() << Lines(7);
    QTest::newRow("LF, lone CR and no final line end")
        << QByteArray("a\nb\rc\r\nd\r\ne\r\nf\r\ng") << Lines{"a", "b", "c", "d", "e", "f", "g"};
    QTest::newRow("UTF-8 kept") << QByteArray("73 de J\xC3\xB6rg\r\n") << Lines{"73 de J\xC3\xB6rg", "", "", "", "", "", ""};
    QTest::newRow("separators and no-break space are characters")
        << QByteArray("x\xE2\x80\xA8y\r\nz\xE2\x80\xA9w\r\npw\xC2\xA0x\r\n")
        << Lines{"x\xE2\x80\xA8y", "z\xE2\x80\xA9w", "pw\xC2\xA0x", "", "", "", ""};
    QTest::newRow("a line not in UTF-8 is read as Latin-1, the others stay")
        << QByteArray("73 de J\xF6rg\r\nG\xC3\xBCnter\r\n")
        << Lines{"73 de J\xC3\xB6rg", "G\xC3\xBCnter", "", "", "", "", ""};
    QTest::newRow("a cut character is no UTF-8") << QByteArray("Ren\xC3\r\n") << Lines{"Ren\xC3\x83", "", "", "", "", "", ""};
    QTest::newRow("byte order mark at the start dropped")
        << QByteArray("\xEF\xBB\xBFN0CALL\r\n") << Lines{"N0CALL", "", "", "", "", "", ""};
}

void TestQslFiles::settingsLines()
{
    QFETCH(QByteArray, file);
    QFETCH(Lines, lines);
    QCOMPARE(QslSettingsLines(std::string_view(file.constData(), std::size_t(file.size()))), lines);
}

void TestQslFiles::paths_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("lines");
    QTest::newRow("no folder: the working directory") << "" << "QSLdefaults.txt" << "QSLlines.adif.txt";
    QTest::newRow("a folder") << "/home/u/.local/share/Morvel" << "/home/u/.local/share/Morvel/QSLdefaults.txt"
                              << "/home/u/.local/share/Morvel/QSLlines.adif.txt";
    QTest::newRow("a folder with its slash") << "data/" << "data/QSLdefaults.txt" << "data/QSLlines.adif.txt";
}

void TestQslFiles::paths()
{
    QFETCH(QString, folder);
    QFETCH(QString, settings);
    QFETCH(QString, lines);
    const QslFiles files(folder.toStdString());
    QCOMPARE(QString::fromStdString(files.settingsPath()), settings);
    QCOMPARE(QString::fromStdString(files.linesPath()), lines);
}

void TestQslFiles::settingsRoundTrip_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<ReadResult::Stage>("state");
    QTest::addColumn<Lines>("lines");
    QTest::newRow("no file: nothing read") << "none" << QByteArray() << ReadResult::Stage::Missing << Lines();
    QTest::newRow("a file: its lines")
        << "file" << QByteArray("a\r\nb\r\nc\r\nd\r\nN1ME\r\nsecret\r\nTown\r\n") << ReadResult::Stage::Done
        << Lines{"a", "b", "c", "d", "N1ME", "secret", "Town"};
}

// What was there is read, and the end writes the lines in CR LF lines.
void TestQslFiles::settingsRoundTrip()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, file);
    QFETCH(ReadResult::Stage, state);
    QFETCH(Lines, lines);
    arrange(kQslDefaultsFile, setup, file);
    QslFiles files(folder_.toStdString());
    Lines read;
    QCOMPARE(files.loadSettings(read).stage, state);
    QCOMPARE(read, lines);
    QVERIFY(!files.keepsSettingsFile());

    QVERIFY(files.saveSettings({"x", "J\xC3\xB6rg", ""}).ok());
    const QString path = folder_ + '/' + kQslDefaultsFile;
    QCOMPARE(ReadAll(path), QByteArray("x\r\nJ\xC3\xB6rg\r\n\r\n"));
    MORVEL_COMPARE_MODE(ModeOf(path), kQslFileMode);
    QCOMPARE(QDir(folder_).entryList(QDir::Files | QDir::Hidden), QStringList{kQslDefaultsFile});
}

void TestQslFiles::unreadableSettingsAreKept_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("a folder in the file's place") << "folder";
    QTest::newRow("a named pipe: no wait") << "fifo";
}

// A settings file that is there but cannot be read holds the user's login:
// the end does not write over it.
void TestQslFiles::unreadableSettingsAreKept()
{
    QFETCH(QString, setup);
    arrange(kQslDefaultsFile, setup);
    const QString path = folder_ + '/' + kQslDefaultsFile;
    const QByteArray before = State(path);
    QslFiles files(folder_.toStdString());
    Lines lines;
    const ReadResult read = files.loadSettings(lines);
    QCOMPARE(read.stage, ReadResult::Stage::Open);
    QVERIFY(!read.reason.empty());
    QCOMPARE(lines, Lines());
    QVERIFY(files.keepsSettingsFile());
    QVERIFY(files.saveSettings(BuiltInQslSettings()).ok());
    QCOMPARE(State(path), before);
}

void TestQslFiles::settingsFileBecomesOwnerOnly()
{
    const QString path = folder_ + '/' + kQslDefaultsFile;
    QVERIFY(WriteAll(path, "a\r\n"));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QslFiles files(folder_.toStdString());
    Lines lines;
    QCOMPARE(files.loadSettings(lines).stage, ReadResult::Stage::Done);
    QVERIFY(files.saveSettings(lines).ok());
    QCOMPARE(ReadAll(path), QByteArray("a\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
    MORVEL_COMPARE_MODE(ModeOf(path), kQslFileMode);
}

void TestQslFiles::appendLine_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<ReadResult::Stage>("state");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("no file: the new line alone")
        << "none" << QByteArray() << ReadResult::Stage::Missing << Lines{"new"} << QByteArray("new\r\n");
    QTest::newRow("stored lines, LF ends: CR LF after")
        << "file" << QByteArray("one\ntwo\n") << ReadResult::Stage::Done << Lines{"one", "two", "new"}
        << QByteArray("one\r\ntwo\r\nnew\r\n");
    QTest::newRow("bytes of another code page and empty lines kept")
        << "file" << QByteArray("Ren\xE9\r\n\r\n") << ReadResult::Stage::Done << Lines{"Ren\xE9", "", "new"}
        << QByteArray("Ren\xE9\r\n\r\nnew\r\n");
    QTest::newRow("a folder in the file's place: not replaced")
        << "folder" << QByteArray() << ReadResult::Stage::Open << Lines() << QByteArray("<folder>");
    QTest::newRow("a named pipe: no wait, not replaced")
        << "fifo" << QByteArray() << ReadResult::Stage::Open << Lines() << QByteArray("<special>");
}

void TestQslFiles::appendLine()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, file);
    QFETCH(ReadResult::Stage, state);
    QFETCH(Lines, lines);
    QFETCH(QByteArray, after);
    arrange(kQslLinesFile, setup, file);
    const QslFiles files(folder_.toStdString());
    const QslFiles::Appended appended = files.appendLine("new");
    QCOMPARE(appended.read.stage, state);
    QCOMPARE(appended.lines, lines);
    if (state == ReadResult::Stage::Open)
        QVERIFY(!appended.read.reason.empty());
    QVERIFY(appended.saved.ok());
    const QString path = folder_ + '/' + kQslLinesFile;
    QCOMPARE(State(path), after);
    if (state != ReadResult::Stage::Open)
        MORVEL_COMPARE_MODE(ModeOf(path), kQslFileMode);
}

// The lines are read, but the folder takes no file: the caller hears of it,
// and the stored lines it gets are the ones the file would have held.
void TestQslFiles::appendToUnwritableFolder()
{
    const QslFiles files((folder_ + "/gone").toStdString());
    const QslFiles::Appended appended = files.appendLine("new");
    QCOMPARE(appended.read.stage, ReadResult::Stage::Missing);
    QCOMPARE(appended.lines, Lines{"new"});
    QCOMPARE(appended.saved.stage, SaveResult::Stage::Write);
    QVERIFY(!QFileInfo::exists(folder_ + "/gone"));
}

MORVEL_TEST_UNIT(TestQslFiles)

} // namespace tst_qslfiles

#include "tst_qslfiles.moc"
