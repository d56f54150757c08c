// SPDX-License-Identifier: GPL-3.0-or-later
#include "awards/countryfile.h"
#include "awards/dxccmatrix.h"
#include "log/fields.h"
#include "log/qsodigest.h"
#include "qsl/confirmations.h"
#include "qsl/leaveout.h"
#include "qsl/qslledger.h"
#include "log/recordfilter.h"
#include "log/recordreader.h"
#include "plain.h"
#include "qsos.h"
#include "testunits.h"

#include <QTemporaryDir>
#include <QTest>

#include <cctype>
#include <map>
#include <numeric>
#include <set>

using namespace morvel;
using morvel::test::CrLfLines;
using morvel::test::Field;

Q_DECLARE_METATYPE(morvel::ModeClass)

namespace tst_dxccmatrix {

namespace {

// One QSO as the log service writes it, fields in name order.
QByteArray Qso(const QByteArray& id, const QByteArray& dxcc, const QByteArray& band, const QByteArray& mode,
               const QByteArray& more = QByteArray(), const QByteArray& country = "Land")
{
    test::Qso qso;
    qso.id(id).band(band).add("country", country);
    if (!dxcc.isNull())
        qso.add("dxcc", dxcc);
    return qso.raw(more).mode(mode);
}

DxccMatrix MatrixOf(const QList<QByteArray>& records)
{
    DxccMatrix matrix;
    for (const QByteArray& record : records)
        matrix.add(record.toStdString());
    return matrix;
}

std::vector<std::size_t> ShownOrder(const DxccTable& table)
{
    std::vector<std::size_t> order(table.rows.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    return order;
}

std::string CsvOf(const DxccMatrix& matrix, const DxccView& view)
{
    const DxccTable table = MakeDxccTable(matrix, view);
    return DxccCsv(table, ShownOrder(table));
}

QByteArray Lotw(const char* value)
{
    return Field("lotw_qsl_rcvd", value);
}
QByteArray Paper(const char* value)
{
    return Field("qsl_rcvd", value);
}
QByteArray Eqsl(const char* value)
{
    return Field("eqsl_qsl_rcvd", value);
}

constexpr unsigned kAllKinds = kConfirmLotw | kConfirmPaper | kConfirmEqsl;

// The table the plain count gives for a view: the bands in band order, then
// one line per entity worked in the view's mode class: number, name, and
// band=letters for each band worked.
std::string PlainDescribed(const std::vector<std::string>& records, ModeClass modeClass, unsigned kinds)
{
    const plain::DxccCount count(records);
    const int shown = static_cast<int>(modeClass);
    std::set<std::string> bandSet;
    std::set<std::uint32_t> entities;
    for (const auto& [entity, byBand] : count.byEntity) {
        for (const auto& [band, cells] : byBand) {
            if (count.cell(entity, band, shown).qsos > 0) {
                entities.insert(entity);
                bandSet.insert(band);
            }
        }
    }
    std::vector<std::string> bands(bandSet.begin(), bandSet.end());
    std::stable_sort(bands.begin(), bands.end(),
                     [](const std::string& a, const std::string& b) { return BandRank(a) < BandRank(b); });
    std::string text;
    for (const std::string& band : bands)
        text += " " + band;
    text += "\n";
    for (const std::uint32_t number : entities) {
        text += std::to_string(number) + " " + count.name(number) + ":";
        for (const std::string& band : bands) {
            const plain::DxccCell cell = count.cell(number, band, shown);
            if (cell.qsos == 0)
                continue;
            const unsigned c = cell.confirmations & kinds;
            const std::string letters = std::string(c & kConfirmLotw ? "L" : "") + (c & kConfirmPaper ? "Q" : "")
                + (c & kConfirmEqsl ? "E" : "");
            text += " " + band + "=" + (letters.empty() ? "W" : letters);
        }
        text += "\n";
    }
    return text;
}

// The table in the form of PlainDescribed().
std::string Described(const DxccTable& table)
{
    std::string text;
    for (const std::string& band : table.bands)
        text += " " + band;
    text += "\n";
    for (const DxccTable::Row& row : table.rows) {
        text += std::to_string(row.number) + " " + row.name + ":";
        for (std::size_t column = 0; column < row.cells.size(); ++column) {
            if (row.cells[column].qsos > 0)
                text += " " + table.bands[column] + "=" + CellLetters(row.cells[column]);
        }
        text += "\n";
    }
    return text;
}

std::vector<std::string> RecordsOf(const QString& path)
{
    std::vector<std::string> records;
    LineSource source;
    if (!source.open(QFile::encodeName(path).toStdString()))
        return records;
    do
        records.push_back(ReadRecord(source));
    while (!source.atEnd());
    return records;
}

// The path of a real download, or empty when this checkout has none.
QString RealDownload(const QString& file)
{
    const QString dir = test::RealFixturesDir();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + file;
}

DxccMatrix MatrixOfFile(const QString& path)
{
    DxccMatrix matrix;
    const ReadResult read = ReadDxccMatrix(QFile::encodeName(path).toStdString(), matrix);
    if (!read.ok())
        qFatal("cannot read %s: %s", qPrintable(path), read.reason.c_str());
    return matrix;
}

} // namespace

class TestDxccMatrix : public QObject {
    Q_OBJECT

private slots:
    void modeClass_data();
    void modeClass();
    void bandOrder();
    void view_data();
    void view();
    void leftOut();
    void confirmationsTheFileDoesNotShow();
    void eachLogIdOnceAmongMany();
    void totals();
    void sortedRowsInCsv();
    void slotOfRecord_data();
    void slotOfRecord();
    void slotConfirmedLeavesOutAfterTheStationsWish();
    void withCountryFile();
    void readFile();
    void readFileFails();
    void realDownloads_data();
    void realDownloads();
    void unconfirmedSlotsOfRealDownloads_data();
    void unconfirmedSlotsOfRealDownloads();
};

void TestDxccMatrix::modeClass_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<ModeClass>("expected");
    QTest::newRow("CW") << QByteArray("CW") << ModeClass::Cw;
    QTest::newRow("cw in lower case") << QByteArray("cw") << ModeClass::Cw;
    for (const char* phone : {"SSB", "USB", "LSB", "AM", "FM", "DIGITALVOICE", "SSTV", "FAX", "ATV", "ssb", "Fm"})
        QTest::addRow("%s is phone", phone) << QByteArray(phone) << ModeClass::Phone;
    for (const char* digital : {"FT8", "PSK31", "RTTY", "C4FM", "DATA", "VARA HF", "CWX", "SSB2", ""})
        QTest::addRow("\"%s\" is digital", digital) << QByteArray(digital) << ModeClass::Digital;
}

void TestDxccMatrix::modeClass()
{
    QFETCH(QByteArray, mode);
    QFETCH(ModeClass, expected);
    QCOMPARE(ModeClassOf(mode.toStdString()), expected);
}

void TestDxccMatrix::bandOrder()
{
    const DxccMatrix matrix = MatrixOf({
        Qso("100001", "1", "20M", "CW"), Qso("100002", "1", "70CM", "CW"), Qso("100003", "1", "xyz", "CW"),
        Qso("100004", "1", "160m", "CW"), Qso("100005", "1", "2m", "CW"), Qso("100006", "1", "80m", "CW"),
        Qso("100007", "1", "80M", "CW"), Qso("100008", "1", "6m", "CW"), Qso("100009", "1", "2190M", "CW"),
        Qso("100010", "1", "abc", "CW"), Qso("100011", "1", "20m", "CW"),
    });
    const DxccTable table = MakeDxccTable(matrix, {});
    const std::vector<std::string> expected{"2190m", "160m", "80m", "20m", "6m", "2m", "70cm", "abc", "xyz"};
    QCOMPARE(table.bands, expected);
    QCOMPARE(table.rows.at(0).cells.at(2).qsos, std::int64_t(2)); // 80m and 80M
    QCOMPARE(table.rows.at(0).cells.at(3).qsos, std::int64_t(2)); // 20M and 20m
}

void TestDxccMatrix::view_data()
{
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::addColumn<ModeClass>("modeClass");
    QTest::addColumn<unsigned>("kinds");
    QTest::addColumn<std::string>("csv");

    const ModeClass all = ModeClass::All;
    QTest::newRow("LoTW Y confirms") << QList<QByteArray>{Qso("100001", "1", "20m", "CW", Lotw("Y"))} << all
                                     << kAwardConfirmations << CrLfLines({"dxcc,name,20m", "1,Land,L"});
    QTest::newRow("paper V confirms") << QList<QByteArray>{Qso("100001", "1", "20m", "CW", Paper("V"))} << all
                                      << kAwardConfirmations << CrLfLines({"dxcc,name,20m", "1,Land,Q"});
    QTest::newRow("eQSL alone is worked only for the award")
        << QList<QByteArray>{Qso("100001", "1", "20m", "CW", Eqsl("Y"))} << all << kAwardConfirmations
        << CrLfLines({"dxcc,name,20m", "1,Land,W"});
    QTest::newRow("eQSL counts when chosen") << QList<QByteArray>{Qso("100001", "1", "20m", "CW", Eqsl("Y"))} << all
                                             << kAllKinds << CrLfLines({"dxcc,name,20m", "1,Land,E"});
    QTest::newRow("N, R, y, Yes and empty confirm nothing")
        << QList<QByteArray>{Qso("100001", "1", "20m", "CW", Lotw("N") + Paper("R")),
                             Qso("100002", "1", "20m", "CW", Lotw("y") + Paper("Yes") + Eqsl(""))}
        << all << kAllKinds << CrLfLines({"dxcc,name,20m", "1,Land,W"});
    QTest::newRow("the slot holds the kinds of all its QSOs")
        << QList<QByteArray>{Qso("100001", "1", "20m", "CW", Lotw("N") + Eqsl("Y")),
                             Qso("100002", "1", "20m", "SSB", Paper("Y")), Qso("100003", "1", "20m", "FT8", Lotw("V"))}
        << all << kAllKinds << CrLfLines({"dxcc,name,20m", "1,Land,LQE"});
    QTest::newRow("only the kinds chosen are shown")
        << QList<QByteArray>{Qso("100001", "1", "20m", "CW", Lotw("Y") + Paper("Y") + Eqsl("Y"))} << all
        << unsigned(kConfirmPaper) << CrLfLines({"dxcc,name,20m", "1,Land,Q"});
    QTest::newRow("no kind chosen shows worked only")
        << QList<QByteArray>{Qso("100001", "1", "20m", "CW", Lotw("Y"))} << all << 0u
        << CrLfLines({"dxcc,name,20m", "1,Land,W"});
    QTest::newRow("an empty cell where not worked")
        << QList<QByteArray>{Qso("100001", "1", "20m", "CW"), Qso("100002", "2", "40m", "CW", Lotw("Y"))} << all
        << kAwardConfirmations << CrLfLines({"dxcc,name,40m,20m", "1,Land,,W", "2,Land,L,"});
    QTest::newRow("rows by entity number, not by its text")
        << QList<QByteArray>{Qso("100001", "291", "20m", "CW"), Qso("100002", "100", "20m", "CW"),
                             Qso("100003", "1", "20m", "CW")}
        << all << kAwardConfirmations << CrLfLines({"dxcc,name,20m", "1,Land,W", "100,Land,W", "291,Land,W"});
    QTest::newRow("0291 is entity 291") << QList<QByteArray>{Qso("100001", "0291", "20m", "CW"),
                                                             Qso("100002", "291", "20m", "CW", Lotw("Y"))}
                                        << all << kAwardConfirmations << CrLfLines({"dxcc,name,20m", "291,Land,L"});
    QTest::newRow("a log id counts once, the first record of it")
        << QList<QByteArray>{Qso("100001", "1", "20m", "CW"), Qso("100001", "1", "20m", "CW", Lotw("Y")),
                             Qso("100001", "2", "40m", "CW")}
        << all << kAwardConfirmations << CrLfLines({"dxcc,name,20m", "1,Land,W"});
    QTest::newRow("a log id of five bytes is not admitted")
        << QList<QByteArray>{Qso("10000", "1", "20m", "CW"), Qso("100001", "2", "20m", "CW")} << all
        << kAwardConfirmations << CrLfLines({"dxcc,name,20m", "2,Land,W"});
    QTest::newRow("the name is the most frequent spelling")
        << QList<QByteArray>{Qso("100001", "1", "20m", "CW", {}, "CANADA"), Qso("100002", "1", "20m", "CW", {}, "Canada"),
                             Qso("100003", "1", "40m", "CW", {}, "Canada"), Qso("100004", "1", "20m", "CW", {}, "")}
        << all << kAwardConfirmations << CrLfLines({"dxcc,name,40m,20m", "1,Canada,W,W"});
    QTest::newRow("of two equally frequent spellings the first met")
        << QList<QByteArray>{Qso("100001", "1", "20m", "CW", {}, "Kanada"), Qso("100002", "1", "20m", "CW", {}, "Canada")}
        << all << kAwardConfirmations << CrLfLines({"dxcc,name,20m", "1,Kanada,W"});
    QTest::newRow("the name counts QSOs of every mode class")
        << QList<QByteArray>{Qso("100001", "1", "20m", "CW", {}, "Kanada"), Qso("100002", "1", "20m", "SSB", {}, "Canada"),
                             Qso("100003", "1", "20m", "SSB", {}, "Canada")}
        << ModeClass::Cw << kAwardConfirmations << CrLfLines({"dxcc,name,20m", "1,Canada,W"});
    QTest::newRow("a name with a comma or a quote is quoted")
        << QList<QByteArray>{Qso("100001", "1", "20m", "CW", {}, "Korea, Republic of"),
                             Qso("100002", "2", "20m", "CW", {}, "The \"Island\"")}
        << all << kAwardConfirmations
        << CrLfLines({"dxcc,name,20m", "1,\"Korea, Republic of\",W", "2,\"The \"\"Island\"\"\",W"});
    const QList<QByteArray> mixed{Qso("100001", "1", "20m", "CW", Lotw("Y")), Qso("100002", "1", "40m", "USB"),
                                  Qso("100003", "2", "40m", "FT8", Paper("Y")), Qso("100004", "2", "20m", "LSB", Paper("Y"))};
    QTest::newRow("all modes") << mixed << all << kAwardConfirmations << CrLfLines({"dxcc,name,40m,20m", "1,Land,W,L", "2,Land,Q,Q"});
    QTest::newRow("CW only: rows and columns worked in CW")
        << mixed << ModeClass::Cw << kAwardConfirmations << CrLfLines({"dxcc,name,20m", "1,Land,L"});
    QTest::newRow("phone only: USB and LSB") << mixed << ModeClass::Phone << kAwardConfirmations
                                             << CrLfLines({"dxcc,name,40m,20m", "1,Land,W,", "2,Land,,Q"});
    QTest::newRow("digital only") << mixed << ModeClass::Digital << kAwardConfirmations
                                  << CrLfLines({"dxcc,name,40m", "2,Land,Q"});
    QTest::newRow("the mode is <mode:, not prop_mode or submode")
        << QList<QByteArray>{Field("app_qrzlog_logid", "100001") + Field("band", "20m") + Field("dxcc", "1")
                             + Field("prop_mode", "ES") + Field("mode", "SSB") + Field("submode", "USB") + "<eor>",
                             Field("app_qrzlog_logid", "100002") + Field("band", "40m") + Field("dxcc", "1")
                                 + Field("prop_mode", "CW") + Field("mode", "FT8") + "<eor>"}
        << ModeClass::Phone << kAwardConfirmations << CrLfLines({"dxcc,name,20m", "1,,W"});
    QTest::newRow("nothing worked") << QList<QByteArray>{} << all << kAwardConfirmations << CrLfLines({"dxcc,name"});
}

void TestDxccMatrix::view()
{
    QFETCH(QList<QByteArray>, records);
    QFETCH(ModeClass, modeClass);
    QFETCH(unsigned, kinds);
    QFETCH(std::string, csv);
    QCOMPARE(CsvOf(MatrixOf(records), DxccView{modeClass, kinds}), csv);
}

void TestDxccMatrix::leftOut()
{
    const QByteArray header = "QRZLogbook download for n0call\n<ADIF_VER:5>3.0.4\n<eoh>";
    const DxccMatrix matrix = MatrixOf({
        header,
        Qso("100001", QByteArray(), "20m", "CW"),
        Qso("100002", "0", "20m", "CW"),
        Qso("100003", "000", "20m", "CW"),
        Qso("100004", "", "20m", "CW"),
        Qso("100005", "2x", "20m", "CW"),
        Qso("100006", "1", "", "CW"),
        Qso("100007", "1", "20m", "CW"),
        Qso("100007", "0", "20m", "CW"),
        Field("band", "20m") + Field("dxcc", "1") + "<eor>",
    });
    QCOMPARE(matrix.admitted(), std::int64_t(7));
    QCOMPARE(matrix.withoutEntity(), std::int64_t(5));
    QCOMPARE(matrix.withoutBand(), std::int64_t(1));
    QCOMPARE(CsvOf(matrix, {}), CrLfLines({"dxcc,name,20m", "1,Land,W"}));
}

void TestDxccMatrix::eachLogIdOnceAmongMany()
{
    // Enough ids for the table of ids to grow several times; each comes
    // twice, the second time confirmed, and only the first counts.
    DxccMatrix matrix;
    for (const QByteArray& more : {QByteArray(), Lotw("Y")}) {
        for (int i = 0; i < 5000; ++i)
            matrix.add(Qso(QByteArray::number(1000000 + i * 7919 % 5000), "1", "20m", "CW", more).toStdString());
    }
    QCOMPARE(matrix.admitted(), std::int64_t(5000));
    QCOMPARE(CsvOf(matrix, {}), CrLfLines({"dxcc,name,20m", "1,Land,W"}));
}

void TestDxccMatrix::totals()
{
    const DxccMatrix matrix = MatrixOf({
        Qso("100001", "1", "20m", "CW", Lotw("Y")), Qso("100002", "1", "40m", "CW"),
        Qso("100003", "2", "20m", "CW", Paper("Y")), Qso("100004", "2", "40m", "CW", Eqsl("Y")),
        Qso("100005", "3", "40m", "CW"), Qso("100006", "3", "40m", "CW"), Qso("100007", "4", "20m", "SSB", Lotw("Y")),
    });
    struct Expected {
        ModeClass modeClass;
        unsigned kinds;
        std::vector<int> worked, confirmed; // 40m, 20m
        int totalWorked, totalConfirmed, slotsWorked, slotsConfirmed;
        std::vector<int> bandsConfirmed; // per row
    };
    const Expected cases[] = {
        {ModeClass::All, kAwardConfirmations, {3, 3}, {0, 3}, 4, 3, 6, 3, {1, 1, 0, 1}},
        {ModeClass::All, kAllKinds, {3, 3}, {1, 3}, 4, 3, 6, 4, {1, 2, 0, 1}},
        {ModeClass::Cw, kAwardConfirmations, {3, 2}, {0, 2}, 3, 2, 5, 2, {1, 1, 0}},
    };
    for (const Expected& e : cases) {
        const DxccTable table = MakeDxccTable(matrix, {e.modeClass, e.kinds});
        QCOMPARE(table.entitiesWorked, e.worked);
        QCOMPARE(table.entitiesConfirmed, e.confirmed);
        QCOMPARE(table.totalWorked, e.totalWorked);
        QCOMPARE(table.totalConfirmed, e.totalConfirmed);
        QCOMPARE(table.slotsWorked, e.slotsWorked);
        QCOMPARE(table.slotsConfirmed, e.slotsConfirmed);
        std::vector<int> bandsConfirmed;
        for (const DxccTable::Row& row : table.rows)
            bandsConfirmed.push_back(row.bandsConfirmed);
        QCOMPARE(bandsConfirmed, e.bandsConfirmed);
    }
    const DxccTable table = MakeDxccTable(matrix, {});
    QCOMPARE(table.rows.at(2).cells.at(0).qsos, std::int64_t(2));
}

void TestDxccMatrix::sortedRowsInCsv()
{
    const DxccMatrix matrix = MatrixOf({Qso("100001", "1", "20m", "CW", {}, "Beta"), Qso("100002", "2", "20m", "CW", {}, "Alpha")});
    const DxccTable table = MakeDxccTable(matrix, {});
    QCOMPARE(DxccCsv(table, {1, 0}), CrLfLines({"dxcc,name,20m", "2,Alpha,W", "1,Beta,W"}));
}

void TestDxccMatrix::slotOfRecord_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("confirmedForAward");
    QTest::addColumn<bool>("inCwSlot");

