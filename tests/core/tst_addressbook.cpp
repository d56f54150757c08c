// SPDX-License-Identifier: GPL-3.0-or-later
// The address book: its file read back by the tests' own reader, what an
// envelope shows and when an address has a street, the import from another
// logger's ADIF file, and the order of town, state and postcode by country.

#include "qsl/addressbook.h"
#include "qsl/lookupqueue.h"
#include "adifreader.h"
#include "testhelpers.h"
#include "testunits.h"
#include "posixonly.h"

#include <QTemporaryDir>
#include <QTest>


using namespace morvel;
using namespace morvel::test;

Q_DECLARE_METATYPE(TownOrder)

namespace tst_addressbook {

namespace {

std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QByteArray Joined(const std::vector<std::string>& lines)
{
    QByteArray joined;
    for (const std::string& line : lines)
        joined += (joined.isEmpty() ? "" : " | ") + QByteArray::fromStdString(line);
    return joined;
}

std::vector<std::string> Split(const QByteArray& lines)
{
    std::vector<std::string> split;
    if (lines.isEmpty())
        return split;
    for (const QByteArray& line : lines.split('|'))
        split.push_back(line.trimmed().toStdString());
    return split;
}

AddressEntry Entry(const char* call, const QByteArray& lines, const char* name = "", const char* country = "")
{
    AddressEntry entry;
    entry.call = call;
    entry.lines = Split(lines);
    entry.name = name;
    entry.country = country;
    entry.source = std::string(kSourceHamQth);
    entry.date = "20261201";
    return entry;
}

} // namespace

class TestAddressBook : public QObject {
    Q_OBJECT

private slots:
    void roundTripThroughTheTestsReader();
    void unreadableBookIsLeftAlone();
    void envelopeLines_data();
    void envelopeLines();
    void importTakesLatestAddress();
    void lineBreaksWhereAnotherProgramWroteThem();
    void lookUpAgain_data();
    void lookUpAgain();
    void lookUpQueue();
    void townOrder_data();
    void townOrder();
};

void TestAddressBook::roundTripThroughTheTestsReader()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QSLaddresses.adi"));
    AddressBook book;
    AddressEntry first = Entry("dl1abc/p", "Hans Muster | Hauptstra\xc3\x9f" "e 5 | 12345 Berlin | GERMANY", "Hans Muster",
                               "Germany");
    first.qslVia = "DL2XYZ";
    book.put(first);
    // A value holding a tag, "<eor>" and a line break where none belongs.
    AddressEntry second = Entry("K1ABC", "Jo <eor> Doe | 1 Main St | Town, MA 01234 | USA", "Jo <eor>\r\nDoe",
                                "United States");
    second.state = "MA";
    second.source = std::string(kSourceEdited);
    book.put(second);
    QVERIFY(SaveAddressBook(Native(path), book).ok());

    const QByteArray file = ReadAll(path);
    const AdifText text = ReadAdifText(file);
    QCOMPARE(text.header, QByteArray(kAddressBookHeader.data(), qsizetype(kAddressBookHeader.size() - 2)));
    QCOMPARE(text.junk, QByteArray());
    QCOMPARE(text.unended.size(), 0);
    QCOMPARE(text.records.size(), 2);
    const AdifFields& one = text.records[0];
    QCOMPARE(ValueOf(one, "call"), QByteArray("DL1ABC"));
    QCOMPARE(ValueOf(one, "address"), QByteArray("Hans Muster\r\nHauptstra\xc3\x9f" "e 5\r\n12345 Berlin\r\nGERMANY"));
    QCOMPARE(ValueOf(one, "qsl_via"), QByteArray("DL2XYZ"));
    QCOMPARE(ValueOf(one, "app_morvel_address_source"), QByteArray("hamqth"));
    QCOMPARE(ValueOf(one, "app_morvel_address_date"), QByteArray("20261201"));
    const AdifFields& two = text.records[1];
    QCOMPARE(ValueOf(two, "name"), QByteArray("Jo <eor>  Doe"));
    QCOMPARE(ValueOf(two, "state"), QByteArray("MA"));
    QCOMPARE(ValueOf(two, "app_morvel_address_source"), QByteArray("edited"));

    struct stat status {};
    QCOMPARE(stat(QFile::encodeName(path).constData(), &status), 0);
    MORVEL_COMPARE_MODE(int(status.st_mode & 0777), 0600);

