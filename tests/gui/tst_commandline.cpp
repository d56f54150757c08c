// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: exit status and messages of the real program, and the
// file chosen at start as the main window takes it.

#include "commandline.h"
#include "form1fixture.h"
#include "testunits.h"

#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace tst_commandline {

using namespace morvel;
using namespace morvel::test;

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void arguments_data();
    void arguments();
    void unreadableFileAtStart_data();
    void unreadableFileAtStart();
    void toolkitOptions_data();
    void toolkitOptions();
    void noDisplay_data();
    void noDisplay();
    void filesFolder_data();
    void filesFolder();
};

namespace {

// The real program's answer, on the offscreen platform or with no display
// at all (as over ssh or in a package build).
struct Answer {
    bool finished = false;
    int exitCode = -1;
    QString output;
    QString error;
};

Answer RunProgram(const QStringList& arguments, bool display, const char* platform = "xcb")
{
    QTemporaryDir runtime; // keeps Qt's note about a missing runtime folder off standard error
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (display) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        // A window system that needs a display, and none to find.
        if (platform)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
        else
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(MORVEL_PROGRAM), arguments);
    Answer answer;
    answer.finished = program.waitForFinished(30000) && program.exitStatus() == QProcess::NormalExit;
    answer.exitCode = program.exitCode();
    answer.output = QString::fromLocal8Bit(program.readAllStandardOutput());
    answer.error = QString::fromLocal8Bit(program.readAllStandardError());
    return answer;
}

} // namespace

void TestCommandLine::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode"); // -1: the program starts
    QTest::addColumn<QString>("output"); // pattern for standard output
    QTest::addColumn<QString>("error");  // the line on standard error
    QTest::addColumn<QString>("chosen"); // relative names count from the working folder
    QTest::addColumn<bool>("userFolder");

    const QString version = QStringLiteral("Morvel " MORVEL_VERSION "\n");
    QTest::newRow("no arguments: nothing chosen") << QStringList() << -1 << "" << "" << "" << false;
    QTest::newRow("a relative name from the working folder") << QStringList{"sub/log.txt"} << -1 << "" << ""
                                                             << "sub/log.txt" << false;
    QTest::newRow("a name that begins with a dash after --") << QStringList{"--", "-log.adi"} << -1 << "" << ""
                                                             << "-log.adi" << false;
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "^Usage: .*morvel \\[options\\] \\[file\\]\n" << ""
                            << "" << false;
    QTest::newRow("--help-all: Qt's options too")
        << QStringList{"--help-all"} << 0
        << "^Usage: .*morvel \\[options\\] \\[file\\]\n(.|\n)*\nOptions of the Qt toolkit(.|\n)*-platform NAME" << ""
        << "" << false;
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QRegularExpression::escape(version) << ""
                               << "" << false;
    QTest::newRow("Qt's own options stay Qt's") << QStringList{"-platform", "offscreen", "-v"} << 0
                                                << QRegularExpression::escape(version) << "" << "" << false;
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "log.adi"} << 2 << ""
                                    << "morvel: Unknown option 'frobnicate'." << "" << false;
    QTest::newRow("a second file name") << QStringList{"a.adi", "b.adi"} << 2 << ""
                                        << "morvel: Only one file can be given, not 2." << "" << false;
    QTest::newRow("an empty file name") << QStringList{""} << 2 << "" << "morvel: The file name is empty." << "" << false;
    QTest::newRow("--user-folder") << QStringList{"--user-folder", "log.adi"} << -1 << "" << "" << "log.adi" << true;
}

