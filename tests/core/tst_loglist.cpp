#include "entryorder.h"
#include "fields.h"
#include "loglist.h"
#include "samecall.h"
#include "testhelpers.h"

#include <QRandomGenerator>
#include <QTest>

using namespace morvel;

namespace {

std::string Record(const char* id, const char* call, const char* date, const char* time, const char* extra = "")
{
    QByteArray r = test::Field("app_qrzlog_logid", id) + test::Field("call", call);
    if (*date)
        r += test::Field("qso_date", date);
    if (*time)
        r += test::Field("time_on", time);
    return (r + extra + "<eor>").toStdString();
}

// The list as the plain algorithm keeps it: every comparison is made with the
// key an entry was placed by, every query scans the whole list.
struct PlainList {
    std::vector<std::string> entries;
    std::vector<std::int32_t> keys; // the key each entry was placed by

    bool scanned(std::int32_t k) const { return !keys.empty() && keys.back() >= k; }

    void insert(const std::string& e, std::int32_t k)
    {
        std::size_t at = entries.size();
        if (scanned(k)) {
            while (at > 0 && keys[at - 1] > k)
                --at;
        }
        entries.insert(entries.begin() + static_cast<long>(at), e);
        keys.insert(keys.begin() + static_cast<long>(at), k);
    }

    std::vector<std::string> sameCall(const std::string& call, long index, long& position) const
    {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (SameCall(FieldValue(entries[i], "<call:"), call)) {
                lines.push_back(entries[i]);
                if (static_cast<long>(i) == index)
                    position = static_cast<long>(lines.size()) - 1;
            }
        }
        return lines;
    }

    long search(const std::string& call, long start) const
    {
        for (long i = start; i >= 0; --i) {
            if (SameCall(FieldValue(entries[static_cast<std::size_t>(i)], "call:"), call))
                return i;
        }
        return -1;
    }
};

std::vector<std::string> Texts(const LogList& list, const std::vector<EntryId>& entries)
{
    std::vector<std::string> texts;
    for (const EntryId e : entries)
        texts.emplace_back(list.text(e));
    return texts;
}

std::int32_t OwnKey(std::string_view entry)
{
    return QsoTimeKey(entry, "<qso_date:", "time_on:");
}

} // namespace

class TestLogList : public QObject {
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void duplicateTest();
    void sizeInKilobytes();
    void displayPrefix_data();
    void displayPrefix();
    void summaryAsFieldAccess_data();
    void summaryAsFieldAccess();
    void sameAsPlainAlgorithm_data();
    void sameAsPlainAlgorithm();
    void placementFollowsTheRecordKey();
    void orderAtScale_data();
    void orderAtScale();
};

void TestLogList::placement_data()
{
    QTest::addColumn<QStringList>("keys");   // date+time of each record in read order; "-" for no date
    QTest::addColumn<QString>("order");      // read positions in list order
    QTest::addColumn<QString>("scanMarks");  // S or . for each record in read order
    QTest::newRow("ascending: appended") << QStringList{"20200101 1000", "20200101 1100", "20200102 0000"} << "012" << "...";
    QTest::newRow("descending: all but the first scanned")
        << QStringList{"20200103 1000", "20200102 1000", "20200101 1000"} << "210" << ".SS";
    QTest::newRow("same minute goes last, scanned") << QStringList{"20200101 1000", "20200101 1000"} << "01" << ".S";
    QTest::newRow("between existing entries") << QStringList{"20200101 1000", "20200103 1000", "20200102 1000"} << "021" << "..S";
    QTest::newRow("no date goes before every dated entry") << QStringList{"20200101 1000", "-"} << "10" << ".S";
    QTest::newRow("no date into an empty list is appended") << QStringList{"-", "20200101 1000"} << "01" << "..";
}

void TestLogList::placement()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, order);
    QFETCH(QString, scanMarks);
    LogList list;
    PlainList plain;
    QString marks;
    for (int i = 0; i < keys.size(); ++i) {
        const QStringList parts = keys[i].split(' ');
        const QByteArray date = parts[0] == "-" ? QByteArray() : parts[0].toLatin1();
        const QByteArray time = parts.size() > 1 ? parts[1].toLatin1() : QByteArray();
        const std::string r = Record(QByteArray::number(100000 + i), "N0CALL", date, time);
        const std::int32_t k = QsoTimeKey(r, "<qso_date:", "time_on:");
        marks += list.placedByScan(k) ? 'S' : '.';
        list.insert(std::to_string(i) + r, k);
        plain.insert(std::to_string(i) + r, k);
    }
    QCOMPARE(marks, scanMarks);
    QString got;
    for (std::size_t i = 0; i < list.size(); ++i)
        got += QChar(list.textAt(i)[0]);
    QCOMPARE(got, order);
}

