// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/fields.h"
#include "testhelpers.h"
#include "testunits.h"
#include "base/utf8.h"

#include <QTest>

namespace tst_fields {

using namespace morvel;

class TestFields : public QObject {
    Q_OBJECT

private slots:
    void fieldValue_data();
    void fieldValue();
    void fieldValueCutsAt255();
    void lengthInCharactersOrBytes_data();
    void lengthInCharactersOrBytes();
    void realDownloadsValuesEndAtTheirField_data();
    void realDownloadsValuesEndAtTheirField();
    void utf8UpToCut_data();
    void utf8UpToCut();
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
    QTest::newRow("<mode: finds the mode field") << QByteArray("<submode:3>USB<mode:3>SSB") << QByteArray("<mode:") << QByteArray("SSB");
    // A tag text without '<' is searched with it: the field of exactly that
    // name, never the end of a longer tag name or a piece of a value.
    QTest::newRow("owner's call before call:")
        << QByteArray("<app_lotw_owncall:6>IU4PRA<band:3>20m<call:6>IW4CPU") << QByteArray("call:") << QByteArray("IW4CPU");
    QTest::newRow("submode before mode:") << QByteArray("<submode:3>USB<mode:3>SSB") << QByteArray("mode:") << QByteArray("SSB");
    QTest::newRow("prop_mode before mode:") << QByteArray("<prop_mode:2>ES<mode:2>CW") << QByteArray("mode:") << QByteArray("CW");
    QTest::newRow("app_lotw_mode before mode:")
        << QByteArray("<app_lotw_mode:3>FT8<band:3>20m<mode:4>MFSK") << QByteArray("mode:") << QByteArray("MFSK");
    QTest::newRow("my_band before band:") << QByteArray("<my_band:3>40m<band:3>20m") << QByteArray("band:") << QByteArray("20m");
    QTest::newRow("time_on: inside a comment")
        << QByteArray("<comment:17>sked time_on:4>0001<time_on:4>1234") << QByteArray("time_on:") << QByteArray("1234");
    QTest::newRow("bare tag text absent") << QByteArray("<app_lotw_owncall:6>IU4PRA") << QByteArray("call:") << QByteArray();
    QTest::newRow("bare tag text at the very start") << QByteArray("call:6>N0CALL<call:2>AB") << QByteArray("call:") << QByteArray("AB");
    // A value counted in characters before the wanted field does not hide it.
    QTest::newRow("character-counted value before call:")
        << QByteArray("<name:4>Jos\xC3\xA9<app_lotw_owncall:6>IU4PRA<call:5>EA1AA")
        << QByteArray("call:") << QByteArray("EA1AA");
    // A tag with '<' inside an earlier value is still found there, with or
    // without the '<' in the tag text.
    QTest::newRow("<call: inside an earlier value")
        << QByteArray("<comment:12>x<call:2>AB <call:6>N0CALL") << QByteArray("<call:") << QByteArray("AB");
    QTest::newRow("call: finds <call: inside an earlier value")
        << QByteArray("<comment:12>x<call:2>AB <call:6>N0CALL") << QByteArray("call:") << QByteArray("AB");
    QTest::newRow("tag at the very end") << QByteArray("x<call:") << QByteArray("<call:") << QByteArray();
    QTest::newRow("huge length") << QByteArray("<call:99999999999999999999999>AB") << QByteArray("<call:") << QByteArray("AB");
    QTest::newRow("tag inside an earlier value") << QByteArray("<comment:12>x<band:3>40m<band:3>20m") << QByteArray("<band:")
                                                 << QByteArray("40m");
}

void TestFields::fieldValue()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, value);
    QCOMPARE(FieldValue(text.toStdString(), tag.toStdString()), value.toStdString());

    // One pass that looks for this tag and another finds the same place.
    if (!tag.startsWith('<'))
        return;
    const std::string whole = text.toStdString();
    const std::string_view tags[2] = {"<qso_date:", std::string_view(tag.constData(), static_cast<std::size_t>(tag.size()))};
    std::size_t at[2];
    TagSet(tags).find(whole, at);
    QCOMPARE(at[0], std::string_view::npos);
    QCOMPARE(at[1] == std::string_view::npos ? std::string() : FieldValue(whole.substr(at[1]), tags[1]), value.toStdString());
}

void TestFields::fieldValueCutsAt255()
{
    const std::string value(300, 'x');
    const std::string text = "<comment:300>" + value + "<call:2>AB";
    QCOMPARE(FieldValue(text, "<comment:"), std::string(255, 'x'));
}

