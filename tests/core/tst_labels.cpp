// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/fields.h"
#include "qsl/labels.h"
#include "qsl/leaveout.h"
#include "qsl/qslledger.h"
#include "log/loglist.h"
#include "qsos.h"
#include "testunits.h"

#include <QTest>

using namespace morvel;
using morvel::test::Field;
using morvel::test::Views;

namespace {

// One QSO a day from 2020-01-01 on, so that list order is the order given.
// A QSO with the station on a day of its own, each later than the one before.
QByteArray Qso(const QByteArray& call, const QByteArray& more = QByteArray())
{
    static int day = 0;
    return test::Qso(call).date("202001" + QByteArray::number(10 + day++ % 20)).time("1200").raw(more);
}

QByteArray Via(const QByteArray& country, const QByteArray& qslVia)
{
    QByteArray more = Field("country", country);
    if (!qslVia.isEmpty())
        more += Field("qsl_via", qslVia);
    return more;
}

const LabelSheet& Sheet(const char* product)
{
    for (const LabelSheet& sheet : LabelSheetPresets()) {
        if (sheet.product == product)
            return sheet;
    }
    qFatal("no sheet %s", product);
}

LabelOptions Options(const char* product = "Avery L7160")
{
    LabelOptions options;
    options.sheet = Sheet(product);
    return options;
}

// "0,1|2": the entries of each label.
QString Grouping(const LabelRun& run)
{
    QStringList labels;
    for (const Label& label : run.labels) {
        QStringList entries;
        for (std::size_t i : label.entries)
            entries << QString::number(i);
        labels << entries.join(QLatin1Char(','));
    }
    return labels.join(QLatin1Char('|'));
}

QString Str(const std::string& text)
{
    return QString::fromStdString(text);
}

QStringList Strs(const std::vector<std::string>& lines)
{
    QStringList list;
    for (const std::string& line : lines)
        list << Str(line);
    return list;
}

} // namespace

Q_DECLARE_METATYPE(LabelKind)
Q_DECLARE_METATYPE(LabelSort)
Q_DECLARE_METATYPE(CardRoute)

namespace tst_labels {

class TestLabels : public QObject {
    Q_OBJECT

private slots:
    void presets_data();
    void presets();
    void sheetProblems_data();
    void sheetProblems();

    void manager_data();
    void manager();

    void grouping_data();
    void grouping();
    void placement_data();
    void placement();
    void textKeepsOffThePaperEdge_data();
    void textKeepsOffThePaperEdge();

    void qsoLabelText_data();
    void qsoLabelText();
    void addressLabelText_data();
    void addressLabelText();
    void slashedZeroInCalls();
    void logEntryGivesTheSameLabels();

    void leaveOut_data();
    void leaveOut();
    void repliesOnly_data();
    void repliesOnly();
    void firstReasonCounts();
    void pickMakesTheWholeSelection();
    void leftOutStations();
    void sentVia_data();
    void sentVia();
};

// --- sheets ------------------------------------------------------------------

void TestLabels::presets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<double>>("figures"); // page W, H; label W, H; left, top; pitch across, down
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    const auto row = [](const char* name, QList<double> figures, int columns, int rows) {
        QTest::newRow(name) << QString::fromUtf8(name) << figures << columns << rows;
    };
    const double a4w = 210, a4h = 297, lw = 215.9, lh = 279.4;
    row("Avery L7160 (A4, 3 × 7)", {a4w, a4h, 63.50, 38.10, 7.20, 15.15, 66.04, 38.10}, 3, 7);
    row("Avery L7161 (A4, 3 × 6)", {a4w, a4h, 63.50, 46.56, 7.21, 8.82, 66.04, 46.56}, 3, 6);
    row("Avery L7163 (A4, 2 × 7)", {a4w, a4h, 99.06, 38.10, 4.67, 15.15, 101.60, 38.10}, 2, 7);
    row("Avery L7159 (A4, 3 × 8)", {a4w, a4h, 64.00, 33.86, 6.46, 13.06, 66.54, 33.86}, 3, 8);
    row("Zweckform 3475 / 3490 (A4, 3 × 8)", {a4w, a4h, 70.00, 36.00, 0, 4.43, 70.00, 36.00}, 3, 8);
    row("Zweckform 3422 (A4, 3 × 8)", {a4w, a4h, 70.00, 35.00, 0, 8.43, 70.00, 35.00}, 3, 8);
    row("Zweckform 3664 (A4, 3 × 8)", {a4w, a4h, 70.00, 33.80, 0, 13.23, 70.00, 33.80}, 3, 8);
    row("Zweckform 3474 (A4, 3 × 8)", {a4w, a4h, 70.00, 37.10, 0, 0, 70.00, 37.10}, 3, 8);
    row("Avery 5160 / 8160 (Letter, 3 × 10)", {lw, lh, 66.68, 25.40, 4.78, 12.70, 69.85, 25.40}, 3, 10);
    row("Avery 5161 (Letter, 2 × 10)", {lw, lh, 101.60, 25.40, 3.96, 12.70, 106.36, 25.40}, 2, 10);
    row("Avery 5162 (Letter, 2 × 7)", {lw, lh, 101.60, 33.87, 3.96, 21.17, 106.36, 33.87}, 2, 7);
    row("Avery 5163 (Letter, 2 × 5)", {lw, lh, 101.60, 50.80, 3.96, 12.70, 106.36, 50.80}, 2, 5);
}

