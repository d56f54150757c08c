// SPDX-License-Identifier: GPL-3.0-or-later
// Bureau bundles: "QSL route" labels in the bundles of the country file.
#include "awards/countryfile.h"
#include "qsl/labels.h"
#include "qsos.h"
#include "testunits.h"

#include <QTest>

#include <memory>

namespace tst_bundles {

using namespace morvel;
using morvel::test::Field;
using morvel::test::Views;

namespace {

const CountryFile& Countries()
{
    static const std::unique_ptr<CountryFile> file = [] {
        auto parsed = std::make_unique<CountryFile>();
        if (!ReadCountryFile(MORVEL_TEST_FIXTURES "/countryfile/cty.csv", *parsed).ok())
            qFatal("cannot read the country file fixture");
        return parsed;
    }();
    return *file;
}

QByteArray Qso(const QByteArray& call, const QByteArray& date, const QByteArray& qslVia = QByteArray())
{
    test::Qso qso(call);
    qso.date(date).time("1200").band("20m").mode("CW");
    if (!qslVia.isEmpty())
        qso.add("qsl_via", qslVia);
    return qso;
}

// Managers abroad, the USA's call areas, regions, portable forms and calls
// that no country holds, in list order.
QList<QByteArray> Batch()
{
    return {
        Qso("DL1ABC", "20200105"),                  // 0 Germany
        Qso("K4XYZ", "20200101"),                   // 1 USA, area 4
        Qso("W1AW", "20200102"),                    // 2 USA, area 1
        Qso("9A1A", "20200103", "QSL via DL9MGR"),  // 3 Croatia, manager in Germany
        Qso("KH6ABC", "20200104"),                  // 4 Hawaii
        Qso("KL7ABC", "20200106"),                  // 5 Alaska
        Qso("G4ABC/P", "20200107"),                 // 6 England
        Qso("GM4ABC", "20200108"),                  // 7 Scotland
        Qso("K1ABC/KH6", "20200109"),               // 8 Hawaii, portable
        Qso("N1ABC", "20200110", "K4MGR"),          // 9 USA, manager in area 4
        Qso("UA9ABC/MM", "20200111"),               // 10 no country
        Qso("QZ1ABC", "20200112"),                  // 11 no country
        Qso("DL1ABC", "20200102"),                  // 12 Germany, the earlier QSO
        Qso("IT9ABC", "20200113"),                  // 13 Sicily, Italy's bundle
        Qso("2E0ABC", "20200114"),                  // 14 England
        Qso("9A2B", "20200115", "DL9MGR"),          // 15 Croatia, the same manager
    };
}

// "=DL, Fed. Rep. of Germany, 3 cards" for a separator, "12,0" for a label.
QString Layout(const LabelRun& run)
{
    QStringList labels;
    for (const Label& label : run.labels) {
        if (label.separator) {
            QStringList lines{QString::fromStdString(label.heading)};
            for (const std::string& line : label.lines)
                lines << QString::fromStdString(line);
            labels << QLatin1Char('=') + lines.join(QStringLiteral(", "));
            continue;
        }
        QStringList entries;
        for (std::size_t i : label.entries)
            entries << QString::number(i);
        labels << entries.join(QLatin1Char(','));
    }
    return labels.join(QLatin1Char('|'));
}

QString Bundles(const LabelRun& run)
{
    QStringList bundles;
    for (const LabelBundle& bundle : run.bundles)
        bundles << QStringLiteral("%1 %2").arg(QString::fromStdString(bundle.name)).arg(bundle.cards);
    return bundles.join(QLatin1Char(' '));
}

} // namespace

class TestBundles : public QObject {
    Q_OBJECT

private slots:
    void bundleOf_data();
    void bundleOf();
    void order_data();
    void order();
    void withoutCountryFile();
    void csv();
};

void TestBundles::bundleOf_data()
{
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("entity");
    QTest::newRow("entity's main prefix") << QByteArray("DJ5AV") << QByteArray("DL") << QByteArray("Fed. Rep. of Germany");
    QTest::newRow("USA by call area") << QByteArray("W3LPL") << QByteArray("K3") << QByteArray("United States");
    QTest::newRow("USA, area given after the call") << QByteArray("K1ABC/4") << QByteArray("K4") << QByteArray("United States");
    QTest::newRow("USA, a prefix without a digit") << QByteArray("W/DL1ABC") << QByteArray("K") << QByteArray("United States");
    QTest::newRow("Puerto Rico is no US bundle") << QByteArray("KP4EU") << QByteArray("KP4") << QByteArray("Puerto Rico");
    QTest::newRow("an exact call of Hawaii") << QByteArray("AA2TT") << QByteArray("KH6") << QByteArray("Hawaii");
    QTest::newRow("region under its entity") << QByteArray("TA1TAQ") << QByteArray("TA") << QByteArray("Asiatic Turkey");
    QTest::newRow("/AM") << QByteArray("DL1ABC/AM") << QByteArray("\xE2\x80\x94") << QByteArray("no country");
}

void TestBundles::bundleOf()
{
    QFETCH(QByteArray, call);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, entity);
    const LabelBundle bundle = LabelBundleOf(call.toStdString(), Countries());
    QCOMPARE(bundle.name, name.toStdString());
    QCOMPARE(bundle.entity, entity.toStdString());
}

