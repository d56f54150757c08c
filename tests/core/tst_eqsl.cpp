// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/eqsl.h"
#include "qsos.h"
#include "testunits.h"

#include <QTest>

namespace tst_eqsl {

using namespace morvel;
using morvel::test::EqslExampleQso;
using morvel::test::Field;

namespace {

std::string Str(const QByteArray& bytes)
{
    return bytes.toStdString();
}

QByteArray Bytes(const std::string& text)
{
    return QByteArray::fromStdString(text);
}

const std::string kAddress = "https://www.eqsl.cc/qslcard/importADIF.cfm?ADIFData=";

EqslInput QslInput(const QByteArray& record, const std::string& cardLine5 = "Tnx fer the kind QSO, 73")
{
    EqslInput input;
    input.kind = EqslLineKind::Qsl;
    input.record = Str(record);
    input.settings = {"N0CALL QSL", "RIG: x", "Tnx", "this line is unused", "N0CALL", "secret", "Springfield"};
    input.cardLine5 = cardLine5;
    return input;
}

// The message piece of a QSL line.
std::string Message(const std::string& line)
{
    const std::size_t at = line.find("<qslmsg:");
    return at == std::string::npos ? std::string() : line.substr(at);
}

} // namespace

class TestEqsl : public QObject {
    Q_OBJECT

private slots:
    void serviceAddress();
    void qslLineExample();
    void firstLine_data();
    void firstLine();
    void firstLineIgnoresTheCheckBoxes();
    void modeAndReport_data();
    void modeAndReport();
    void note_data();
    void note();
    void noteWithoutQsoComma_data();
    void noteWithoutQsoComma();
    void toOwnCall_data();
    void toOwnCall();
    void missingFieldsHaveLengthZero();
    void valuesAreCutTo255Bytes();
    void lengthsCountBytes();
    void encodeChar_data();
    void encodeChar();
    void encodeLine_data();
    void encodeLine();
    void valuesCannotReachTheAddress_data();
    void valuesCannotReachTheAddress();
    void textLines_data();
    void textLines();
};

void TestEqsl::serviceAddress()
{
    QCOMPARE(EqslImportAddress(), kAddress);
}

void TestEqsl::qslLineExample()
{
    EqslInput input = QslInput(EqslExampleQso());
    input.newBand = true;
    input.withPower = true;
    const EqslLine line = ComposeEqslLine(input);
    QCOMPARE(line.text, std::string(" <call:6>N0CALL <band:3>20m <mode:4>JT65 <qso_date:8>20201017 <time_on:4>1234"
                                     "<rst_sent:5>-12dB <qslmsg:33>Tnx fer the kind QSO, (nb 50W) 73 <EOR>"));
    QCOMPARE(line.ownCallUsed, false);
    QCOMPARE(EncodeEqslLine(line.text),
             std::string("%20%3Ccall%3A6%3EN0CALL%20%3Cband%3A3%3E20m%20%3Cmode%3A4%3EJT65%20%3Cqso%5Fdate%3A8%3E20201017"
                         "%20%3Ctime%5Fon%3A4%3E1234%3Crst%5Fsent%3A5%3E%2D12dB%20%3Cqslmsg%3A33%3ETnx%20fer%20the%20kind"
                         "%20QSO%2C%20%28nb%2050W%29%2073%20%3CEOR%3E"));
}

void TestEqsl::firstLine_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QByteArray>("header");
    const QStringList four{"a", "b", "c", "d"};
    QTest::newRow("user, password, nickname in this order")
        << (four + QStringList{"N0CALL", "secret", "Springfield"})
        << QByteArray(" <eqsl_user:6>N0CALL <eqsl_pswd:6>secret <app_eqsl_qth_nickname:11>Springfield");
    QTest::newRow("empty password line leaves the piece out")
        << (four + QStringList{"N0CALL", "", "Springfield"})
        << QByteArray(" <eqsl_user:6>N0CALL <app_eqsl_qth_nickname:11>Springfield");
    QTest::newRow("all three empty") << (four + QStringList{"", "", ""}) << QByteArray();
    QTest::newRow("settings cut to 4 lines") << four << QByteArray();
    QTest::newRow("settings cut to 6 lines") << (four + QStringList{"N0CALL", "pw"})
                                             << QByteArray(" <eqsl_user:6>N0CALL <eqsl_pswd:2>pw");
    QTest::newRow("no settings at all") << QStringList() << QByteArray();
    QTest::newRow("later lines play no part") << (four + QStringList{"N0CALL", "pw", "Here", "x", "y"})
                                              << QByteArray(" <eqsl_user:6>N0CALL <eqsl_pswd:2>pw <app_eqsl_qth_nickname:4>Here");
}