void TestLogList::duplicateTest()
{
    LogList list;
    QVERIFY(list.logIdIsNew("no id at all"));
    list.insert(BuildDisplayPrefix(Record("123456", "N0CALL", "20200101", "1000"), 2, false)
                    + Record("123456", "N0CALL", "20200101", "1000"),
                0);
    QVERIFY(!list.logIdIsNew(Record("123456", "N1CALL", "20200101", "1000")));
    QVERIFY(list.logIdIsNew(Record("1234567", "N1CALL", "20200101", "1000")));
    QVERIFY(!list.logIdIsNew("<call:6>N0CALL<eor>"));
    list.clear();
    QVERIFY(list.logIdIsNew(Record("123456", "N0CALL", "20200101", "1000")));
}

void TestLogList::sizeInKilobytes()
{
    LogList list;
    QCOMPARE(list.sizeKb(), 0);
    // A record text of 1022 bytes plus 2 for its line end is one kilobyte.
    const std::string record(1022, 'x');
    list.insert(std::string(kPrefixLength, ' ') + record, -1);
    QCOMPARE(list.sizeKb(), 1);
}

void TestLogList::displayPrefix_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("recordNo");
    QTest::addColumn<bool>("scanned");
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("all columns")
        << QByteArray("<call:6>N0CALL<qso_date:8>20201017<band:3>20m<mode:3>FT8<lotw_qsl_rcvd:1>Y<eqsl_qsl_sent:1>Y"
                      "<eqsl_qsl_rcvd:1>Y<qsl_sent:1>Y<qsl_rcvd:1>Y")
        << 7 << true << QByteArray("S     7 L se qr N0CALL     20201017 20m   FT8          ");
    QTest::newRow("flags must be exactly Y")
        << QByteArray("<lotw_qsl_rcvd:1>y<qsl_sent:3>Yes<call:1>A") << 12345 << false
        << QByteArray("  12345         A                                      ");
    QTest::newRow("long call runs into the date column and is overwritten")
        << QByteArray("<call:14>AB1CDEF/QRP/MM<qso_date:8>20201017") << 2 << false
        << QByteArray("      2         AB1CDEF/QRP20201017                    ");
    QTest::newRow("submode comes first for mode:")
        << QByteArray("<submode:3>FT4<mode:4>MFSK") << 2 << false
        << QByteArray("      2" + QByteArray(35, ' ') + "FT4" + QByteArray(10, ' '));
    QTest::newRow("six-digit number keeps its last five digits")
        << QByteArray("<call:1>A") << 100001 << false << QByteArray("  00001         A                                      ");
}

void TestLogList::displayPrefix()
{
    QFETCH(QByteArray, record);
    QFETCH(int, recordNo);
    QFETCH(bool, scanned);
    QFETCH(QByteArray, prefix);
    const std::string built = BuildDisplayPrefix(record.toStdString(), recordNo, scanned);
    QCOMPARE(built.size(), kPrefixLength);
    QCOMPARE(built, prefix.toStdString());
}

void TestLogList::summaryAsFieldAccess_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("service order")
        << QByteArray("<app_qrzlog_logid:6>100001<band:3>20m<call:5>Q1ABC<eqsl_qsl_rcvd:1>Y<eqsl_qsl_sent:1>N"
                      "<lotw_qsl_rcvd:1>Y<mode:3>FT8<qsl_rcvd:1>N<qsl_sent:1>Y<qso_date:8>20201017<time_on:4>1234<eor>");
    QTest::newRow("tags inside earlier values win")
        << QByteArray("<comment:40>x<call:3>Q9Z time_on:4>0815 <qsl_rcvd:1>Y<call:3>Q1A<qso_date:8>20201017"
                      "<time_on:4>1234<qsl_rcvd:1>N<eor>");
    QTest::newRow("submode and prop_mode before mode")
        << QByteArray("<prop_mode:2>ES<submode:3>FT4<mode:4>MFSK<qso_date:8>20201017<eor>");
    QTest::newRow("paper flags are not the eQSL flags")
        << QByteArray("<eqsl_qsl_sent:1>Y<eqsl_qsl_rcvd:1>Y<qsl_sent:1>N<qsl_rcvd:1>N<call:2>Q1");
    QTest::newRow("tags repeated, the first counts")
        << QByteArray("<band:2>2m<band:3>20m<call:2>Q1<call:2>Q2<qso_date:8>20200101<qso_date:8>20211231"
                      "<time_on:4>0001<time_on:4>2359");
    QTest::newRow("colons in values, tag at the very start")
        << QByteArray("time_on:4>0930<comment:9>a:b::c:d:<qso_date:8>20200101<time_on:4>1000");
    QTest::newRow("text ends inside a tag") << QByteArray("<call:2>Q1<qso_date:8>20200101<time_o");
    QTest::newRow("no tags at all") << QByteArray("nothing: here");
    QTest::newRow("empty") << QByteArray();
}

