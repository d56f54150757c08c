// SPDX-License-Identifier: GPL-3.0-or-later
// The LoTW report against the file's QSOs: the matching rule case by case,
// and a report of LoTW's own shape against a few QSOs of a real download.

#include "qsl/lotwreport.h"
#include "qsl/qslledger.h"
#include "log/qsodigest.h"
#include "qsos.h"
#include "testhelpers.h"
#include "testunits.h"

#include <QTest>

namespace tst_lotwreport {

using namespace morvel;
using namespace morvel::test;

namespace {

// A QSO of the file: call, band, mode, date, time; more fields as they stand.
QByteArray FileQso(const QByteArray& id, const QByteArray& call, const QByteArray& band, const QByteArray& mode,
                   const QByteArray& date, const QByteArray& time, const QByteArray& more = QByteArray())
{
    return Qso().id(id).add("call", call).band(band).mode(mode).date(date).time(time).add("dxcc", "291").raw(more);
}

// A record of a LoTW report, its tags in upper case as LoTW writes them.
QByteArray Report(const QByteArray& call, const QByteArray& band, const QByteArray& mode, const QByteArray& group,
                  const QByteArray& date, const QByteArray& time, const QByteArray& more = QByteArray(),
                  const QByteArray& rcvd = "Y")
{
    return "<eoh>\r\n" + Field("CALL", call) + Field("BAND", band) + Field("MODE", mode)
        + Field("APP_LoTW_MODEGROUP", group) + Field("QSO_DATE", date) + Field("TIME_ON", time) + more
        + Field("QSL_RCVD", rcvd) + "<eor>\r\n";
}

const char* Name(LotwOutcome outcome)
{
    static const char* const kNames[] = {"no confirmation", "matched", "already", "without", "ambiguous", "other"};
    return kNames[static_cast<int>(outcome)];
}

} // namespace

class TestLotwReport : public QObject {
    Q_OBJECT

private slots:
    void matchingRule_data();
    void matchingRule();
    void reportOfLotwShape();
    void unmatchedWrittenOnOneLine();
    void modeGroupsAsLotwHasThem();
    void reportChecked_data();
    void reportChecked();
    void otherStationsAndPortableForms();
    void utcInstants_data();
    void utcInstants();
};

void TestLotwReport::matchingRule_data()
{
    QTest::addColumn<QList<QByteArray>>("qsos");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QByteArray>("confirmed"); // the log id of the QSO confirmed, or empty

    const QByteArray a = "1000001", b = "1000002";
    QTest::newRow("exact") << QList<QByteArray>{FileQso(a, "K1AB", "20m", "FT8", "20240301", "1234")}
                           << Report("K1AB", "20M", "FT8", "DATA", "20240301", "123456") << "matched" << a;
    for (const char* mode : {"FT8", "JS8", "FT4"})
        QTest::newRow(qPrintable(QStringLiteral("mode group DATA for %1").arg(mode)))
            << QList<QByteArray>{FileQso(a, "K1AB", "20m", mode, "20240301", "1234")}
            << Report("K1AB", "20M", "DATA", "DATA", "20240301", "123400") << "matched" << a;
    QTest::newRow("FT4 as submode of MFSK") << QList<QByteArray>{FileQso(a, "K1AB", "20m", "MFSK", "20240301", "1234", Field("submode", "FT4"))}
                                            << Report("K1AB", "20M", "FT4", "DATA", "20240301", "123400") << "matched" << a;
    for (const char* mode : {"USB", "LSB"})
        QTest::newRow(qPrintable(QStringLiteral("PHONE: SSB against %1").arg(mode)))
            << QList<QByteArray>{FileQso(a, "K1AB", "40m", mode, "20240301", "1234")}
            << Report("K1AB", "40M", "SSB", "PHONE", "20240301", "123400") << "matched" << a;
    QTest::newRow("SSTV as IMAGE") << QList<QByteArray>{FileQso(a, "K1AB", "20m", "SSTV", "20240301", "1234")}
                                   << Report("K1AB", "20M", "SSTV", "IMAGE", "20240301", "123400") << "matched" << a;
    QTest::newRow("CW against PHONE") << QList<QByteArray>{FileQso(a, "K1AB", "20m", "CW", "20240301", "1234")}
                                      << Report("K1AB", "20M", "SSB", "PHONE", "20240301", "123400") << "without" << QByteArray();
    QTest::newRow("23:58 against 00:03 the next day")
        << QList<QByteArray>{FileQso(a, "K1AB", "20m", "FT8", "20240315", "2358")}
        << Report("K1AB", "20M", "FT8", "DATA", "20240316", "000300") << "matched" << a;
    QTest::newRow("23:58 against 00:03 on the first of a month")
        << QList<QByteArray>{FileQso(a, "K1AB", "20m", "FT8", "20240229", "2358")}
        << Report("K1AB", "20M", "FT8", "DATA", "20240301", "000300") << "matched" << a;
    QTest::newRow("the same across a year's end")
        << QList<QByteArray>{FileQso(a, "K1AB", "20m", "FT8", "20240101", "0003")}
        << Report("K1AB", "20M", "FT8", "DATA", "20231231", "235800") << "matched" << a;
    QTest::newRow("29 minutes apart") << QList<QByteArray>{FileQso(a, "K1AB", "20m", "FT8", "20240301", "1200")}
                                      << Report("K1AB", "20M", "FT8", "DATA", "20240301", "122900") << "matched" << a;
    QTest::newRow("31 minutes apart") << QList<QByteArray>{FileQso(a, "K1AB", "20m", "FT8", "20240301", "1200")}
                                      << Report("K1AB", "20M", "FT8", "DATA", "20240301", "123100") << "without" << QByteArray();
    QTest::newRow("two QSOs 10 minutes apart: the nearer")
        << QList<QByteArray>{FileQso(a, "K1AB", "20m", "FT8", "20240301", "1200"), FileQso(b, "K1AB", "20m", "FT8", "20240301", "1210")}
        << Report("K1AB", "20M", "FT8", "DATA", "20240301", "120800") << "matched" << b;
    QTest::newRow("two QSOs equally near") << QList<QByteArray>{FileQso(a, "K1AB", "20m", "FT8", "20240301", "1200"),
                                                                FileQso(b, "K1AB", "20m", "FT8", "20240301", "1210")}
                                           << Report("K1AB", "20M", "FT8", "DATA", "20240301", "120500") << "ambiguous"
                                           << QByteArray();
    QTest::newRow("\"_\" against \"/\"") << QList<QByteArray>{FileQso(a, "K1AB/P", "20m", "FT8", "20240301", "1234")}
                                         << Report("K1AB_P", "20M", "FT8", "DATA", "20240301", "123400") << "matched" << a;
    QTest::newRow("/P against the plain call") << QList<QByteArray>{FileQso(a, "K1AB/P", "20m", "FT8", "20240301", "1234")}
                                               << Report("K1AB", "20M", "FT8", "DATA", "20240301", "123400") << "without"
                                               << QByteArray();
    QTest::newRow("station callsign differing")
        << QList<QByteArray>{FileQso(a, "K1AB", "20m", "FT8", "20240301", "1234", Field("station_callsign", "N0CALL"))}
        << Report("K1AB", "20M", "FT8", "DATA", "20240301", "123400", Field("STATION_CALLSIGN", "N0CALL/P")) << "without"
        << QByteArray();
    QTest::newRow("station callsign named by one side only")
        << QList<QByteArray>{FileQso(a, "K1AB", "20m", "FT8", "20240301", "1234")}
        << Report("K1AB", "20M", "FT8", "DATA", "20240301", "123400", Field("STATION_CALLSIGN", "N0CALL")) << "matched" << a;
    QTest::newRow("IMAGE is no PHONE")
        << QList<QByteArray>{FileQso(a, "K1AB", "20m", "SSB", "20240301", "1234")}
        << Report("K1AB", "20M", "SSTV", "IMAGE", "20240301", "123400") << "without" << QByteArray();
    QTest::newRow("SSB: the SSB QSO, not the SSTV one equally near")
        << QList<QByteArray>{FileQso(a, "K1AB", "40m", "SSB", "20240301", "1150"), FileQso(b, "K1AB", "40m", "SSTV", "20240301", "1210")}
        << Report("K1AB", "40M", "SSB", "PHONE", "20240301", "120000") << "matched" << a;
    QTest::newRow("a QSO without a mode is in no group")
        << QList<QByteArray>{Qso().id(a).add("call", "K1AB").band("20m").date("20240301").time("1234")}
        << Report("K1AB", "20M", "FT8", "DATA", "20240301", "123400") << "without" << QByteArray();
    QTest::newRow("another station callsign of the account")
        << QList<QByteArray>{FileQso(a, "K1AB", "20m", "FT8", "20240301", "1234", Field("station_callsign", "N0CALL"))}
        << Report("K1AB", "20M", "FT8", "DATA", "20240301", "123400", Field("STATION_CALLSIGN", "N0XYZ")) << "other"
        << QByteArray();
    QTest::newRow("another band") << QList<QByteArray>{FileQso(a, "K1AB", "40m", "FT8", "20240301", "1234")}
                                  << Report("K1AB", "20M", "FT8", "DATA", "20240301", "123400") << "without" << QByteArray();
    QTest::newRow("QSL_RCVD N") << QList<QByteArray>{FileQso(a, "K1AB", "20m", "FT8", "20240301", "1234")}
                                << Report("K1AB", "20M", "FT8", "DATA", "20240301", "123400", {}, "N")
                                << "no confirmation" << QByteArray();
    QTest::newRow("already confirmed by the download")
        << QList<QByteArray>{FileQso(a, "K1AB", "20m", "FT8", "20240301", "1234", Field("lotw_qsl_rcvd", "Y"))}
        << Report("K1AB", "20M", "FT8", "DATA", "20240301", "123400") << "already" << a;
    QTest::newRow("tags in lower case") << QList<QByteArray>{FileQso(a, "K1AB", "20m", "FT8", "20240301", "1234")}
                                        << Report("K1AB", "20M", "FT8", "DATA", "20240301", "123400").toLower().replace("k1ab", "K1AB")
                                        << "matched" << a;
}

void TestLotwReport::matchingRule()
{
    QFETCH(QList<QByteArray>, qsos);
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, confirmed);
    QsoDigest digest;
    for (const QByteArray& qso : qsos)
        digest.add(qso.toStdString());
    const LotwReport read(report.toStdString());
    const std::vector<LotwRecord>& records = read.records();
    QCOMPARE(records.size(), std::size_t(1));
    const LotwMatch match = MatchLotwReport(records, digest);
    QTEST(QString::fromLatin1(Name(match.outcomes[0])), "outcome");
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const std::string qso = digest.record(i);
        QCOMPARE(match.confirms(qso), !confirmed.isEmpty() && LedgerLogId(qso) == confirmed.toStdString());
    }
}

