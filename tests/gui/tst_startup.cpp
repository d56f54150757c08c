// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as it comes up: controls, captions, states, layout rules and the file choice.

#include "form1fixture.h"
#include "testunits.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QRadioButton>

namespace tst_startup {

using namespace morvel;
using namespace morvel::test;

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void initialState();
    void confirmationGroups();
    void layoutRules_data();
    void layoutRules();
    void fileChoice();
    void cancelledChoiceKeepsReadEnabled();
    void digitsOnlyEdits_data();
    void digitsOnlyEdits();
};

// The captions, hints and start states of the controls are in the table of
// tst_captions; here is what the window itself starts with.
void TestStartup::initialState()
{
    Form1Fixture f;
    QCOMPARE(f.form.windowTitle(), QStringLiteral("Morvel 2020-10-17"));
    for (const char* name : {"EDcall", "Edqso_date", "Edcomment", "Edtx_pwr", "EdGridsquare"})
        QVERIFY(f.get<QLineEdit>(name)->text().isEmpty());
    QVERIFY(f.get<QLineEdit>("EDcall")->font().fixedPitch());
    QVERIFY(!f.form.readArmed());
    QVERIFY(!f.form.reading());
}

void TestStartup::confirmationGroups()
{
    Form1Fixture f;
    const QList<QPair<const char*, QString>> groups = {
        {"lotw_qsl_rcvd", "L"}, {"eqsl_qsl_sent", "s"}, {"eqsl_qsl_rcvd", "e"}, {"qsl_sent", "q"}, {"qsl_rcvd", "r"}};
    for (const auto& [field, letter] : groups) {
        auto* off = f.get<QRadioButton>(QByteArray(QByteArray("RB") + field + "0").constData());
        auto* no = f.get<QRadioButton>(QByteArray(QByteArray("RB") + field + "N").constData());
        auto* yes = f.get<QRadioButton>(QByteArray(QByteArray("RB") + field + "Y").constData());
        QCOMPARE(off->text(), letter);
        QCOMPARE(no->text(), QStringLiteral("N"));
        QCOMPARE(yes->text(), QStringLiteral("Y"));
        QVERIFY(off->isChecked());
        // Each group is exclusive on its own.
        yes->setChecked(true);
        QVERIFY(!off->isChecked());
    }
    QVERIFY(f.get<QRadioButton>("RBlotw_qsl_rcvdY")->isChecked());
    QVERIFY(f.get<QRadioButton>("RBqsl_rcvdY")->isChecked());
}

void TestStartup::layoutRules_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("panelWidth");
    QTest::addColumn<int>("list1Width");
    QTest::addColumn<int>("list2Width");
    QTest::addColumn<int>("panel2Height");
    QTest::addColumn<int>("rowTop");
    QTest::addColumn<int>("list1Height");
    QTest::addColumn<int>("list2Top");
    QTest::newRow("initial 640 x 520") << QSize(640, 520) << 632 << 624 << 624 << 346 << 320 << 230 << 440;
    QTest::newRow("lowest, 480") << QSize(640, 480) << 632 << 624 << 624 << 306 << 280 << 190 << 400;
    QTest::newRow("largest, 1200 x 700") << QSize(1200, 700) << 1192 << 1184 << 1184 << 526 << 500 << 410 << 620;
    QTest::newRow("beyond the limits") << QSize(1600, 900) << 1192 << 1184 << 1184 << 526 << 500 << 410 << 620;
    QTest::newRow("below the limits") << QSize(300, 200) << 632 << 624 << 624 << 306 << 280 << 190 << 400;
}

