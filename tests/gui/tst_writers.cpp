// SPDX-License-Identifier: GPL-3.0-or-later
// The ADIF file writer and the text list writer, through the real main window.

#include "faults.h"
#include "form1fixture.h"
#include "testunits.h"

#include <QCheckBox>
#include <QMap>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace tst_writers {

using namespace morvel;
using namespace morvel::test;

namespace {

// The last fields of the writers' QSOs: the grid square where given, then
// the mode, CW.
QByteArray InCw(const QByteArray& grid = QByteArray())
{
    return (grid.isEmpty() ? QByteArray() : Field("gridsquare", grid) + "\n") + Field("mode", "CW");
}

// The record text as the reader joins it: lines without their ends.
QByteArray Joined(const QByteArray& record)
{
    return QByteArray(record).replace("\n", "") + "<eor>";
}

// What a walk over the main list moves.
struct WindowState {
    QList<int> selected; // main list, same-station list
    QList<QByteArray> lines2;
    QMap<QString, QString> edits;
    QByteArray selectedRecord;

    static WindowState of(const Form1Fixture& f)
    {
        WindowState state;
        state.selected = {f.selectedRow(), f.selectedRow("ListBox2")};
        state.lines2 = f.entries("ListBox2");
        for (const QLineEdit* edit : f.form.findChildren<QLineEdit*>())
            state.edits.insert(edit->objectName(), edit->text());
        state.selectedRecord = QByteArray::fromStdString(f.form.selectedRecord());
        return state;
    }
};

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestWriters : public QObject {
    Q_OBJECT

private slots:
    void adifWriteAndBackup();
    void adifRoundTrip();
    void fileGoneAfterTheRead();
    void nothingToDoOrCancelled();
    void messageShowsTheNameAsItIs();
    void saveIntoAFolderNotNamedInUtf8();
    void textList_data();
    void textList();
    void textListPages();
    void replacedFileKeepsItsMode_data();
    void replacedFileKeepsItsMode();
    void faultsLoseNothing_data();
    void faultsLoseNothing();
    void fullDiskStopsTheProducer();

private:
    QString write(const QList<QByteArray>& records, const char* name = "log.adi")
    {
        const QString path = dir_.filePath(QLatin1String(name));
        WriteAll(path, QrzFile(records));
        return path;
    }
    QTemporaryDir dir_;
};

void TestWriters::adifWriteAndBackup()
{
    Form1Fixture f;
    const QList<QByteArray> records = {Downloaded(2, "Q1B", "20200102", "1200", InCw()),
                                       Downloaded(1, "Q1A", "20200101", "1200", InCw())};
    f.readFile(write(records));
    const QString out = dir_.filePath(QStringLiteral("out.adi"));
    WriteAll(out, "previous");
    WriteAll(out + ".bak", "older backup");
    f.dialogs.saveNames.push_back(out);
    f.click("BtFwrite");
    QCOMPARE(f.dialogs.fileDialogs.last().title, QStringLiteral("Sorted lines write to .ADIF"));
    // The first ADIF file of a run is offered under the input file's name.
    QCOMPARE(f.dialogs.fileDialogs.last().selectFile, QStringLiteral("log-selected.adi"));
    QCOMPARE(ReadAll(out), Joined(records[1]) + "\r\n" + Joined(records[0]) + "\r\n");
    QCOMPARE(ReadAll(out + ".bak"), QByteArray("previous"));
    QCOMPARE(f.dialogs.messages, QStringList{out + " closed.\r\n2 lines written."});
    QCOMPARE(f.text("LwOK"), QStringLiteral("ok"));
    QCOMPARE(f.text("EdFwrite"), out);
    QVERIFY(!f.enabled("BtFwrite"));
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(FilesIn(dir_.path()), (QStringList{"log.adi", "out.adi", "out.adi.bak"}));
    // Clearing a written list asks nothing.
    f.click("BtClearLists");
    QVERIFY(f.dialogs.questions.isEmpty());
    QVERIFY(f.entries().isEmpty());
}

void TestWriters::adifRoundTrip()
{
    QList<QByteArray> before;
    const QString out = dir_.filePath(QStringLiteral("sorted.adi"));
    {
        Form1Fixture f;
        f.readFile(write({Downloaded(3, "Q1C", "20200103", "1200", InCw("JO01")),
                          Downloaded(1, "Q1A", "20200101", "1200", InCw()), Downloaded(2, "Q1B", "20200101", "1200", InCw())}));
        before = f.entries();
        f.dialogs.saveNames.push_back(out);
        f.click("BtFwrite");
        // The dialog offers the name chosen last.
        f.dialogs.saveNames.push_back(QString());
        f.click("BtFwtext");
        f.dialogs.yesNoAnswers.push_back(true);
        f.click("BtClearLists");
    }

    Form1Fixture again;
    again.readFile(out);
    QCOMPARE(again.entries().size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(again.entries()[i].mid(55), before[i].mid(55));
}

// The list holds its own copy of the bytes it read: the input file replaced
// or removed on disk changes neither what the window shows nor what it writes.
void TestWriters::fileGoneAfterTheRead()
{
    Form1Fixture f;
    const QList<QByteArray> records = {Downloaded(2, "Q1B", "20200102", "1200", InCw("JO02")),
                                       Downloaded(1, "Q1A", "20200101", "1200", InCw()),
                                       Downloaded(3, "Q1B", "20200103", "1200", InCw())};
    const QString input = write(records);
    f.readFile(input);
    const QList<QByteArray> listed = f.entries();
    WriteAll(input, QrzFile({Downloaded(9, "Q9Z", "20210101", "1200", InCw())}));
    f.clickRow(1);
    const WindowState first = WindowState::of(f);
    QVERIFY(QFile::remove(input));
    f.clickRow(0);
    f.clickRow(1);
    QCOMPARE(first.lines2.size(), 2);
    QCOMPARE(WindowState::of(f).selectedRecord, first.selectedRecord);
    QCOMPARE(WindowState::of(f).lines2, first.lines2);
    QCOMPARE(f.entries(), listed);
    const QString out = dir_.filePath(QStringLiteral("out.adi"));
    f.dialogs.saveNames.push_back(out);
    f.click("BtFwrite");
    QCOMPARE(ReadAll(out), Joined(records[1]) + "\r\n" + Joined(records[0]) + "\r\n" + Joined(records[2]) + "\r\n");
    QVERIFY(f.dialogs.errors.isEmpty());
}

void TestWriters::nothingToDoOrCancelled()
{
    Form1Fixture f;
    f.click("BtFwtext");
    QVERIFY(f.dialogs.fileDialogs.isEmpty());
    f.readFile(write({Downloaded(1, "Q1A", "20200101", "1200", InCw())}));
    const int dialogsBefore = f.dialogs.fileDialogs.size();
    f.dialogs.saveNames.push_back(QString());
    f.click("BtFwrite");
    QCOMPARE(f.dialogs.fileDialogs.size(), dialogsBefore + 1);
    QCOMPARE(f.text("LwOK"), QString());
    QCOMPARE(f.text("EdFwrite"), QString());
    QVERIFY(f.enabled("BtFwrite"));
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.dialogs.unexpected, 0);
}

// A "%1" or "%2" inside the chosen name is part of the name, not a place
// for the line count.
void TestWriters::messageShowsTheNameAsItIs()
{
    Form1Fixture f;
    f.readFile(
        write({Downloaded(1, "Q1A", "20200101", "1200", InCw()), Downloaded(2, "Q1B", "20200102", "1200", InCw())}));
    const QString adif = dir_.filePath(QStringLiteral("x%1y%2.adi"));
    const QString text = dir_.filePath(QStringLiteral("x%2y%1.txt"));
    f.dialogs.saveNames = {adif, text};
    f.get<QCheckBox>("CBmult")->setChecked(false);
    f.click("BtFwrite");
    f.click("BtFwtext");
    QCOMPARE(f.dialogs.messages, (QStringList{adif + " closed.\r\n2 lines written.", text + " closed.\r\n2 lines written."}));
}

// The save dialog hands over a folder whose name is not UTF-8 with U+FFFD in
// place of its odd byte; the file still lands in that folder.
void TestWriters::saveIntoAFolderNotNamedInUtf8()
{
    Form1Fixture f;
    f.readFile(write({Downloaded(1, "Q1A", "20200101", "1200", InCw())}));
    const QByteArray folder = QFile::encodeName(dir_.path()) + "/out\xE9";
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    f.dialogs.saveNames.push_back(QFile::decodeName(folder) + QStringLiteral("/sorted.adi"));
    f.click("BtFwrite");
    QVERIFY(f.dialogs.errors.isEmpty());
    struct stat info;
    QCOMPARE(::stat((folder + "/sorted.adi").constData(), &info), 0);
    const QString shown = dir_.path() + QStringLiteral("/out\u00E9/sorted.adi");
    QCOMPARE(f.text("EdFwrite"), shown);
    QCOMPARE(f.dialogs.messages, QStringList{shown + " closed.\r\n1 lines written."});
    ::unlink((folder + "/sorted.adi").constData());
    ::rmdir(folder.constData());
}

void TestWriters::textList_data()
{
    QTest::addColumn<bool>("mult");
    QTest::addColumn<QByteArray>("expected");
    // Prefix columns 8 to 55 of each entry (after the record number), as built by the read.
    auto cols = [](const char* call, const char* date) {
        return "         " + QByteArray(call).leftJustified(11, ' ') + date + " " + QByteArray("20m").leftJustified(6, ' ')
            + QByteArray("CW").leftJustified(13, ' ');
    };
    const QByteArray a1 = cols("Q1A", "20200101"), a2 = cols("Q1A/P", "20200102"), b = cols("Q2B", "20200103"),
                     a3 = cols("q1a", "20200104");
    QTest::newRow("one line a QSO")
        << false
        << QByteArray(". . . . " + a1 + " JO01\r\n. . . . " + a2 + " JO02\r\n. . . . " + b + " \r\n. . . . " + a3 + " jo01\r\n");
    auto marked = [&](int own) {
        QList<QByteArray> lines = {a1 + " ", a2 + " JO02", a3 + " "};
        QByteArray text;
        for (int i = 0; i < 3; ++i)
            text += (i == own ? "      ==" : "        ") + lines[i] + "\r\n";
        return text;
    };
    QByteArray withSame = ". . . . " + a1 + " JO01\r\n" + marked(0);
    // Under a QSO with another grid, the others show theirs and its own does not.
    withSame += ". . . . " + a2 + " JO02\r\n" + "        " + a1 + " JO01\r\n" + "      ==" + a2 + " \r\n" + "        "
        + a3 + " jo01\r\n";
    withSame += ". . . . " + b + " \r\n";
    withSame += ". . . . " + a3 + " jo01\r\n" + marked(2);
    QTest::newRow("with every QSO of the station") << true << withSame;
}

void TestWriters::textList()
{
    QFETCH(bool, mult);
    Form1Fixture f;
    f.readFile(write({Downloaded(1, "Q1A", "20200101", "1200", InCw("JO01")),
                      Downloaded(2, "Q1A/P", "20200102", "1200", InCw("JO02")),
                      Downloaded(3, "Q2B", "20200103", "1200", InCw()),
                      Downloaded(4, "q1a", "20200104", "1200", InCw("jo01"))}));
    f.get<QCheckBox>("CBmult")->setChecked(mult);
    const QString out = dir_.filePath(QStringLiteral("list.txt"));
    f.dialogs.saveNames.push_back(out);
    f.click("BtFwtext");
    QCOMPARE(f.dialogs.fileDialogs.last().title, QStringLiteral("Write list to .txt file for later printing."));
    QCOMPARE(f.dialogs.fileDialogs.last().selectFile, QStringLiteral("adif.txt"));
    QCOMPARE(f.dialogs.fileDialogs.last().nameFilter, QStringLiteral("*.txt (*.txt)"));
    QFETCH(QByteArray, expected);
    QCOMPARE(ReadAll(out), expected);
    QCOMPARE(f.dialogs.messages, QStringList{out + " closed.\r\n" + QString::number(expected.count("\r\n")) + " lines written."});
    // The walk leaves the last entry selected and shown; the ADIF state is untouched.
    QCOMPARE(f.selectedRow(), 3);
    QCOMPARE(f.text("Edqso_date"), QStringLiteral("20200104"));
    QVERIFY(f.enabled("BtFwrite"));
    QCOMPARE(f.text("LwOK"), QStringLiteral("_"));
}

void TestWriters::textListPages()
{
    Form1Fixture f;
    QList<QByteArray> records;
    for (int i = 0; i < 62; ++i)
        records << Downloaded(i, "Q" + QByteArray::number(i) + "A", "20200101", "1200", InCw());
    f.readFile(write(records));
    f.get<QCheckBox>("CBff")->setChecked(true);
    f.get<QCheckBox>("CBmult")->setChecked(false);
    const QString out = dir_.filePath(QStringLiteral("pages.txt"));
    f.dialogs.saveNames.push_back(out);
    f.click("BtFwtext");
    const QList<QByteArray> lines = ReadAll(out).split('\n');
    QCOMPARE(lines[0], QByteArray(" Page     1\r"));
    QCOMPARE(lines[1], QByteArray("\r"));
    QVERIFY(lines[2].startsWith(". . . . "));
    QVERIFY(lines[62].startsWith(". . . . "));
    QCOMPARE(lines[63], QByteArray("\f Page     2\r"));
    QCOMPARE(lines[64], QByteArray("\r"));
    QVERIFY(lines[65].startsWith(". . . . "));
    QCOMPARE(lines.size(), 67); // 66 lines and the empty piece after the last line end
    QCOMPARE(f.dialogs.messages, QStringList{out + " closed.\r\n66 lines written."});
}

void TestWriters::replacedFileKeepsItsMode_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::newRow("write.ADI") << QByteArray("BtFwrite");
    QTest::newRow("write Textfile") << QByteArray("BtFwtext");
}

