// SPDX-License-Identifier: GPL-3.0-or-later
// The QSL ledger: the record text, reading the file back, appending only what
// it does not hold, and never losing what it held.

#include "adifreader.h"
#include "qsos.h"
#include "faults.h"
#include "otherwriter.h"
#include "log/fields.h"
#include "qsl/qslledger.h"
#include "log/recordreader.h"
#include "testhelpers.h"
#include "testunits.h"
#include "stagenames.h"
#include "posixonly.h"
#include "platform/lockedappend.h"
#include "files/readfile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstring>
#include <memory>
#include <set>

namespace tst_qslledger {

using namespace morvel;
using namespace morvel::test;

namespace {

std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The ledger's record of LoggedQso(id, call), marked on 20261216 via the bureau.
QByteArray Line(const QByteArray& id, const QByteArray& call = "DL1ABC")
{
    return Field("app_qrzlog_logid", id) + ' ' + Field("call", call)
        + " <qso_date:8>20240301 <time_on:4>1234 <band:3>20m <mode:3>FT8 "
          "<qsl_sent:1>Y <qslsdate:8>20261216 <qsl_sent_via:1>B <eor>\r\n";
}

const QByteArray kHeader = "Morvel QSL ledger <adif_ver:5>3.1.4 <programid:6>Morvel <eoh>\r\n";

MarkResult Mark(const QString& path, const QList<QByteArray>& qsos, char via = kViaBureau)
{
    const std::vector<std::string> texts = Texts(qsos);
    return MarkAsSent(Native(path), Views(texts), "20261216", via);
}

// The ledger's log ids with their marks, "id date via" joined by "; ", in the
// order asked for.
QByteArray Marks(const QslLedger& ledger, const QList<QByteArray>& ids)
{
    QList<QByteArray> shown;
    for (const QByteArray& id : ids) {
        const SentMark* mark = ledger.find(id.toStdString());
        shown << (mark ? id + ' ' + QByteArray::fromStdString(mark->date) + ' ' + QByteArray::fromStdString(mark->via)
                       : id + " -");
    }
    return shown.join("; ");
}

QByteArray State(const QString& path)
{
    return QFileInfo::exists(path) ? ReadAll(path) : QByteArray("<missing>");
}

QByteArray Bytes(std::string_view view)
{
    return QByteArray(view.data(), static_cast<qsizetype>(view.size()));
}

// The fields the ledger writes for a QSO, as the QSO's own tags give their
// values, less those named in leftOut (blank-separated).
AdifFields WrittenFields(const QByteArray& qso, const QByteArray& leftOut, char via = kViaBureau)
{
    const QList<QByteArray> left = leftOut.split(' ');
    AdifFields fields;
    const std::string text = qso.toStdString();
    for (const char* name : {"app_qrzlog_logid", "call", "qso_date", "time_on", "band", "mode", "submode",
                             "station_callsign"}) {
        const QByteArray value = Bytes(FieldView(text, std::string("<") + name + ':'));
        const bool always = std::strcmp(name, "submode") != 0 && std::strcmp(name, "station_callsign") != 0;
        if (!left.contains(name) && (always || !value.isEmpty()))
            fields.append(AdifPair(name, value));
    }
    fields.append(AdifPair("qsl_sent", "Y"));
    fields.append(AdifPair("qslsdate", "20261216"));
    fields.append(AdifPair("qsl_sent_via", QByteArray(1, via)));
    return fields;
}

// The file read by the tests' own reader: the header line, then records of
// one line each and nothing else.
AdifText WholeLedger(const QByteArray& file)
{
    const AdifText text = ReadAdifText(file);
    if (text.header != kHeader.chopped(2) || !text.junk.isEmpty() || !text.unended.isEmpty()
        || file.count('\n') != text.records.size() + 1 || file.count('\r') != file.count('\n')) {
        qWarning("Not a ledger of one record a line: %s", file.constData());
        return {};
    }
    return text;
}

} // namespace

class TestQslLedger : public QObject {
    Q_OBJECT

private slots:
    void init();
    void recordText_data();
    void recordText();
    void whichQsosTheLedgerCanHold_data();
    void whichQsosTheLedgerCanHold();
    void fileReadsBackWhole_data();
    void fileReadsBackWhole();
    void craftedDownloadMarksOnlyItsQso();
    void readingTheFile_data();
    void readingTheFile();
    void manyRecordsAreAllFound();
    void appending_data();
    void appending();
    void fileEndingInsideARecordIsLeftAlone_data();
    void fileEndingInsideARecordIsLeftAlone();
    void unreadableFileIsLeftAlone_data();
    void unreadableFileIsLeftAlone();
    void failedAppendKeepsTheFile_data();
    void failedAppendKeepsTheFile();
    void twoWritersAtOnce();
    void otherProgramsReadWhileMarking();
    void readAgainOnlyWhenChanged();
    void readOnAfterAppendedRecords_data();
    void readOnAfterAppendedRecords();
    void todayInUtc();
    void sentMarkText_data();
    void sentMarkText();
    void receivedLedgerReadsBack();
    void undoTakesBackOnlyItsMarking_data();
    void undoTakesBackOnlyItsMarking();
    void undoUnderASecondWriter();

private:
    QString path(const QString& name = QString::fromLatin1(kQslLedgerFile)) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestQslLedger::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestQslLedger::recordText_data()
{
    QTest::addColumn<QByteArray>("qso");
    QTest::addColumn<char>("via");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray tail = " <qsl_sent:1>Y <qslsdate:8>20261216 ";
    QTest::newRow("the six fields, then sent Y, the date and the bureau")
        << LoggedQso("123456789") << kViaBureau << Line("123456789");
    QTest::newRow("direct") << LoggedQso("123456789") << kViaDirect
                            << Line("123456789").replace("<qsl_sent_via:1>B", "<qsl_sent_via:1>D");
    QTest::newRow("submode and station callsign where the QSO has them")
        << LoggedQso("7", "K1AB", Field("submode", "USB") + Field("station_callsign", "N0CALL")) << kViaBureau
        << QByteArray("<app_qrzlog_logid:1>7 <call:4>K1AB <qso_date:8>20240301 <time_on:4>1234 <band:3>20m "
                      "<mode:3>FT8 <submode:3>USB <station_callsign:6>N0CALL")
               + tail + "<qsl_sent_via:1>B <eor>\r\n";
    QTest::newRow("a log entry gives the record of its record text")
        << QByteArray(55, ' ') + LoggedQso("123456789") << kViaBureau << Line("123456789");
    // The log service counts some values in characters; the ledger counts bytes.
    QTest::newRow("a value counted in characters is written with its length in bytes")
        << LoggedQso("9", "DL1ABC", "<station_callsign:6>DL1\xC3\x84" "BC ") << kViaBureau
        << QByteArray("<app_qrzlog_logid:1>9 <call:6>DL1ABC <qso_date:8>20240301 <time_on:4>1234 <band:3>20m "
                      "<mode:3>FT8 <station_callsign:7>DL1\xC3\x84" "BC")
               + tail + "<qsl_sent_via:1>B <eor>\r\n";
    QTest::newRow("a field the QSO lacks stays, empty")
        << Field("app_qrzlog_logid", "5") + Field("call", "K1AB") << kViaBureau
        << QByteArray("<app_qrzlog_logid:1>5 <call:4>K1AB <qso_date:0> <time_on:0> <band:0> <mode:0>") + tail
               + "<qsl_sent_via:1>B <eor>\r\n";
    QTest::newRow("only the field of exactly that name")
        << Field("app_lotw_owncall", "IU4PRA") + Field("app_lotw_mode", "CW") + LoggedQso("3", "IW4CPU") << kViaBureau
        << Line("3", "IW4CPU");
    // A broken or crafted download: the length runs over the QSO's other
    // tags, its end and what follows.
    QTest::newRow("a time whose length runs over other tags is left out")
        << QByteArray("<app_qrzlog_logid:1>7 <call:4>K1AB <qso_date:8>20240301 <time_on:40>034 <band:3>20m "
                      "<mode:3>FT8 <eor><app_qrzlog_logid:1>8 <eor>")
        << kViaBureau
        << QByteArray("<app_qrzlog_logid:1>7 <call:4>K1AB <qso_date:8>20240301 <band:3>20m <mode:3>FT8") + tail
               + "<qsl_sent_via:1>B <eor>\r\n";
    QTest::newRow("values with a line break are left out")
        << Field("app_qrzlog_logid", "7") + Field("call", "K1AB\r\n") + Field("mode", "FT8\n")
               + Field("submode", "\rFT4") + Field("band", "20m")
        << kViaDirect << QByteArray("<app_qrzlog_logid:1>7 <qso_date:0> <time_on:0> <band:3>20m") + tail
               + "<qsl_sent_via:1>D <eor>\r\n";
    QTest::newRow("a log id with a line break gives a record that matches no QSO")
        << Field("app_qrzlog_logid", "7\r\n8") + Field("call", "K1AB") << kViaBureau
        << QByteArray("<call:4>K1AB <qso_date:0> <time_on:0> <band:0> <mode:0>") + tail + "<qsl_sent_via:1>B <eor>\r\n";
}

void TestQslLedger::recordText()
{
    QFETCH(QByteArray, qso);
    QFETCH(char, via);
    QFETCH(QByteArray, expected);
    const std::string record = LedgerRecord(qso.toStdString(), "20261216", via);
    QCOMPARE(record, expected.toStdString());
    QCOMPARE(WholeLedger(kHeader + Bytes(record)).records.size(), 1);
    // The ledger reads its own record back, when it can hold the QSO.
    const bool held = LedgerCanHold(qso.toStdString());
    QslLedger ledger;
    ledger.addRecords(kHeader.toStdString() + record);
    QCOMPARE(ledger.size(), std::size_t(held));
    const SentMark* mark = ledger.markOf(qso.toStdString());
    QCOMPARE(mark ? Bytes(mark->date) + ' ' + Bytes(mark->via) : QByteArray("-"),
             held ? "20261216 " + QByteArray(1, via) : QByteArray("-"));
}

void TestQslLedger::whichQsosTheLedgerCanHold_data()
{
    QTest::addColumn<QByteArray>("qso");
    QTest::addColumn<bool>("canHold");
    QTest::newRow("a log id") << LoggedQso("123456789") << true;
    QTest::newRow("no log id") << LoggedQso("") << false;
    QTest::newRow("an empty log id") << Field("app_qrzlog_logid", "") + LoggedQso("") << false;
    QTest::newRow("a log id with CR") << LoggedQso("12\r34") << false;
    QTest::newRow("a log id with LF") << LoggedQso("12\n34") << false;
    QTest::newRow("a log id with a '<'") << LoggedQso("12<34") << false;
    QTest::newRow("a log id whose length runs over the next tag")
        << QByteArray("<app_qrzlog_logid:12>1234<call:4>K1AB<eor>") << false;
    QTest::newRow("a log id with blanks and '>'") << LoggedQso("12 >34") << true;
}

void TestQslLedger::whichQsosTheLedgerCanHold()
{
    QFETCH(QByteArray, qso);
    QTEST(LedgerCanHold(qso.toStdString()), "canHold");
}

void TestQslLedger::fileReadsBackWhole_data()
{
    QTest::addColumn<QByteArray>("qso");
    QTest::addColumn<QByteArray>("leftOut"); // the fields not written
    QTest::newRow("plain values") << LoggedQso("33") << QByteArray();
    QTest::newRow("a time whose length runs over other tags and the QSO's end")
        << QByteArray("<app_qrzlog_logid:2>33<band:3>20m<call:4>K1AB<mode:3>FT8<qso_date:8>20240301<time_on:40>034<eor>"
                      "\r\n<app_qrzlog_logid:2>44<eor>")
        << QByteArray("time_on");
    QTest::newRow("blanks, colons and '>' in values")
        << LoggedQso("33", "K1AB/P", Field("submode", "8/250 x:>y") + Field("station_callsign", "N0 CALL")) << QByteArray();
    QTest::newRow("a value counted in characters")
        << LoggedQso("33", "DL1ABC", "<station_callsign:6>DL1\xC3\x84" "BC ") << QByteArray();
    QTest::newRow("a call longer than 255 bytes, cut as the list shows it") << LoggedQso("33", QByteArray(300, 'K')) << QByteArray();
    QTest::newRow("values with line breaks or '<'")
        << Field("app_qrzlog_logid", "33") + Field("call", "K1\nAB") + Field("band", "<20m>") + Field("mode", "FT8\r")
               + Field("qso_date", "20240301")
        << QByteArray("call band mode");
    QTest::newRow("a log id the ledger cannot hold") << LoggedQso("3\n3") << QByteArray();
}

// Between two plain QSOs, every field of every record reads back as the QSO
// gave it, and the ledger finds each QSO with its date and route.
void TestQslLedger::fileReadsBackWhole()
{
    QFETCH(QByteArray, qso);
    QFETCH(QByteArray, leftOut);
    const bool held = LedgerCanHold(qso.toStdString());
    const QList<QByteArray> qsos{LoggedQso("11"), qso, LoggedQso("22", "K1AB")};
    const MarkResult marked = Mark(path(), qsos);
    QVERIFY(marked.file.ok());
    QCOMPARE(int(marked.added), held ? 3 : 2);

    QList<AdifFields> expected{WrittenFields(qsos[0], {})};
    if (held)
        expected << WrittenFields(qso, leftOut);
    expected << WrittenFields(qsos[2], {});
    QCOMPARE(WholeLedger(ReadAll(path())).records, expected);

    QslLedger ledger;
    QVERIFY(ReadQslLedger(Native(path()), ledger).ok());
    QCOMPARE(ledger.size(), std::size_t(expected.size()));
    for (const QByteArray& written : qsos) {
        const SentMark* mark = ledger.markOf(written.toStdString());
        QCOMPARE(mark ? Bytes(mark->date) + ' ' + Bytes(mark->via) : QByteArray("-"),
                 LedgerCanHold(written.toStdString()) ? QByteArray("20261216 B") : QByteArray("-"));
    }
}

// A download whose time length runs over the QSO's end and a second record
// on the same line, read as the read command reads it: only the QSOs marked
// come into the ledger, each with its date and route.
void TestQslLedger::craftedDownloadMarksOnlyItsQso()
{
    const QByteArray download =
        "QRZLogbook download for n0call\n<eoh>\n"
        "<app_qrzlog_logid:9>100000001<band:3>20m<call:6>DL1ABC<mode:3>FT8<qso_date:8>20240301<time_on:40>034<eor>"
        "<app_qrzlog_logid:9>100000666<qslsdate:8>20200101<qsl_sent_via:1>D<eor>\n"
        "<app_qrzlog_logid:9>100000002<band:3>40m<call:4>K1AB<mode:2>CW<qso_date:8>20240302<time_on:4>1200<eor>\n";
    QVERIFY(WriteAll(path("download.adi"), download));
    LineSource source;
    QVERIFY(source.open(Native(path("download.adi"))));
    std::vector<std::string> records;
    do {
        const std::string_view text = source.readRecord();
        if (HoldsEndOfRecord(text) && !LedgerLogId(text).empty())
            records.emplace_back(text);
    } while (!source.atEnd());
    QCOMPARE(records.size(), std::size_t(2));

    const MarkResult marked = MarkAsSent(Native(path()), Views(records), "20261216", kViaBureau);
    QVERIFY(marked.file.ok());
    QCOMPARE(int(marked.added), 2);
    QslLedger ledger;
    QVERIFY(ReadQslLedger(Native(path()), ledger).ok());
    QCOMPARE(Marks(ledger, {"100000001", "100000666", "100000002"}),
             QByteArray("100000001 20261216 B; 100000666 -; 100000002 20261216 B"));
    QCOMPARE(ledger.size(), std::size_t(2));
    QCOMPARE(WholeLedger(ReadAll(path())).records,
             (QList<AdifFields>{WrittenFields(Bytes(records[0]), "time_on"), WrittenFields(Bytes(records[1]), {})}));
}

void TestQslLedger::readingTheFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("marks");
    const QList<QByteArray> ids{"11", "22", "33"};
    QTest::newRow("header and records") << kHeader + Line("11") + Line("22") << QByteArray("11 20261216 B; 22 20261216 B; 33 -");
    QTest::newRow("the first record of a log id counts")
        << kHeader + Line("11") + Line("11").replace("20261216", "20270101").replace("via:1>B", "via:1>D")
        << QByteArray("11 20261216 B; 22 -; 33 -");
    QTest::newRow("markers in any letter case")
        << QByteArray("Ledger <EOH>\n") + Line("11").replace("<eor>", "<EOR>") + Line("22").replace("<eor>", "<Eor>")
        << QByteArray("11 20261216 B; 22 20261216 B; 33 -");
    QTest::newRow("a file without a header") << Line("11") + Line("33") << QByteArray("11 20261216 B; 22 -; 33 20261216 B");
    QTest::newRow("a record over several lines, LF only")
        << kHeader + Line("22").replace(' ', '\n').replace("\r\n", "\n") << QByteArray("11 -; 22 20261216 B; 33 -");
    // A record another program is writing at this moment, or a cut file.
    QTest::newRow("a record without its end is no record")
        << kHeader + Line("11") + Line("22").left(40) << QByteArray("11 20261216 B; 22 -; 33 -");
    QTest::newRow("a record without a log id is no record")
        << kHeader + Line("11").replace("app_qrzlog_logid", "app_other_id") << QByteArray("11 -; 22 -; 33 -");
    QTest::newRow("a header that names a log id is no record")
        << QByteArray("<app_qrzlog_logid:2>33 <eoh>") + Line("22") << QByteArray("11 -; 22 20261216 B; 33 -");
    QTest::newRow("another program's date and route as written")
        << Field("app_qrzlog_logid", "33") + Field("qsl_sent", "Y") + Field("qsl_sent_via", "M")
               + Field("qslsdate", "20200101") + "<eor>\n"
        << QByteArray("11 -; 22 -; 33 20200101 M");
    QTest::newRow("an empty file") << QByteArray("") << QByteArray("11 -; 22 -; 33 -");
    QTest::newRow("values read by their lengths, whatever they hold")
        << kHeader + Field("app_qrzlog_logid", "11") + Field("comment", "<eor><app_qrzlog_logid:2>33 <eor>\r\n")
               + Field("qslsdate", "2026<12>16") + Field("qsl_sent_via", "B\r\n") + "<eor>\r\n"
        << QByteArray("11 2026<12>16 B\r\n; 22 -; 33 -");
    QTest::newRow("tags in any letter case, as another program may write them")
        << kHeader + "<APP_QRZLOG_LOGID:2>11 <QSLSDATE:8>20200101 <QSL_SENT_VIA:1>D <EOR>\r\n"
        << QByteArray("11 20200101 D; 22 -; 33 -");
    QTest::newRow("a record cut inside a value is no record")
        << kHeader + Line("11") + Field("app_qrzlog_logid", "22") + "<qslsdate:8>2026" << QByteArray("11 20261216 B; 22 -; 33 -");
}

void TestQslLedger::readingTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, marks);
    QVERIFY(WriteAll(path(), file));
    QslLedger ledger;
    QVERIFY(ReadQslLedger(Native(path()), ledger).ok());
    QCOMPARE(Marks(ledger, {"11", "22", "33"}), marks);
}