void TestLabels::presets()
{
    QFETCH(QString, name);
    QFETCH(QList<double>, figures);
    QFETCH(int, columns);
    QFETCH(int, rows);
    const std::vector<LabelSheet>& presets = LabelSheetPresets();
    QCOMPARE(presets.size(), std::size_t(12));
    QCOMPARE(Str(LabelSheetName(presets.front())), QStringLiteral("Avery L7160 (A4, 3 × 7)"));
    const auto found = std::find_if(presets.begin(), presets.end(),
                                    [&](const LabelSheet& s) { return Str(LabelSheetName(s)) == name; });
    QVERIFY2(found != presets.end(), qPrintable(name));
    const LabelSheet& s = *found;
    QCOMPARE((QList<double>{s.pageWidth, s.pageHeight, s.labelWidth, s.labelHeight, s.left, s.top, s.pitchX, s.pitchY}),
             figures);
    QCOMPARE(s.columns, columns);
    QCOMPARE(s.rows, rows);
    QCOMPARE(Str(LabelSheetProblem(s)), QString());
}

void TestLabels::sheetProblems_data()
{
    QTest::addColumn<QList<double>>("figures"); // as in presets
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("problem");       // a piece of the message; empty for none
    const QList<double> good{100, 100, 40, 20, 5, 5, 45, 25};
    QTest::newRow("a sheet that fits") << good << 2 << 3 << QString();
    QTest::newRow("labels that end on the page edge")
        << QList<double>{100, 100, 50, 20, 0, 0, 50, 25} << 2 << 4 << QString();
    QTest::newRow("no page") << QList<double>{0, 100, 40, 20, 5, 5, 45, 25} << 2 << 3 << "width and a height";
    QTest::newRow("no columns") << good << 0 << 3 << "one column";
    QTest::newRow("label too small for text") << QList<double>{100, 100, 9, 20, 5, 5, 45, 25} << 2 << 3
                                              << "at least 10.00 mm";
    QTest::newRow("negative margin") << QList<double>{100, 100, 40, 20, -1, 5, 45, 25} << 2 << 3 << "negative";
    QTest::newRow("labels overlap across") << QList<double>{100, 100, 40, 20, 5, 5, 39, 25} << 2 << 3
                                           << "horizontal pitch (39.00 mm)";
    QTest::newRow("pitch does not matter for one column") << QList<double>{100, 100, 40, 20, 5, 5, 0, 25} << 1 << 3
                                                          << QString();
    QTest::newRow("labels overlap down") << QList<double>{100, 100, 40, 20, 5, 5, 45, 19.9} << 2 << 3
                                         << "vertical pitch";
    QTest::newRow("last column off the page") << good << 3 << 3 << "last column ends at 135.00 mm";
    QTest::newRow("last row off the page") << good << 2 << 5 << "last row ends at 125.00 mm";
}

void TestLabels::sheetProblems()
{
    QFETCH(QList<double>, figures);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QString, problem);
    LabelSheet s;
    s.pageWidth = figures[0];
    s.pageHeight = figures[1];
    s.labelWidth = figures[2];
    s.labelHeight = figures[3];
    s.left = figures[4];
    s.top = figures[5];
    s.pitchX = figures[6];
    s.pitchY = figures[7];
    s.columns = columns;
    s.rows = rows;
    const QString text = Str(LabelSheetProblem(s));
    if (problem.isEmpty())
        QCOMPARE(text, QString());
    else
        QVERIFY2(text.contains(problem), qPrintable(text));
}

// --- the manager -------------------------------------------------------------

void TestLabels::manager_data()
{
    QTest::addColumn<QByteArray>("qslVia");
    QTest::addColumn<QByteArray>("ownCall");
    QTest::addColumn<QByteArray>("manager");
    QTest::addColumn<QByteArray>("bureauManager"); // for a card by the bureau
    // Values as the real downloads hold them, most calls replaced by made-up ones.
    const auto row = [](const char* name, const char* via, const char* manager, const char* own = "Q1AAA",
                        const char* bureau = nullptr) {
        QTest::newRow(name) << QByteArray(via) << QByteArray(own) << QByteArray(manager)
                            << QByteArray(bureau ? bureau : manager);
    };
    row("a bare call", "M0BKV", "M0BKV");
    row("a bare call with a blank after it", "Q3DMA ", "Q3DMA");
    row("a bare call in lower case is upper-cased", "q1gpg", "Q1GPG");
    row("call right after VIA", "QSL VIA EA3O", "EA3O");
    row("call after VIA with more text", "VIA F8ADY (BURO OR DIRECT)", "F8ADY");
    row("via in lower case", "Cards via SQ5FOX", "SQ5FOX");
    row("via in mixed case", "LOTW, QRZ, Cards via SQ5FOX", "SQ5FOX");
    row("call in lower case after via", "Qsl via q5kkd", "Q5KKD");
    row("a dash between via and the call", "Bureau, or via - Q7LL (direct + SASE)", "Q7LL");
    row("the first via with a call counts", "VIA DARC, via Q2DOK", "Q2DOK");
    row("two vias with calls: the first", "Bureau via Q2PBM, Bureau or Direct via Clublog OQRS, LoTW", "Q2PBM");
    row("call with a slash", "BUREAU / LOTW / DIRECT VIA Q6CLD/Q7JZ", "Q6CLD/Q7JZ");
    row("call at the end after other words", "DIRECT OR BUREAU VIA Q5KUC", "Q5KUC");
    row("free text", "VIA BUREAU OR DIRECT", "");
    row("site name with a trailing comma", "EQSL.NET,", "");
    row("free text without via", "I prefer e-mail QSL", "");
    row("a word between via and the call", "DIRECT OR BURO VIA MANAGER Q2PKZ", "");
    row("a call not right after via", "QSL Manager Q4KZZ VIA RSGB BUREAU PLEASE. ", "");
    row("a call in brackets after another word", "Via Bureau (Q6UT) But eQSL/LoTW preferred", "");
    row("three characters count, even a bureau's prefix", "Direct; via VE3 QSL Bureau; or LoTW", "VE3");
    row("two characters are too short", "DX:PSE QSL DIRECT WITH SAE + $2, OR VIA W2 QSL BURO. US: SASE", "");
    row("a word of letters and slashes", "Direct / Via Bureax/RNARS2648/RSARS4271", "");
    row("a value of several words is not one call", "Q3HAB VIA BUREAU OR DIRECT, EQSL WELCOME", "");
    row("letters only", "BUREAU", "");
    row("digits only after via", "VIA BUREAU 03", "");
    row("empty", "", "");
    row("the station's own call", "M0BKV", "", "M0BKV");
    row("the station's own call with a suffix", "M0BKV", "", "M0BKV/P");
    row("own call after via, a manager after the next via", "via Q1AAA or via Q2BBB", "Q2BBB");
    row("a bare call-shaped word counts, even a rig's name", "FT891", "FT891");
    row("a byte that is not ASCII ends a word", "VIA USKA QSL- B\xfcRO, DIRECT, E-QSL", "");
    row("thirteen characters are too long", "VIA AB1CDEFGHIJKL", "");
    row("twelve characters are a call", "VIA AB1CDEFGHIJK", "AB1CDEFGHIJK");
    row("a bureau and a direct manager: the bureau card to the station's bureau",
        "via DARC-bureau, direct via DK5ON", "DK5ON", "DP70DARC", "");
    row("direct to the manager, the bureau named too", "Bureau; direct only via Q7MGR + SAE", "Q7MGR", "Q1AAA", "");
    row("a direct manager and no bureau named: the manager for every card", "direct via Q7MGR", "Q7MGR");
    row("the bureau of the manager", "via Q7MGR direct or bureau", "Q7MGR");
}

