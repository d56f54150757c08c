// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/qslcard.h"
#include "qsos.h"
#include "testunits.h"

#include <QTest>

namespace tst_qslcard {

using namespace morvel;
using morvel::test::CardExampleQso;
using morvel::test::Field;

namespace {

// The QSO of the card example: JT65 on 20 m with a report in dB.
std::string Str(const QByteArray& bytes)
{
    return bytes.toStdString();
}

} // namespace

class TestQslCard : public QObject {
    Q_OBJECT

private slots:
    void dateText_data();
    void dateText();
    void timeText_data();
    void timeText();
    void rstText_data();
    void rstText();
    void cardExample();
    void cardWithMissingValues();
    void addressLabel_data();
    void addressLabel();
    void logEntryGivesTheSameTextAsTheRecord();
};

void TestQslCard::dateText_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("full date") << Field("qso_date", "20201017") << QByteArray("2020-10-17");
    QTest::newRow("missing date") << Field("call", "N0CALL") << QByteArray("--");
    QTest::newRow("short date keeps what it has") << Field("qso_date", "20201") << QByteArray("2020-1-");
    QTest::newRow("longer value is cut after the day") << Field("qso_date", "2020101799") << QByteArray("2020-10-17");
    QTest::newRow("qso_date_off is not the date") << Field("qso_date_off", "20201018") << QByteArray("--");
}

void TestQslCard::dateText()
{
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, text);
    QCOMPARE(DateText(Str(record)), Str(text));
}

void TestQslCard::timeText_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("hours and minutes") << Field("time_on", "1234") << QByteArray("time_on:") << QByteArray("12:34");
    QTest::newRow("seconds dropped") << Field("time_on", "123456") << QByteArray("time_on:") << QByteArray("12:34");
    QTest::newRow("missing value") << Field("call", "X") << QByteArray("time_off:") << QByteArray(":");
    QTest::newRow("a longer tag ending in time_off: is not the field")
        << QByteArray("<app_x_time_off:4>0001") + Field("time_off", "2359") << QByteArray("time_off:")
        << QByteArray("23:59");
    QTest::newRow("three digits") << Field("time_off", "123") << QByteArray("time_off:") << QByteArray("12:3");
}

void TestQslCard::timeText()
{
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, text);
    QCOMPARE(TimeText(Str(record), Str(tag)), Str(text));
}

void TestQslCard::rstText_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("JT65 gets dB") << QByteArray("JT65") << QByteArray("-12") << QByteArray("-12dB");
    QTest::newRow("JT9 gets dB") << QByteArray("JT9") << QByteArray("-05") << QByteArray("-05dB");
    QTest::newRow("JT9 with ' dB' stays") << QByteArray("JT9") << QByteArray("-05 dB") << QByteArray("-05 dB");
    QTest::newRow("JT9 with 'db' stays") << QByteArray("JT9") << QByteArray("-05db") << QByteArray("-05db");
    QTest::newRow("dB not at the end gets another") << QByteArray("JT65") << QByteArray("dB-05") << QByteArray("dB-05dB");
    QTest::newRow("one-character report gets dB") << QByteArray("JT65") << QByteArray("5") << QByteArray("5dB");
    QTest::newRow("JT with empty report") << QByteArray("JT65") << QByteArray() << QByteArray("dB");
    QTest::newRow("FT8 stays as logged") << QByteArray("FT8") << QByteArray("-05") << QByteArray("-05");
    QTest::newRow("SSB stays as logged") << QByteArray("SSB") << QByteArray("59") << QByteArray("59");
    QTest::newRow("lower-case jt is not JT") << QByteArray("jt65") << QByteArray("-05") << QByteArray("-05");
}

void TestQslCard::rstText()
{
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, text);
    QCOMPARE(RstText(Str(Field("mode", mode) + Field("rst_sent", report))), Str(text));
}

void TestQslCard::cardExample()
{
    const auto lines = CardLines(Str(CardExampleQso()), "N0CALL QSL confirmation to radio", "RIG: line",
                                 "Tnx fer the kind QSO, 73 de Op");
    QCOMPARE(lines[0], std::string("N0CALL QSL confirmation to radio N0CALL"));
    QCOMPARE(lines[1], std::string("UTC 2020-10-17 12:34-12:36  mode: JT65"));
    QCOMPARE(lines[2], std::string("Band/f: 20m 14.076  RST(q): -12dB  Watt: 50"));
    QCOMPARE(lines[3], std::string("RIG: line"));
    QCOMPARE(lines[4], std::string("Tnx fer the kind QSO, 73 de Op"));
}

void TestQslCard::cardWithMissingValues()
{
    const auto empty = CardLines("", "", "", "");
    QCOMPARE(empty[0], std::string(" "));
    QCOMPARE(empty[1], std::string("UTC -- :-:  mode: "));
    QCOMPARE(empty[2], std::string("Band/f:    RST(q):   Watt: "));
    QCOMPARE(empty[3], std::string());
    QCOMPARE(empty[4], std::string());

    const std::string noTimeOff = Str(Field("qso_date", "20201017") + Field("time_on", "1234") + Field("mode", "FT8"));
    QCOMPARE(CardLines(noTimeOff, "x", "", "")[1], std::string("UTC 2020-10-17 12:34-:  mode: FT8"));
}

void TestQslCard::addressLabel_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("mail");
    QTest::newRow("all fields") << Field("name", "Ann Example") + Field("call", "N0CALL") + Field("qth", "Springfield")
            + Field("country", "Utopia") + Field("email", "n0call@example.org")
                                << QStringList{"Ann Example", "N0CALL", "", "Springfield", "Utopia"}
                                << QByteArray("n0call@example.org");
    QTest::newRow("missing fields keep their places") << Field("call", "N0CALL")
                                                      << QStringList{"", "N0CALL", "", "", ""} << QByteArray();
    // The owner's call of a LoTW confirmation stands before the call field.
    QTest::newRow("the call line is the worked station's")
        << Field("app_lotw_owncall", "N1ME") + Field("station_callsign", "N1ME") + Field("call", "N0CALL")
        << QStringList{"", "N0CALL", "", "", ""} << QByteArray();
}

void TestQslCard::addressLabel()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, mail);
    const auto label = AddressLabelLines(Str(record));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(QString::fromStdString(label[static_cast<std::size_t>(i)]), lines[i]);
    QCOMPARE(MailAddress(Str(record)), Str(mail));
}

void TestQslCard::logEntryGivesTheSameTextAsTheRecord()
{
    const std::string record = Str(CardExampleQso() + Field("name", "Ann") + Field("email", "a@example.org"));
    const std::string entry = std::string(55, ' ').replace(0, 30, "    1 L   N0CALL    2020-10-17") + record;
    QCOMPARE(entry.size(), record.size() + 55);
    QCOMPARE(CardLines(entry, "a", "b", "c"), CardLines(record, "a", "b", "c"));
    QCOMPARE(AddressLabelLines(entry), AddressLabelLines(record));
    QCOMPARE(MailAddress(entry), MailAddress(record));
}

MORVEL_TEST_UNIT(TestQslCard)

} // namespace tst_qslcard

#include "tst_qslcard.moc"