void TestEqsl::firstLine()
{
    QFETCH(QStringList, settings);
    QFETCH(QByteArray, header);
    EqslInput input;
    input.kind = EqslLineKind::First;
    input.record = Str(EqslExampleQso());
    for (const QString& line : settings)
        input.settings.push_back(line.toStdString());
    QCOMPARE(ComposeEqslLine(input).text, kAddress + "<adif_ver:4>1.00" + Str(header) + " <EOH>");
}

void TestEqsl::firstLineIgnoresTheCheckBoxes()
{
    EqslInput plain = QslInput(EqslExampleQso());
    plain.kind = EqslLineKind::First;
    EqslInput ticked = plain;
    ticked.toOwnCall = ticked.newBand = ticked.newMode = ticked.viaLotw = ticked.withPower = true;
    const EqslLine line = ComposeEqslLine(ticked);
    QCOMPARE(line.text, ComposeEqslLine(plain).text);
    QCOMPARE(line.ownCallUsed, false);
}

void TestEqsl::modeAndReport_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("pieces");
    QTest::newRow("JT65B goes out as JT65 with dB") << QByteArray("JT65B") << QByteArray("-12")
                                                    << QByteArray("<mode:4>JT65 <qso_date:0> <time_on:0><rst_sent:5>-12dB ");
    QTest::newRow("JT9-1 goes out as JT9") << QByteArray("JT9-1") << QByteArray("-05")
                                           << QByteArray("<mode:3>JT9 <qso_date:0> <time_on:0><rst_sent:5>-05dB ");
    QTest::newRow("BPSK31 loses its B, report as logged") << QByteArray("BPSK31") << QByteArray("599")
                                                          << QByteArray("<mode:5>PSK31 <qso_date:0> <time_on:0><rst_sent:3>599 ");
    QTest::newRow("OLIVIA submode goes out as OLIVIA") << QByteArray("OLIVIA 8/250") << QByteArray("599")
                                                       << QByteArray("<mode:6>OLIVIA <qso_date:0> <time_on:0><rst_sent:3>599 ");
    QTest::newRow("FT8 negative") << QByteArray("FT8") << QByteArray("-10")
                                  << QByteArray("<mode:3>FT8 <qso_date:0> <time_on:0><rst_sent:5>-10dB ");
    QTest::newRow("FT8 without sign gets +") << QByteArray("FT8") << QByteArray("05")
                                             << QByteArray("<mode:3>FT8 <qso_date:0> <time_on:0><rst_sent:5>+05dB ");
    QTest::newRow("FT8 with R keeps it") << QByteArray("FT8") << QByteArray("R-10")
                                         << QByteArray("<mode:3>FT8 <qso_date:0> <time_on:0><rst_sent:6>R-10dB ");
    QTest::newRow("FT4 with +") << QByteArray("FT4") << QByteArray("+03")
                                << QByteArray("<mode:3>FT4 <qso_date:0> <time_on:0><rst_sent:5>+03dB ");
    QTest::newRow("FT8 empty report") << QByteArray("FT8") << QByteArray()
                                      << QByteArray("<mode:3>FT8 <qso_date:0> <time_on:0><rst_sent:3>+dB ");
    QTest::newRow("SSB as logged") << QByteArray("SSB") << QByteArray("59")
                                   << QByteArray("<mode:3>SSB <qso_date:0> <time_on:0><rst_sent:2>59 ");
    QTest::newRow("JT65 exact") << QByteArray("JT65") << QByteArray("-01")
                                << QByteArray("<mode:4>JT65 <qso_date:0> <time_on:0><rst_sent:5>-01dB ");
    QTest::newRow("lower-case ft8 as logged") << QByteArray("ft8") << QByteArray("-10")
                                              << QByteArray("<mode:3>ft8 <qso_date:0> <time_on:0><rst_sent:3>-10 ");
    QTest::newRow("FT8 report already in dB gets another") << QByteArray("FT8") << QByteArray("-05 dB")
                                                           << QByteArray("<mode:3>FT8 <qso_date:0> <time_on:0><rst_sent:8>-05 dBdB ");
}

void TestEqsl::modeAndReport()
{
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, pieces);
    const std::string line = ComposeEqslLine(QslInput(Field("mode", mode) + Field("rst_sent", report))).text;
    QVERIFY2(line.find(Str(pieces)) != std::string::npos, line.c_str());
}