void TestLabels::manager()
{
    QFETCH(QByteArray, qslVia);
    QFETCH(QByteArray, ownCall);
    QFETCH(QByteArray, manager);
    QCOMPARE(QslManager(qslVia.toStdString(), ownCall.toStdString()), manager.toStdString());
    QTEST(QByteArray::fromStdString(QslManager(qslVia.toStdString(), ownCall.toStdString(), CardRoute::Bureau)),
          "bureauManager");
}

// --- which QSO on which label ------------------------------------------------

void TestLabels::grouping_data()
{
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::addColumn<LabelKind>("kind");
    QTest::addColumn<LabelSort>("sort");
    QTest::addColumn<int>("perLabel");
    QTest::addColumn<QString>("labels"); // entry indexes, labels separated by '|'
    const auto qso = LabelKind::Qso;
    const auto address = LabelKind::Address;
    const auto list = LabelSort::ListOrder;
    const auto call = LabelSort::Call;
    const auto route = LabelSort::QslRoute;

    QTest::newRow("nothing listed") << QList<QByteArray>{} << qso << call << 4 << "";
    QTest::newRow("consecutive QSOs of one station share a label")
        << QList<QByteArray>{Qso("Q1A"), Qso("Q1A"), Qso("Q2B")} << qso << list << 4 << "0,1|2";
    QTest::newRow("a suffix is the same station")
        << QList<QByteArray>{Qso("Q1AAA"), Qso("q1aaa/P"), Qso("QQ/Q1AAA")} << qso << list << 4 << "0,1,2";
    QTest::newRow("list order: a station that comes back gets a new label")
        << QList<QByteArray>{Qso("Q1A"), Qso("Q2B"), Qso("Q1A")} << qso << list << 4 << "0|1|2";
    QTest::newRow("call sort: by station, its QSOs in list order")
        << QList<QByteArray>{Qso("Q2B"), Qso("Q1A"), Qso("Q2B"), Qso("Q1A/P")} << qso << call << 4 << "1,3|0,2";
    QTest::newRow("call sort: a prefix sorts under the call")
        << QList<QByteArray>{Qso("Q2B"), Qso("DL/Q1BBB"), Qso("Q0C")} << qso << call << 4 << "2|1|0";
    QTest::newRow("six QSOs at four a label fill two labels")
        << QList<QByteArray>(6, Qso("Q1A")) << qso << call << 4 << "0,1,2,3|4,5";
    QTest::newRow("six QSOs at six a label fill one")
        << QList<QByteArray>(6, Qso("Q1A")) << qso << call << 6 << "0,1,2,3,4,5";
    QTest::newRow("one QSO a label") << QList<QByteArray>{Qso("Q1A"), Qso("Q1A")} << qso << call << 1 << "0|1";
    QTest::newRow("a QSO without a call is a station of its own")
        << QList<QByteArray>{Qso(""), Qso("Q1A"), Qso("")} << qso << call << 4 << "0,2|1";
    QTest::newRow("address labels: one per station")
        << QList<QByteArray>{Qso("Q2B"), Qso("Q1A"), Qso("Q2B/P"), Qso("Q1A")} << address << call << 1 << "1|0";
    QTest::newRow("address labels: one per station in list order too")
        << QList<QByteArray>{Qso("Q2B"), Qso("Q1A"), Qso("Q2B")} << address << list << 4 << "0|1";
    // Route: by country, then by the manager or else the station, then by the station.
    QTest::newRow("QSL route: country, manager or call, station")
        << QList<QByteArray>{Qso("Q1C", Via("Utopia", "")), Qso("Q1B", Via("Atlantis", "QSL VIA Q9MGR")),
                             Qso("Q1D", Via("utopia", "via q9mgr")), Qso("Q1A", Via("Utopia", "Q9MGR")),
                             Qso("Q1A", Via("Utopia", "Q9MGR")), Qso("Q1E", Via("Utopia", "VIA BUREAU"))}
        << qso << route << 4 << "1|0|5|3,4|2";
    QTest::newRow("QSL route: a station's QSO without the manager goes apart")
        << QList<QByteArray>{Qso("Q5A", Via("Utopia", "Q9MGR")), Qso("Q5A", Via("Utopia", "")),
                             Qso("Q7B", Via("Utopia", ""))}
        << qso << route << 4 << "1|2|0";
}