    AddressBook back;
    QVERIFY(ReadAddressBook(Native(path), back).ok());
    QCOMPARE(back.size(), std::size_t(2));
    QVERIFY(back.find("DL1ABC/M"));
    QCOMPARE(Joined(back.find("dl1abc")->lines), Joined(first.lines));
    QCOMPARE(back.find("K1ABC")->name, std::string("Jo <eor>  Doe"));
    QCOMPARE(QByteArray::fromStdString(AddressBookBytes(back)), file);

    // The second save keeps the first as the backup.
    back.put(Entry("G4ABC", "A | 1 Road | Town | AB1 2CD", "", "England"));
    QVERIFY(SaveAddressBook(Native(path), back).ok());
    QCOMPARE(ReadAll(path + QStringLiteral(".bak")), file);
}

void TestAddressBook::unreadableBookIsLeftAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QSLaddresses.adi"));
    // A length written wrong in the middle of the book: the rest of the
    // file is that value.
    const QByteArray cut = QByteArray(kAddressBookHeader.data(), qsizetype(kAddressBookHeader.size()))
        + "<call:5>K1ABC <address:15>1 Main St\r\nTown <eor>\r\n<call:5>K2ABC <address:9999>1 Main St\r\nTown <eor>\r\n"
          "<call:5>K3ABC <address:11>3 Main St\r\n<eor>\r\n";
    QVERIFY(WriteAll(path, cut));
    AddressBookFile file(Native(path));
    QVERIFY(file.refresh().unreadable());
    // Where: the line and the call of the record, and what was found there.
    QCOMPARE(file.result().reason, std::string("it ends inside a record: the record that begins on line 4 (call K2ABC) "
                                               "has no <eor>: its field <address:9999> asks for 9999 bytes, and 67 follow"));
    QCOMPARE(file.book().size(), std::size_t(0));
    AddressBook changed;
    changed.put(Entry("K3ABC", "x | y | z"));
    QCOMPARE(file.save(changed).stage, SaveResult::Stage::Read);
    QCOMPARE(ReadAll(path), cut);
    QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));

    // A folder under the name is no book either.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.adi")));
    AddressBookFile folder(Native(dir.filePath(QStringLiteral("folder.adi"))));
    QVERIFY(folder.refresh().unreadable());
    // A missing book is an empty one, and saving makes it.
    AddressBookFile fresh(Native(dir.filePath(QStringLiteral("new.adi"))));
    QVERIFY(fresh.refresh().missing());
    QVERIFY(fresh.save(changed).ok());
    QCOMPARE(fresh.book().size(), std::size_t(1));
}

void TestAddressBook::envelopeLines_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("country");
    QTest::addColumn<QByteArray>("envelope");
    QTest::addColumn<bool>("street");

    QTest::newRow("whole, country in capitals")
        << QByteArray("Hans Muster | Hauptstr. 5 | 12345 Berlin | Germany") << QByteArray("Hans") << QByteArray("Germany")
        << QByteArray("Hans Muster | Hauptstr. 5 | 12345 Berlin | GERMANY") << true;
    QTest::newRow("name and country added")
        << QByteArray("Hauptstr. 5 | 12345 Berlin") << QByteArray("Hans Muster") << QByteArray("Fed. Rep. of Germany")
        << QByteArray("Hans Muster | Hauptstr. 5 | 12345 Berlin | GERMANY") << true;
    QTest::newRow("entity of a nation")
        << QByteArray("1 High St | Leeds | LS1 1AA | England") << QByteArray() << QByteArray("England")
        << QByteArray("1 High St | Leeds | LS1 1AA | UNITED KINGDOM") << true;
    QTest::newRow("town alone") << QByteArray("Sometown") << QByteArray("Peter") << QByteArray("Greece")
                                << QByteArray("Peter | Sometown | GREECE") << false;
    QTest::newRow("country alone") << QByteArray() << QByteArray() << QByteArray("Greece") << QByteArray("GREECE")
                                   << false;
    QTest::newRow("no fields, country line known")
        << QByteArray("Jo Doe | 1 Main St | Town, MA 01234 | United States") << QByteArray() << QByteArray()
        << QByteArray("Jo Doe | 1 Main St | Town, MA 01234 | USA") << true;
    QTest::newRow("no fields, name and town") << QByteArray("Jo Doe | Town") << QByteArray() << QByteArray()
                                              << QByteArray("Jo Doe | Town") << true;
}