// The one-pass lookup of the read command gives what the field accessor
// gives, tag by tag.
void TestLogList::summaryAsFieldAccess()
{
    QFETCH(QByteArray, record);
    const std::string r = record.toStdString();
    const RecordSummary summary(r);
    QCOMPARE(std::string(summary.call()), FieldValue(r, "<call:"));
    QCOMPARE(summary.key(), QsoTimeKey(r, "<qso_date:", "time_on:"));
    std::string prefix(kPrefixLength, ' ');
    PutInPrefix(prefix, "    7", 3);
    PutInPrefix(prefix, FieldValue(r, "<call:"), 17);
    PutInPrefix(prefix, FieldValue(r, "<qso_date:"), 28);
    PutInPrefix(prefix, FieldValue(r, "<band:"), 37);
    PutInPrefix(prefix, FieldValue(r, "mode:"), 43);
    const std::pair<const char*, int> flags[] = {
        {"<lotw_qsl_rcvd:", 9}, {"<eqsl_qsl_sent:", 11}, {"<eqsl_qsl_rcvd:", 12}, {"<qsl_sent:", 14}, {"<qsl_rcvd:", 15}};
    for (const auto& [tag, column] : flags) {
        if (FieldValue(r, tag) == "Y")
            prefix[static_cast<std::size_t>(column) - 1] = "L.se.qr"[column - 9];
    }
    QCOMPARE(summary.displayPrefix(7, false), prefix);
}

void TestLogList::sameAsPlainAlgorithm_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("disorderPercent");
    QTest::addColumn<int>("contrivedPercent");
    QTest::newRow("keys as placed") << 3000 << 0 << 0;
    QTest::newRow("placed by keys unrelated to the dates") << 3000 << 3 << 0;
    // A mode value that imitates a time tag lands in the display prefix, where
    // the whole entry's "time_on:" finds it before the record's own field.
    QTest::newRow("display prefix gives some entries another own key") << 3000 << 0 << 5;
}

void TestLogList::sameAsPlainAlgorithm()
{
    QFETCH(int, records);
    QFETCH(int, disorderPercent);
    QFETCH(int, contrivedPercent);
    QRandomGenerator random(4711);
    const char* calls[] = {"Q1AAA", "q1aaa", "Q1AAA/P", "QQ/Q1AAA", "QQ/Q1AAA/P", "Q2BB", "QQ/Q2B", "AB/CD", "AB", ""};
    LogList list;
    PlainList plain;
    // Queries between placings too: the same-station groups are put in order
    // only when asked for.
    auto compareQueries = [&](int times) {
        QCOMPARE(list.size(), plain.entries.size());
        for (int q = 0; q < times; ++q) {
            const long index = random.bounded(static_cast<int>(plain.entries.size()));
            const std::string call = calls[random.bounded(10)];
            long position = -7, plainPosition = -7;
            QCOMPARE(Texts(list, list.sameCallEntries(call, index, position)), plain.sameCall(call, index, plainPosition));
            QCOMPARE(position, plainPosition);
            const std::string own = FieldValue(plain.entries[static_cast<std::size_t>(index)], "call:");
            position = plainPosition = -7;
            QCOMPARE(Texts(list, list.sameCallEntries(own, index, position)), plain.sameCall(own, index, plainPosition));
            QCOMPARE(position, plainPosition);
            QCOMPARE(list.searchBackward(call, index), plain.search(call, index));
            QCOMPARE(list.searchBackward(own, index - 1), plain.search(own, index - 1));
        }
    };
    int ownKeyDiffers = 0;
    for (int i = 0; i < records; ++i) {
        const QByteArray date = "202001" + QByteArray::number(10 + random.bounded(5));
        const QByteArray time = random.bounded(4) == 0 ? QByteArray() : QByteArray::number(1000 + random.bounded(3) * 100);
        const char* call = calls[random.bounded(10)];
        // A longer tag ending in "call:" before the call field is what the search tag finds.
        QByteArray extra = random.bounded(5) == 0 ? "<contacted_call:4>ZZ9Z" : "";
        if (random.bounded(100) < contrivedPercent)
            extra += test::Field("mode", "time_on:3>" + QByteArray::number(100 + random.bounded(140)));
        std::string r = Record(QByteArray::number(100000 + i), call, date, time, extra);
        std::int32_t k = QsoTimeKey(r, "<qso_date:", "time_on:");
        if (random.bounded(100) < disorderPercent)
            k += static_cast<std::int32_t>(random.bounded(3000)) - 1500;
        QCOMPARE(list.placedByScan(k), plain.scanned(k));
        const std::string prefix = BuildDisplayPrefix(r, i, plain.scanned(k));
        list.insert(prefix, r, k);
        plain.insert(prefix + r, k);
        if (OwnKey(prefix + r) != k)
            ++ownKeyDiffers;
        if (i % 500 == 499)
            compareQueries(20);
    }
    if (disorderPercent || contrivedPercent)
        QVERIFY(ownKeyDiffers > records / 100);
    for (std::size_t i = 0; i < list.size(); ++i)
        QCOMPARE(std::string(list.textAt(i)), plain.entries[i]);
    compareQueries(200);
}

