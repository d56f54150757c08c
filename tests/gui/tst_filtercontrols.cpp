// SPDX-License-Identifier: GPL-3.0-or-later
// The filter controls arm the read; their settings reach the record filter.

#include "form1fixture.h"
#include "testunits.h"

#include <QRadioButton>
#include <QTemporaryDir>

namespace tst_filtercontrols {

using namespace morvel;
using namespace morvel::test;

class TestFilterControls : public QObject {
    Q_OBJECT

private slots:
    void changeArmsAfterARead_data();
    void changeArmsAfterARead();
    void afterClearingOnlyEnterArms();
    void enterArmsWithoutAFile();
    void settingsReachTheFilter_data();
    void settingsReachTheFilter();

private:
    QString logFile()
    {
        const QString path = dir_.filePath(QStringLiteral("log.adi"));
        WriteAll(path, QrzFile({QrzRecord("1000001", "Q1A", "20201017", "1000",
                                          Field("mode", "FT8") + Field("cont", "EU") + Field("dxcc", "230")
                                              + Field("qsl_rcvd", "Y") + Field("lotw_qsl_rcvd", "N")),
                                QrzRecord("1000002", "Q1B", "20201018", "1000",
                                          Field("mode", "SSB") + Field("cont", "NA") + Field("dxcc", "291")
                                              + Field("qsl_rcvd", "N") + Field("eqsl_qsl_sent", "Y"))}));
        return path;
    }
    QTemporaryDir dir_;
};

void TestFilterControls::changeArmsAfterARead_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("typed"); // empty: check the radio button
    for (const char* edit : {"EdFmode", "EdFband", "EdFcont", "EdFDXCC", "EdFvon", "EdFtil"})
        QTest::newRow(edit) << QByteArray(edit) << "1";
    for (const char* radio : {"RBlotw_qsl_rcvdY", "RBeqsl_qsl_sentN", "RBeqsl_qsl_rcvdY", "RBqsl_sentY", "RBqsl_rcvdN"})
        QTest::newRow(radio) << QByteArray(radio) << QString();
}

void TestFilterControls::changeArmsAfterARead()
{
    QFETCH(QByteArray, control);
    QFETCH(QString, typed);
    Form1Fixture f;
    f.readFile(logFile());
    QVERIFY(!f.enabled("BtRead"));
    if (typed.isEmpty())
        QTest::mouseClick(f.get<QRadioButton>(control.constData()), Qt::LeftButton);
    else
        QTest::keyClicks(f.get<QLineEdit>(control.constData()), typed);
    QVERIFY(f.enabled("BtRead"));
    QVERIFY(f.form.readArmed());
}

void TestFilterControls::afterClearingOnlyEnterArms()
{
    Form1Fixture f;
    f.readFile(logFile());
    f.dialogs.yesNoAnswers.push_back(true);
    f.click("BtClearLists");
    QCOMPARE(f.text("Lbok1"), QStringLiteral("L  "));
    QTest::mouseClick(f.get<QRadioButton>("RBqsl_rcvdN"), Qt::LeftButton);
    QTest::keyClicks(f.get<QLineEdit>("EdFband"), QStringLiteral("20"));
    QVERIFY(!f.enabled("BtRead"));
    QTest::keyClick(f.get<QLineEdit>("EdFband"), Qt::Key_Return);
    QVERIFY(f.enabled("BtRead"));
    // The read opens the file still named in the file edit.
    f.get<QLineEdit>("EdFband")->clear();
    f.click("BtRead");
    QCOMPARE(f.column("<call:"), (QList<QByteArray>{"Q1B"}));
}

void TestFilterControls::enterArmsWithoutAFile()
{
    Form1Fixture f;
    QTest::keyClick(f.get<QLineEdit>("EdFDXCC"), Qt::Key_Enter);
    QVERIFY(f.enabled("BtRead"));
    QVERIFY(f.form.readArmed());
    // No file chosen: the read cannot open one, disarms the button and says so.
    f.click("BtRead");
    QVERIFY(!f.enabled("BtRead"));
    QCOMPARE(f.dialogs.messages, QStringList{NoFileChosenText()});
}

void TestFilterControls::settingsReachTheFilter_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<QByteArray>>("calls");
    using L = QList<QByteArray>;
    QTest::newRow("mode typed in lower case") << QByteArray("EdFmode") << "ft" << L{"Q1A"};
    QTest::newRow("continents") << QByteArray("EdFcont") << "sana" << L{"Q1B"};
    QTest::newRow("dxcc") << QByteArray("EdFDXCC") << "291" << L{"Q1B"};
    QTest::newRow("from date") << QByteArray("EdFvon") << "20201018" << L{"Q1B"};
    QTest::newRow("until date") << QByteArray("EdFtil") << "20201017" << L{"Q1A"};
    QTest::newRow("paper QSL received Y") << QByteArray("RBqsl_rcvdY") << QString() << L{"Q1A"};
    QTest::newRow("paper QSL received N") << QByteArray("RBqsl_rcvdN") << QString() << L{"Q1B"};
    QTest::newRow("LoTW received N") << QByteArray("RBlotw_qsl_rcvdN") << QString() << L{"Q1A"};
    QTest::newRow("eQSL sent Y") << QByteArray("RBeqsl_qsl_sentY") << QString() << L{"Q1B"};
    QTest::newRow("eQSL received Y") << QByteArray("RBeqsl_qsl_rcvdY") << QString() << L{};
    QTest::newRow("paper QSL sent N") << QByteArray("RBqsl_sentN") << QString() << L{};
}

void TestFilterControls::settingsReachTheFilter()
{
    QFETCH(QByteArray, control);
    QFETCH(QString, typed);
    Form1Fixture f;
    if (typed.isEmpty())
        QTest::mouseClick(f.get<QRadioButton>(control.constData()), Qt::LeftButton);
    else
        QTest::keyClicks(f.get<QLineEdit>(control.constData()), typed);
    f.readFile(logFile());
    QVERIFY(f.dialogs.errors.isEmpty());
    QTEST(f.column("<call:"), "calls");
    if (!typed.isEmpty())
        QCOMPARE(f.text(control.constData()), typed.toUpper());
}

MORVEL_TEST_UNIT(TestFilterControls)

} // namespace tst_filtercontrols

#include "tst_filtercontrols.moc"