void TestCommandLine::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, chosen);

    if (exitCode >= 0) {
        // The same answer with a display and without one.
        QFETCH(QString, output);
        QFETCH(QString, error);
        for (const bool display : {true, false}) {
            const Answer answer = RunProgram(arguments, display);
            const QByteArray where = display ? "offscreen" : "no display";
            QVERIFY2(answer.finished, where.constData());
            // The exit status with the run it comes from, so that a failure says which.
            QCOMPARE(where + ": exit status " + QByteArray::number(answer.exitCode),
                     where + ": exit status " + QByteArray::number(exitCode));
            if (output.isEmpty())
                QCOMPARE(answer.output, QString());
            else
                QVERIFY2(QRegularExpression(output).match(answer.output).hasMatch(), qPrintable(answer.output));
            QCOMPARE(answer.error, error.isEmpty() ? error : error + '\n');
        }
        return;
    }

    // The named file is there, in the working folder of the start.
    QTemporaryDir work;
    const QString home = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(home); });
    if (!chosen.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(chosen).path()));
        QVERIFY(WriteAll(chosen, "<eoh>\n"));
    }
    const StartRequest request = ParseCommandLine(QStringList{QStringLiteral("morvel")} + arguments);
    QCOMPARE(request.exitCode, -1);
    QCOMPARE(request.error, QString());
    const QString path = chosen.isEmpty() ? QString() : QDir::current().absoluteFilePath(chosen);
    QCOMPARE(request.file, path);
    QFETCH(bool, userFolder);
    QCOMPARE(request.userFolder, userFolder);

    Form1Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    if (!request.file.isEmpty()) {
        f.form.startWithFile(request.file);
        QTRY_VERIFY(f.get<QWidget>("RBlotw_qsl_rcvd0")->hasFocus());
    }
    QCOMPARE(f.dialogs.messages, QStringList());
    // As after a choice in the dialog: shown and armed, but not read.
    QCOMPARE(f.text("EdInFileNm"), path);
    QCOMPARE(f.text("Lbok1"), path.isEmpty() ? QStringLiteral("L   ") : QStringLiteral("ok"));
    QCOMPARE(f.enabled("BtRead"), !path.isEmpty());
    QCOMPARE(f.form.readArmed(), !path.isEmpty());
    QVERIFY(f.entries().isEmpty());
    QCOMPARE(f.text("LbRead"), QStringLiteral("      read"));
    QVERIFY(f.dialogs.fileDialogs.isEmpty());
    // The open dialog then starts from that file, as after a choice in it.
    f.chooseFile(QString());
    QCOMPARE(f.dialogs.fileDialogs.constFirst().selectFile, path.isEmpty() ? QStringLiteral("*.adi") : path);
}

void TestCommandLine::noDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("platform"); // QT_QPA_PLATFORM; null: not set
    QTest::newRow("a file, X11 asked for") << QStringList{"log.adi"} << QByteArray("xcb");
    QTest::newRow("no arguments, Wayland asked for") << QStringList() << QByteArray("wayland");
    QTest::newRow("no platform named: the desktop's") << QStringList{"log.adi"} << QByteArray();
    QTest::newRow("-platform xcb over a variable naming another")
        << QStringList{"-platform", "xcb", "log.adi"} << QByteArray("offscreen");
}

// Without a display the program says so in one line and ends, rather than
// leave Qt to abort it.
void TestCommandLine::noDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, platform);
    const Answer answer = RunProgram(arguments, false, platform.isNull() ? nullptr : platform.constData());
    QVERIFY(answer.finished);
    QCOMPARE(answer.exitCode, 1);
    QCOMPARE(answer.output, QString());
    QCOMPARE(answer.error, QStringLiteral("morvel: no display: Morvel is a desktop program; DISPLAY or "
                                          "WAYLAND_DISPLAY must name one.\n"));
    // With a display named, or the offscreen platform, the windows may come up.
    QCOMPARE(NoDisplayError(QStringList{"morvel"} + arguments, QString::fromLatin1(platform), QStringLiteral(":0"),
                            QString()),
             QString());
    QCOMPARE(NoDisplayError(QStringList{"morvel"} + arguments, QString::fromLatin1(platform), QString(),
                            QStringLiteral("wayland-0")),
             QString());
    QCOMPARE(NoDisplayError({"morvel", "-platform", "offscreen"}, QString::fromLatin1(platform), QString(), QString()),
             QString());
}

void TestCommandLine::unreadableFileAtStart_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "/nowhere/log.adi" << "No such file or directory";
    QTest::newRow("a folder") << QDir::tempPath() << "Is a directory";
}