void TestAddressBook::envelopeLines()
{
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, country);
    QFETCH(QByteArray, envelope);
    QFETCH(bool, street);
    const AddressEntry entry = Entry("K1ABC", lines, name.constData(), country.constData());
    QCOMPARE(Joined(EnvelopeLines(entry)), envelope);
    QCOMPARE(HasStreet(entry), street);
}

void TestAddressBook::importTakesLatestAddress()
{
    // Another logger's export: tags in any letter case, addresses of
    // several lines, a value that holds "<eor>", three records of one
    // station in no date order, one without a date, one without an address.
    const QByteArray file =
        "Exported by a logger <ADIF_VER:5>3.1.4 <EOH>\n"
        "<CALL:5>K1ABC <QSO_DATE:8>20230101 <ADDRESS:33>Jo Doe\r\n1 Old Rd\r\nTown, MA 01234 <NAME:6>Jo Doe <EOR>\n"
        "<call:5>K1ABC <qso_date:8>20250505 <address:42>Jo Doe\r\n2 New Rd\nApt <eor>\r\nTown, MA 01234 "
        "<country:13>United States <EOR>\n"
        "<Call:5>K1ABC <Qso_Date:8>20240404 <Address:12>3 Middle Rd <EOR>\n"
        "<call:6>DL1XYZ/P <address:9>Street 1\n <address_intl:24>Stra\xc3\x9f" "e 1\r\n12345 M\xc3\xbcnchen <eor>\n"
        "<call:6>DL1XYZ <address:18>Street 2\r\n1 Munich <eor>\n"
        "<call:5>G4ABC <qso_date:8>20250101 <name:3>Ann <eor>\n";
    const AddressImport import = ImportAddresses(std::string_view(file.constData(), std::size_t(file.size())), "20261217");
    QCOMPARE(import.records, std::size_t(6));
    QCOMPARE(import.withAddress, std::size_t(5));
    QVERIFY(!import.endsInsideRecord);
    QCOMPARE(import.entries.size(), std::size_t(2));
    const AddressEntry& k1 = import.entries[0];
    QCOMPARE(k1.call, std::string("K1ABC"));
    QCOMPARE(Joined(k1.lines), QByteArray("Jo Doe | 2 New Rd | Apt <eor> | Town, MA 01234"));
    QCOMPARE(k1.country, std::string("United States"));
    QCOMPARE(k1.source, std::string("import"));
    QCOMPARE(k1.date, std::string("20261217"));
    // No dates: the last record counts, and ADDRESS_INTL before ADDRESS.
    QCOMPARE(Joined(import.entries[1].lines), QByteArray("Street 2 | 1 Munich"));

    AddressBook book;
    AddressEntry typed = Entry("DL1XYZ", "Own | Typed 1 | 999 Town");
    typed.source = std::string(kSourceEdited);
    book.put(typed);
    book.put(Entry("K1ABC", "old"));
    const MergeCount merged = MergeAddresses(book, import.entries);
    QCOMPARE(merged.replaced, std::size_t(1));
    QCOMPARE(merged.keptEdited, std::size_t(1));
    QCOMPARE(merged.added, std::size_t(0));
    QCOMPARE(Joined(book.find("DL1XYZ")->lines), QByteArray("Own | Typed 1 | 999 Town"));
    QCOMPARE(book.find("K1ABC")->lines.size(), std::size_t(4));
}

// Two files a fuzzer found: an import whose international forms hold only
// a line break, and a book whose country another program wrote with its
// line end inside the value. The plain forms count, and no envelope line
// holds a line break.
void TestAddressBook::lineBreaksWhereAnotherProgramWroteThem()
{
    const AddressImport import =
        ImportAddresses(ReadAll(QFINDTESTDATA("data/import-intl-linebreak.adi")).toStdString(), "20261217");
    QCOMPARE(import.entries.size(), std::size_t(2));
    QCOMPARE(import.entries[0].call, std::string("K1ABC"));
    QCOMPARE(import.entries[0].name, std::string("John Smith"));
    QCOMPARE(Joined(import.entries[0].lines), QByteArray("1 Main St | Springfield, IL 62701"));
    QCOMPARE(import.entries[1].name, std::string("Ann Jones"));

    AddressBook book;
    QVERIFY(book.addRecords(ReadAll(QFINDTESTDATA("data/book-country-linebreak.adi")).toStdString()));
    const AddressEntry* entry = book.find("DL1XYZ");
    QVERIFY(entry);
    QCOMPARE(entry->country, std::string("Germany"));
    QCOMPARE(Joined(EnvelopeLines(*entry)), QByteArray("Hans Alt | Hauptstr. 5 | 12345 Berlin | GERMANY"));
}