// Short records, as another program may write them, more than the file's
// size suggests: the table grows while it reads.
void TestQslLedger::manyRecordsAreAllFound()
{
    constexpr int kRecords = 10000;
    std::string bytes;
    for (int i = 0; i < kRecords; ++i)
        bytes += (Field("app_qrzlog_logid", QByteArray::number(i)) + "<eor>\n").toStdString();
    QslLedger ledger;
    ledger.addRecords(bytes);
    QCOMPARE(int(ledger.size()), kRecords);
    int found = 0;
    for (int i = 0; i < kRecords; ++i)
        found += ledger.find(std::to_string(i)) != nullptr;
    QCOMPARE(found, kRecords);
    QVERIFY(!ledger.find(std::to_string(kRecords)));
    QVERIFY(!ledger.find("01"));
    // Read again on top, nothing is there twice.
    ledger.addRecords(bytes);
    QCOMPARE(int(ledger.size()), kRecords);
}

void TestQslLedger::appending_data()
{
    QTest::addColumn<QByteArray>("before"); // "<missing>" for no file
    QTest::addColumn<QList<QByteArray>>("qsos");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("withoutId");
    QTest::addColumn<int>("unfitId");
    const QByteArray missing = "<missing>";
    QTest::newRow("a new file starts with the header line")
        << missing << QList<QByteArray>{LoggedQso("11"), LoggedQso("22", "K1AB")} << kHeader + Line("11") + Line("22", "K1AB") << 2
        << 0 << 0 << 0;
    QTest::newRow("an empty file gets the header line too")
        << QByteArray("") << QList<QByteArray>{LoggedQso("11")} << kHeader + Line("11") << 1 << 0 << 0 << 0;
    QTest::newRow("only QSOs the ledger does not hold are appended")
        << kHeader + Line("11") << QList<QByteArray>{LoggedQso("11"), LoggedQso("22")} << kHeader + Line("11") + Line("22") << 1
        << 1 << 0 << 0;
    QTest::newRow("a QSO twice among those marked is written once")
        << missing << QList<QByteArray>{LoggedQso("11"), LoggedQso("11")} << kHeader + Line("11") << 1 << 1 << 0 << 0;
    QTest::newRow("a QSO without a log id is counted, not written")
        << missing << QList<QByteArray>{LoggedQso(""), LoggedQso("22")} << kHeader + Line("22") << 1 << 0 << 1 << 0;
    QTest::newRow("nothing new leaves a missing file missing")
        << missing << QList<QByteArray>{LoggedQso("")} << missing << 0 << 0 << 1 << 0;
    QTest::newRow("nothing new leaves the file as it is")
        << kHeader + Line("11") << QList<QByteArray>{LoggedQso("11")} << kHeader + Line("11") << 0 << 1 << 0 << 0;
    QTest::newRow("a file edited without a last line break gets one")
        << kHeader + Line("11").chopped(2) << QList<QByteArray>{LoggedQso("22")}
        << kHeader + Line("11").chopped(2) + "\r\n" + Line("22") << 1 << 0 << 0 << 0;
    QTest::newRow("a QSO whose log id the ledger cannot hold is counted apart, not written")
        << missing << QList<QByteArray>{LoggedQso("11\r\n"), LoggedQso(""), LoggedQso("22")} << kHeader + Line("22") << 1 << 0 << 1 << 1;
}

