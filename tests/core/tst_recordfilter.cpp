// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/fields.h"
#include "log/recordfilter.h"
#include "qsos.h"
#include "testunits.h"

#include <QTest>

using namespace morvel;

Q_DECLARE_METATYPE(morvel::FilterSettings)

namespace tst_recordfilter {

namespace {

FilterSettings With(void (*set)(FilterSettings&))
{
    FilterSettings s;
    set(s);
    return s;
}

} // namespace

class TestRecordFilter : public QObject {
    Q_OBJECT

private slots:
    void passes_data();
    void passes();
    void badDateBoundIsAConversionError();
};

void TestRecordFilter::passes_data()
{
    QTest::addColumn<FilterSettings>("settings");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("listed");

    const FilterSettings none;
    QTest::newRow("inactive filters list a record with a 6-character id") << none << test::Listable() << true;
    QTest::newRow("5-character id is never listed") << none << test::Field("app_qrzlog_logid", "12345") + "<eor>" << false;
    QTest::newRow("no id is never listed") << none << QByteArray("<call:1>A<eor>") << false;

    const FilterSettings rcvdN = With([](FilterSettings& s) { s.qslRcvd = FlagWanted::N; });
    QTest::newRow("qsl_rcvd N wanted: N") << rcvdN << test::Listable(test::Field("qsl_rcvd", "N")) << true;
    QTest::newRow("qsl_rcvd N wanted: Y") << rcvdN << test::Listable(test::Field("qsl_rcvd", "Y")) << false;
    QTest::newRow("qsl_rcvd N wanted: lower-case n") << rcvdN << test::Listable(test::Field("qsl_rcvd", "n")) << false;
    QTest::newRow("qsl_rcvd N wanted: missing") << rcvdN << test::Listable() << false;
    const FilterSettings lotwY = With([](FilterSettings& s) { s.lotwQslRcvd = FlagWanted::Y; });
    QTest::newRow("lotw Y wanted: Y") << lotwY << test::Listable(test::Field("lotw_qsl_rcvd", "Y")) << true;
    QTest::newRow("lotw Y wanted: Yes") << lotwY << test::Listable(test::Field("lotw_qsl_rcvd", "Yes")) << false;
    const FilterSettings eqslSentY = With([](FilterSettings& s) { s.eqslQslSent = FlagWanted::Y; });
    QTest::newRow("eqsl sent is its own field") << eqslSentY << test::Listable(test::Field("eqsl_qsl_rcvd", "Y")) << false;

    const FilterSettings psk = With([](FilterSettings& s) { s.mode = "PSK"; });
    QTest::newRow("mode PSK: PSK31") << psk << test::Listable(test::Field("mode", "PSK31")) << true;
    QTest::newRow("mode PSK: psk63 in lower case") << psk << test::Listable(test::Field("mode", "psk63")) << true;
    QTest::newRow("mode PSK: BPSK") << psk << test::Listable(test::Field("mode", "BPSK")) << false;
    const FilterSettings psk31 = With([](FilterSettings& s) { s.mode = "PSK31"; });
    QTest::newRow("mode PSK31: PSK is shorter") << psk31 << test::Listable(test::Field("mode", "PSK")) << false;
    QTest::newRow("mode filter reads <mode:, not submode")
        << psk << test::Listable(test::Field("submode", "PSK31") + test::Field("mode", "SSB")) << false;

    const FilterSettings band2m = With([](FilterSettings& s) { s.band = "2M"; });
    QTest::newRow("band 2M: 2m") << band2m << test::Listable(test::Field("band", "2m")) << true;
    QTest::newRow("band 2M: 20m") << band2m << test::Listable(test::Field("band", "20m")) << false;
    const FilterSettings band1 = With([](FilterSettings& s) { s.band = "1"; });
    QTest::newRow("band 1: 160m") << band1 << test::Listable(test::Field("band", "160m")) << true;
    QTest::newRow("band 1: 40m") << band1 << test::Listable(test::Field("band", "40m")) << false;

    const FilterSettings sana = With([](FilterSettings& s) { s.cont = "SANA"; });
    QTest::newRow("cont SANA: NA") << sana << test::Listable(test::Field("cont", "NA")) << true;
    QTest::newRow("cont SANA: AN occurs inside") << sana << test::Listable(test::Field("cont", "AN")) << true;
    QTest::newRow("cont SANA: Eu") << sana << test::Listable(test::Field("cont", "Eu")) << false;
    QTest::newRow("cont SANA: sa in lower case") << sana << test::Listable(test::Field("cont", "sa")) << true;
    QTest::newRow("cont SANA: no cont field") << sana << test::Listable() << false;

    const FilterSettings dxcc = With([](FilterSettings& s) { s.dxcc = "291"; });
    QTest::newRow("dxcc 291: 291") << dxcc << test::Listable(test::Field("dxcc", "291")) << true;
    QTest::newRow("dxcc 291: 0291 is another text") << dxcc << test::Listable(test::Field("dxcc", "0291")) << false;

    const FilterSettings from = With([](FilterSettings& s) { s.from = "20201017"; });
    QTest::newRow("from: that day at 0000") << from << test::Listable(test::Field("qso_date", "20201017") + test::Field("time_on", "0000")) << true;
    QTest::newRow("from: the day before at 2359") << from << test::Listable(test::Field("qso_date", "20201016") + test::Field("time_on", "2359")) << false;
    QTest::newRow("from: no date") << from << test::Listable() << false;

    const FilterSettings until15 = With([](FilterSettings& s) { s.until = "20201015"; });
    QTest::newRow("until: the 15th at 2359") << until15 << test::Listable(test::Field("qso_date", "20201015") + test::Field("time_on", "2359")) << true;
    QTest::newRow("until: the 16th at 0000 equals the bound") << until15 << test::Listable(test::Field("qso_date", "20201016") + test::Field("time_on", "0000")) << true;
    QTest::newRow("until: the 16th at 0001") << until15 << test::Listable(test::Field("qso_date", "20201016") + test::Field("time_on", "0001")) << false;
    QTest::newRow("until: no date passes") << until15 << test::Listable() << true;
    const FilterSettings until31 = With([](FilterSettings& s) { s.until = "20201031"; });
    QTest::newRow("until the 31st: the 1st of the next month at 0000")
        << until31 << test::Listable(test::Field("qso_date", "20201101") + test::Field("time_on", "0000")) << false;
    const FilterSettings sevenDigits = With([](FilterSettings& s) { s.from = "2020101"; });
    QTest::newRow("from with seven digits lets nothing pass") << sevenDigits << test::Listable(test::Field("qso_date", "20201017")) << false;
    const FilterSettings nineDigits = With([](FilterSettings& s) { s.until = "202010170"; });
    QTest::newRow("until with nine digits lets nothing pass") << nineDigits << test::Listable(test::Field("qso_date", "20201017")) << false;
}

void TestRecordFilter::passes()
{
    QFETCH(FilterSettings, settings);
    QFETCH(QByteArray, record);
    QFETCH(bool, listed);
    QCOMPARE(PassesFilter(record.toStdString(), settings), listed);
}

void TestRecordFilter::badDateBoundIsAConversionError()
{
    FilterSettings s;
    s.from = "2020x017";
    // The admission test comes first: a record without an id never reaches the date.
    QVERIFY(!PassesFilter("<call:1>A", s));
    try {
        PassesFilter(test::Listable(test::Field("qso_date", "20201017")).toStdString(), s);
        QFAIL("no conversion error");
    } catch (const ConversionError& error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("\"x0\" is an invalid integer"));
    }
}

MORVEL_TEST_UNIT(TestRecordFilter)

} // namespace tst_recordfilter

#include "tst_recordfilter.moc"