void TestAddressBook::lookUpAgain_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<bool>("ask");
    QTest::newRow("none") << QByteArray() << QByteArray() << true;
    QTest::newRow("a day old") << QByteArray("hamqth") << QByteArray("20261216") << false;
    QTest::newRow("imported a month ago") << QByteArray("import") << QByteArray("20261117") << false;
    QTest::newRow("a year old to the day") << QByteArray("qrz") << QByteArray("20251217") << true;
    QTest::newRow("older") << QByteArray("qrz") << QByteArray("20240101") << true;
    QTest::newRow("no date") << QByteArray("qrz") << QByteArray() << true;
    QTest::newRow("edited long ago") << QByteArray("edited") << QByteArray("20100101") << false;
}

void TestAddressBook::lookUpAgain()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, date);
    QFETCH(bool, ask);
    AddressEntry entry = Entry("K1ABC", "a | b");
    entry.source = source.toStdString();
    entry.date = date.toStdString();
    QCOMPARE(MayLookUpAgain(source.isEmpty() ? nullptr : &entry, "20261217"), ask);
}

// The stations first, then the managers they name, each station once; not
// those typed by hand or looked up within a year.
void TestAddressBook::lookUpQueue()
{
    AddressBook book;
    AddressEntry typed = Entry("G4TYP", "a | b");
    typed.source = std::string(kSourceEdited);
    book.put(typed);
    AddressEntry recent = Entry("W1NEW", "a | b");
    recent.date = "20261101";
    book.put(recent);
    AddressEntry old = Entry("K1OLD", "a | b");
    old.date = "20241101";
    book.put(old);
    const std::vector<std::string> records{
        "<call:7>K1ABC/P<qsl_via:10>via W1MGR ", "<call:5>G4TYP", "<call:5>W1NEW<qsl_via:5>K1OLD",
        "<call:5>k1abc<qsl_via:8>DIRECT W", "<call:6>DL1XYZ<qsl_via:9>via W1MGR",
    };
    LookUpQueue queue(book, "20261217");
    queue.addStationsOf({records.begin(), records.end()});
    QCOMPARE(queue.calls(), (std::vector<std::string>{"K1ABC", "DL1XYZ", "W1MGR", "K1OLD"}));
    QCOMPARE(queue.edited(), 1);
    QCOMPARE(queue.recent(), 1);
    // A manager that an answer names joins the queue once.
    QVERIFY(queue.add("F5MGR"));
    QVERIFY(!queue.add("f5mgr"));
    QVERIFY(!queue.add("W1NEW/P"));
    QCOMPARE(queue.size(), std::size_t(5));
    QCOMPARE(queue.recent(), 1);
}