void TestQslLedger::appending()
{
    QFETCH(QByteArray, before);
    QFETCH(QList<QByteArray>, qsos);
    QFETCH(QByteArray, after);
    if (before != "<missing>")
        QVERIFY(WriteAll(path(), before));
    const MarkResult result = Mark(path(), qsos);
    QCOMPARE(result.file.stage, SaveResult::Stage::Done);
    QCOMPARE(State(path()), after);
    QTEST(int(result.added), "added");
    QTEST(int(result.held), "held");
    QTEST(int(result.withoutId), "withoutId");
    QTEST(int(result.unfitId), "unfitId");
    QStringList names = after == "<missing>" ? QStringList() : QStringList{QString::fromLatin1(kQslLedgerFile)};
#ifdef _WIN32
    // On Windows the lock is held on a file of its own, which stays.
    names << QString::fromLatin1(kQslLedgerFile) + QStringLiteral(".lock");
#endif
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), names);
}

// What another program is writing, or a line cut by hand: the records
// appended would join that record, and the first would be lost.
void TestQslLedger::fileEndingInsideARecordIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("reason"); // where, as the message says it
    QTest::newRow("a record without its <eor>")
        << kHeader + Line("11") + Line("22").left(40)
        << "it ends inside a record: the record that begins on line 3 (call DL1ABC) has no <eor>";
    QTest::newRow("a value cut short by the end of the file")
        << kHeader + Line("11") + "<app_qrzlog_logid:9>1234"
        << "it ends inside a record: the record that begins on line 3 has no <eor>: its field <app_qrzlog_logid:9> "
           "asks for 9 bytes, and 4 follow";
    QTest::newRow("a header line cut short") << kHeader.left(40)
                                             << "it ends inside a record: the record that begins on line 1 has no <eor>";
}