    QTest::newRow("a QSO of a confirmed slot") << Qso("200001", "1", "20m", "SSB") << true << false;
    QTest::newRow("band in another letter case") << Qso("200001", "1", "20M", "CW") << true << true;
    QTest::newRow("a QSO of a slot worked only") << Qso("200001", "1", "40m", "CW") << false << false;
    QTest::newRow("a slot the file does not hold") << Qso("200001", "1", "80m", "CW") << false << false;
    QTest::newRow("an entity the file does not hold") << Qso("200001", "9", "20m", "CW") << false << false;
    QTest::newRow("no entity") << Qso("200001", QByteArray(), "20m", "CW") << false << false;
    QTest::newRow("whole log entry, prefix included")
        << QByteArray(55, ' ') + Qso("200001", "1", "20m", "CW") << true << true;
}

void TestDxccMatrix::slotOfRecord()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, confirmedForAward);
    QFETCH(bool, inCwSlot);
    // 1 on 20m is confirmed by a CW QSO; 1 on 40m is worked in SSB and CW.
    const DxccMatrix matrix = MatrixOf({Qso("100001", "1", "20m", "CW", Lotw("Y")), Qso("100002", "1", "40m", "SSB"),
                                        Qso("100003", "1", "40m", "CW", Eqsl("Y"))});
    const std::string text = record.toStdString();
    QCOMPARE(matrix.slotConfirmed(text, {}), confirmedForAward);
    // The phone QSOs of 1 on 20m: none, so nothing confirms them.
    QCOMPARE(matrix.slotConfirmed(text, {ModeClass::Phone, kAwardConfirmations}), false);
    std::size_t entity = 0, band = 0;
    QVERIFY(matrix.slotOf(Qso("1", "1", "20m", "").toStdString(), entity, band));
    QCOMPARE(matrix.inSlot(text, entity, band, ModeClass::Cw), inCwSlot);
}