void TestWriters::replacedFileKeepsItsMode()
{
    QFETCH(QByteArray, button);
    Form1Fixture f;
    f.readFile(write({Downloaded(1, "Q1A", "20200101", "1200", InCw())}));
    const QString out = dir_.filePath(QStringLiteral("private.out"));
    WriteAll(out, "previous");
    QVERIFY(QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner));
    f.dialogs.saveNames.push_back(out);
    f.click(button.constData());
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE_NE(ReadAll(out), QByteArray("previous"));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(out).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
}

void TestWriters::faultsLoseNothing_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    for (const char* button : {"BtFwrite", "BtFwtext"}) {
        QTest::addRow("%s: folder not writable", button) << QByteArray(button) << "unwritable" << "Cannot write file ";
        QTest::addRow("%s: backup name cannot be replaced", button) << QByteArray(button) << "backup" << "Cannot keep ";
        QTest::addRow("%s: file system full", button) << QByteArray(button) << "full" << "Cannot write file ";
        QTest::addRow("%s: folder does not exist", button) << QByteArray(button) << "missing" << "Cannot write file ";
        QTest::addRow("%s: name of a folder", button) << QByteArray(button) << "folder" << "Cannot write file ";
        QTest::addRow("%s: previous file cannot be moved", button) << QByteArray(button) << "immutable" << "Cannot keep ";
    }
}