void TestQslLedger::fileEndingInsideARecordIsLeftAlone()
{
    QFETCH(QByteArray, before);
    QVERIFY(WriteAll(path(), before));
    const MarkResult result = Mark(path(), {LoggedQso("33")});
    QCOMPARE(result.file.stage, SaveResult::Stage::Read);
    QTEST(QString::fromStdString(result.file.reason), "reason");
    QCOMPARE(int(result.added), 0);
    QCOMPARE(State(path()), before);
}

void TestQslLedger::unreadableFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<SaveResult::Stage>("appendStage");
    QTest::newRow("a folder of that name")
        << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR)) << SaveResult::Stage::NotAFile;
    // Never opened for real: the read would wait for a writer for ever.
    QTest::newRow("a named pipe") << "pipe" << QStringLiteral("Not a regular file") << SaveResult::Stage::NotAFile;
    QTest::newRow("a file nobody may read")
        << "unreadable" << QString::fromLocal8Bit(std::strerror(EACCES)) << SaveResult::Stage::Write;
}

void TestQslLedger::unreadableFileIsLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind != "folder")
        MORVEL_SKIP_ON_WINDOWS("no named pipes in folders, and no permission bits on Windows");
    const Nobody nobody;
    if (kind == "folder")
        QVERIFY(QDir().mkpath(path() + "/inside"));
    if (kind == "pipe")
        QCOMPARE(::mkfifo(Native(path()).c_str(), 0644), 0);
    if (kind == "unreadable") {
        QVERIFY(WriteAll(path(), kHeader + Line("11")));
        QVERIFY(QFile::setPermissions(path(), QFile::WriteOwner | QFile::WriteOther));
        // Root reads any file: the test then runs as nobody.
        if (::geteuid() == 0 && !nobody.unavailable.isEmpty())
            QSKIP(qPrintable(nobody.unavailable));
        QCOMPARE(::chmod(Native(dir_->path()).c_str(), 0777), 0);
    }
    const auto asTheUser = [&](auto body) {
        if (kind == "unreadable" && ::geteuid() == 0)
            QVERIFY(nobody.run(body));
        else
            body();
    };
    QslLedger ledger;
    ReadResult read;
    MarkResult marked;
    asTheUser([&] {
        read = ReadQslLedger(Native(path()), ledger);
        marked = Mark(path(), {LoggedQso("22")});
    });
    QVERIFY(read.unreadable());
    QCOMPARE(QString::fromLocal8Bit(read.reason.c_str()), reason);
    QTEST(marked.file.stage, "appendStage");
    QCOMPARE(QString::fromLocal8Bit(marked.file.reason.c_str()), reason);
    QCOMPARE(int(marked.added), 0);
    if (kind == "folder")
        QCOMPARE(QDir(path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inside"});
    if (kind == "unreadable") {
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(ReadAll(path()), kHeader + Line("11"));
    }
}

void TestQslLedger::failedAppendKeepsTheFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<SaveResult::Stage>("stage");
    QTest::newRow("disk full, the file grows no half record") << "full" << true << SaveResult::Stage::Write;
    QTest::newRow("disk full, a new file does not stay") << "full" << false << SaveResult::Stage::Write;
    QTest::newRow("a file nobody may change") << "immutable" << true << SaveResult::Stage::Write;
    QTest::newRow("a folder that takes no new file") << "folder" << false << SaveResult::Stage::Write;
}