// A report as LoTW writes it (CR LF, upper-case tags, seconds, mode groups)
// made from a few QSOs of a real download.
void TestLotwReport::reportOfLotwShape()
{
    const QString data = QFINDTESTDATA("data/lotwreport_iu4pra.adi");
    QVERIFY(!data.isEmpty());
    QsoDigest digest;
    QVERIFY(ReadQsoDigest(QFile::encodeName(QFINDTESTDATA("data/iu4pra_excerpt.adi")).toStdString(), digest).ok());
    QCOMPARE(digest.size(), std::size_t(7));
    const LotwReport report(ReadAll(data).toStdString());
    const std::vector<LotwRecord>& records = report.records();
    QCOMPARE(records.size(), std::size_t(7));
    const LotwMatch match = MatchLotwReport(records, digest);
    QCOMPARE(QString::fromStdString(LotwCountsText(match)),
             QStringLiteral("LoTW report: 6 confirmations, 2 matched, 2 already confirmed by the download, "
                            "2 without a QSO in the file, 0 ambiguous"));
    // The unmatched records, written for a logger, read back as the report has them.
    const std::string adif = LotwUnmatchedAdif(records, match);
    const LotwReport readBack(adif);
    const std::vector<LotwRecord>& again = readBack.records();
    QCOMPARE(again.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(std::string(again[0].call) + ' ' + std::string(again[0].time) + ' '
                                    + std::string(again[1].call) + ' ' + std::string(again[1].time)),
             QStringLiteral("G0BON 112200 IY1EY 130000"));
    QVERIFY(again[0].confirmed);
    QCOMPARE(std::string(again[0].modeGroup), std::string("PHONE"));
}