void TestStartup::layoutRules()
{
    QFETCH(QSize, size);
    Form1Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    f.form.resize(size);
    QFETCH(int, panelWidth);
    QTRY_COMPARE(f.get<QFrame>("Panel1")->width(), panelWidth);
    QCOMPARE(f.get<QFrame>("Panel2")->width(), panelWidth);
    QTEST(f.get<QWidget>("ListBox1")->width(), "list1Width");
    QTEST(f.get<QWidget>("ListBox2")->width(), "list2Width");
    QTEST(f.get<QFrame>("Panel2")->height(), "panel2Height");
    QFETCH(int, rowTop);
    for (const char* name : {"BtFwrite", "EdFwrite", "BtFwtext", "CBff", "CBmult", "LwOK"})
        QCOMPARE(f.get<QWidget>(name)->y(), rowTop);
    QTEST(f.get<QWidget>("ListBox1")->height(), "list1Height");
    QTEST(f.get<QWidget>("ListBox2")->y(), "list2Top");
}

void TestStartup::fileChoice()
{
    Form1Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.chooseFile(QStringLiteral("/tmp/some/log.adi"));
    QCOMPARE(f.dialogs.fileDialogs.size(), 1);
    QCOMPARE(f.dialogs.fileDialogs[0].title, QStringLiteral("Select file to read"));
    QCOMPARE(f.dialogs.fileDialogs[0].selectFile, QStringLiteral("*.adi"));
    QCOMPARE(f.dialogs.fileDialogs[0].defaultSuffix, QStringLiteral("adi"));
    // Both endings that the desktop offers Morvel for, and any file, as two
    // filters of the dialog.
    QFileDialog dialog;
    dialog.setNameFilter(f.dialogs.fileDialogs[0].nameFilter);
    QCOMPARE(dialog.nameFilters(), (QStringList{"ADIF files (*.adi *.adif)", "All files (*)"}));
    QCOMPARE(f.text("EdInFileNm"), QStringLiteral("/tmp/some/log.adi"));
    QCOMPARE(f.text("Lbok1"), QStringLiteral("ok"));
    QVERIFY(f.enabled("BtRead"));
    QVERIFY(f.form.readArmed());
    QTRY_VERIFY(f.get<QWidget>("RBlotw_qsl_rcvd0")->hasFocus());
    // The next choice starts from the file chosen last.
    f.chooseFile(QStringLiteral("/tmp/other.txt"));
    QCOMPARE(f.dialogs.fileDialogs[1].selectFile, QStringLiteral("/tmp/some/log.adi"));
    QCOMPARE(f.text("EdInFileNm"), QStringLiteral("/tmp/other.txt"));
}

void TestStartup::cancelledChoiceKeepsReadEnabled()
{
    Form1Fixture f;
    f.chooseFile(QStringLiteral("/tmp/some/log.adi"));
    f.chooseFile(QString());
    QCOMPARE(f.text("EdInFileNm"), QString());
    QCOMPARE(f.text("Lbok1"), QString());
    QVERIFY(f.enabled("BtRead"));
    f.click("BtRead");
    QVERIFY(!f.enabled("BtRead"));
    QVERIFY(f.entries().isEmpty());
    // Nothing to open is said, not passed over in silence.
    QCOMPARE(f.dialogs.messages, QStringList{"No file is chosen: choose one with [filename]."});
    QVERIFY(f.dialogs.errors.isEmpty());
}

void TestStartup::digitsOnlyEdits_data()
{
    QTest::addColumn<QByteArray>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("DXCC") << QByteArray("EdFDXCC") << "2a9x1" << "291";
    QTest::newRow("from date") << QByteArray("EdFvon") << "2020-10-17" << "20201017";
    QTest::newRow("until date") << QByteArray("EdFtil") << "2O2O1017" << "221017";
    QTest::newRow("mode takes letters as typed") << QByteArray("EdFmode") << "psk" << "psk";
}

void TestStartup::digitsOnlyEdits()
{
    QFETCH(QByteArray, edit);
    QFETCH(QString, typed);
    Form1Fixture f;
    QTest::keyClicks(f.get<QLineEdit>(edit.constData()), typed);
    QTEST(f.text(edit.constData()), "shown");
}

MORVEL_TEST_UNIT(TestStartup)

} // namespace tst_startup

#include "tst_startup.moc"
