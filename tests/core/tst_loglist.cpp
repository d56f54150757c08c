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

// The list as the plain algorithm keeps it: every comparison recomputes the
// key from the entry's text, every query scans the whole list.
struct PlainList {
    std::vector<std::string> entries;

    static std::int32_t Key(const std::string& e) { return QsoTimeKey(e, "<qso_date:", "time_on:"); }

    bool scanned(std::int32_t k) const { return !entries.empty() && Key(entries.back()) >= k; }

    void insert(const std::string& e, std::int32_t k)
    {
        if (!scanned(k)) {
            entries.push_back(e);
            return;
        }
        for (std::size_t i = entries.size(); i-- > 0;) {
            if (Key(entries[i]) <= k) {
                entries.insert(entries.begin() + static_cast<long>(i) + 1, e);
                return;
            }
        }
        entries.insert(entries.begin(), e);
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

std::vector<std::string> Texts(const std::vector<EntryPtr>& entries)
{
    std::vector<std::string> texts;
    for (const EntryPtr& e : entries)
        texts.push_back(e->text);
    return texts;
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
    void sameAsPlainAlgorithm_data();
    void sameAsPlainAlgorithm();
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
        got += QChar(list.at(i).text[0]);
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

void TestLogList::sameAsPlainAlgorithm_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("disorderPercent");
    QTest::newRow("keys as placed") << 3000 << 0;
    // An entry whose own key differs from the key it was placed by (a value
    // that imitates a tag can do that) makes the list fall back to scanning.
    QTest::newRow("some entries with another own key") << 600 << 3;
}

void TestLogList::sameAsPlainAlgorithm()
{
    QFETCH(int, records);
    QFETCH(int, disorderPercent);
    QRandomGenerator random(4711);
    const char* calls[] = {"Q1AAA", "q1aaa", "Q1AAA/P", "QQ/Q1AAA", "QQ/Q1AAA/P", "Q2BB", "QQ/Q2B", "AB/CD", "AB", ""};
    LogList list;
    PlainList plain;
    for (int i = 0; i < records; ++i) {
        const QByteArray date = "202001" + QByteArray::number(10 + random.bounded(5));
        const QByteArray time = random.bounded(4) == 0 ? QByteArray() : QByteArray::number(1000 + random.bounded(3) * 100);
        const char* call = calls[random.bounded(10)];
        // A longer tag ending in "call:" before the call field is what the search tag finds.
        const char* extra = random.bounded(5) == 0 ? "<contacted_call:4>ZZ9Z" : "";
        std::string r = Record(QByteArray::number(100000 + i), call, date, time, extra);
        std::int32_t k = QsoTimeKey(r, "<qso_date:", "time_on:");
        if (disorderPercent && random.bounded(100) < disorderPercent)
            k += static_cast<std::int32_t>(random.bounded(3000)) - 1500;
        QCOMPARE(list.placedByScan(k), plain.scanned(k));
        const std::string e = BuildDisplayPrefix(r, i, plain.scanned(k)) + r;
        list.insert(e, k);
        plain.insert(e, k);
    }
    QCOMPARE(list.size(), plain.entries.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        QCOMPARE(list.at(i).text, plain.entries[i]);
    for (int q = 0; q < 200; ++q) {
        const long index = random.bounded(records);
        const std::string call = calls[random.bounded(10)];
        long position = -7, plainPosition = -7;
        QCOMPARE(Texts(list.sameCallEntries(call, index, position)), plain.sameCall(call, index, plainPosition));
        QCOMPARE(position, plainPosition);
        const std::string own = FieldValue(plain.entries[static_cast<std::size_t>(index)], "call:");
        position = plainPosition = -7;
        QCOMPARE(Texts(list.sameCallEntries(own, index, position)), plain.sameCall(own, index, plainPosition));
        QCOMPARE(position, plainPosition);
        QCOMPARE(list.searchBackward(call, index), plain.search(call, index));
        QCOMPARE(list.searchBackward(own, index - 1), plain.search(own, index - 1));
    }
}

QTEST_APPLESS_MAIN(TestLogList)
#include "tst_loglist.moc"