// A record whose fields break lines, or that holds a tag without a value,
// is written for the logger on one line of its own, with its other fields.
void TestLotwReport::unmatchedWrittenOnOneLine()
{
    const std::string bytes = ("LoTW report\r\n<eoh>\r\n" + Field("CALL", "K1AB") + Field("BAND", "20M")
                               + Field("COMMENT", "two\r\nlines") + "<EOH>\r\n" + Field("QSO_DATE", "20240301")
                               + Field("TIME_ON", "123400") + Field("QSL_RCVD", "Y") + "<eor>\r\n"
                               + Report("K2CD", "40M", "CW", "CW", "20240302", "010000").mid(7))
                                  .toStdString();
    const LotwReport report(bytes);
    QsoDigest digest;
    const LotwMatch match = MatchLotwReport(report.records(), digest);
    QCOMPARE(match.unmatched.size(), std::size_t(2));
    const std::string adif = LotwUnmatchedAdif(report.records(), match);
    QCOMPARE(QByteArray::fromStdString(adif).count("\r\n"), 3);
    QCOMPARE(adif.find("two"), std::string::npos);
    const LotwReport readBack(adif);
    QCOMPARE(readBack.records().size(), std::size_t(2));
    const LotwRecord& first = readBack.records()[0];
    QCOMPARE(QByteArray::fromStdString(std::string(first.call) + ' ' + std::string(first.band) + ' ' + std::string(first.date)),
             QByteArray("K1AB 20M 20240301"));
    QVERIFY(first.confirmed);
    QCOMPARE(QByteArray::fromStdString(std::string(readBack.records()[1].call)), QByteArray("K2CD"));
}