void TestLabels::grouping()
{
    QFETCH(QList<QByteArray>, records);
    QFETCH(LabelKind, kind);
    QFETCH(LabelSort, sort);
    QFETCH(int, perLabel);
    QFETCH(QString, labels);
    LabelOptions options = Options();
    options.kind = kind;
    options.sort = sort;
    options.perLabel = perLabel;
    const LabelRun run = LayOutLabels(Views(records), options);
    QCOMPARE(Grouping(run), labels);
    QCOMPARE(run.pages, labels.isEmpty() ? 0 : 1);
}

void TestLabels::placement_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stations");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<int>("label"); // the label looked at
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("pages");
    const QSizeF l7160(63.50, 38.10), a5160(66.68, 25.40);
    QTest::newRow("L7160 first label") << "Avery L7160" << 1 << 1 << QPointF() << 0 << 0 << 0
                                       << QRectF(QPointF(7.20, 15.15), l7160) << 1;
    QTest::newRow("start 5 is the fifth cell: second column, second row")
        << "Avery L7160" << 5 << 2 << QPointF() << 0 << 0 << 4 << QRectF(QPointF(73.24, 53.25), l7160) << 1;
    QTest::newRow("L7160: the 21st label is the last cell of the page")
        << "Avery L7160" << 1 << 21 << QPointF() << 20 << 0 << 20 << QRectF(QPointF(139.28, 243.75), l7160) << 1;
    QTest::newRow("L7160: the 22nd label starts the second page")
        << "Avery L7160" << 1 << 22 << QPointF() << 21 << 1 << 0 << QRectF(QPointF(7.20, 15.15), l7160) << 2;
    QTest::newRow("the start counts on the first page only")
        << "Avery L7160" << 20 << 3 << QPointF() << 2 << 1 << 0 << QRectF(QPointF(7.20, 15.15), l7160) << 2;
    QTest::newRow("start 0 is taken as 1") << "Avery L7160" << 0 << 1 << QPointF() << 0 << 0 << 0
                                           << QRectF(QPointF(7.20, 15.15), l7160) << 1;
    QTest::newRow("a start after the last cell is the last cell")
        << "Avery L7160" << 99 << 1 << QPointF() << 0 << 0 << 20 << QRectF(QPointF(139.28, 243.75), l7160) << 1;
    QTest::newRow("5160: the 30th label is the last cell")
        << "Avery 5160 / 8160" << 1 << 30 << QPointF() << 29 << 0 << 29 << QRectF(QPointF(144.48, 241.30), a5160)
        << 1;
    QTest::newRow("5160: second column, fourth row")
        << "Avery 5160 / 8160" << 1 << 30 << QPointF() << 10 << 0 << 10 << QRectF(QPointF(74.63, 88.90), a5160) << 1;
    QTest::newRow("offsets move the label")
        << "Avery L7160" << 1 << 1 << QPointF(1.5, -0.75) << 0 << 0 << 0 << QRectF(QPointF(8.70, 14.40), l7160) << 1;
}

void TestLabels::placement()
{
    QFETCH(QString, sheet);
    QFETCH(int, start);
    QFETCH(int, stations);
    QFETCH(QPointF, offset);
    QFETCH(int, label);
    QFETCH(int, page);
    QFETCH(int, cell);
    QFETCH(QRectF, rect);
    QFETCH(int, pages);
    QList<QByteArray> records;
    for (int i = 0; i < stations; ++i)
        records << Qso("Q" + QByteArray::number(i % 10) + "A" + QByteArray(1, char('A' + i / 10)));
    LabelOptions options = Options(sheet.toLatin1().constData());
    options.sort = LabelSort::ListOrder;
    options.start = start;
    options.offsetX = offset.x();
    options.offsetY = offset.y();
    const LabelRun run = LayOutLabels(Views(records), options);
    QCOMPARE(run.labels.size(), std::size_t(stations));
    const Label& l = run.labels[static_cast<std::size_t>(label)];
    QCOMPARE(l.page, page);
    QCOMPARE(l.cell, cell);
    QCOMPARE(QRectF(l.rect.x, l.rect.y, l.rect.width, l.rect.height), rect);
    QCOMPARE(run.pages, pages);
}

void TestLabels::textKeepsOffThePaperEdge_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QRectF>("text"); // left, top, right, bottom in mm
    QTest::newRow("inside the label where it keeps off the edge")
        << "Avery L7160" << 0 << QRectF(QPointF(10.20, 17.15), QPointF(67.70, 51.25));
    QTest::newRow("label at the left edge") << "Zweckform 3475 / 3490" << 0
                                            << QRectF(QPointF(4.00, 6.43), QPointF(67.00, 38.43));
    QTest::newRow("label at the right edge") << "Zweckform 3475 / 3490" << 2
                                             << QRectF(QPointF(143.00, 6.43), QPointF(206.00, 38.43));
    QTest::newRow("label at the top edge") << "Zweckform 3474" << 1 << QRectF(QPointF(73.00, 4.00), QPointF(137.00, 35.10));
    QTest::newRow("label at the bottom edge") << "Zweckform 3474" << 23
                                              << QRectF(QPointF(143.00, 261.70), QPointF(206.00, 293.00));
}

void TestLabels::textKeepsOffThePaperEdge()
{
    QFETCH(QString, sheet);
    QFETCH(int, cell);
    QFETCH(QRectF, text);
    const LabelSheet& s = Sheet(sheet.toLatin1().constData());
    const RectMm r = LabelTextRect(s, LabelCellRect(s, cell, 0, 0));
    QCOMPARE(QRectF(QPointF(r.x, r.y), QPointF(r.right(), r.bottom())), text);
}

// --- what a label holds ------------------------------------------------------