void TestEqsl::note_data()
{
    QTest::addColumn<bool>("newBand");
    QTest::addColumn<bool>("newMode");
    QTest::addColumn<bool>("viaLotw");
    QTest::addColumn<bool>("withPower");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("message");
    const QByteArray withPower = EqslExampleQso();
    const QByteArray noPower = Field("call", "N0CALL") + Field("mode", "SSB");
    QTest::newRow("nb") << true << false << false << false << withPower << QByteArray("Tnx fer the kind QSO, (nb) 73");
    QTest::newRow("nm") << false << true << false << false << withPower << QByteArray("Tnx fer the kind QSO, (nm) 73");
    QTest::newRow("nb nm") << true << true << false << false << withPower << QByteArray("Tnx fer the kind QSO, (nb nm) 73");
    QTest::newRow("nm LoTW") << false << true << true << false << withPower
                             << QByteArray("Tnx fer the kind QSO, (nm +LoTW) 73");
    QTest::newRow("LoTW alone") << false << false << true << false << withPower
                                << QByteArray("Tnx fer the kind QSO, (+LoTW) 73");
    QTest::newRow("watt") << false << false << false << true << withPower << QByteArray("Tnx fer the kind QSO, (50W) 73");
    QTest::newRow("all four") << true << true << true << true << withPower
                              << QByteArray("Tnx fer the kind QSO, (nb nm +LoTW 50W) 73");
    QTest::newRow("watt without tx_pwr") << false << false << false << true << noPower
                                         << QByteArray("Tnx fer the kind QSO, 73");
    QTest::newRow("nb and watt without tx_pwr") << true << false << false << true << noPower
                                                << QByteArray("Tnx fer the kind QSO, (nb) 73");
    QTest::newRow("none") << false << false << false << false << withPower << QByteArray("Tnx fer the kind QSO, 73");
}

void TestEqsl::note()
{
    QFETCH(bool, newBand);
    QFETCH(bool, newMode);
    QFETCH(bool, viaLotw);
    QFETCH(bool, withPower);
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, message);
    EqslInput input = QslInput(record);
    input.newBand = newBand;
    input.newMode = newMode;
    input.viaLotw = viaLotw;
    input.withPower = withPower;
    QCOMPARE(Message(ComposeEqslLine(input).text),
             "<qslmsg:" + std::to_string(message.size()) + ">" + Str(message) + " <EOR>");
}

void TestEqsl::noteWithoutQsoComma_data()
{
    QTest::addColumn<QByteArray>("line5");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("no QSO, puts the note in front") << QByteArray("Thanks, 73") << QByteArray("(nb) Thanks, 73");
    QTest::newRow("empty line gets the note alone") << QByteArray() << QByteArray("(nb) ");
    QTest::newRow("QSO, at the very end") << QByteArray("Tnx QSO,") << QByteArray("Tnx QSO,(nb) ");
    QTest::newRow("QSO, then one character") << QByteArray("Tnx QSO,!") << QByteArray("Tnx QSO,!(nb) ");
    QTest::newRow("first QSO, counts") << QByteArray("QSO, QSO, 73") << QByteArray("QSO, (nb) QSO, 73");
    QTest::newRow("qso, in lower case is not QSO,") << QByteArray("tnx qso, 73") << QByteArray("(nb) tnx qso, 73");
}

void TestEqsl::noteWithoutQsoComma()
{
    QFETCH(QByteArray, line5);
    QFETCH(QByteArray, message);
    QCOMPARE(InsertNote(Str(line5), "(nb) "), Str(message));
}

void TestEqsl::toOwnCall_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<bool>("toOwnCall");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("consumed");
    const QStringList full{"a", "b", "c", "d", "N1ME", "pw", "Here"};
    QTest::newRow("ticked: own call and two blanks") << full << true << QByteArray(" <call:4>N1ME  <band:3>20m")
                                                     << true;
    QTest::newRow("ticked without own call: no call piece") << QStringList{"a", "b", "c", "d", "", "pw"} << true
                                                            << QByteArray(" <band:3>20m") << true;
    QTest::newRow("ticked with settings cut to 4 lines") << QStringList{"a", "b", "c", "d"} << true
                                                         << QByteArray(" <band:3>20m") << true;
    QTest::newRow("not ticked: partner's call") << full << false << QByteArray(" <call:6>N0CALL <band:3>20m") << false;
}