// The three groups that a fuzzer found confused, from files of their own:
// an IMAGE confirmation against an SSB QSO, an SSB one between an SSB and an
// SSTV QSO equally near, a DATA one against a QSO without a mode.
void TestLotwReport::modeGroupsAsLotwHasThem()
{
    QsoDigest digest;
    QVERIFY(ReadQsoDigest(QFile::encodeName(QFINDTESTDATA("data/lotw-groups-log.adi")).toStdString(), digest).ok());
    const LotwReport report(ReadAll(QFINDTESTDATA("data/lotw-groups-report.adi")).toStdString());
    QVERIFY(CheckLotwReport(report, digest.ownCalls()).taken());
    const LotwMatch match = MatchLotwReport(report.records(), digest);
    QStringList outcomes;
    for (std::size_t r = 0; r < report.records().size(); ++r)
        outcomes << QStringLiteral("%1 %2").arg(QLatin1String(Name(match.outcomes[r])),
                                                QString::fromStdString(match.qsoOf[r] < digest.size()
                                                                           ? std::string(digest.logId(match.qsoOf[r]))
                                                                           : std::string("-")));
    QCOMPARE(outcomes, (QStringList{"without -", "matched 1000002", "without -"}));
}

void TestLotwReport::reportChecked_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("ownCalls"); // the log's station callsigns
    QTest::addColumn<QString>("refused");      // what the check says; empty when the report is taken
    const QByteArray og2z = Field("STATION_CALLSIGN", "OG2Z") + Field("CALL", "K1AB") + Field("QSL_RCVD", "Y") + "<eor>";
    const QByteArray oh2lhe = Field("APP_LoTW_OWNCALL", "OH2LHE") + Field("CALL", "K1AB") + "<eor>";
    const QByteArray whole = LotwReportFile({og2z, og2z, oh2lhe}, "oh2lhe");
    QTest::newRow("whole, the owner's") << whole << QStringList{"OG2Z"} << QString();
    QTest::newRow("the account's second callsign") << whole << QStringList{"OH2LHE"} << QString();
    QTest::newRow("a portable form of the owner's call") << whole << QStringList{"OG2Z/P"} << QString();
    QTest::newRow("a log that names no station callsign") << whole << QStringList{} << QString();
    QTest::newRow("another owner's")
        << whole << QStringList{"M0NOM/P"}
        << "is the LoTW report of oh2lhe: OG2Z 2, OH2LHE 1; this download is M0NOM/P's";
    QTest::newRow("cut inside a record")
        << whole.left(whole.indexOf("<eor>", whole.indexOf("OH2LHE")) - 3) << QStringList{"OG2Z"}
        << "is not a whole LoTW report: its header says 3 records, it holds 2 and ends inside one more, cut short: the "
           "record that begins on line 10 has no <eor>: its field <CALL:4> asks for 4 bytes, and 1 follow";
    QTest::newRow("without its end mark")
        << whole.left(whole.indexOf("<APP_LoTW_EOF>")) << QStringList{"OG2Z"}
        << "is not a whole LoTW report: its header says 3 records, it holds 3 and lacks the end mark <APP_LoTW_EOF>";
    QTest::newRow("fewer records than its header says")
        << QByteArray(whole).replace("<APP_LoTW_NUMREC:1>3", "<APP_LoTW_NUMREC:3>295") << QStringList{"OG2Z"}
        << "is not a whole LoTW report: its header says 295 records, it holds 3";
    QTest::newRow("an ADIF file of another kind")
        << QByteArray("Generated by a logger <adif_ver:5>3.1.4 <eoh>\r\n" + og2z) << QStringList{"OG2Z"}
        << "is no LoTW report: its first line is \"Generated by a logger <adif_ver:5>3.1.4 \u2026\", not \"ARRL "
           "Logbook of the World Status Report\"";
    QTest::newRow("a program") << QByteArray::fromHex("7f454c46020101000000000000000000") << QStringList{"OG2Z"}
                               << "is no LoTW report: its first line is \"?ELF????????????\", not \"ARRL Logbook of the "
                                  "World Status Report\"";
}

