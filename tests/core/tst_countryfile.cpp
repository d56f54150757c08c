// SPDX-License-Identifier: GPL-3.0-or-later
#include "awards/countryfile.h"
#include "testhelpers.h"
#include "testunits.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_countryfile {

using namespace morvel;

namespace {

// The copy of the 20230502 file that the tests keep, so that a newer file on
// the machine changes no test.
QString FixturePath(const char* name)
{
    return QStringLiteral(MORVEL_TEST_FIXTURES "/countryfile/") + QLatin1String(name);
}

const CountryFile& Fixture()
{
    static const std::unique_ptr<CountryFile> file = [] {
        auto parsed = std::make_unique<CountryFile>();
        const ReadResult read = ReadCountryFile(FixturePath("cty.csv").toStdString(), *parsed);
        if (!read.ok() || parsed->badLines() != 0)
            qFatal("cannot read the country file fixture");
        return parsed;
    }();
    return *file;
}

} // namespace

class TestCountryFile : public QObject {
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
    void realCalls_data();
    void realCalls();
    void entities();
    void overrides();
    void linesPassedOver_data();
    void linesPassedOver();
    void missingFile();
    void firstPlaceThatHoldsAFile_data();
    void firstPlaceThatHoldsAFile();
};

void TestCountryFile::resolve_data()
{
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<int>("dxcc");
    QTest::addColumn<QByteArray>("prefix");  // the entity's main prefix
    QTest::addColumn<QByteArray>("entry");   // the line that placed it
    QTest::addColumn<QByteArray>("continent");
    QTest::addColumn<int>("cq");
    QTest::addColumn<int>("itu");

    QTest::newRow("prefix") << QByteArray("DL1ABC") << 230 << QByteArray("DL") << QByteArray("DL") << QByteArray("EU") << 14 << 28;
    QTest::newRow("longest prefix: KH7K before KH7") << QByteArray("KH7KAA") << 138 << QByteArray("KH7K") << QByteArray("KH7K") << QByteArray("OC") << 31 << 61;
    QTest::newRow("KH6 Hawaii, not the USA") << QByteArray("KH6ABC") << 110 << QByteArray("KH6") << QByteArray("KH6") << QByteArray("OC") << 31 << 61;
    QTest::newRow("KL7 Alaska") << QByteArray("KL7ABC") << 6 << QByteArray("KL") << QByteArray("KL") << QByteArray("NA") << 1 << 1;
    QTest::newRow("KP4 Puerto Rico") << QByteArray("KP4ABC") << 202 << QByteArray("KP4") << QByteArray("KP4") << QByteArray("NA") << 8 << 11;
    QTest::newRow("exact call before its prefix") << QByteArray("AA2TT") << 110 << QByteArray("KH6") << QByteArray("KH6") << QByteArray("OC") << 31 << 61;
    QTest::newRow("exact call with /P dropped") << QByteArray("AA2TT/P") << 110 << QByteArray("KH6") << QByteArray("KH6") << QByteArray("OC") << 31 << 61;
    QTest::newRow("prefix before the call") << QByteArray("DL/G4ABC") << 230 << QByteArray("DL") << QByteArray("DL") << QByteArray("EU") << 14 << 28;
    QTest::newRow("prefix with a letter after its digit") << QByteArray("VP2E/K1ABC") << 12 << QByteArray("VP2E") << QByteArray("VP2E") << QByteArray("NA") << 8 << 11;
    QTest::newRow("prefix after the call") << QByteArray("K1ABC/KH6") << 110 << QByteArray("KH6") << QByteArray("KH6") << QByteArray("OC") << 31 << 61;
    QTest::newRow("/P stays at home") << QByteArray("G4ABC/P") << 223 << QByteArray("G") << QByteArray("G") << QByteArray("EU") << 14 << 27;
    QTest::newRow("/M is mobile, not England") << QByteArray("GM4ABC/M") << 279 << QByteArray("GM") << QByteArray("GM") << QByteArray("EU") << 14 << 27;
    QTest::newRow("/QRP") << QByteArray("GW4ABC/QRP") << 294 << QByteArray("GW") << QByteArray("GW") << QByteArray("EU") << 14 << 27;
    QTest::newRow("prefix before and /P after") << QByteArray("F/DL1ABC/P") << 227 << QByteArray("F") << QByteArray("F") << QByteArray("EU") << 14 << 27;
    QTest::newRow("MM before the call is Scotland") << QByteArray("MM/DL1ABC") << 279 << QByteArray("GM") << QByteArray("GM") << QByteArray("EU") << 14 << 27;
    QTest::newRow("/MM has no country") << QByteArray("G4ABC/MM") << 0 << QByteArray() << QByteArray() << QByteArray() << 0 << 0;
    QTest::newRow("/AM has no country") << QByteArray("DL1ABC/AM") << 0 << QByteArray() << QByteArray() << QByteArray() << 0 << 0;
    QTest::newRow("a /MM call the file lists") << QByteArray("N2NL/MM") << 291 << QByteArray("K") << QByteArray("K") << QByteArray("NA") << 7 << 8;
    QTest::newRow("a digit after the call changes the area") << QByteArray("UA9ABC/1") << 54 << QByteArray("UA") << QByteArray("UA") << QByteArray("EU") << 16 << 29;
    QTest::newRow("two digits after the call are no area") << QByteArray("ON4ABC/70") << 209 << QByteArray("ON") << QByteArray("ON") << QByteArray("EU") << 14 << 27;
    QTest::newRow("zones of the prefix") << QByteArray("W0ABC") << 291 << QByteArray("K") << QByteArray("K") << QByteArray("NA") << 4 << 7;
    QTest::newRow("region counts under its number") << QByteArray("IT9ABC") << 248 << QByteArray("I") << QByteArray("IT9") << QByteArray("EU") << 15 << 28;
    QTest::newRow("region on another continent") << QByteArray("IG9ABC") << 248 << QByteArray("I") << QByteArray("IG9") << QByteArray("AF") << 33 << 37;
    QTest::newRow("European Turkey") << QByteArray("TA1ABC") << 390 << QByteArray("TA") << QByteArray("TA1") << QByteArray("EU") << 20 << 39;
    QTest::newRow("region of exact calls only") << QByteArray("4U1A") << 206 << QByteArray("OE") << QByteArray("4U1V") << QByteArray("EU") << 15 << 28;
    QTest::newRow("letter case and blanks") << QByteArray(" dl1abc\t") << 230 << QByteArray("DL") << QByteArray("DL") << QByteArray("EU") << 14 << 28;
    QTest::newRow("prefix unknown to the file") << QByteArray("QZ1ABC") << 0 << QByteArray() << QByteArray() << QByteArray() << 0 << 0;
    QTest::newRow("no call") << QByteArray("") << 0 << QByteArray() << QByteArray() << QByteArray() << 0 << 0;
    QTest::newRow("slashes only") << QByteArray("//") << 0 << QByteArray() << QByteArray() << QByteArray() << 0 << 0;
}

