// SPDX-License-Identifier: GPL-3.0-or-later
// The ADIF record reader: fields by their lengths, whatever the values hold,
// the header, tags in any letter case, and junk between fields.

#include "allrecords.h"
#include "log/fields.h"
#include "log/recordreader.h"
#include "testhelpers.h"
#include "testunits.h"

#include <QTest>

namespace tst_adifrecords {

using namespace morvel;
using namespace morvel::test;

namespace {

QByteArray Bytes(std::string_view view)
{
    return QByteArray(view.data(), static_cast<qsizetype>(view.size()));
}

// The records as "{name=value name:type=value} {…}".
QByteArray Shown(const AdifRecords& records)
{
    QList<QByteArray> shown;
    for (std::size_t r = 0; r < records.size(); ++r) {
        QList<QByteArray> fields;
        for (const AdifField& field : records[r]) {
            QByteArray name = Bytes(field.name);
            if (!field.type.empty())
                name += ':' + Bytes(field.type);
            fields << name + '=' + Bytes(field.value);
        }
        shown << '{' + fields.join(' ') + '}';
    }
    return shown.join(' ');
}

} // namespace

class TestAdifRecords : public QObject {
    Q_OBJECT

private slots:
    void records_data();
    void records();
    void valueInAnyLetterCase_data();
    void valueInAnyLetterCase();
    void readerStepsAsTheWholeRead();
    void realFiles_data();
    void realFiles();
};

void TestAdifRecords::records_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("records");

    QTest::newRow("fields in order, each value by its length")
        << QByteArray("<call:4>K1AB<band:3>20m<eor><call:5>DL1AB<eor>") << QByteArray()
        << QByteArray("{call=K1AB band=20m} {call=DL1AB}");
    QTest::newRow("a value that holds <eor> and another tag is one value")
        << QByteArray("<comment:29>a <eor><app_qrzlog_logid:1>7 <call:4>K1AB<eor>") << QByteArray()
        << QByteArray("{comment=a <eor><app_qrzlog_logid:1>7  call=K1AB}");
    QTest::newRow("a value that holds line breaks is one value")
        << QByteArray("<address:15>Main St 1\r\nTown<eor>") << QByteArray() << QByteArray("{address=Main St 1\r\nTown}");
    QTest::newRow("names as written, in any letter case; <EOR> in any case")
        << QByteArray("<CALL:5>W1ABC <APP_LoTW_MODEGROUP:4>DATA <EOR>\r\n<Call:4>K1AB<Eor>") << QByteArray()
        << QByteArray("{CALL=W1ABC APP_LoTW_MODEGROUP=DATA} {Call=K1AB}");
    QTest::newRow("data type indicators")
        << QByteArray("<qso_date:8:D>20240301<name:3:s>Pat<eor>") << QByteArray()
        << QByteArray("{qso_date:D=20240301 name:s=Pat}");
    QTest::newRow("empty values and leading zeros in a length")
        << QByteArray("<call:0><band:003>20m<eor>") << QByteArray() << QByteArray("{call= band=20m}");
    QTest::newRow("text between fields and after a value is passed over")
        << QByteArray("<STATE:2>MD // Maryland\r\n<CNTY:9>MD,HOWARD // a < b: 3 >\r\n<eor>") << QByteArray()
        << QByteArray("{STATE=MD CNTY=MD,HOWARD}");
    QTest::newRow("tags without a value other than <eor> are passed over")
        << QByteArray("<call:4>K1AB<app_lotw_eof><eor><APP_LoTW_EOF>") << QByteArray() << QByteArray("{call=K1AB}");
    QTest::newRow("what only looks like a tag is passed over")
        << QByteArray("<call:>x <call:4 >x <:4>abcd <call:x4>abcd <call:4:>abcd <call:4:1>abcd <ca<band:3>20m<eor>")
        << QByteArray() << QByteArray("{band=20m}");
    QTest::newRow("a '<' that starts no tag, then a tag")
        << QByteArray("<<<call:4>K1AB<eor>") << QByteArray() << QByteArray("{call=K1AB}");
    QTest::newRow("a length past the end takes the rest, which ends no record")
        << QByteArray("<call:4>K1AB<eor><notes:99>ab<eor>") << QByteArray() << QByteArray("{call=K1AB}");
    QTest::newRow("a huge length takes the rest")
        << QByteArray("<call:4>K1AB<eor><notes:99999999999999999999999>ab<eor>") << QByteArray()
        << QByteArray("{call=K1AB}");
    QTest::newRow("fields after the last <eor> are no record")
        << QByteArray("<call:4>K1AB<eor><call:4>W1AW") << QByteArray() << QByteArray("{call=K1AB}");
    QTest::newRow("an <eor> alone is a record without fields") << QByteArray("<eor>") << QByteArray() << QByteArray("{}");
    QTest::newRow("an empty file") << QByteArray() << QByteArray() << QByteArray();