void TestDxccMatrix::slotConfirmedLeavesOutAfterTheStationsWish()
{
    auto matrix = std::make_shared<DxccMatrix>(MatrixOf({Qso("100001", "1", "20m", "CW", Lotw("Y")),
                                                         Qso("100002", "2", "20m", "SSB", Paper("Y"))}));
    const QByteArray prefix(55, ' ');
    // Whole log entries, as the label sheets take them from the main list.
    const QList<QByteArray> entries{
        prefix + Qso("200001", "1", "20m", "SSB"),
        prefix + Qso("200002", "1", "20m", "CW", Field("qsl_via", "NO QSL")),
        prefix + Qso("200003", "1", "40m", "CW"),
        prefix + Qso("200004", QByteArray(), "20m", "CW"),
        prefix + Qso("200005", "2", "20m", "CW"),
    };
    std::vector<std::string> texts;
    for (const QByteArray& entry : entries)
        texts.push_back(entry.toStdString());
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    struct Case {
        DxccView view;
        std::vector<std::size_t> kept;
        const char* counts;
    };
    const Case cases[] = {
        {{}, {2, 3}, "5 QSOs listed, 3 left out (the station's wish: 1, slot confirmed: 2), 2 on labels"},
        {{ModeClass::Cw, kAwardConfirmations}, {2, 3, 4},
         "5 QSOs listed, 2 left out (the station's wish: 1, slot confirmed: 1), 3 on labels"},
        {{ModeClass::All, kConfirmLotw}, {2, 3, 4},
         "5 QSOs listed, 2 left out (the station's wish: 1, slot confirmed: 1), 3 on labels"},
    };
    for (const Case& c : cases) {
        const std::vector<LeaveOutReason> reasons{StationWishReason(LabelKind::Qso, CardRoute::Bureau),
                                                  SlotConfirmedReason(matrix, c.view)};
        const LabelSelection selection = SelectForLabels(views, reasons, LabelKind::Qso);
        QCOMPARE(selection.kept, c.kept);
        QCOMPARE(SelectionCounts(selection, reasons), std::string(c.counts));
    }
}