void TestQslLedger::failedAppendKeepsTheFile()
{
    QFETCH(QString, fault);
    QFETCH(bool, existing);
    const QString folder = path("ledger");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/" + kQslLedgerFile;
    QString unavailable;
    if (fault == "full")
        unavailable = MakeFolderFull(folder);
    // Written after the small file system is in place, which hides what the folder held.
    const QByteArray before = kHeader + Line("11");
    if (existing && unavailable.isEmpty())
        QVERIFY(WriteAll(file, before));
    if (fault == "immutable")
        unavailable = MakeImmutable(file);
    if (fault == "folder")
        unavailable = MakeFolderUnwritable(folder);
    const auto undo = qScopeGuard([&] {
        if (fault == "immutable")
            MakeMutable(file);
        if (fault == "folder")
            MakeFolderWritable(folder);
        if (fault == "full")
            UndoFolderFull(folder);
    });
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));

    // Far more than the 16 kB that fit.
    QList<QByteArray> qsos;
    for (int i = 0; i < 1000; ++i)
        qsos << LoggedQso(QByteArray::number(100000 + i));
    const MarkResult result = Mark(file, qsos);
    QTEST(result.file.stage, "stage");
    QVERIFY(!result.file.reason.empty());
    QCOMPARE(int(result.added), 0);
    QCOMPARE(State(file), existing ? before : QByteArray("<missing>"));
}