void TestCountryFile::resolve()
{
    QFETCH(QByteArray, call);
    QFETCH(int, dxcc);
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, continent);
    QFETCH(int, cq);
    QFETCH(int, itu);
    const CallCountry country = Fixture().find(call.toStdString());
    QCOMPARE(static_cast<int>(country.dxcc()), dxcc);
    QCOMPARE(country.entity ? country.entity->prefix : std::string(), prefix.toStdString());
    QCOMPARE(country.entry ? country.entry->prefix : std::string(), entry.toStdString());
    QCOMPARE(country.continent, continent.toStdString());
    QCOMPARE(country.cqZone, cq);
    QCOMPARE(country.ituZone, itu);
}

// Calls of the real downloads against the DXCC number their records carry.
void TestCountryFile::realCalls_data()
{
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<int>("dxcc");
    QFile file(FixturePath("real-calls.csv"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read real-calls.csv");
    file.readLine(); // the header
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(',');
        if (fields.size() >= 2)
            QTest::newRow(fields[0].constData()) << fields[0] << fields[1].toInt();
    }
}

void TestCountryFile::realCalls()
{
    QFETCH(QByteArray, call);
    QFETCH(int, dxcc);
    QCOMPARE(static_cast<int>(Fixture().find(call.toStdString()).dxcc()), dxcc);
}

void TestCountryFile::entities()
{
    const CountryFile& file = Fixture();
    QCOMPARE(file.entries().size(), std::size_t(346));
    // The six '*' regions count under entities of their own numbers.
    QCOMPARE(file.entities().size(), std::size_t(340));
    QCOMPARE(file.entity(248)->name, std::string("Italy"));
    QCOMPARE(file.entity(291)->prefix, std::string("K"));
    QCOMPARE(file.entity(279)->name, std::string("Scotland"));
    QCOMPARE(file.entity(999), nullptr);
}

// Every kind of override, in any order; one not closed is no override.
void TestCountryFile::overrides()
{
    CountryFile file;
    file.parse("Q1,Testland,999,EU,14,28,50.00,-10.00,-1.0,Q1 Q2{AS}(20)[30] =Q1ZZ<1.0/2.0>~-3.0~[40] "
               "=Q1YY(21 Q3{XX};\r\n");
    QCOMPARE(file.badLines(), std::size_t(0));
    const CallCountry q2 = file.find("Q2ABC");
    QCOMPARE(q2.continent, std::string("AS"));
    QCOMPARE(q2.cqZone, 20);
    QCOMPARE(q2.ituZone, 30);
    const CallCountry exact = file.find("Q1ZZ");
    QCOMPARE(exact.cqZone, 14);
    QCOMPARE(exact.ituZone, 40);
    QCOMPARE(file.find("Q1YY").cqZone, 14);
    QCOMPARE(file.find("Q3ABC").continent, std::string("XX"));
    QCOMPARE(file.entity(999)->name, std::string("Testland"));
}

void TestCountryFile::linesPassedOver_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("bad");
    QTest::addColumn<int>("firstBad");

    const QByteArray good = "Q1,Testland,999,EU,14,28,50.00,-10.00,-1.0,Q1 =Q9ABC;\n";
    QTest::newRow("one good line") << good << 1 << 0 << 0;
    QTest::newRow("CR LF, blank lines and a byte order mark")
        << QByteArray("\xEF\xBB\xBF\r\n") + QByteArray(good).replace("\n", "\r\n") + "\r\n" << 1 << 0 << 0;
    QTest::newRow("too few fields") << QByteArray("Q2,Other,998,EU\n") + good << 1 << 1 << 1;
    QTest::newRow("DXCC number no number") << good + "Q2,Other,99x,EU,14,28,50.00,-10.00,-1.0,Q2;\n" << 1 << 1 << 2;
    QTest::newRow("zone no number") << good + "Q2,Other,998,EU,,28,50.00,-10.00,-1.0,Q2;\n" << 1 << 1 << 2;
    QTest::newRow("no main prefix") << QByteArray("*,Other,998,EU,14,28,50.00,-10.00,-1.0,Q2;\n") + good << 1 << 1 << 1;
    QTest::newRow("a name with a comma shifts the fields") << good + "Q2,Other, Ltd,998,EU,14,28,50.0,-10.0,-1.0,Q2;\n" << 1 << 1 << 2;
    QTest::newRow("not a country file") << QByteArray("<call:5>Q1ABC <eor>\n") << 0 << 1 << 1;
}