void TestAddressBook::townOrder_data()
{
    QTest::addColumn<QByteArray>("country");
    QTest::addColumn<QByteArray>("town");
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<TownOrder>("order");
    QTest::addColumn<QByteArray>("lines");

    QTest::newRow("US") << QByteArray("United States") << QByteArray("Torrance") << QByteArray("CA")
                        << QByteArray("90501") << TownOrder::TownStateZip
                        << QByteArray("Jo Doe | 1 Main St | Apt 2 | Torrance, CA 90501 | USA");
    QTest::newRow("CA") << QByteArray("Canada") << QByteArray("Ottawa") << QByteArray("ON") << QByteArray("K1A 0B1")
                        << TownOrder::TownStateZip << QByteArray("Jo Doe | 1 Main St | Apt 2 | Ottawa, ON K1A 0B1 | CANADA");
    QTest::newRow("AU") << QByteArray("australia") << QByteArray("Perth") << QByteArray("WA") << QByteArray("6000")
                        << TownOrder::TownStateZip << QByteArray("Jo Doe | 1 Main St | Apt 2 | Perth, WA 6000 | AUSTRALIA");
    QTest::newRow("US without a state") << QByteArray("USA") << QByteArray("Town") << QByteArray() << QByteArray("01234")
                                        << TownOrder::TownStateZip
                                        << QByteArray("Jo Doe | 1 Main St | Apt 2 | Town, 01234 | USA");
    QTest::newRow("GB") << QByteArray("Scotland") << QByteArray("Perth") << QByteArray("Tayside") << QByteArray("PH1 1AA")
                        << TownOrder::TownThenPostcode
                        << QByteArray("Jo Doe | 1 Main St | Apt 2 | Perth | PH1 1AA | UNITED KINGDOM");
    QTest::newRow("IE") << QByteArray("Ireland") << QByteArray("Dublin") << QByteArray() << QByteArray("D02 X285")
                        << TownOrder::TownThenPostcode << QByteArray("Jo Doe | 1 Main St | Apt 2 | Dublin | D02 X285 | IRELAND");
    QTest::newRow("DE") << QByteArray("Germany") << QByteArray("Berlin") << QByteArray("BE") << QByteArray("12345")
                        << TownOrder::ZipTown << QByteArray("Jo Doe | 1 Main St | Apt 2 | 12345 Berlin | GERMANY");
    QTest::newRow("IT: the province after the town in capitals")
        << QByteArray("Italy") << QByteArray("Latisana") << QByteArray("UD") << QByteArray("33053")
        << TownOrder::ZipTownProvince << QByteArray("Jo Doe | 1 Main St | Apt 2 | 33053 LATISANA UD | ITALY");
    QTest::newRow("JP: Latin order, the postcode last")
        << QByteArray("Japan") << QByteArray("Yawatahama-shi") << QByteArray("Ehime") << QByteArray("796-0010")
        << TownOrder::TownStateZip << QByteArray("Jo Doe | 1 Main St | Apt 2 | Yawatahama-shi, Ehime 796-0010 | JAPAN");
    QTest::newRow("NL: two blanks before the town in capitals")
        << QByteArray("Netherlands") << QByteArray("Amsterdam") << QByteArray() << QByteArray("1234 AB")
        << TownOrder::ZipTownCapitals << QByteArray("Jo Doe | 1 Main St | Apt 2 | 1234 AB  AMSTERDAM | NETHERLANDS");
    QTest::newRow("BR: the town and state, then the CEP alone")
        << QByteArray("Brazil") << QByteArray("Curitiba") << QByteArray("PR") << QByteArray("80010-000")
        << TownOrder::TownStateThenPostcode << QByteArray("Jo Doe | 1 Main St | Apt 2 | Curitiba - PR | 80010-000 | BRAZIL");
    QTest::newRow("RU: the town, the region, then the postcode")
        << QByteArray("European Russia") << QByteArray("Tver") << QByteArray("Tverskaya oblast") << QByteArray("170100")
        << TownOrder::TownRegionPostcode
        << QByteArray("Jo Doe | 1 Main St | Apt 2 | Tver | Tverskaya oblast | 170100 | RUSSIA");
    QTest::newRow("unknown") << QByteArray("Utopia") << QByteArray("Nowhere") << QByteArray("X") << QByteArray("99")
                             << TownOrder::ZipTown << QByteArray("Jo Doe | 1 Main St | Apt 2 | 99 Nowhere | UTOPIA");
    QTest::newRow("no country, no zip") << QByteArray() << QByteArray("Nowhere") << QByteArray() << QByteArray()
                                        << TownOrder::ZipTown << QByteArray("Jo Doe | 1 Main St | Apt 2 | Nowhere");
}

void TestAddressBook::townOrder()
{
    QFETCH(QByteArray, country);
    QFETCH(QByteArray, town);
    QFETCH(QByteArray, state);
    QFETCH(QByteArray, zip);
    QFETCH(TownOrder, order);
    QFETCH(QByteArray, lines);
    QCOMPARE(TownOrderOf(country.toStdString()), order);
    AddressParts address;
    address.name = " Jo Doe ";
    address.street = {"1 Main St", "", "Apt 2"};
    address.town = town.toStdString();
    address.state = state.toStdString();
    address.zip = zip.toStdString();
    address.country = country.toStdString();
    QCOMPARE(Joined(PostalLines(address)), lines);
}

MORVEL_TEST_UNIT(TestAddressBook)

} // namespace tst_addressbook

#include "tst_addressbook.moc"