// Two programs mark at once, each many batches, some QSOs in both: every line
// of the file is one whole record, and each QSO is there once.
void TestQslLedger::twoWritersAtOnce()
{
    constexpr int kBatches = 100, kPerBatch = 50, kShared = 10;
    const std::string file = Native(path());
    // The QSO texts of each batch, made before the writers start.
    std::vector<std::vector<std::vector<std::string>>> texts(2);
    for (int writer = 0; writer < 2; ++writer) {
        for (int batch = 0; batch < kBatches; ++batch) {
            // The first kShared QSOs of each batch are in the other writer's
            // batch of the same number too.
            std::vector<std::string>& batchTexts = texts[writer].emplace_back();
            for (int i = 0; i < kPerBatch; ++i) {
                const int id = i < kShared ? batch * kShared + i : (writer + 1) * 100000 + batch * kPerBatch + i;
                batchTexts.push_back(LoggedQso(QByteArray::number(1000000 + id)).toStdString());
            }
        }
    }
    std::vector<std::unique_ptr<OtherWriter>> writers;
    for (int writer = 0; writer < 2; ++writer) {
        writers.push_back(std::make_unique<OtherWriter>([&, writer] {
            bool ok = true;
            for (const std::vector<std::string>& batch : texts[writer])
                ok = MarkAsSent(file, Views(batch), "20261216", writer ? kViaDirect : kViaBureau).file.ok() && ok;
            return ok;
        }));
    }
    for (const auto& writer : writers)
        QVERIFY(writer->succeeded());

    const QList<QByteArray> lines = ReadAll(path()).split('\n');
    QCOMPARE(lines.first(), kHeader.chopped(1));
    QCOMPARE(lines.last(), QByteArray());
    std::set<QByteArray> ids;
    for (int i = 1; i < lines.size() - 1; ++i) {
        const QByteArray& line = lines[i];
        QVERIFY2(line.startsWith("<app_qrzlog_logid:7>") && line.endsWith(" <eor>\r"), line.constData());
        QVERIFY2(ids.insert(line.mid(20, 7)).second, line.constData());
    }
    QCOMPARE(int(ids.size()), kBatches * (2 * kPerBatch - kShared));
    QslLedger ledger;
    QVERIFY(ReadQslLedger(file, ledger).ok());
    QCOMPARE(ledger.size(), ids.size());
}

// A logging program may import the ledger while Morvel appends to it. On
// Windows a locked range cannot be read by anyone else, so Morvel's lock
// must not cover the file's bytes: a plain read, without any lock, sees the
// file as it stands meanwhile.
void TestQslLedger::otherProgramsReadWhileMarking()
{
    const QByteArray before = kHeader + Line("11");
    QVERIFY(WriteAll(path(), before));
    std::string seen;
    ReadResult read;
    const SaveResult appended = platform::LockedAppend(Native(path()), [&](std::string_view held) {
        read = ReadWholeFile(Native(path()), seen);
        return std::string(held.empty() ? "" : Line("22").toStdString());
    });
    QVERIFY(appended.ok());
    QCOMPARE(read.stage, ReadResult::Stage::Done);
    QCOMPARE(QByteArray::fromStdString(seen), before);
    QCOMPARE(ReadAll(path()), before + Line("22"));
}

void TestQslLedger::readAgainOnlyWhenChanged()
{
    QslLedgerFile ledgerFile(Native(path()));
    QVERIFY(!ledgerFile.refresh().unreadable());
    QCOMPARE(ledgerFile.ledger().size(), std::size_t(0));
    QVERIFY(!ledgerFile.refresh().unreadable());
    QCOMPARE(ledgerFile.reads(), 1);

    QVERIFY(Mark(path(), {LoggedQso("11")}).file.ok());
    QVERIFY(!ledgerFile.refresh().unreadable());
    QCOMPARE(ledgerFile.reads(), 2);
    QCOMPARE(Marks(ledgerFile.ledger(), {"11"}), QByteArray("11 20261216 B"));
    QVERIFY(!ledgerFile.refresh().unreadable());
    QCOMPARE(ledgerFile.reads(), 2);

    // Another file under the name, of the same size.
    QVERIFY(WriteAll(path("other"), kHeader + Line("22")));
    QVERIFY(QFile::remove(path()));
    QVERIFY(QFile::rename(path("other"), path()));
    QVERIFY(!ledgerFile.refresh().unreadable());
    QCOMPARE(Marks(ledgerFile.ledger(), {"11", "22"}), QByteArray("11 -; 22 20261216 B"));

    // A folder in its place cannot be read: reported each time, read once.
    QVERIFY(QFile::remove(path()));
    QVERIFY(QDir().mkpath(path()));
    QVERIFY(ledgerFile.refresh().unreadable());
    QCOMPARE(QString::fromLocal8Bit(ledgerFile.result().reason.c_str()), QString::fromLocal8Bit(std::strerror(EISDIR)));
    QCOMPARE(ledgerFile.ledger().size(), std::size_t(0));
    const int reads = ledgerFile.reads();
    QVERIFY(ledgerFile.refresh().unreadable());
    QCOMPARE(ledgerFile.reads(), reads);

    QVERIFY(QDir().rmdir(path()));
    QVERIFY(ledgerFile.refresh().missing());
}

