// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: exit status and messages of the real program, and the
// file chosen at start as the main window takes it.

#include "commandline.h"
#include "form1fixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace morvel;
using namespace morvel::test;

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void arguments_data();
    void arguments();
};

void TestCommandLine::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode"); // -1: the program starts
    QTest::addColumn<QString>("output"); // pattern for standard output
    QTest::addColumn<QString>("error");  // the line on standard error
    QTest::addColumn<QString>("chosen"); // relative names count from the working folder

    const QString version = QStringLiteral("Morvel " MORVEL_VERSION "\n");
    QTest::newRow("no arguments: nothing chosen") << QStringList() << -1 << "" << "" << "";
    QTest::newRow("a file is chosen, missing or not") << QStringList{"/nowhere/log.adi"} << -1 << "" << ""
                                                      << "/nowhere/log.adi";
    QTest::newRow("a relative name from the working folder") << QStringList{"sub/log.txt"} << -1 << "" << ""
                                                             << "sub/log.txt";
    QTest::newRow("a name that begins with a dash after --") << QStringList{"--", "-log.adi"} << -1 << "" << ""
                                                             << "-log.adi";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "^Usage: .*morvel \\[options\\] \\[file\\]\n" << ""
                            << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QRegularExpression::escape(version) << ""
                               << "";
    QTest::newRow("Qt's own options stay Qt's") << QStringList{"-platform", "offscreen", "-v"} << 0
                                                << QRegularExpression::escape(version) << "" << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "log.adi"} << 2 << ""
                                    << "morvel: Unknown option 'frobnicate'." << "";
    QTest::newRow("a second file name") << QStringList{"a.adi", "b.adi"} << 2 << ""
                                        << "morvel: Only one file can be given, not 2." << "";
    QTest::newRow("an empty file name") << QStringList{""} << 2 << "" << "morvel: The file name is empty." << "";
}

void TestCommandLine::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, chosen);

    if (exitCode >= 0) {
        QTemporaryDir runtime; // keeps Qt's note about a missing runtime folder off standard error
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(MORVEL_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput());
        QFETCH(QString, output);
        if (output.isEmpty())
            QCOMPARE(printed, QString());
        else
            QVERIFY2(QRegularExpression(output).match(printed).hasMatch(), qPrintable(printed));
        QFETCH(QString, error);
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), error.isEmpty() ? error : error + '\n');
        return;
    }

    const StartRequest request = ParseCommandLine(QStringList{QStringLiteral("morvel")} + arguments);
    QCOMPARE(request.exitCode, -1);
    QCOMPARE(request.error, QString());
    const QString path = chosen.isEmpty() ? QString() : QDir::current().absoluteFilePath(chosen);
    QCOMPARE(request.file, path);

    Form1Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    if (!request.file.isEmpty()) {
        f.form.chooseInputFile(request.file);
        QTRY_VERIFY(f.get<QWidget>("RBlotw_qsl_rcvd0")->hasFocus());
    }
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

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