void TestLogList::placementFollowsTheRecordKey()
{
    // The display prefix of the first entry shows the mode "time_on:3>123",
    // so the whole entry reads 12:03 as its time; it was placed as 10:00.
    const std::string first = Record("100001", "Q1A", "20200101", "1000", test::Field("mode", "time_on:3>123").constData());
    const std::string second = Record("100002", "Q1B", "20200101", "1100");
    LogList list;
    const std::int32_t k1 = QsoTimeKey(first, "<qso_date:", "time_on:");
    const std::string prefix1 = BuildDisplayPrefix(first, 2, list.placedByScan(k1));
    QVERIFY(OwnKey(prefix1 + first) != k1);
    list.insert(prefix1, first, k1);
    const std::int32_t k2 = QsoTimeKey(second, "<qso_date:", "time_on:");
    QVERIFY(!list.placedByScan(k2));
    list.insert(BuildDisplayPrefix(second, 3, false), second, k2);
    QCOMPARE(std::string(list.record(list.idAt(0))), first);
    QCOMPARE(std::string(list.record(list.idAt(1))), second);

    // A call that puts a broken time tag into the prefix: the whole entry
    // gives no key, and the entry is refused with the conversion error.
    const std::string broken = "<app_qrzlog_logid:6>100003<qso_date:8>20200102<time_on:4>1000<call:11>time_on:2>x<eor>";
    const std::int32_t k3 = QsoTimeKey(broken, "<qso_date:", "time_on:");
    const std::string prefix3 = BuildDisplayPrefix(broken, 4, list.placedByScan(k3));
    QVERIFY_THROWS_EXCEPTION(ConversionError, list.insert(prefix3, broken, k3));
    QCOMPARE(list.size(), std::size_t(2));
    QVERIFY(list.logIdIsNew(broken));
}

void TestLogList::orderAtScale_data()
{
    QTest::addColumn<QString>("arrival");
    QTest::newRow("ascending") << "ascending";
    QTest::newRow("descending") << "descending";
    QTest::newRow("shuffled") << "shuffled";
    QTest::newRow("few distinct keys") << "few";
    QTest::newRow("ascending runs in descending order") << "runs";
}

// Enough entries for several levels of the tree: the order is that of a
// stable sort by key, and index and entry find each other.
void TestLogList::orderAtScale()
{
    QFETCH(QString, arrival);
    constexpr int kEntries = 60000;
    QRandomGenerator random(99);
    EntryOrder order;
    std::vector<std::pair<std::int32_t, std::uint32_t>> expected;
    std::int32_t maxKey = 0;
    for (int i = 0; i < kEntries; ++i) {
        std::int32_t key = i;
        if (arrival == "descending")
            key = kEntries - i;
        else if (arrival == "shuffled")
            key = static_cast<std::int32_t>(random.bounded(1000000)) - 500000;
        else if (arrival == "few")
            key = static_cast<std::int32_t>(random.bounded(3));
        else if (arrival == "runs")
            key = (kEntries - i / 500 * 500) * 10 + i % 500;
        order.insert(static_cast<std::uint32_t>(i), key);
        maxKey = i == 0 ? key : std::max(maxKey, key);
        QCOMPARE(order.lastKey(), maxKey);
        expected.emplace_back(key, static_cast<std::uint32_t>(i));
        if (i % 20000 != 19999 && i + 1 != kEntries)
            continue;
        std::vector<std::pair<std::int32_t, std::uint32_t>> sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(order.size(), sorted.size());
        for (std::size_t n = 0; n < sorted.size(); ++n) {
            if (order.at(n) != sorted[n].second)
                QFAIL(qPrintable(QStringLiteral("entry %1 at index %2, expected %3").arg(order.at(n)).arg(n).arg(sorted[n].second)));
        }
        for (int q = 0; q < 2000; ++q) {
            const std::size_t n = random.bounded(static_cast<quint32>(sorted.size()));
            QCOMPARE(order.at(n), sorted[n].second);
            QCOMPARE(order.indexOf(sorted[n].second, sorted[n].first), n);
        }
    }
}

QTEST_APPLESS_MAIN(TestLogList)
#include "tst_loglist.moc"