// A file read, then changed: records appended are read on from where the
// file ended; any other change reads it as a whole, as if read first.
void TestQslLedger::readOnAfterAppendedRecords_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("then");
    QTest::addColumn<QByteArray>("marks"); // of 11, 22 and 33

    const QByteArray one = kHeader + Line("11");
    QTest::newRow("records appended") << one << one + Line("22") + Line("33")
                                      << QByteArray("11 20261216 B; 22 20261216 B; 33 20261216 B");
    QTest::newRow("a record appended twice, the first counts")
        << one << one + Line("22") + Line("22", "DL2XYZ").replace("20261216", "20270101")
        << QByteArray("11 20261216 B; 22 20261216 B; 33 -");
    QTest::newRow("a record cut short, then finished") << one + Line("22").left(30) << one + Line("22")
                                                       << QByteArray("11 20261216 B; 22 20261216 B; 33 -");
    QTest::newRow("a tag cut short, then finished") << one + "<app_qrzlog_lo" << one + "<app_qrzlog_logid:2>22 <eor>\r\n"
                                                    << QByteArray("11 20261216 B; 22  ; 33 -");
    QTest::newRow("rewritten, longer") << one << kHeader + Line("22") + Line("33")
                                       << QByteArray("11 -; 22 20261216 B; 33 20261216 B");
    QTest::newRow("rewritten, shorter") << one + Line("22") << one << QByteArray("11 20261216 B; 22 -; 33 -");
    QTest::newRow("a header's end among the records appended")
        << one << one + "\r\n" + Line("22") + "<eoh>\r\n" + Line("33")
        << QByteArray("11 20261216 B; 22 20261216 B; 33 20261216 B");
}

void TestQslLedger::readOnAfterAppendedRecords()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, then);
    QslLedgerFile ledgerFile(Native(path()));
    QVERIFY(WriteAll(path(), first));
    QVERIFY(ledgerFile.refresh().ok());
    QVERIFY(WriteAll(path(), then));
    QVERIFY(ledgerFile.refresh().ok());
    QTEST(Marks(ledgerFile.ledger(), {"11", "22", "33"}), "marks");
    QslLedger whole;
    QVERIFY(ReadQslLedger(Native(path()), whole).ok());
    QCOMPARE(ledgerFile.ledger().size(), whole.size());
}

void TestQslLedger::todayInUtc()
{
    const QString before = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd"));
    const QString today = QString::fromStdString(UtcDateToday());
    const QString after = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd"));
    QVERIFY2(today == before || today == after, qPrintable(today));
}

void TestQslLedger::sentMarkText_data()
{
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QByteArray>("via");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("no mark") << false << QByteArray() << QByteArray() << QByteArray("QSL card not marked as sent");
    QTest::newRow("bureau") << true << QByteArray("20261216") << QByteArray("B")
                            << QByteArray("QSL card marked as sent 2026-12-16 via the bureau");
    QTest::newRow("direct") << true << QByteArray("20261216") << QByteArray("D")
                            << QByteArray("QSL card marked as sent 2026-12-16 direct");
    QTest::newRow("another program's route") << true << QByteArray("20200101") << QByteArray("E")
                                             << QByteArray("QSL card marked as sent 2020-01-01 electronically");
    QTest::newRow("a route ADIF does not know, as written") << true << QByteArray("20200101") << QByteArray("X")
                                                            << QByteArray("QSL card marked as sent 2020-01-01, route X");
    QTest::newRow("a date not of eight digits, as written") << true << QByteArray("2020") << QByteArray()
                                                            << QByteArray("QSL card marked as sent 2020");
    QTest::newRow("neither date nor route") << true << QByteArray() << QByteArray()
                                            << QByteArray("QSL card marked as sent");
}

void TestQslLedger::sentMarkText()
{
    QFETCH(bool, marked);
    QFETCH(QByteArray, date);
    QFETCH(QByteArray, via);
    QFETCH(QByteArray, text);
    const SentMark mark{date.toStdString(), via.toStdString()};
    QCOMPARE(SentMarkText(marked ? &mark : nullptr), text.toStdString());
}

namespace {

const QByteArray kReceivedHeader = "Morvel QSL received ledger <adif_ver:5>3.1.4 <programid:6>Morvel <eoh>\r\n";

MarkResult MarkReceived(const QString& path, const QList<QByteArray>& qsos, char via = kViaBureau)
{
    const std::vector<std::string> texts = Texts(qsos);
    return MarkInLedger(LedgerKind::Received, Native(path), Views(texts), "20261217", via);
}

} // namespace