void TestLotwReport::reportChecked()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, ownCalls);
    QFETCH(QString, refused);
    std::vector<std::string> calls;
    for (const QString& call : ownCalls)
        calls.push_back(call.toStdString());
    const LotwReportCheck check = CheckLotwReport(LotwReport(bytes.toStdString()), calls);
    QCOMPARE(check.taken(), refused.isEmpty());
    QCOMPARE(QString::fromStdString(check.text), refused);
}

// One account's report with two station callsigns against a log of one of
// them, made portable: the other's records stay out, and a confirmation
// that fails only for the portable form says so.
void TestLotwReport::otherStationsAndPortableForms()
{
    QsoDigest digest;
    digest.add(FileQso("1000001", "K1AB", "20m", "FT8", "20240301", "1234", Field("station_callsign", "M0NOM/P")).toStdString());
    digest.add(FileQso("1000002", "K2CD", "20m", "FT8", "20240301", "1300", Field("station_callsign", "M0NOM/P")).toStdString());
    const QByteArray m0nom = Field("STATION_CALLSIGN", "M0NOM");
    const QByteArray m0nomP = Field("STATION_CALLSIGN", "M0NOM/P");
    const QByteArray bytes = LotwReportFile({Report("K1AB", "20M", "FT8", "DATA", "20240301", "123400", m0nom).mid(7),
                                             Report("K2CD", "20M", "FT8", "DATA", "20240301", "130000", m0nomP).mid(7),
                                             Report("K3EF", "20M", "FT8", "DATA", "20240301", "130000",
                                                    Field("STATION_CALLSIGN", "G4OTH")).mid(7)});
    const LotwReport report(bytes.toStdString());
    QVERIFY(CheckLotwReport(report, digest.ownCalls()).taken());
    const LotwMatch match = MatchLotwReport(report.records(), digest);
    QCOMPARE(QString::fromStdString(LotwCountsText(match)),
             QStringLiteral("LoTW report: 2 confirmations, 1 matched, 0 already confirmed by the download, "
                            "1 without a QSO in the file, 0 ambiguous, 1 for other station callsigns"));
    QCOMPARE(match.unmatched.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(LotwUnmatchedText(match.unmatched[0], report.records(), digest)),
             QStringLiteral("no QSO in the file: station callsign M0NOM, the QSO's M0NOM/P"));
}

void TestLotwReport::utcInstants_data()
{
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<qlonglong>("instant"); // -1: none
    QTest::newRow("the epoch") << QByteArray("19700101") << QByteArray("0000") << 0LL;
    QTest::newRow("with seconds") << QByteArray("20240301") << QByteArray("000301") << 1709251381LL;
    QTest::newRow("a leap day") << QByteArray("20240229") << QByteArray("2358") << 1709251080LL;
    QTest::newRow("no such month") << QByteArray("20241301") << QByteArray("0000") << -1LL;
    QTest::newRow("a time of three digits") << QByteArray("20240301") << QByteArray("123") << -1LL;
    QTest::newRow("letters") << QByteArray("2024O301") << QByteArray("1200") << -1LL;
}

void TestLotwReport::utcInstants()
{
    QFETCH(QByteArray, date);
    QFETCH(QByteArray, time);
    std::int64_t instant = -1;
    if (!UtcInstant(date.toStdString(), time.toStdString(), instant))
        instant = -1;
    QTEST(qlonglong(instant), "instant");
}

MORVEL_TEST_UNIT(TestLotwReport)

} // namespace tst_lotwreport

#include "tst_lotwreport.moc"