// The country file names the entities and places records without a number
// by their call; the table can list the entities not worked.
void TestDxccMatrix::withCountryFile()
{
    auto countries = std::make_shared<CountryFile>();
    QVERIFY(ReadCountryFile(MORVEL_TEST_FIXTURES "/countryfile/cty.csv", *countries).ok());
    const QList<QByteArray> records{
        Qso("100001", "230", "20m", "CW", Field("call", "DL1ABC"), "Germany "),
        Qso("100002", QByteArray(), "20m", "CW", Field("call", "K1ABC") + Lotw("Y"), ""),
        Qso("100003", "0", "40m", "CW", Field("call", "DJ5AV"), ""),
        Qso("100004", QByteArray(), "20m", "CW", Field("call", "G4ABC/MM"), ""),
        Qso("100005", QByteArray(), "20m", "CW", Field("call", "QZ1ABC"), ""),
    };
    DxccMatrix matrix(countries);
    for (const QByteArray& record : records)
        matrix.add(record.toStdString());
    QCOMPARE(matrix.admitted(), std::int64_t(5));
    QCOMPARE(matrix.entityFromCall(), std::int64_t(2));
    QCOMPARE(matrix.withoutEntity(), std::int64_t(2));
    std::size_t entity = 0, band = 0;
    QVERIFY(matrix.slotOf(records[1].toStdString(), entity, band));
    QCOMPARE(matrix.entityNumber(entity), 291u);
    QVERIFY(matrix.slotConfirmed(records[1].toStdString(), DxccView{}));
    QVERIFY(!matrix.slotOf(records[3].toStdString(), entity, band));

    const DxccTable worked = MakeDxccTable(matrix, DxccView{});
    QCOMPARE(worked.rows.size(), std::size_t(2));
    QCOMPARE(worked.rows[0].name, std::string("Fed. Rep. of Germany"));
    QCOMPARE(worked.rows[1].name, std::string("United States"));
    QCOMPARE(worked.entitiesNotWorked, 0);

    const DxccTable all = MakeDxccTable(matrix, DxccView{}, true);
    QCOMPARE(all.entitiesNotWorked, static_cast<int>(countries->entities().size()) - 2);
    QCOMPARE(all.rows.size(), countries->entities().size());
    QCOMPARE(all.totalWorked, 2);
    const DxccTable::Row& first = all.rows[2];
    QCOMPARE(first.name, countries->entities().front()->name);
    QVERIFY(!first.worked);
    QCOMPARE(first.cells.size(), all.bands.size());
    QCOMPARE(first.cells[0].qsos, std::int64_t(0));
    // In a view of other modes nothing is worked.
    DxccView phone;
    phone.modeClass = ModeClass::Phone;
    QCOMPARE(MakeDxccTable(matrix, phone, true).entitiesNotWorked, static_cast<int>(countries->entities().size()));
    // Without a country file there is nothing more to list.
    QCOMPARE(MakeDxccTable(MatrixOf(records), DxccView{}, true).entitiesNotWorked, 0);
}

