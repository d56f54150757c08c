// SPDX-License-Identifier: GPL-3.0-or-later
// Where the file dialogs start, within one run and after a restart.

#include "form1fixture.h"
#include "settingsfolder.h"
#include "testunits.h"

#include <QTemporaryDir>

#include <memory>

namespace tst_startfolders {

using namespace morvel;
using namespace morvel::test;

class TestStartFolders : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void foldersFollowTheUser();

private:
    // A download of its own in folder; every read adds an entry, so "write.ADI"
    // is enabled again.
    QString download(const QString& folder, int id)
    {
        QDir(root_.path()).mkpath(folder);
        const QString path = root_.filePath(folder + QStringLiteral("/log%1.adi").arg(id));
        WriteAll(path, QrzFile({Downloaded(id, "Q1AA", "20200101")}));
        return path;
    }
    QString folder(const QString& name) const { return root_.filePath(name); }

    QTemporaryDir root_;
};

void TestStartFolders::initTestCase()
{
    QVERIFY(root_.isValid());
    QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("out")));
}

void TestStartFolders::foldersFollowTheUser()
{
    // The remembered folders outlive the windows, as the settings file does.
    const SettingsFolder settings(folder(QStringLiteral("config")));
    const auto lastDialog = [](const Form1Fixture& f) { return f.dialogs.fileDialogs.constLast(); };
    const auto writeAdif = [](Form1Fixture& f, const QString& path) {
        f.dialogs.saveNames.push_back(path);
        f.click("BtFwrite");
    };
    const auto writeText = [](Form1Fixture& f, const QString& path) {
        f.dialogs.saveNames.push_back(path);
        f.click("BtFwtext");
    };

    auto f = std::make_unique<Form1Fixture>();
    // Nothing remembered yet: the platform decides.
    f->readFile(download(QStringLiteral("in"), 1));
    QCOMPARE(lastDialog(*f).startFolder, QString());
    QCOMPARE(lastDialog(*f).selectFile, QStringLiteral("*.adi"));

    // The first save starts beside the input file; the first ADIF file of a
    // run is offered under the input file's name.
    writeAdif(*f, folder(QStringLiteral("out/sorted.adi")));
    QCOMPARE(lastDialog(*f).startFolder, folder(QStringLiteral("in")));
    QCOMPARE(lastDialog(*f).selectFile, QStringLiteral("log1-selected.adi"));
    QCOMPARE(lastDialog(*f).title, QStringLiteral("Sorted lines write to .ADIF"));
    // Every save dialog then starts where the last save went, whatever it saved.
    writeText(*f, folder(QStringLiteral("out/list.txt")));
    QCOMPARE(lastDialog(*f).startFolder, folder(QStringLiteral("out")));
    QCOMPARE(lastDialog(*f).selectFile, QStringLiteral("adif.txt"));
    writeText(*f, QString());
    QCOMPARE(lastDialog(*f).startFolder, folder(QStringLiteral("out")));
    QCOMPARE(lastDialog(*f).selectFile, QStringLiteral("list.txt"));
    f->readFile(download(QStringLiteral("in"), 3));
    writeAdif(*f, QString());
    QCOMPARE(lastDialog(*f).startFolder, folder(QStringLiteral("out")));
    QCOMPARE(lastDialog(*f).selectFile, QStringLiteral("sorted.adi"));
    QCOMPARE(f->dialogs.errors, QStringList());

    // After a restart the open dialog starts where the last file was chosen,
    // the save dialogs where the last save went.
    f.reset(); // the old fixture's dialogs go before the new ones come
    f = std::make_unique<Form1Fixture>();
    f->readFile(download(QStringLiteral("other"), 2));
    QCOMPARE(lastDialog(*f).startFolder, folder(QStringLiteral("in")));
    QCOMPARE(lastDialog(*f).selectFile, QStringLiteral("*.adi"));
    QCOMPARE(lastDialog(*f).title, QStringLiteral("Select file to read"));
    writeText(*f, QString());
    QCOMPARE(lastDialog(*f).startFolder, folder(QStringLiteral("out")));
    writeAdif(*f, folder(QStringLiteral("other/sorted.adi")));
    QCOMPARE(lastDialog(*f).startFolder, folder(QStringLiteral("out")));
    QCOMPARE(lastDialog(*f).selectFile, QStringLiteral("log2-selected.adi"));
    writeText(*f, QString());
    QCOMPARE(lastDialog(*f).startFolder, folder(QStringLiteral("other")));
    QCOMPARE(f->dialogs.errors, QStringList());
    QCOMPARE(f->dialogs.unexpected, 0);
}

MORVEL_TEST_UNIT(TestStartFolders)

} // namespace tst_startfolders

#include "tst_startfolders.moc"
