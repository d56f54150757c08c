#include "fields.h"
#include "testhelpers.h"

#include <QTest>

using namespace morvel;

class TestFields : public QObject {
    Q_OBJECT

private slots:
    void fieldValue_data();
    void fieldValue();
    void fieldValueCutsAt255();
    void number5_data();
    void number5();
    void putInPrefix_data();
    void putInPrefix();
    void keys_data();
    void keys();
    void keyConversionErrors_data();
    void keyConversionErrors();
    void statusText();
};

void TestFields::fieldValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("call") << QByteArray("<call:6>N0CALL<band:3>20m") << QByteArray("<call:") << QByteArray("N0CALL");
    QTest::newRow("band") << QByteArray("<call:6>N0CALL<band:3>20m") << QByteArray("<band:") << QByteArray("20m");
    QTest::newRow("missing tag") << QByteArray("<call:6>N0CALL") << QByteArray("<band:") << QByteArray();
    QTest::newRow("length zero") << QByteArray("<call:0>") << QByteArray("<call:") << QByteArray();
    QTest::newRow("no length digits") << QByteArray("<call:>N0CALL") << QByteArray("<call:") << QByteArray();
    QTest::newRow("tags are case-sensitive") << QByteArray("<CALL:6>N0CALL") << QByteArray("<call:") << QByteArray();
    QTest::newRow("type indicator is not skipped") << QByteArray("<call:6:S>N0CALL") << QByteArray("<call:") << QByteArray("S>N0CA");
    QTest::newRow("text ends early") << QByteArray("<call:10>N0CALL") << QByteArray("<call:") << QByteArray("N0CALL");
    QTest::newRow("mode: matches submode first") << QByteArray("<submode:3>USB<mode:3>SSB") << QByteArray("mode:") << QByteArray("USB");
    QTest::newRow("<mode: finds the mode field") << QByteArray("<submode:3>USB<mode:3>SSB") << QByteArray("<mode:") << QByteArray("SSB");
    QTest::newRow("tag at the very end") << QByteArray("x<call:") << QByteArray("<call:") << QByteArray();
    QTest::newRow("huge length") << QByteArray("<call:99999999999999999999999>AB") << QByteArray("<call:") << QByteArray("AB");
}

void TestFields::fieldValue()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, value);
    QCOMPARE(FieldValue(text.toStdString(), tag.toStdString()), value.toStdString());
}

void TestFields::fieldValueCutsAt255()
{
    const std::string value(300, 'x');
    const std::string text = "<comment:300>" + value + "<call:2>AB";
    QCOMPARE(FieldValue(text, "<comment:"), std::string(255, 'x'));
}

void TestFields::number5_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("zero") << qint64(0) << QByteArray("    0");
    QTest::newRow("seven") << qint64(7) << QByteArray("    7");
    QTest::newRow("five digits") << qint64(99999) << QByteArray("99999");
    QTest::newRow("negative") << qint64(-3) << QByteArray("   -3");
    QTest::newRow("wider keeps all digits") << qint64(100001) << QByteArray("100001");
}

void TestFields::number5()
{
    QFETCH(qint64, n);
    QFETCH(QByteArray, text);
    QCOMPARE(Number5(n), text.toStdString());
}

void TestFields::putInPrefix_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("inside") << QByteArray("AB") << 3 << QByteArray("  AB      ");
    QTest::newRow("runs off the end") << QByteArray("ABCDEF") << 8 << QByteArray("       ABC");
    QTest::newRow("column one") << QByteArray("S") << 1 << QByteArray("S         ");
}

void TestFields::putInPrefix()
{
    QFETCH(QByteArray, text);
    QFETCH(int, column);
    QFETCH(QByteArray, prefix);
    std::string line(10, ' ');
    PutInPrefix(line, text.toStdString(), column);
    QCOMPARE(line, prefix.toStdString());
}

void TestFields::keys_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("key");
    QTest::newRow("date and time") << QByteArray("<qso_date:8>20201017<time_on:4>1234") << 66841234;
    QTest::newRow("seconds are not used") << QByteArray("<qso_date:8>20201017<time_on:6>123459") << 66841234;
    QTest::newRow("date alone") << QByteArray("<qso_date:8>20201017") << 66840480;
    QTest::newRow("next day adds 1440") << QByteArray("<qso_date:8>20201018") << 66840480 + 1440;
    QTest::newRow("no date, any time") << QByteArray("<time_on:4>1234") << -1;
    QTest::newRow("seven-character date has a one-character day") << QByteArray("<qso_date:7>2020101") << 66840480 - 16 * 1440;
}

void TestFields::keys()
{
    QFETCH(QByteArray, text);
    QFETCH(int, key);
    QCOMPARE(QsoTimeKey(text.toStdString(), "<qso_date:", "<time_on:"), key);
}

void TestFields::keyConversionErrors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("year only: month piece empty") << QByteArray("<qso_date:4>2020") << QByteArray("\"\" is an invalid integer");
    QTest::newRow("letter O for zero") << QByteArray("<qso_date:8>2O201017") << QByteArray("\"2O20\" is an invalid integer");
    QTest::newRow("time with a colon") << QByteArray("<qso_date:8>20201017<time_on:5>12:34") << QByteArray("\":3\" is an invalid integer");
}

void TestFields::keyConversionErrors()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, message);
    try {
        QsoTimeKey(text.toStdString(), "<qso_date:", "<time_on:");
        QFAIL("no conversion error");
    } catch (const ConversionError& error) {
        QCOMPARE(QByteArray(error.what()), message);
    }
}

void TestFields::statusText()
{
    QCOMPARE(ListStatusText(12, 345), std::string("   12 kb   345 lines"));
    QCOMPARE(DateKey("20201017"), 66840480);
    QCOMPARE(DateKey("2020101"), -1);
    QCOMPARE(DateKey(""), -1);
}

QTEST_APPLESS_MAIN(TestFields)
#include "tst_fields.moc"