void TestDxccMatrix::readFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.adi"));
    // One field a line, CR LF line ends, a header, as a download holds them.
    QByteArray file = "QRZLogbook download for n0call\r\n<ADIF_VER:5>3.0.4\r\n<eoh>\r\n\r\n";
    file += "<app_qrzlog_logid:6>100001\r\n<band:3>20m\r\n<dxcc:3>230\r\n<lotw_qsl_rcvd:1>Y\r\n<mode:2>CW\r\n<eor>\r\n\r\n";
    file += "<app_qrzlog_logid:6>100002\r\n<band:3>40M\r\n<dxcc:3>230\r\n<mode:3>SSB\r\n<eor>\r\n";
    QVERIFY(test::WriteAll(path, file));
    DxccMatrix matrix;
    QVERIFY(ReadDxccMatrix(QFile::encodeName(path).toStdString(), matrix).ok());
    QCOMPARE(matrix.admitted(), std::int64_t(2));
    QCOMPARE(CsvOf(matrix, {}), CrLfLines({"dxcc,name,40m,20m", "230,,W,L"}));
}

void TestDxccMatrix::readFileFails()
{
    QTemporaryDir dir;
    DxccMatrix matrix;
    const ReadResult none = ReadDxccMatrix(QFile::encodeName(dir.filePath(QStringLiteral("none.adi"))).toStdString(), matrix);
    QCOMPARE(none.stage, ReadResult::Stage::Missing);
    QCOMPARE(none.reason, std::string("No such file or directory"));
    const ReadResult folder = ReadDxccMatrix(QFile::encodeName(dir.path()).toStdString(), matrix);
    QCOMPARE(folder.stage, ReadResult::Stage::Open);
    QCOMPARE(folder.reason, std::string("Is a directory"));
}