void TestLabels::qsoLabelText_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("row");
    const QByteArray base = Field("call", "Q1ABC") + Field("qso_date", "20201017") + Field("band", "20m")
        + Field("rst_sent", "-12");
    QTest::newRow("every value") << base + Field("time_on", "1234") + Field("mode", "FT8") + Field("qsl_rcvd", "N")
                                 << "To Radio Q1ABC" << QStringList{"2020-10-17", "1234", "20m", "FT8", "-12", "PSE QSL"};
    QTest::newRow("seconds are dropped") << base + Field("time_on", "123456") + Field("mode", "FT8")
                                         << "To Radio Q1ABC"
                                         << QStringList{"2020-10-17", "1234", "20m", "FT8", "-12", "PSE QSL"};
    QTest::newRow("the submode where there is one")
        << base + Field("mode", "MFSK") + Field("submode", "FT4") + Field("time_on", "0001") << "To Radio Q1ABC"
        << QStringList{"2020-10-17", "0001", "20m", "FT4", "-12", "PSE QSL"};
    QTest::newRow("an empty submode leaves the mode")
        << base + Field("mode", "SSB") + Field("submode", "") << "To Radio Q1ABC"
        << QStringList{"2020-10-17", "", "20m", "SSB", "-12", "PSE QSL"};
    QTest::newRow("card received: thanks") << base + Field("qsl_rcvd", "Y") << "To Radio Q1ABC"
                                           << QStringList{"2020-10-17", "", "20m", "", "-12", "TNX QSL"};
    QTest::newRow("only Y is received") << base + Field("qsl_rcvd", "y") << "To Radio Q1ABC"
                                        << QStringList{"2020-10-17", "", "20m", "", "-12", "PSE QSL"};
    QTest::newRow("manager in the heading") << base + Field("qsl_via", "VIA F8ADY (BURO OR DIRECT)")
                                            << "To Radio Q1ABC via F8ADY"
                                            << QStringList{"2020-10-17", "", "20m", "", "-12", "PSE QSL"};
    QTest::newRow("no date") << Field("call", "Q1ABC") << "To Radio Q1ABC"
                             << QStringList{"--", "", "", "", "\u2014", "PSE QSL"};
    QTest::newRow("the band in lower case, as ADIF writes it")
        << Field("call", "Q1ABC") + Field("band", "70CM") + Field("rst_sent", "59") << "To Radio Q1ABC"
        << QStringList{"--", "", "70cm", "", "59", "PSE QSL"};
    QTest::newRow("no report: a dash, not nothing") << base.left(base.indexOf("<rst_sent")) + Field("rst_sent", " ")
                                                     << "To Radio Q1ABC"
                                                     << QStringList{"2020-10-17", "", "20m", "", "\u2014", "PSE QSL"};
}

void TestLabels::qsoLabelText()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, heading);
    QFETCH(QStringList, row);
    const LabelRun run = LayOutLabels(Views({record}), Options());
    QCOMPARE(run.labels.size(), std::size_t(1));
    QCOMPARE(Str(run.labels[0].heading), heading);
    QCOMPARE(run.labels[0].rows.size(), std::size_t(1));
    QStringList cells;
    for (const std::string& cell : run.labels[0].rows[0])
        cells << Str(cell);
    QCOMPARE(cells, row);
}

void TestLabels::addressLabelText_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<bool>("addressCall");
    QTest::addColumn<QStringList>("lines");
    const QByteArray name = "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80"; // Анна Пример
    const QByteArray whole = Field("name", name) + Field("qth", "Springfield") + Field("country", "Utopia");
    QTest::newRow("name, place, country in capitals; no call by default")
        << whole << false << QStringList{QString::fromUtf8(name), "Springfield", "UTOPIA"};
    QTest::newRow("the call where asked for") << whole << true
                                              << QStringList{QString::fromUtf8(name), "Q1ABC", "Springfield", "UTOPIA"};
    QTest::newRow("the state after the place, the country as the post names it")
        << Field("name", "Rose") + Field("qth", "TORRANCE") + Field("state", "CA") + Field("country", "United States")
        << false << QStringList{"Rose", "TORRANCE, CA", "USA"};
    QTest::newRow("without a name, the call names the station")
        << Field("state", "CA") + Field("country", "United States") << false << QStringList{"Q1ABC", "CA", "USA"};
    QTest::newRow("the station's own state only, not my_state")
        << Field("my_state", "ON") + Field("qth", "Leeds") << false << QStringList{"Q1ABC", "Leeds"};
    QTest::newRow("blanks at both ends trimmed")
        << Field("name", "  Rose Example ") + Field("qth", "\tLeeds ") + Field("state", " YO ") + Field("country", "England  ")
        << false << QStringList{"Rose Example", "Leeds, YO", "UNITED KINGDOM"};
    QTest::newRow("no empty line") << Field("name", "   ") + Field("country", "Atlantis") << true
                                   << QStringList{"Q1ABC", "ATLANTIS"};
    QTest::newRow("the country alone names no one: the call with it") << Field("country", "England") << false
                                                                       << QStringList{"Q1ABC", "UNITED KINGDOM"};
    QTest::newRow("the manager's line last") << whole + Field("qsl_via", "QSL VIA Q9MGR") << false
                                             << QStringList{QString::fromUtf8(name), "Springfield", "UTOPIA", "via Q9MGR"};
    QTest::newRow("nothing known but the call") << QByteArray() << false << QStringList{"Q1ABC"};
    QTest::newRow("a place ending in a comma before the state")
        << Field("name", "Rose") + Field("qth", "Sometown,") + Field("state", "FL") << false
        << QStringList{"Rose", "Sometown, FL"};
    QTest::newRow("a doubled comma in the place") << Field("name", "Rose") + Field("qth", "Port Louis,, Riviere Noire")
                                                  << false << QStringList{"Rose", "Port Louis, Riviere Noire"};
}

void TestLabels::addressLabelText()
{
    QFETCH(QByteArray, fields);
    QFETCH(bool, addressCall);
    QFETCH(QStringList, lines);
    LabelOptions options = Options();
    options.kind = LabelKind::Address;
    options.addressCall = addressCall;
    const LabelRun run = LayOutLabels(Views({Qso("Q1ABC", fields)}), options);
    QCOMPARE(run.labels.size(), std::size_t(1));
    QCOMPARE(Strs(run.labels[0].lines), lines);
    QVERIFY(run.labels[0].heading.empty());
    QVERIFY(run.labels[0].rows.empty());
}