// Said at once, not when read is pressed: nothing is chosen, nothing armed.
void TestCommandLine::unreadableFileAtStart()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    Form1Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.form.startWithFile(path);
    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("Cannot read file \"%1\": %2.").arg(path, reason)});
    QCOMPARE(f.dialogs.messages, QStringList());
    QCOMPARE(f.text("EdInFileNm"), QString());
    QCOMPARE(f.text("Lbok1"), QString());
    QVERIFY(!f.enabled("BtRead"));
    QVERIFY(!f.form.readArmed());
    // The open dialog starts as on a first start.
    f.chooseFile(QString());
    QCOMPARE(f.dialogs.fileDialogs.constFirst().selectFile, QStringLiteral("*.adi"));
}

void TestCommandLine::toolkitOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("ours");

    QTest::newRow("none") << QStringList{"log.adi"} << QStringList{"log.adi"};
    QTest::newRow("with a value") << QStringList{"-platform", "offscreen", "log.adi", "-style", "Fusion"}
                                  << QStringList{"log.adi"};
    QTest::newRow("with two dashes") << QStringList{"--platform", "offscreen", "--version"}
                                     << QStringList{"--version"};
    QTest::newRow("flags and values after =") << QStringList{"-reverse", "-style=Fusion", "-qmljsdebugger=port:1", "-h"}
                                              << QStringList{"-h"};
    QTest::newRow("a value that looks like ours") << QStringList{"-qwindowtitle", "--help"} << QStringList{};
    QTest::newRow("a missing value stays for the error")
        << QStringList{"log.adi", "-platform"} << QStringList{"log.adi", "-platform"};
    QTest::newRow("after -- every argument is a file") << QStringList{"--", "-platform", "x"}
                                                        << QStringList{"--", "-platform", "x"};
    QTest::newRow("ours and unknown ones stay") << QStringList{"--user-folder", "--frobnicate", "-platformx"}
                                                << QStringList{"--user-folder", "--frobnicate", "-platformx"};
}

void TestCommandLine::toolkitOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, ours);
    const QString program = QStringLiteral("/usr/bin/morvel");
    QCOMPARE(WithoutToolkitOptions(QStringList{program} + arguments), QStringList{program} + ours);
}

void TestCommandLine::filesFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder"); // where QSLdefaults.txt lands, below the test's folder
    QTest::newRow("from a terminal: the working folder") << QStringList() << "work";
    QTest::newRow("from the desktop entry: the data folder") << QStringList{"--user-folder"} << "data/share/Morvel";
}

// The real program, ended as the desktop ends it, leaves its settings where
// it was asked to keep them.
void TestCommandLine::filesFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QTemporaryDir top;
    QVERIFY(QDir(top.path()).mkdir(QStringLiteral("work")));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), top.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), top.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), top.filePath(QStringLiteral("data/share")));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(top.filePath(QStringLiteral("work")));
    program.start(QStringLiteral(MORVEL_PROGRAM), arguments);
    QVERIFY(program.waitForStarted());
    // The windows are up once the shown main window has kept its place.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(top.filePath(QStringLiteral("config/Morvel/Morvel.conf"))), 20000);
    program.terminate();
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    const QString settings = top.filePath(folder + QStringLiteral("/QSLdefaults.txt"));
    QVERIFY2(QFileInfo::exists(settings), qPrintable(settings));
    const bool inWork = folder == QLatin1String("work");
    QCOMPARE(QFileInfo::exists(top.filePath(QStringLiteral("work/QSLdefaults.txt"))), inWork);
    QCOMPARE(QFileInfo::exists(top.filePath(QStringLiteral("data"))), !inWork);
    if (!inWork) {
        for (const QString& made : {QStringLiteral("data/share"), QStringLiteral("data/share/Morvel")})
            QCOMPARE(QFileInfo(top.filePath(made)).permissions() & 0x7777,
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                         | QFile::ExeUser);
    }
}

MORVEL_TEST_UNIT(TestCommandLine)

} // namespace tst_commandline

#include "tst_commandline.moc"