void TestEqsl::toOwnCall()
{
    QFETCH(QStringList, settings);
    QFETCH(bool, toOwnCall);
    QFETCH(QByteArray, start);
    QFETCH(bool, consumed);
    EqslInput input = QslInput(EqslExampleQso());
    input.settings.clear();
    for (const QString& line : settings)
        input.settings.push_back(line.toStdString());
    input.toOwnCall = toOwnCall;
    const EqslLine line = ComposeEqslLine(input);
    QCOMPARE(line.text.substr(0, static_cast<std::size_t>(start.size())), Str(start));
    QCOMPARE(line.ownCallUsed, consumed);
}

void TestEqsl::missingFieldsHaveLengthZero()
{
    QCOMPARE(ComposeEqslLine(QslInput("", "")).text,
             std::string(" <call:0> <band:0> <mode:0> <qso_date:0> <time_on:0><rst_sent:0> <qslmsg:0> <EOR>"));
}

void TestEqsl::valuesAreCutTo255Bytes()
{
    const std::string longText(300, 'x');
    EqslInput input = QslInput(Field("call", "N0CALL"), longText);
    const std::string qsl = ComposeEqslLine(input).text;
    QCOMPARE(Message(qsl), "<qslmsg:255>" + std::string(255, 'x') + " <EOR>");

    // The note pushes the message over the limit: it is cut after the note went in.
    input.newBand = true;
    QCOMPARE(Message(ComposeEqslLine(input).text), "<qslmsg:255>(nb) " + std::string(250, 'x') + " <EOR>");

    input.kind = EqslLineKind::First;
    input.settings = {"", "", "", "", longText};
    QCOMPARE(ComposeEqslLine(input).text,
             kAddress + "<adif_ver:4>1.00 <eqsl_user:255>" + std::string(255, 'x') + " <EOH>");

    input.kind = EqslLineKind::Qsl;
    input.toOwnCall = true;
    QCOMPARE(ComposeEqslLine(input).text.substr(0, 274), " <call:255>" + std::string(255, 'x') + "  <band:");

    // A 255-byte FT8 report with its unit added stays within the limit too.
    const std::string qslFt8 =
        ComposeEqslLine(QslInput(Field("mode", "FT8") + Field("rst_sent", QByteArray(255, '1')))).text;
    QVERIFY(qslFt8.find("<rst_sent:255>+" + std::string(254, '1') + " <qslmsg:") != std::string::npos);
}

void TestEqsl::lengthsCountBytes()
{
    // "73 de Jörg": the ö is two bytes in UTF-8.
    const std::string line5 = "Tnx QSO, 73 de J\xC3\xB6rg";
    QCOMPARE(Message(ComposeEqslLine(QslInput("", line5)).text), "<qslmsg:20>" + line5 + " <EOR>");
    const std::string name = "Z\xC3\xBCrich";
    EqslInput input;
    input.settings = {"", "", "", "", "", "", name};
    QCOMPARE(ComposeEqslLine(input).text, kAddress + "<adif_ver:4>1.00 <app_eqsl_qth_nickname:7>" + name + " <EOH>");
}

void TestEqsl::encodeChar_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("digit") << int('7') << QByteArray("7");
    QTest::newRow("upper-case letter") << int('Q') << QByteArray("Q");
    QTest::newRow("lower-case letter") << int('z') << QByteArray("z");
    QTest::newRow("blank is %20, never +") << int(' ') << QByteArray("%20");
    const char* marks[][2] = {{"<", "%3C"}, {">", "%3E"}, {":", "%3A"}, {"_", "%5F"}, {".", "%2E"},
                              {",", "%2C"}, {"+", "%2B"}, {"-", "%2D"}, {"(", "%28"}, {")", "%29"},
                              {"/", "%2F"}, {"%", "%25"}, {"~", "%7E"}, {"?", "%3F"}, {"=", "%3D"}};
    for (const auto& mark : marks)
        QTest::newRow(mark[0]) << int(mark[0][0]) << QByteArray(mark[1]);
    QTest::newRow("byte above 127") << 0xC3 << QByteArray("%C3");
    QTest::newRow("byte 255") << 0xFF << QByteArray("%FF");
    QTest::newRow("control byte") << 0x09 << QByteArray("%09");
    QTest::newRow("NUL gives nothing") << 0 << QByteArray();
}

void TestEqsl::encodeChar()
{
    QFETCH(int, byte);
    QFETCH(QByteArray, encoded);
    QCOMPARE(EncodeChar(static_cast<unsigned char>(byte)), Str(encoded));
}