// The received ledger is the sent ledger's twin: its own header, the received
// fields, read back whole by the tests' reader, created with the same mode.
void TestQslLedger::receivedLedgerReadsBack()
{
    const QString received = path(QString::fromLatin1(kReceivedLedgerFile));
    const QByteArray qso = LoggedQso("33", "K1AB/P", Field("submode", "FT4") + Field("station_callsign", "N0CALL"));
    QVERIFY(MarkReceived(received, {LoggedQso("11"), qso}, kViaDirect).file.ok());
    QVERIFY(Mark(path(), {LoggedQso("11")}).file.ok());

    const QByteArray file = ReadAll(received);
    QVERIFY(file.startsWith(kReceivedHeader));
    const AdifText text = ReadAdifText(file);
    QVERIFY(text.junk.isEmpty() && text.unended.isEmpty());
    QCOMPARE(file.count("\r\n"), 3);
    QCOMPARE(text.records.size(), 2);
    AdifFields expected;
    for (const char* name : {"app_qrzlog_logid", "call", "qso_date", "time_on", "band", "mode", "submode", "station_callsign"})
        expected.append(AdifPair(name, Bytes(FieldView(qso.toStdString(), std::string("<") + name + ':'))));
    expected << AdifPair("qsl_rcvd", "Y") << AdifPair("qslrdate", "20261217") << AdifPair("qsl_rcvd_via", "D");
    QCOMPARE(text.records[1], expected);

    QslLedgerFile ledger(Native(received), LedgerKind::Received);
    QVERIFY(ledger.refresh().ok());
    QCOMPARE(Marks(ledger.ledger(), {"11", "33", "44"}), QByteArray("11 20261217 D; 33 20261217 D; 44 -"));
    QCOMPARE(QFileInfo(received).permissions(), QFileInfo(path()).permissions());
}

void TestQslLedger::undoTakesBackOnlyItsMarking_data()
{
    QTest::addColumn<bool>("othersFirst"); // another program's record written before ours by hand
    QTest::newRow("records where they were written") << false;
    QTest::newRow("the file written anew, a record put in front") << true;
}

// Undo removes the records of its marking, keeps the header, the records
// marked before and after by others, and the former file as backup.
void TestQslLedger::undoTakesBackOnlyItsMarking()
{
    QFETCH(bool, othersFirst);
    const QString received = path(QString::fromLatin1(kReceivedLedgerFile));
    QVERIFY(MarkReceived(received, {LoggedQso("11")}).file.ok());
    const MarkResult ours = MarkReceived(received, {LoggedQso("22"), LoggedQso("33"), LoggedQso("11")});
    QVERIFY(ours.file.ok());
    QCOMPARE(int(ours.added), 2);
    QVERIFY(MarkReceived(received, {LoggedQso("44")}).file.ok());
    if (othersFirst) {
        QByteArray file = ReadAll(received);
        const QByteArray line = Line("55").replace("qsl_sent", "qsl_rcvd").replace("qslsdate", "qslrdate");
        file.insert(kReceivedHeader.size(), line);
        QVERIFY(WriteAll(received, file));
    }
    const QByteArray before = ReadAll(received);

    const UndoResult undone = UndoMarking(Native(received), ours);
    QVERIFY(undone.file.ok());
    QCOMPARE(int(undone.removed), 2);
    QCOMPARE(ReadAll(received + ".bak"), before);
    const QByteArray after = ReadAll(received);
    QVERIFY(after.startsWith(kReceivedHeader));
    QCOMPARE(ReadAdifText(after).records.size(), othersFirst ? 3 : 2);
    QslLedger ledger(LedgerKind::Received);
    QVERIFY(ReadQslLedger(Native(received), ledger).ok());
    QCOMPARE(Marks(ledger, {"11", "22", "33", "44", "55"}),
             QByteArray("11 20261217 B; 22 -; 33 -; 44 20261217 B; ") + (othersFirst ? "55 20261216 B" : "55 -"));

    // A second undo finds nothing of its records and leaves the file alone.
    const UndoResult again = UndoMarking(Native(received), ours);
    QVERIFY(again.file.ok());
    QCOMPARE(int(again.removed), 0);
    QCOMPARE(ReadAll(received), after);
}

// Another Morvel appends batch after batch while this one takes back its
// marking: every record of the other stays, one a line, none of ours.
void TestQslLedger::undoUnderASecondWriter()
{
    const QString received = path(QString::fromLatin1(kReceivedLedgerFile));
    const std::string file = Native(received);
    QList<QByteArray> mine;
    for (int i = 0; i < 50; ++i)
        mine << LoggedQso(QByteArray::number(2000000 + i));
    const MarkResult ours = MarkReceived(received, mine);
    QVERIFY(ours.file.ok());

    constexpr int kBatches = 200, kPerBatch = 5;
    std::vector<std::vector<std::string>> batches(kBatches);
    for (int batch = 0; batch < kBatches; ++batch) {
        for (int i = 0; i < kPerBatch; ++i)
            batches[batch].push_back(LoggedQso(QByteArray::number(3000000 + batch * kPerBatch + i)).toStdString());
    }
    const qint64 before = QFileInfo(received).size();
    OtherWriter other([&] {
        bool ok = true;
        for (const std::vector<std::string>& texts : batches)
            ok = MarkInLedger(LedgerKind::Received, file, Views(texts), "20261217", kViaDirect).file.ok() && ok;
        return ok;
    });
    // The undo starts as soon as the other's first batch is in the file, so
    // that it runs while the other appends the rest.
    const QDeadlineTimer limit(10000);
    while (QFileInfo(received).size() == before && !limit.hasExpired())
        QThread::yieldCurrentThread();
    QCOMPARE_GT(QFileInfo(received).size(), before);
    const UndoResult undone = UndoMarking(file, ours);
    QVERIFY(other.succeeded());
    QVERIFY(undone.file.ok());
    QCOMPARE(int(undone.removed), mine.size());

    const QByteArray after = ReadAll(received);
    QVERIFY(after.startsWith(kReceivedHeader));
    QCOMPARE(after.count("\r\n"), kBatches * kPerBatch + 1);
    QslLedger ledger(LedgerKind::Received);
    QVERIFY(ReadQslLedger(file, ledger).ok());
    QCOMPARE(int(ledger.size()), kBatches * kPerBatch);
    QVERIFY(!ledger.find("2000000"));
    QVERIFY(ledger.find("3000999"));
}

MORVEL_TEST_UNIT(TestQslLedger)

} // namespace tst_qslledger

#include "tst_qslledger.moc"