void TestBundles::order_data()
{
    QTest::addColumn<LabelKind>("kind");
    QTest::addColumn<CardRoute>("route");
    QTest::addColumn<bool>("separators");
    QTest::addColumn<int>("perLabel");
    QTest::addColumn<QString>("labels");
    QTest::addColumn<QString>("bundles");

    const QString bundles = QStringLiteral("DL 3 G 2 GM 1 I 1 K1 1 K4 2 KH6 2 KL 1 \u2014 2");
    QTest::newRow("via the bureau: a separator before each bundle")
        << LabelKind::Qso << CardRoute::Bureau << true << 4
        << QStringLiteral("=DL, Fed. Rep. of Germany, 3 cards|12,0|3|15|=G, England, 2 cards|14|6|=GM, Scotland, 1 card|7|"
                          "=I, Italy, 1 card|13|=K1, United States, 1 card|2|=K4, United States, 2 cards|9|1|"
                          "=KH6, Hawaii, 2 cards|8|4|=KL, Alaska, 1 card|5|=\u2014, no country, 2 cards|11|10")
        << bundles;
    QTest::newRow("a separator counts the labels, not the QSOs")
        << LabelKind::Qso << CardRoute::Bureau << true << 1
        << QStringLiteral("=DL, Fed. Rep. of Germany, 4 cards|12|0|3|15|=G, England, 2 cards|14|6|=GM, Scotland, 1 card|7|"
                          "=I, Italy, 1 card|13|=K1, United States, 1 card|2|=K4, United States, 2 cards|9|1|"
                          "=KH6, Hawaii, 2 cards|8|4|=KL, Alaska, 1 card|5|=\u2014, no country, 2 cards|11|10")
        << QStringLiteral("DL 4 G 2 GM 1 I 1 K1 1 K4 2 KH6 2 KL 1 \u2014 2");
    QTest::newRow("without separators") << LabelKind::Qso << CardRoute::Bureau << false << 4
                                        << QStringLiteral("12,0|3|15|14|6|7|13|2|9|1|8|4|5|11|10") << bundles;
    QTest::newRow("direct: the same order, no separators") << LabelKind::Qso << CardRoute::Direct << true << 4
                                                           << QStringLiteral("12,0|3|15|14|6|7|13|2|9|1|8|4|5|11|10")
                                                           << bundles;
    QTest::newRow("address labels: the same order, no separators")
        << LabelKind::Address << CardRoute::Bureau << true << 4
        << QStringLiteral("12|3|15|14|6|7|13|2|9|1|8|4|5|11|10")
        << QStringLiteral("DL 3 G 2 GM 1 I 1 K1 1 K4 2 KH6 2 KL 1 \u2014 2");
}

void TestBundles::order()
{
    QFETCH(LabelKind, kind);
    QFETCH(CardRoute, route);
    QFETCH(bool, separators);
    QFETCH(int, perLabel);
    QFETCH(QString, labels);
    QFETCH(QString, bundles);
    LabelOptions options;
    options.sheet = LabelSheetPresets().front();
    options.kind = kind;
    options.route = route;
    options.sort = LabelSort::QslRoute;
    options.perLabel = perLabel;
    options.countries = &Countries();
    options.bundleLabels = separators;
    const QList<QByteArray> batch = Batch();
    const LabelRun run = LayOutLabels(Views(batch), options);
    QCOMPARE(Layout(run), labels);
    QCOMPARE(Bundles(run), bundles);
    // Every label has its own cell, separators too.
    QCOMPARE(run.labels.back().page * options.sheet.cells() + run.labels.back().cell,
             static_cast<int>(run.labels.size()) - 1);
}

// Without a country file "QSL route" goes by the country field, in no bundles.
void TestBundles::withoutCountryFile()
{
    LabelOptions options;
    options.sheet = LabelSheetPresets().front();
    options.sort = LabelSort::QslRoute;
    const QList<QByteArray> batch{Qso("Q1B", "20200101") + Field("country", "Utopia"),
                                  Qso("Q1A", "20200102") + Field("country", "Atlantis")};
    const LabelRun run = LayOutLabels(Views(batch), options);
    QCOMPARE(Layout(run), QStringLiteral("1|0"));
    QVERIFY(run.bundles.empty());
}

void TestBundles::csv()
{
    const std::vector<LabelBundle> bundles{{"DL", "Fed. Rep. of Germany", 4},
                                           {"K4", "United States", 2},
                                           {"Q1", "Land, \"new\"", 1}};
    QCOMPARE(LabelBundlesCsv(bundles), std::string("bundle,entity,cards\r\nDL,Fed. Rep. of Germany,4\r\n"
                                                   "K4,United States,2\r\nQ1,\"Land, \"\"new\"\"\",1\r\n"));
}

MORVEL_TEST_UNIT(TestBundles)

} // namespace tst_bundles

#include "tst_bundles.moc"