// A zero in a call, the station's or the manager's, prints as Ø where asked,
// so that 2E0RXO reads as it is meant; other values keep their zeros.
void TestLabels::slashedZeroInCalls()
{
    const QByteArray record = Qso("2E0RXO", Field("name", "Ann 10") + Field("qth", "Zone 10") + Field("band", "10m")
                                                + Field("rst_sent", "-10") + Field("qsl_via", "VIA N0MGR"));
    LabelOptions options = Options();
    options.slashedZero = true;
    const LabelRun qso = LayOutLabels(Views({record}), options);
    QCOMPARE(Str(qso.labels[0].heading), QStringLiteral("To Radio 2E\u00D8RXO via N\u00D8MGR"));
    QCOMPARE(Str(qso.labels[0].rows[0][2]), QStringLiteral("10m"));
    QCOMPARE(Str(qso.labels[0].rows[0][4]), QStringLiteral("-10"));
    options.kind = LabelKind::Address;
    options.addressCall = true;
    const LabelRun address = LayOutLabels(Views({record}), options);
    QCOMPARE(Strs(address.labels[0].lines), (QStringList{"Ann 10", "2E\u00D8RXO", "Zone 10", "via N\u00D8MGR"}));
    options.slashedZero = false;
    QCOMPARE(Strs(LayOutLabels(Views({record}), options).labels[0].lines)[1], QStringLiteral("2E0RXO"));
}

void TestLabels::logEntryGivesTheSameLabels()
{
    const QByteArray record = Qso("Q1ABC", Field("name", "Ann") + Field("mode", "CW") + Field("band", "40m")
                                               + Field("qsl_via", "M0BKV"));
    const std::string entry = BuildDisplayPrefix(record.toStdString(), 1, false) + record.toStdString();
    for (const LabelKind kind : {LabelKind::Qso, LabelKind::Address}) {
        LabelOptions options = Options();
        options.kind = kind;
        const LabelRun fromRecord = LayOutLabels(Views({record}), options);
        const LabelRun fromEntry = LayOutLabels({entry}, options);
        QCOMPARE(fromEntry.labels.size(), std::size_t(1));
        QCOMPARE(fromEntry.labels[0].heading, fromRecord.labels[0].heading);
        QCOMPARE(fromEntry.labels[0].rows, fromRecord.labels[0].rows);
        QCOMPARE(Strs(fromEntry.labels[0].lines), Strs(fromRecord.labels[0].lines));
    }
}

// --- what stays off the labels ------------------------------------------------

void TestLabels::leaveOut_data()
{
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::addColumn<LabelKind>("kind");
    QTest::addColumn<CardRoute>("route");
    QTest::addColumn<bool>("skipRefused");
    QTest::addColumn<bool>("skipSent");
    QTest::addColumn<QString>("kept"); // entry indexes
    QTest::addColumn<QString>("counts");
    const auto qso = LabelKind::Qso;
    const auto address = LabelKind::Address;
    const auto bureau = CardRoute::Bureau;
    const auto direct = CardRoute::Direct;
    const QByteArray noCard = Field("qsl_via", "NO QSL CARDS PLEASE.");
    const QByteArray directOnly = Field("qsl_via", "SORRY, ONLY DIRECT");
    const QByteArray either = Field("qsl_via", "VIA BURO OR LOTW");
    const QList<QByteArray> mixed{Qso("Q1A", noCard), Qso("Q2B", directOnly), Qso("Q3C", either), Qso("Q4D")};

    QTest::newRow("bureau QSO labels: no card and direct only left out")
        << mixed << qso << bureau << true << true << "2,3"
        << "4 QSOs listed, 2 left out (the station's wish: 2), 2 on labels";
    QTest::newRow("direct QSO labels: direct only stays")
        << mixed << qso << direct << true << true << "1,2,3"
        << "4 QSOs listed, 1 left out (the station's wish: 1), 3 on labels";
    QTest::newRow("address labels go direct whatever the route")
        << mixed << address << bureau << true << true << "1,2,3"
        << "4 QSOs listed, 1 left out (the station's wish: 1), 3 on labels";
    QTest::newRow("the rule turned off leaves out nothing")
        << mixed << qso << bureau << false << true << "0,1,2,3" << "4 QSOs listed, 0 left out, 4 on labels";
    QTest::newRow("nothing listed") << QList<QByteArray>{} << qso << bureau << true << true << ""
                                    << "0 QSOs listed, 0 left out, 0 on labels";
    QTest::newRow("one QSO") << QList<QByteArray>{Qso("Q1A")} << qso << bureau << true << true << "0"
                             << "1 QSO listed, 0 left out, 1 on labels";
    QTest::newRow("QSO labels: each QSO by its own text")
        << QList<QByteArray>{Qso("Q1A", noCard), Qso("Q1A/P", either)} << qso << bureau << true << true << "1"
        << "2 QSOs listed, 1 left out (the station's wish: 1), 1 on labels";
    QTest::newRow("address label: the station stays while one of its QSOs does")
        << QList<QByteArray>{Qso("Q1A", noCard), Qso("Q2B", noCard), Qso("Q1A/P", either)} << address << bureau
        << true << true << "0,2" << "3 QSOs listed, 1 left out (the station's wish: 1), 2 on labels";
    QTest::newRow("address label: left out when every QSO of the station is")
        << QList<QByteArray>{Qso("Q1A", noCard), Qso("q1a", Field("qsl_via", "No qsl"))} << address << direct << true
        << true << "" << "2 QSOs listed, 2 left out (the station's wish: 2), 0 on labels";

    // The QSL ledger holds the QSOs with log ids 1 and 3.
    const auto id = [](const char* n) { return Field("app_qrzlog_logid", n); };
    QTest::newRow("QSOs the ledger holds are left out")
        << QList<QByteArray>{Qso("Q1A", id("1")), Qso("Q2B", id("2")), Qso("Q3C", id("3"))} << qso << bureau << true
        << true << "1" << "3 QSOs listed, 2 left out (already sent: 2), 1 on labels";
    QTest::newRow("the station's wish counts before already sent")
        << QList<QByteArray>{Qso("Q1A", id("1") + noCard), Qso("Q3C", id("3")), Qso("Q2B", id("2") + noCard)} << qso
        << bureau << true << true << "" << "3 QSOs listed, 3 left out (the station's wish: 2, already sent: 1), 0 on labels";
    QTest::newRow("turned off, QSOs already sent stay")
        << QList<QByteArray>{Qso("Q1A", id("1")), Qso("Q2B", id("2"))} << qso << bureau << true << false << "0,1"
        << "2 QSOs listed, 0 left out, 2 on labels";
    QTest::newRow("address label: the station stays while one of its QSOs is not sent")
        << QList<QByteArray>{Qso("Q1A", id("1")), Qso("Q1A/P", id("2"))} << address << bureau << true << true << "0,1"
        << "2 QSOs listed, 0 left out, 2 on labels";
    QTest::newRow("address label: left out when every QSO of the station is sent")
        << QList<QByteArray>{Qso("Q1A", id("1")), Qso("Q2B", id("2")), Qso("Q1A/P", id("3"))} << address << bureau
        << true << true << "1" << "3 QSOs listed, 2 left out (already sent: 2), 1 on labels";
}