    QTest::newRow("a header of text and tags up to <eoh>")
        << QByteArray("Made by hand\r\n<adif_ver:5>3.1.4 <programid:6>Morvel <EOH>\r\n<call:4>K1AB<eor>\r\n")
        << QByteArray("Made by hand\r\n<adif_ver:5>3.1.4 <programid:6>Morvel <EOH>") << QByteArray("{call=K1AB}");
    QTest::newRow("an <eor> in the header's text ends no record")
        << QByteArray("Records end in <eor>.\n<eoh>\n<call:4>K1AB<eor>") << QByteArray("Records end in <eor>.\n<eoh>")
        << QByteArray("{call=K1AB}");
    QTest::newRow("an <eoh> inside a header value ends no header")
        << QByteArray("Log <programid:6><eoh>x <eoh><call:4>K1AB<eor>")
        << QByteArray("Log <programid:6><eoh>x <eoh>") << QByteArray("{call=K1AB}");
    QTest::newRow("a header of tags only, beginning with '<'")
        << QByteArray("<adif_ver:5>3.1.4<app_qrzlog_logid:2>33<Eoh><call:4>K1AB<eor>")
        << QByteArray("<adif_ver:5>3.1.4<app_qrzlog_logid:2>33<Eoh>") << QByteArray("{call=K1AB}");
    QTest::newRow("in a file that begins with a record, a later <eoh> ends no header")
        << QByteArray("<call:4>K1AB<eor><eoh><call:4>W1AW<eor>") << QByteArray()
        << QByteArray("{call=K1AB} {call=W1AW}");
    QTest::newRow("a file without <eoh> has no header, whatever its first byte")
        << QByteArray("\r\n<call:4>K1AB<eor> Ledger <call:4>W1AW<eor>") << QByteArray()
        << QByteArray("{call=K1AB} {call=W1AW}");
    QTest::newRow("a byte order mark before a header")
        << QByteArray("\xEF\xBB\xBF<adif_ver:5>3.1.4<eoh><call:4>K1AB<eor>")
        << QByteArray("\xEF\xBB\xBF<adif_ver:5>3.1.4<eoh>") << QByteArray("{call=K1AB}");
}

void TestAdifRecords::records()
{
    QFETCH(QByteArray, bytes);
    const std::string text = bytes.toStdString();
    const AdifRecords records(text);
    QTEST(Bytes(records.header()), "header");
    QTEST(Shown(records), "records");
}