void TestCountryFile::linesPassedOver()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, entries);
    QFETCH(int, bad);
    QFETCH(int, firstBad);
    CountryFile file;
    file.parse(bytes.toStdString());
    QCOMPARE(static_cast<int>(file.entries().size()), entries);
    QCOMPARE(static_cast<int>(file.badLines()), bad);
    QCOMPARE(static_cast<int>(file.firstBadLine()), firstBad);
    QCOMPARE(file.firstBadReason().empty(), bad == 0);
    // The good line stands whatever the others hold.
    if (entries > 0) {
        QCOMPARE(file.find("Q9ABC").dxcc(), 999u);
        QCOMPARE(file.find("Q1ABC").entity->name, std::string("Testland"));
        QCOMPARE(file.find("Q2ABC").dxcc(), 0u);
    }
}

void TestCountryFile::missingFile()
{
    CountryFile file;
    file.parse("Q1,Testland,999,EU,14,28,50.00,-10.00,-1.0,Q1;\n");
    const ReadResult read = ReadCountryFile(FixturePath("no-such-file.csv").toStdString(), file);
    QVERIFY(read.missing());
    QCOMPARE(file.entries().size(), std::size_t(0));
}

void TestCountryFile::firstPlaceThatHoldsAFile_data()
{
    // The places searched, as names in the fixtures' folder; "-" is a
    // place without a file, "." a folder, "empty.csv" a file of no entity.
    QTest::addColumn<QStringList>("places");
    QTest::addColumn<QString>("taken");   // the place of the file taken or refused
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("missing");     // places passed over before it
    QTest::newRow("the user's file before the system's") << QStringList{"cty.csv", "-"} << "cty.csv" << true << 0;
    QTest::newRow("a place without a file is passed over") << QStringList{"-", "cty.csv"} << "cty.csv" << true << 1;
    QTest::newRow("a folder is refused, not passed over") << QStringList{".", "cty.csv"} << "." << false << 0;
    QTest::newRow("a file of no entity is refused") << QStringList{"-", "empty.csv", "cty.csv"} << "empty.csv" << false
                                                    << 1;
    QTest::newRow("no place holds one") << QStringList{"-", "-"} << QString() << false << 2;
}

void TestCountryFile::firstPlaceThatHoldsAFile()
{
    QFETCH(QStringList, places);
    QFETCH(QString, taken);
    QFETCH(bool, found);
    QFETCH(int, missing);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(test::WriteAll(dir.filePath(QStringLiteral("empty.csv")), "not a country line\n"));
    QVERIFY(QFile::copy(FixturePath("cty.csv"), dir.filePath(QStringLiteral("cty.csv"))));
    std::vector<std::string> paths;
    for (const QString& place : places)
        paths.push_back(dir.filePath(place == QLatin1String("-") ? QStringLiteral("none%1.csv").arg(paths.size()) : place)
                            .toStdString());
    const CountryFileSearch search = FindCountryFile(paths);
    QCOMPARE(static_cast<bool>(search.file), found);
    QCOMPARE(search.path, taken.isEmpty() ? std::string() : dir.filePath(taken).toStdString());
    QCOMPARE(search.missing.size(), static_cast<std::size_t>(missing));
    QCOMPARE(search.noEntity, taken == QLatin1String("empty.csv"));
    if (taken == QLatin1String("empty.csv"))
        QCOMPARE(search.firstBadLine, std::size_t(1));
    if (found)
        QCOMPARE(search.file->find("DL1ABC").dxcc(), std::uint32_t(230));
}

MORVEL_TEST_UNIT(TestCountryFile)

} // namespace tst_countryfile

#include "tst_countryfile.moc"