void TestLabels::leaveOut()
{
    QFETCH(QList<QByteArray>, records);
    QFETCH(LabelKind, kind);
    QFETCH(CardRoute, route);
    QFETCH(bool, skipRefused);
    QFETCH(bool, skipSent);
    QFETCH(QString, kept);
    QFETCH(QString, counts);
    QslLedger ledger;
    ledger.addRecords(LedgerRecord(Field("app_qrzlog_logid", "1").toStdString(), "20261216", kViaBureau)
                      + LedgerRecord(Field("app_qrzlog_logid", "3").toStdString(), "20261216", kViaDirect));
    LabelOptions options = Options();
    options.kind = kind;
    options.route = route;
    options.skipRefused = skipRefused;
    options.skipSent = skipSent;
    const std::vector<std::string_view> entries = Views(records);
    const std::vector<LeaveOutReason> reasons = LeaveOutReasons(options, &ledger);
    const LabelSelection selection = SelectForLabels(entries, reasons, kind);
    QStringList indexes;
    for (const std::size_t i : selection.kept)
        indexes << QString::number(i);
    QCOMPARE(indexes.join(QLatin1Char(',')), kept);
    QCOMPARE(Str(SelectionCounts(selection, reasons)), counts);
    QCOMPARE(KeptEntries(entries, selection).size(), selection.kept.size());
}

// Every rule at once, in the order the dialog tests them: the options'
// reasons, then "slot confirmed", then on address labels "no postal address".
void TestLabels::pickMakesTheWholeSelection()
{
    const auto id = [](const char* n) { return Field("app_qrzlog_logid", n); };
    const QByteArray slot = Field("band", "20m") + Field("dxcc", "230");
    const QList<QByteArray> records{
        Qso("Q1A", id("100001") + slot + Field("qsl_via", "NO QSL")), // the station's wish
        Qso("Q2B", id("100002") + slot),                              // already sent
        Qso("Q3C", id("100003") + slot),                              // its slot is confirmed
        Qso("Q4D", id("100004") + Field("band", "40m") + Field("dxcc", "230")),
    };
    const std::vector<std::string_view> entries = Views(records);
    QslLedger sent;
    sent.addRecords(LedgerRecord(records[1].toStdString(), "20261216", kViaBureau));
    auto matrix = std::make_shared<DxccMatrix>();
    for (const QByteArray& record : records)
        matrix->add(record.toStdString());
    matrix->add(Qso("Q9Z", id("100009") + slot + Field("lotw_qsl_rcvd", "Y")).toStdString());
    SelectionRules rules;
    rules.sent = &sent;
    rules.neededMatrix = matrix;
    LabelOptions options = Options();
    LabelPick pick = PickForLabels(entries, options, rules);
    QCOMPARE(Str(SelectionCounts(pick.selection, pick.reasons)),
             QStringLiteral("4 QSOs listed, 3 left out (the station's wish: 1, already sent: 1, slot confirmed: 1), "
                            "1 on labels"));
    QCOMPARE(pick.kept, std::vector<std::string_view>{entries[3]});

    // Address labels: the book holds the street address of Q4D alone.
    AddressBook book;
    AddressEntry q4d;
    q4d.call = "Q4D";
    q4d.lines = {"Ann Example", "1 Main Street", "12345 Town", "UTOPIA"};
    book.put(q4d);
    options.kind = LabelKind::Address;
    options.addresses = &book;
    rules.neededMatrix = nullptr;
    pick = PickForLabels(entries, options, rules);
    QCOMPARE(Str(SelectionCounts(pick.selection, pick.reasons)),
             QStringLiteral("4 QSOs listed, 3 left out (the station's wish: 1, already sent: 1, no postal address: 1), "
                            "1 on labels"));
    QCOMPARE(StationsWithoutStreet(entries, pick.selection, book), std::size_t(0));
    rules.noStreet = true;
    pick = PickForLabels(entries, options, rules);
    QCOMPARE(Str(SelectionCounts(pick.selection, pick.reasons)),
             QStringLiteral("4 QSOs listed, 2 left out (the station's wish: 1, already sent: 1), 2 on labels"));
    QCOMPARE(StationsWithoutStreet(entries, pick.selection, book), std::size_t(1));
}