void TestWriters::faultsLoseNothing()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    Form1Fixture f;
    QList<QByteArray> records;
    // About 60 kB: more than the full file system holds.
    for (int i = 0; i < 50; ++i)
        records << Downloaded(i, "Q1A", "202001" + QByteArray::number(10 + i % 20), "1200",
                              InCw("JO01") + Field("comment", QByteArray::number(i) + QByteArray(1000, 'c')));
    f.readFile(write(records));
    // A state that no step of the walk passes through: the main list on one
    // QSO, the detail panel on another one of the same station.
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    f.clickRow(31);
    f.clickRow(5, "ListBox2");
    WindowState before = WindowState::of(f);
    QCOMPARE(before.selected, (QList<int>{31, 5}));

    QTemporaryDir outDir;
    const QString folder = outDir.path() + "/out";
    QDir().mkpath(folder);
    QString out = folder + "/list.out";
    QString unavailable;
    if (fault == "full")
        unavailable = MakeFolderFull(folder);
    if (fault == "folder")
        QDir().mkpath(out + "/inside");
    else
        WriteAll(out, "previous");
    WriteAll(out + ".bak", "older backup");
    if (fault == "unwritable")
        unavailable = MakeFolderUnwritable(folder);
    if (fault == "immutable")
        unavailable = MakeImmutable(out);
    if (fault == "backup") {
        QFile::remove(out + ".bak");
        QDir().mkpath(out + ".bak/inside");
    }
    if (fault == "missing")
        out = folder + "/no such folder/list.out";
    const auto undo = qScopeGuard([&] {
        MakeMutable(out);
        MakeFolderWritable(folder);
        UndoFolderFull(folder);
    });
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    const QStringList filesBefore = FilesIn(folder);

    f.dialogs.saveNames.push_back(out);
    f.click(button.constData());
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors[0].startsWith(message) && f.dialogs.errors[0].contains(out.section('/', -1)),
             qPrintable(f.dialogs.errors[0]));
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(FilesIn(folder), filesBefore);
    if (fault == "folder")
        QCOMPARE(QDir(out).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"inside"});
    else if (fault != "missing")
        QCOMPARE(ReadAll(out), QByteArray("previous"));
    if (fault != "backup" && fault != "missing")
        QCOMPARE(ReadAll(out + ".bak"), QByteArray("older backup"));
    // The window shows what it showed before: nothing was written.
    WindowState after = WindowState::of(f);
    // The ADIF writer shows the chosen name before it writes.
    QCOMPARE(after.edits.take(QStringLiteral("EdFwrite")), button == "BtFwrite" ? out : QString());
    before.edits.remove(QStringLiteral("EdFwrite"));
    QCOMPARE(after.selected, before.selected);
    QCOMPARE(after.lines2, before.lines2);
    QCOMPARE(after.edits, before.edits);
    QCOMPARE(after.selectedRecord, before.selectedRecord);
    // An unwritten list stays marked as such.
    QVERIFY(f.enabled("BtFwrite"));
    QCOMPARE(f.text("LwOK"), button == "BtFwrite" ? QString() : QStringLiteral("_"));
    f.click("BtClearLists");
    QCOMPARE(f.dialogs.questions.size(), 1);
}

// A list larger than the write buffer is not walked to its end once the disk
// is full, and leaves no temporary file behind.
void TestWriters::fullDiskStopsTheProducer()
{
    QTemporaryDir outDir;
    const QString folder = outDir.path() + "/out";
    QDir().mkpath(folder);
    const QString unavailable = MakeFolderFull(folder);
    const auto undo = qScopeGuard([&] { UndoFolderFull(folder); });
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    const std::string line(1000, 'x');
    int pieces = 0;
    const SaveResult result = SaveFile(QFile::encodeName(folder + "/list.txt").toStdString(), [&](const ByteSink& put) {
        for (int i = 0; i < 100000; ++i) {
            ++pieces;
            put(line);
        }
    });
    QCOMPARE(result.stage, SaveResult::Stage::Write);
    QCOMPARE_LT(pieces, 10000);
    QCOMPARE(FilesIn(folder), QStringList());
}

MORVEL_TEST_UNIT(TestWriters)

} // namespace tst_writers

#include "tst_writers.moc"