void TestDxccMatrix::realDownloads_data()
{
    QTest::addColumn<QString>("file");
    for (const char* file : {"qrz_m0nom_p.204681.20210116183312.adi", "qrz_iu4pra_sample_log.adi", "qrz_k0swe_excerpt.adi",
                             "lotw_oh2lhe_lotwreport.adi", "wsjtx_stevenmburns_wsjtx_log.adi"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

void TestDxccMatrix::realDownloads()
{
    QFETCH(QString, file);
    const QString path = RealDownload(file);
    if (path.isEmpty())
        QSKIP("the real downloads are not here");
    const DxccMatrix matrix = MatrixOfFile(path);
    const std::vector<std::string> records = RecordsOf(path);
    for (const ModeClass modeClass : {ModeClass::All, ModeClass::Cw, ModeClass::Phone, ModeClass::Digital}) {
        for (const unsigned kinds : {kAwardConfirmations, kAllKinds, unsigned(kConfirmEqsl)})
            QCOMPARE(Described(MakeDxccTable(matrix, {modeClass, kinds})), PlainDescribed(records, modeClass, kinds));
    }
}

void TestDxccMatrix::unconfirmedSlotsOfRealDownloads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("unconfirmedSlots");
    QTest::addColumn<int>("inUnconfirmedSlots");
    QTest::newRow("m0nom") << QStringLiteral("qrz_m0nom_p.204681.20210116183312.adi") << 4543 << 160 << 1333;
    // One of the 33 has no entity, so no slot that anything confirms.
    QTest::newRow("iu4pra") << QStringLiteral("qrz_iu4pra_sample_log.adi") << 200 << 26 << 33;
}

// The figures of paper QSL not received against the slots that neither
// LoTW nor a paper card confirms.
void TestDxccMatrix::unconfirmedSlotsOfRealDownloads()
{
    QFETCH(QString, file);
    QFETCH(int, listed);
    QFETCH(int, unconfirmedSlots);
    QFETCH(int, inUnconfirmedSlots);
    const QString path = RealDownload(file);
    if (path.isEmpty())
        QSKIP("the real downloads are not here");
    const DxccMatrix matrix = MatrixOfFile(path);
    const DxccTable table = MakeDxccTable(matrix, {});
    QCOMPARE(table.slotsWorked - table.slotsConfirmed, unconfirmedSlots);
    FilterSettings paperNotReceived;
    paperNotReceived.qslRcvd = FlagWanted::N;
    std::set<std::string> ids;
    int passed = 0, needed = 0;
    for (const std::string& record : RecordsOf(path)) {
        // As the read command lists them: a record passes unless its log id
        // is listed already.
        const std::string id = FieldValue(record, "<app_qrzlog_logid:");
        if (ids.count(id) > 0 || !PassesFilter(record, paperNotReceived))
            continue;
        ids.insert(id);
        ++passed;
        needed += !matrix.slotConfirmed(record, {});
    }
    QCOMPARE(passed, listed);
    QCOMPARE(needed, inUnconfirmedSlots);
}

// The cards of the received ledger (Q) and the QSOs a LoTW report matched
// (L) confirm their slots and mode classes, the QSO taken by its values.
void TestDxccMatrix::confirmationsTheFileDoesNotShow()
{
    const QList<QByteArray> records{Qso("100001", "230", "20m", "CW"), Qso("100002", "230", "40m", "SSB"),
                                    Qso("100003", "291", "20m", "FT8"), Qso("100004", "291", "40m", "FT8")};
    auto base = std::make_shared<const DxccMatrix>(MatrixOf(records));
    QsoDigest digest;
    for (const QByteArray& record : records)
        digest.add(record.toStdString());
    QslLedger received(LedgerKind::Received);
    const auto csv = [](const DxccMatrix& matrix) { return CsvOf(matrix, DxccView{ModeClass::All, kAllKinds}); };

    // Nothing to add: the matrix itself.
    QCOMPARE(WithConfirmations(base, digest, received, nullptr, nullptr).get(), base.get());

    received.addRecords(LedgerRecord(records[1].toStdString(), "20261201", kViaBureau, LedgerKind::Received));
    // A match made against an earlier read of the file, whose QSOs stood in
    // another order: its QSO is found again by its log id.
    QsoDigest earlier;
    for (const int i : {3, 2, 1, 0})
        earlier.add(records[i].toStdString());
    LotwMatch match;
    match.qsoOf = {1, earlier.size()};
    match.logIds.insert("100003");
    const auto confirmed = WithConfirmations(base, digest, received, &match, &earlier);
    QCOMPARE(csv(*confirmed), CrLfLines({"dxcc,name,40m,20m", "230,Land,Q,W", "291,Land,W,L"}));
    QCOMPARE(csv(*base), CrLfLines({"dxcc,name,40m,20m", "230,Land,W,W", "291,Land,W,W"}));
    // The slot of the card, in the mode class of its QSO.
    QCOMPARE(CsvOf(*confirmed, DxccView{ModeClass::Cw, kAllKinds}), CrLfLines({"dxcc,name,20m", "230,Land,W"}));
}

MORVEL_TEST_UNIT(TestDxccMatrix)

} // namespace tst_dxccmatrix

#include "tst_dxccmatrix.moc"