void TestEqsl::encodeLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("adif_ver piece") << QByteArray("<adif_ver:4>1.00") << QByteArray("%3Cadif%5Fver%3A4%3E1%2E00");
    QTest::newRow("end of record") << QByteArray(" <EOR>") << QByteArray("%20%3CEOR%3E");
    QTest::newRow("empty line") << QByteArray() << QByteArray();
    QTest::newRow("address before adif_ver stays plain")
        << QByteArray("https://www.eqsl.cc/qslcard/importADIF.cfm?ADIFData=<adif_ver:4>1.00 <eqsl_user:2>a/ <EOH>")
        << QByteArray("https://www.eqsl.cc/qslcard/importADIF.cfm?ADIFData=%3Cadif%5Fver%3A4%3E1%2E00%20%3Ceqsl%5Fuser%3A2%3Ea%2F%20%3CEOH%3E");
    QTest::newRow("adif_ver inside a line keeps nothing before it plain")
        << QByteArray("a:b<adif_ver:1>x") << QByteArray("a%3Ab%3Cadif%5Fver%3A1%3Ex");
    QTest::newRow("the address later in a line is encoded")
        << QByteArray(" <call:3>a=b https://www.eqsl.cc/qslcard/importADIF.cfm?ADIFData=")
        << QByteArray("%20%3Ccall%3A3%3Ea%3Db%20https%3A%2F%2Fwww%2Eeqsl%2Ecc%2Fqslcard%2FimportADIF%2Ecfm%3FADIFData%3D");
    QTest::newRow("the address alone")
        << QByteArray("https://www.eqsl.cc/qslcard/importADIF.cfm?ADIFData=")
        << QByteArray("https://www.eqsl.cc/qslcard/importADIF.cfm?ADIFData=");
    QTest::newRow("tilde and UTF-8 bytes") << QByteArray("~J\xC3\xB6") << QByteArray("%7EJ%C3%B6");
}

void TestEqsl::encodeLine()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, encoded);
    QCOMPARE(Bytes(EncodeEqslLine(Str(line))), encoded);
}

void TestEqsl::valuesCannotReachTheAddress_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("toOwnCall");
    QTest::addColumn<QByteArray>("value");
    const QByteArray injection = "X&eqsl_pswd=1#<adif_ver:4>1.00 y";
    const QByteArray address = QByteArray::fromStdString(EqslImportAddress());
    QTest::newRow("QSL line, adif_ver in a value") << 1 << false << injection;
    QTest::newRow("QSL line, the address in a value") << 1 << false << address + injection;
    QTest::newRow("test QSL line, the address as the user's call") << 1 << true << address + injection;
    QTest::newRow("first line, adif_ver in a setting") << 0 << false << injection;
    QTest::newRow("first line, the address in a setting") << 0 << false << address + injection;
}

void TestEqsl::valuesCannotReachTheAddress()
{
    QFETCH(int, mode);
    QFETCH(bool, toOwnCall);
    QFETCH(QByteArray, value);
    // The same text in every value and setting the line can carry.
    EqslInput input = QslInput(Field("call", value) + Field("band", value) + Field("mode", value)
                                   + Field("qso_date", value) + Field("time_on", value) + Field("rst_sent", value)
                                   + Field("tx_pwr", value),
                               Str(value));
    input.kind = mode == 0 ? EqslLineKind::First : EqslLineKind::Qsl;
    input.toOwnCall = toOwnCall;
    input.withPower = true;
    input.settings = {Str(value), Str(value), Str(value), Str(value), Str(value), Str(value), Str(value)};
    const std::string plain = ComposeEqslLine(input).text;
    const std::string encoded = EncodeEqslLine(plain);

    const std::string address = mode == 0 ? EqslImportAddress() : std::string();
    QCOMPARE(encoded.substr(0, address.size()), address);
    const std::string data = encoded.substr(address.size());
    QCOMPARE(data.find_first_not_of("%0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
             std::string::npos);
    // Decoded, the data is the plain line again, byte for byte.
    std::string decoded = address;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '%') {
            decoded += static_cast<char>(std::stoi(data.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += data[i];
        }
    }
    QCOMPARE(decoded, plain);
}

void TestEqsl::textLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("LF and lone CR") << QByteArray("a\nb\rc") << QStringList{"a", "b", "c"};
    QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n\r\n") << QStringList{"a", "", ""};
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("one empty line") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("LF CR is two endings") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
}

void TestEqsl::textLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const std::vector<std::string> split = SplitTextLines(Str(bytes));
    QStringList got;
    for (const std::string& line : split)
        got << QString::fromStdString(line);
    QCOMPARE(got, lines);
    if (bytes.isEmpty() || bytes.endsWith("\r\n"))
        QCOMPARE(Bytes(JoinTextLines(split)), bytes);
}

MORVEL_TEST_UNIT(TestEqsl)

} // namespace tst_eqsl

#include "tst_eqsl.moc"