void TestFields::lengthInCharactersOrBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("value");
    // The 2025 download counts characters.
    QTest::newRow("Cyrillic name counted in characters")
        << QByteArray("<name:28>\xD0\x90\xD0\xBD\xD0\xB0\xD1\x82\xD0\xBE\xD0\xBB\xD0\xB8\xD0\xB9 "
                      "\xD0\x92\xD0\xBB\xD0\xB0\xD0\xB4\xD0\xB8\xD0\xBC\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB8\xD1\x87 "
                      "\xD0\x94\xD0\xB8\xD0\xBA\xD0\xB0\xD0\xBD\xD1\x8C<qsl_rcvd:1>N")
        << QByteArray("\xD0\x90\xD0\xBD\xD0\xB0\xD1\x82\xD0\xBE\xD0\xBB\xD0\xB8\xD0\xB9 "
                      "\xD0\x92\xD0\xBB\xD0\xB0\xD0\xB4\xD0\xB8\xD0\xBC\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB8\xD1\x87 "
                      "\xD0\x94\xD0\xB8\xD0\xBA\xD0\xB0\xD0\xBD\xD1\x8C");
    QTest::newRow("Turkish town counted in characters")
        << QByteArray("<qth:23>34144-Bak\xC4\xB1rkoy Istanbul<rst_rcvd:2>59")
        << QByteArray("34144-Bak\xC4\xB1rkoy Istanbul");
    QTest::newRow("n bytes end inside a character, n characters end the record")
        << QByteArray("<qth:4>M\xC3\xA9r\xC3\xA9") << QByteArray("M\xC3\xA9r\xC3\xA9");
    QTest::newRow("n bytes end inside the value, n characters before the next tag")
        << QByteArray("<name:17>Olivier L\xC3\xA9privier<call:3>Q1A") << QByteArray("Olivier L\xC3\xA9privier");
    QTest::newRow("n characters before a blank") << QByteArray("<qth:3>S\xC3\xA9s <eor>") << QByteArray("S\xC3\xA9s");
    // The 2021 download counts bytes.
    QTest::newRow("U+FFFD counted in bytes") << QByteArray("<qth:12>SILJANSN\xEF\xBF\xBDS<cont:2>EU")
                                             << QByteArray("SILJANSN\xEF\xBF\xBDS");
    QTest::newRow("Latin-1 byte counted in bytes") << QByteArray("<qth:5>RAN\xD3N<cont:2>EU") << QByteArray("RAN\xD3N");
    QTest::newRow("valid either way: bytes win") << QByteArray("<name:3>\xC3\xA9" "a  x") << QByteArray("\xC3\xA9" "a");
    QTest::newRow("invalid UTF-8 stays bytes") << QByteArray("<qth:4>RAN\xD3N<cont:2>EU") << QByteArray("RAN\xD3");
    QTest::newRow("characters that do not end at a boundary stay bytes")
        << QByteArray("<qth:3>\xC3\xA9\xC3\xA9xyz") << QByteArray("\xC3\xA9\xC3");
    QTest::newRow("ASCII value is bytes, as always") << QByteArray("<call:3>Q1AB<band:3>20m") << QByteArray("Q1A");
    QTest::newRow("characters cut to 255 bytes between characters")
        << QByteArray("<name:200>") + QByteArray(400, 'x').replace("xx", "\xD0\x96") + "<eor>"
        << QByteArray(254, 'x').replace("xx", "\xD0\x96");
}

// Lengths count bytes unless the file plainly counts characters.
void TestFields::lengthInCharactersOrBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, value);
    QCOMPARE(FieldValue(text.toStdString(), "<" + text.mid(1, text.indexOf(':')).toStdString()), value.toStdString());
}

void TestFields::realDownloadsValuesEndAtTheirField_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("2025 download, lengths in characters") << QStringLiteral("qrz_iu4pra_sample_log.adi");
    QTest::newRow("2021 download, lengths in bytes, invalid UTF-8") << QStringLiteral("qrz_m0nom_p.204681.20210116183312.adi");
}

// Every value of both kinds of download ends where the next field, the
// record's end or its line end begins: nothing is cut short and nothing of the
// next field is taken in.
void TestFields::realDownloadsValuesEndAtTheirField()
{
    QFETCH(QString, file);
    const QString dir = test::RealFixturesDir();
    if (dir.isEmpty())
        QSKIP("the real downloads are not here");
    const std::string bytes = test::ReadAll(dir + QLatin1Char('/') + file).toStdString();
    int values = 0;
    for (std::size_t line = 0; line < bytes.size();) {
        std::size_t end = bytes.find('\n', line);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string_view text(bytes.data() + line, end - line);
        line = end + 1;
        // One field per line: "<tag:n>value".
        const std::size_t colon = text.find(':');
        if (text.substr(0, 1) != "<" || colon == std::string_view::npos || text.find('>') < colon)
            continue;
        const std::string_view value = FieldView(text, text.substr(0, colon + 1));
        if (value.size() == kMaxFieldBytes)
            continue;
        ++values;
        QCOMPARE(std::string(value), std::string(text.substr(text.find('>') + 1)));
    }
    QCOMPARE_GT(values, 1000);
}

void TestFields::utf8UpToCut_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<int>("complete");
    QTest::newRow("ASCII") << QByteArray("Q1A") << true << 3;
    QTest::newRow("two-byte character") << QByteArray("J\xC3\xB6rg") << true << 5;
    QTest::newRow("cut after a lead byte") << QByteArray("J\xC3") << true << 1;
    QTest::newRow("cut inside a four-byte character") << QByteArray("a\xF0\x9F\x98") << true << 1;
    QTest::newRow("Latin-1 byte") << QByteArray("RAN\xD3N") << false << 3;
    QTest::newRow("stray continuation byte") << QByteArray("a\x80") << false << 1;
    QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << false << 0;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false << 0;
    QTest::newRow("cut surrogate is no cut character") << QByteArray("\xED\xA0") << false << 0;
}

void TestFields::utf8UpToCut()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, utf8);
    QFETCH(int, complete);
    std::size_t length = 99;
    QCOMPARE(IsUtf8UpToCut(text.toStdString(), length), utf8);
    QCOMPARE(length, std::size_t(complete));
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
    QTest::newRow("NUL byte in the date, shown as \\0")
        << QByteArray("<qso_date:8>202\0" "1017", 20) << QByteArray("\"202\\0\" is an invalid integer");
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

MORVEL_TEST_UNIT(TestFields)

} // namespace tst_fields

#include "tst_fields.moc"