void TestAdifRecords::valueInAnyLetterCase_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    const QByteArray lotw = "<CALL:5>W1ABC <TIME_ON:6>123456 <APP_LoTW_MODEGROUP:4>DATA <eor>";
    QTest::newRow("upper-case tag, lower-case name") << lotw << QByteArray("call") << QByteArray("W1ABC");
    QTest::newRow("mixed-case tag") << lotw << QByteArray("app_lotw_modegroup") << QByteArray("DATA");
    QTest::newRow("the name in any case too") << lotw << QByteArray("Time_On") << QByteArray("123456");
    QTest::newRow("only a field of exactly that name")
        << QByteArray("<app_lotw_owncall:6>N0CALL <call:4>K1AB<eor>") << QByteArray("call") << QByteArray("K1AB");
    QTest::newRow("the first of two fields of one name")
        << QByteArray("<call:4>K1AB<CALL:4>W1AW<eor>") << QByteArray("call") << QByteArray("K1AB");
    QTest::newRow("a field the record lacks is empty") << lotw << QByteArray("band") << QByteArray();
}

void TestAdifRecords::valueInAnyLetterCase()
{
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, name);
    const std::string text = record.toStdString();
    const AdifRecords records(text);
    QCOMPARE(records.size(), std::size_t(1));
    QTEST(Bytes(records[0].value(name.toStdString())), "value");
    QCOMPARE(records[0].find(name.toStdString()) != nullptr, !records[0].value(name.toStdString()).empty());
}

// The reader's records stay valid until its next step; the whole read copies
// each before that.
void TestAdifRecords::readerStepsAsTheWholeRead()
{
    const std::string text = "Ledger <eoh>\r\n<call:4>K1AB<band:3>20m<eor>\r\n<call:4>W1AW<eor>\r\n<eor>";
    AdifReader reader(text);
    QCOMPARE(Bytes(reader.header()), QByteArray("Ledger <eoh>"));
    AdifRecord record;
    QList<QByteArray> calls;
    QList<int> sizes;
    while (reader.next(record)) {
        calls << Bytes(record.value("call"));
        sizes << int(record.size());
    }
    QCOMPARE(calls, (QList<QByteArray>{"K1AB", "W1AW", ""}));
    QCOMPARE(sizes, (QList<int>{2, 1, 0}));
    QVERIFY(!reader.next(record));
}

void TestAdifRecords::realFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("callTag");
    QTest::addColumn<int>("records");
    QTest::newRow("QRZ download, 2021, lengths in bytes")
        << "qrz_m0nom_p.204681.20210116183312.adi" << QByteArray("<call:") << 4567;
    // Its few non-ASCII values count characters: read as bytes they end
    // early, and the rest of such a value is passed over as junk.
    QTest::newRow("QRZ download, 2025, lengths in characters") << "qrz_iu4pra_sample_log.adi" << QByteArray("<call:") << 200;
    QTest::newRow("LoTW report, upper-case tags and an end tag") << "lotw_oh2lhe_lotwreport.adi" << QByteArray("<CALL:") << 485;
    QTest::newRow("WSJT-X log, a record a line") << "wsjtx_stevenmburns_wsjtx_log.adi" << QByteArray("<call:") << 528;
}

// The downloads' values hold no tag and no line break, so the line reader's
// records and this reader's agree on every call.
void TestAdifRecords::realFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, callTag);
    const QString dir = RealFixturesDir();
    if (dir.isEmpty())
        QSKIP("No real downloads in this checkout");
    const QString path = dir + '/' + file;
    const std::string bytes = ReadAll(path).toStdString();
    const AdifRecords records(bytes);
    QVERIFY(!records.header().empty());
    QTEST(int(records.size()), "records");

    LineSource source;
    QVERIFY(source.open(QFile::encodeName(path).toStdString()));
    std::size_t r = 0;
    do {
        const std::string_view text = source.readRecord();
        if (!HoldsEndOfRecord(text))
            continue;
        QCOMPARE_LT(r, records.size());
        const std::string_view call = records[r].value("call");
        QVERIFY(!call.empty());
        QCOMPARE(Bytes(call), Bytes(FieldView(text, callTag.toStdString())));
        ++r;
    } while (!source.atEnd());
    QCOMPARE(r, records.size());
}

MORVEL_TEST_UNIT(TestAdifRecords)

} // namespace tst_adifrecords

#include "tst_adifrecords.moc"