void TestLabels::repliesOnly_data()
{
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QStringList>("thanks"); // the QSL column of each QSO label row, in list order
    // The sent ledger holds log ids 1 and 3, the received ledger 2, 3 and 5.
    const auto id = [](const char* n) { return Field("app_qrzlog_logid", n); };
    const QByteArray received = Field("qsl_rcvd", "Y"), sent = Field("qsl_sent", "Y");
    QTest::newRow("received by the download or the ledger, not sent: replies")
        << QList<QByteArray>{Qso("Q1A", id("4") + received), Qso("Q2B", id("2")), Qso("Q3C", id("6"))} << "0,1"
        << "3 QSOs listed, 1 left out (no reply due: 1), 2 on labels" << QStringList{"TNX QSL", "TNX QSL"};
    QTest::newRow("sent by the download or the ledger: no reply due")
        << QList<QByteArray>{Qso("Q1A", id("5") + sent), Qso("Q2B", id("3")), Qso("Q4D", id("7") + received)}
        << "2" << "3 QSOs listed, 2 left out (already sent: 1, no reply due: 1), 1 on labels" << QStringList{"TNX QSL"};
}

void TestLabels::repliesOnly()
{
    QFETCH(QList<QByteArray>, records);
    QFETCH(QString, kept);
    QFETCH(QString, counts);
    QFETCH(QStringList, thanks);
    QslLedger sentLedger;
    sentLedger.addRecords(LedgerRecord(Field("app_qrzlog_logid", "1").toStdString(), "20261216", kViaBureau)
                          + LedgerRecord(Field("app_qrzlog_logid", "3").toStdString(), "20261216", kViaDirect));
    QslLedger receivedLedger(LedgerKind::Received);
    for (const char* id : {"2", "3", "5"})
        receivedLedger.addRecords(
            LedgerRecord(Field("app_qrzlog_logid", id).toStdString(), "20261217", kViaBureau, LedgerKind::Received));
    LabelOptions options = Options();
    options.repliesOnly = true;
    options.received = &receivedLedger;
    const std::vector<std::string_view> entries = Views(records);
    const std::vector<LeaveOutReason> reasons = LeaveOutReasons(options, &sentLedger, &receivedLedger);
    const LabelSelection selection = SelectForLabels(entries, reasons, LabelKind::Qso);
    QStringList indexes;
    for (const std::size_t i : selection.kept)
        indexes << QString::number(i);
    QCOMPARE(indexes.join(QLatin1Char(',')), kept);
    QCOMPARE(Str(SelectionCounts(selection, reasons)), counts);
    options.sort = LabelSort::ListOrder;
    const LabelRun run = LayOutLabels(KeptEntries(entries, selection), options);
    QStringList shown;
    for (const Label& label : run.labels) {
        for (const QsoRow& row : label.rows)
            shown << Str(row[5]);
    }
    QCOMPARE(shown, thanks);
}

void TestLabels::firstReasonCounts()
{
    // Reasons are tested in order: a QSO that two reasons leave out counts
    // for the first, and a reason that leaves out nothing is not named.
    const QList<QByteArray> records{Qso("Q1A", Field("comment", "ab")), Qso("Q2B", Field("comment", "b")),
                                    Qso("Q3C", Field("comment", "a")), Qso("Q4D")};
    const auto holds = [](const char* text) {
        return [text](std::string_view entry) { return FieldView(entry, "<comment:").find(text) != std::string_view::npos; };
    };
    const std::vector<LeaveOutReason> reasons{{"first", holds("a")}, {"second", holds("b")}, {"third", holds("c")}};
    const LabelSelection selection = SelectForLabels(Views(records), reasons, LabelKind::Qso);
    QCOMPARE(selection.counts, (std::vector<std::size_t>{2, 1, 0}));
    QCOMPARE(Str(SelectionCounts(selection, reasons)),
             QStringLiteral("4 QSOs listed, 3 left out (first: 2, second: 1), 1 on labels"));
}

void TestLabels::leftOutStations()
{
    const QList<QByteArray> records{
        Qso("Q1A", Field("qsl_via", "NO QSL")), Qso("Q2B", Field("qsl_via", "VIA BUREAU")),
        Qso("Q1A/P", Field("qsl_via", "NO QSL")), Qso("Q3C", Field("qsl_via", "Direct & LoTW (NOT Bureau Member)")),
        Qso("Q4D", Field("comment", "x"))};
    const std::vector<LeaveOutReason> reasons{StationWishReason(LabelKind::Qso, CardRoute::Bureau),
                                              {"no comment", [](std::string_view entry) {
                                                   return FieldView(entry, "<comment:").empty();
                                               }}};
    const std::vector<std::string_view> entries = Views(records);
    const LabelSelection selection = SelectForLabels(entries, reasons, LabelKind::Qso);
    QCOMPARE(Strs(LeftOutStations(entries, selection, reasons)),
             (QStringList{"Q1A, 2 QSOs, the station's wish: \"NO QSL\"", "Q2B, 1 QSO, no comment: \"VIA BUREAU\"",
                          "Q3C, 1 QSO, the station's wish: \"Direct & LoTW (NOT Bureau Member)\""}));
}

void TestLabels::sentVia_data()
{
    QTest::addColumn<LabelKind>("kind");
    QTest::addColumn<CardRoute>("route");
    QTest::addColumn<char>("via");
    QTest::newRow("QSO labels via the bureau") << LabelKind::Qso << CardRoute::Bureau << kViaBureau;
    QTest::newRow("QSO labels direct") << LabelKind::Qso << CardRoute::Direct << kViaDirect;
    QTest::newRow("address labels go direct whatever the route") << LabelKind::Address << CardRoute::Bureau << kViaDirect;
}

void TestLabels::sentVia()
{
    QFETCH(LabelKind, kind);
    QFETCH(CardRoute, route);
    LabelOptions options = Options();
    options.kind = kind;
    options.route = route;
    QTEST(SentVia(options), "via");
}

MORVEL_TEST_UNIT(TestLabels)

} // namespace tst_labels

#include "tst_labels.moc"
