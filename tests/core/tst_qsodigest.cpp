// SPDX-License-Identifier: GPL-3.0-or-later
// The QSOs of a file in short: the values kept and the short record text
// written from them, line-breaking values left out and long ones cut.

#include "log/qsodigest.h"
#include "qsos.h"
#include "testhelpers.h"
#include "testunits.h"

#include <QTest>

namespace tst_qsodigest {

using namespace morvel;
using namespace morvel::test;

class TestQsoDigest : public QObject {
    Q_OBJECT

private slots:
    void keptValues_data();
    void keptValues();
    void recordsPassedOver();
};

void TestQsoDigest::keptValues_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("call");  // as kept
    QTest::addColumn<QByteArray>("text"); // the short record text

    const QByteArray rest = Field("band", "20m") + Field("comment", "not kept") + Field("mode", "FT8");
    QTest::newRow("fields in the kept order") << QByteArray(Qso("K1AB").id("1000001").date("20240301") + rest)
                                              << QByteArray("K1AB")
                                              << QByteArray("<app_qrzlog_logid:7>1000001<call:4>K1AB<qso_date:8>20240301"
                                                            "<band:3>20m<mode:3>FT8");
    QTest::newRow("a value with '<' left out") << QByteArray(Qso("K1<AB").id("1000001") + rest) << QByteArray()
                                               << QByteArray("<app_qrzlog_logid:7>1000001<band:3>20m<mode:3>FT8");
    QTest::newRow("a value of 70,000 bytes: its first 255")
        << QByteArray(Qso(QByteArray(70000, 'K')).id("1000001").mode("CW")) << QByteArray(255, 'K')
        << QByteArray("<app_qrzlog_logid:7>1000001<call:255>" + QByteArray(255, 'K') + "<mode:2>CW");
}

void TestQsoDigest::keptValues()
{
    QFETCH(QByteArray, record);
    QsoDigest digest;
    digest.add(record.toStdString());
    // A QSO after it is kept whole.
    digest.add(QByteArray(Qso("K2CD").id("1000002").mode("SSB")).toStdString());
    QCOMPARE(digest.size(), std::size_t(2));
    QTEST(QByteArray::fromStdString(std::string(digest.field(0, QsoDigest::kCall))), "call");
    QTEST(QByteArray::fromStdString(digest.record(0)), "text");
    QCOMPARE(QByteArray::fromStdString(digest.record(1)), QByteArray("<app_qrzlog_logid:7>1000002<call:4>K2CD<mode:3>SSB"));
    QCOMPARE(digest.byLogId("1000002"), std::size_t(1));
}

// The header, a log id too short, and a log id met before are no QSOs.
void TestQsoDigest::recordsPassedOver()
{
    QsoDigest digest;
    for (const QByteArray& record : {QByteArray("<adif_ver:5>3.1.4<eoh>"), QByteArray(Qso("K1AB").id("12345")),
                                     QByteArray(Qso("K1AB").id("123456")), QByteArray(Qso("K2CD").id("123456"))})
        digest.add(record.toStdString());
    QCOMPARE(digest.size(), std::size_t(1));
    QCOMPARE(QByteArray::fromStdString(std::string(digest.field(0, QsoDigest::kCall))), QByteArray("K1AB"));
    QCOMPARE(digest.byLogId("12345"), digest.size());
}

MORVEL_TEST_UNIT(TestQsoDigest)

} // namespace tst_qsodigest

#include "tst_qsodigest.moc"
