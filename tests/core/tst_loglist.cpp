// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/entryorder.h"
#include "log/fields.h"
#include "log/listwriters.h"
#include "log/loglist.h"
#include "log/logread.h"
#include "log/recordfilter.h"
#include "log/samecall.h"
#include "plain.h"
#include "qsos.h"
#include "testunits.h"

#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QTest>

namespace tst_loglist {

using namespace morvel;

namespace {

// The call after date and time, so that a call that imitates a tag changes
// the display prefix, not the record's own date and time.
std::string Record(const char* id, const char* call, const char* date, const char* time, const char* extra = "")
{
    test::Qso qso;
    qso.id(id);
    if (*date)
        qso.date(date);
    if (*time)
        qso.time(time);
    return qso.add("call", call).raw(extra).record().toStdString();
}

std::int32_t WholeKey(std::string_view entry)
{
    return QsoTimeKey(entry, "<qso_date:", "<time_on:");
}

// The list as the plain algorithm keeps it: every query a scan of the whole
// list, the key of an entry taken from its whole text.
using PlainList = plain::LogList;

std::vector<std::string> Texts(const LogList& list, const std::vector<EntryId>& entries)
{
    std::vector<std::string> texts;
    for (const EntryId e : entries)
        texts.emplace_back(list.text(e));
    return texts;
}

// Every index holds the expected entry; entries at random indexes find their
// index again.
void CompareOrder(const EntryOrder& order, const std::vector<std::uint32_t>& expected, QRandomGenerator& random)
{
    QCOMPARE(order.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
        if (order.at(n) != expected[n])
            QFAIL(qPrintable(QStringLiteral("entry %1 at index %2, expected %3").arg(order.at(n)).arg(n).arg(expected[n])));
    }
    for (int q = 0; q < 2000; ++q) {
        const std::size_t n = random.bounded(static_cast<quint32>(expected.size()));
        QCOMPARE(order.at(n), expected[n]);
        QCOMPARE(order.indexOf(expected[n]), n);
    }
}

// A download whose records and line ends fall anywhere against the read's
// buffer and the list's memory blocks. Out of order now and then, some log ids
// twice; comments of hugeBytes split over four lines in a few records.
std::string Download(int records, std::size_t hugeBytes, int badDateAt)
{
    QRandomGenerator random(99);
    const char* ends[] = {"\n", "\r\n", "\r"};
    std::string file = "QRZLogbook download\r\n<adif_ver:5>3.0.4\r\n<eoh>\r\n";
    for (int n = 0; n < records; ++n) {
        const char* end = ends[random.bounded(3)];
        const int id = n % 7 == 6 ? n - 3 : n;
        const int day = n == badDateAt ? 0 : 1 + (n % 11 == 10 ? n / 400 : n / 200);
        std::string comment(random.bounded(n % 97 == 0 ? 60000 : 600), 'c');
        std::string record = "<call:5>Q" + std::to_string(10000 + n % 900).substr(1) + end;
        if (hugeBytes > 0 && n % 1500 == 750) {
            comment.assign(hugeBytes, 'h');
            for (std::size_t line = 1; line < 4; ++line)
                comment[line * hugeBytes / 4] = '\n';
        }
        char date[9];
        std::snprintf(date, sizeof date, "2024%02d%02d", 1 + day / 28 % 12, 1 + day % 28);
        if (n == badDateAt)
            std::snprintf(date, sizeof date, "2024x1%02d", 1);
        record += std::string("<qso_date:8>") + date + end + "<time_on:4>" + std::to_string(1000 + n % 60) + end;
        record += "<app_qrzlog_logid:8>" + std::to_string(10000000 + id) + end;
        record += "<comment:" + std::to_string(comment.size()) + ">" + comment + end + "<eor>" + end + end;
        file += record;
    }
    return file;
}

// The entries that the plain algorithm lists from the same bytes (records
// with a log id of six characters or more, the first of each id), up to the
// first record whose key cannot be taken.
std::vector<std::string> PlainRead(const std::string& bytes)
{
    PlainList plain;
    std::int64_t recordNo = 0;
    for (const std::string& record : plain::RecordTexts(bytes)) {
        ++recordNo;
        if (!plain.logIdIsNew(record) || plain::FieldValue(record, "<app_qrzlog_logid:").size() < 6)
            continue;
        try {
            const std::int32_t k = plain::QsoTimeKey(record, "<qso_date:", "<time_on:");
            plain.insert(plain::DisplayPrefix(record, recordNo, plain.notAppended(k)) + record, k);
        } catch (const plain::NumberError&) {
            break;
        }
    }
    std::vector<std::string> texts;
    for (const auto& entry : plain.entries())
        texts.push_back(entry.text);
    return texts;
}

std::vector<std::string> Texts(const LogList& list)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < list.size(); ++i)
        texts.emplace_back(list.textAt(i));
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
    void summaryAsFieldAccess_data();
    void summaryAsFieldAccess();
    void sameAsPlainAlgorithm_data();
    void sameAsPlainAlgorithm();
    void wholeEntryKeyDecides();
    void orderAtScale_data();
    void orderAtScale();
    void orderByOwnKeys_data();
    void orderByOwnKeys();
    void readStraightIntoList_data();
    void readStraightIntoList();
    void textListWithFewPrefixesKept();
};

void TestLogList::placement_data()
{
    QTest::addColumn<QStringList>("keys");   // date+time of each record in read order; "-" for no date
    QTest::addColumn<QString>("order");      // read positions in list order
    QTest::addColumn<QString>("scanMarks");  // S or . for each record in read order
    QTest::newRow("ascending: appended") << QStringList{"20200101 1000", "20200101 1100", "20200102 0000"} << "012" << "...";
    QTest::newRow("descending: all but the first marked")
        << QStringList{"20200103 1000", "20200102 1000", "20200101 1000"} << "210" << ".SS";
    QTest::newRow("same minute goes last, marked") << QStringList{"20200101 1000", "20200101 1000"} << "01" << ".S";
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
        marks += list.notSimplyAppended(k) ? 'S' : '.';
        list.insert(std::to_string(i), r, k);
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
    const std::string first = Record("123456", "N0CALL", "20200101", "1000");
    list.insert(BuildDisplayPrefix(first, 2, false), first, WholeKey(first));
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
    list.insert(std::string(kPrefixLength, ' '), record, kNoDate);
    QCOMPARE(list.sizeKb(), 1);
}

void TestLogList::displayPrefix_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("recordNo");
    QTest::addColumn<bool>("notAppended");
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
    QTest::newRow("the mode column shows the mode, not the submode")
        << QByteArray("<submode:3>FT4<mode:4>MFSK") << 2 << false
        << QByteArray("      2" + QByteArray(35, ' ') + "MFSK" + QByteArray(9, ' '));
    QTest::newRow("six-digit number keeps its last five digits")
        << QByteArray("<call:1>A") << 100001 << false << QByteArray("  00001         A                                      ");
    QTest::newRow("a ten-digit number keeps its last five digits")
        << QByteArray("<call:1>A") << 2000000007 << false << QByteArray("  00007         A                                      ");
    QTest::newRow("the last number of five digits")
        << QByteArray("<call:1>A") << 99999 << false << QByteArray("  99999         A                                      ");
}

void TestLogList::displayPrefix()
{
    QFETCH(QByteArray, record);
    QFETCH(int, recordNo);
    QFETCH(bool, notAppended);
    QFETCH(QByteArray, prefix);
    const std::string built = BuildDisplayPrefix(record.toStdString(), recordNo, notAppended);
    QCOMPARE(built.size(), kPrefixLength);
    QCOMPARE(built, prefix.toStdString());

    // A read entry keeps only its record and shows the same prefix.
    if (!notAppended) {
        LogList list;
        const std::string text = record.toStdString();
        const RecordSummary summary(text);
        list.insertRead(summary, recordNo, summary.key());
        QCOMPARE(list.textAt(0), prefix.toStdString() + text);
        QCOMPARE(list.record(list.idAt(0)), std::string_view(text));
    }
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
    QCOMPARE(summary.displayPrefix(7, false), plain::DisplayPrefix(r, 7, false));
}

void TestLogList::sameAsPlainAlgorithm_data()
{
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<int>("contrivedPercent");
    QTest::newRow("shuffled") << "shuffled" << 0;
    QTest::newRow("ascending") << "ascending" << 0;
    // Values that imitate a date or time tag land in the display prefix,
    // where the whole entry's tags find them before the record's own fields:
    // such entries have another key than the one they were placed by.
    QTest::newRow("some contrived among shuffled") << "shuffled" << 5;
    QTest::newRow("some contrived among ascending") << "ascending" << 5;
    QTest::newRow("some contrived among descending") << "descending" << 5;
    QTest::newRow("mostly contrived, shuffled") << "shuffled" << 70;
    QTest::newRow("mostly contrived, descending") << "descending" << 70;
}

void TestLogList::sameAsPlainAlgorithm()
{
    QFETCH(QString, arrival);
    QFETCH(int, contrivedPercent);
    constexpr int kRecords = 3000;
    QRandomGenerator random(4711);
    const char* calls[] = {"Q1AAA", "q1aaa", "Q1AAA/P", "QQ/Q1AAA", "QQ/Q1AAA/P", "Q2BB", "QQ/Q2B", "AB/CD", "AB", ""};
    LogList list;
    PlainList plain;
    // Queries between placings too: the same-station groups are put in order
    // only when asked for.
    auto compareQueries = [&](int times) {
        QCOMPARE(list.size(), plain.size());
        for (int q = 0; q < times; ++q) {
            const long index = random.bounded(static_cast<int>(plain.size()));
            QCOMPARE(std::string(list.textAt(static_cast<std::size_t>(index))), plain[static_cast<std::size_t>(index)].text);
            QCOMPARE(list.indexOf(list.idAt(static_cast<std::size_t>(index))), static_cast<std::size_t>(index));
            const std::string call = calls[random.bounded(10)];
            long position = -7, plainPosition = -7;
            QCOMPARE(Texts(list, list.sameCallEntries(call, index, position)), plain.sameCall(call, index, plainPosition));
            QCOMPARE(position, plainPosition);
            const std::string own = FieldValue(plain[static_cast<std::size_t>(index)].text, "call:");
            position = plainPosition = -7;
            QCOMPARE(Texts(list, list.sameCallEntries(own, index, position)), plain.sameCall(own, index, plainPosition));
            QCOMPARE(position, plainPosition);
            QCOMPARE(list.searchBackward(call, index), plain.searchBackward(call, index));
            QCOMPARE(list.searchBackward(own, index - 1), plain.searchBackward(own, index - 1));
        }
    };
    int keyDiffers = 0, refused = 0;
    for (int i = 0; i < kRecords; ++i) {
        // Minutes from 2020-01-10 00:00, with equal minutes now and then.
        int minute = static_cast<int>(random.bounded(300)) * 30;
        if (arrival == "ascending")
            minute = i / 2 * 7;
        else if (arrival == "descending")
            minute = (kRecords - i) / 2 * 7;
        const QByteArray date = "202001" + QByteArray::number(10 + minute / 1440);
        QByteArray time = QByteArray::number(minute % 1440 / 60 * 100 + minute % 60).rightJustified(4, '0');
        if (random.bounded(4) == 0)
            time.clear();
        QByteArray call = calls[random.bounded(10)];
        // A longer tag ending in "call:" before the call field is not the call.
        QByteArray extra = random.bounded(5) == 0 ? "<contacted_call:4>ZZ9Z" : "";
        bool withDate = true;
        if (static_cast<int>(random.bounded(100)) < contrivedPercent) {
            switch (random.bounded(5)) {
            case 0: // the mode column holds a time tag whose value runs into
                    // the record's first bytes: the entry is refused
                extra += test::Field("mode", "<time_on:4>" + QByteArray::number(1000 + random.bounded(1300)));
                break;
            case 1: // the call column holds a time tag whose value is the
                    // first digits of the date column
                call = "<time_on:4>2359";
                break;
            case 2: // the band column reads midnight when no mode overwrites it
                extra += test::Field("band", "<time_on:4>0000");
                break;
            case 3: // the call column holds a date tag that the date column cuts
                call = "<qso_date:8>20190105";
                withDate = random.bounded(2) == 0;
                break;
            default: // a broken time in the call column, now and then; the
                     // record's own time comes first
                call = random.bounded(4) == 0 ? "<time_on:2>x" : "<time_on:4>0815";
                if (time.isEmpty())
                    time = "0000";
                break;
            }
        }
        const std::string r = Record(QByteArray::number(100000 + i), call, withDate ? date : "", time, extra);
        const std::int32_t k = WholeKey(r);
        QCOMPARE(list.notSimplyAppended(k), plain.notAppended(k));
        const std::string prefix = BuildDisplayPrefix(r, i, plain.notAppended(k));
        bool broken = false;
        try {
            keyDiffers += WholeKey(prefix + r) != k;
        } catch (const ConversionError&) {
            broken = true;
        }
        if (broken) {
            // The entry is refused and the list stays as it was.
            QVERIFY_THROWS_EXCEPTION(ConversionError, list.insert(prefix, r, k));
            QCOMPARE(list.size(), plain.size());
            QVERIFY(list.logIdIsNew(r));
            ++refused;
            continue;
        }
        list.insert(prefix, r, k);
        plain.insert(prefix + r, k);
        // After every placing for a while: a group put in order by a query
        // must notice the next member that does not go to its end.
        if (i < 400 || i % 250 == 249) {
            compareQueries(i < 400 ? 2 : 20);
            if (QTest::currentTestFailed())
                return;
        }
    }
    if (contrivedPercent) {
        QCOMPARE_GT(keyDiffers, kRecords * contrivedPercent / 400);
        QCOMPARE_GT(refused, 0);
    }
    QCOMPARE(list.size(), plain.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        QCOMPARE(std::string(list.textAt(i)), plain[i].text);
    compareQueries(200);
}

void TestLogList::wholeEntryKeyDecides()
{
    // The display prefix of the first entry shows the call "<time_on:4>" and
    // then the date, so the whole entry reads 20:20 as its time; its record,
    // whose time field comes before the call, says 10:00.
    const std::string first = Record("100001", "<time_on:4>", "20200101", "1000");
    const std::string second = Record("100002", "Q1B", "20200101", "1100");
    LogList list;
    const std::int32_t k1 = WholeKey(first);
    QVERIFY(!list.notSimplyAppended(k1));
    const std::string prefix1 = BuildDisplayPrefix(first, 2, false);
    QCOMPARE(WholeKey(prefix1 + first), k1 + 620);
    list.insert(prefix1, first, k1);
    // 11:00 is less than 20:20: the second record goes through the scan,
    // which finds no entry of a key at most 11:00, so it goes to the front.
    const std::int32_t k2 = WholeKey(second);
    QVERIFY(list.notSimplyAppended(k2));
    list.insert(BuildDisplayPrefix(second, 3, true), second, k2);
    QCOMPARE(std::string(list.record(list.idAt(0))), second);
    QCOMPARE(std::string(list.record(list.idAt(1))), first);
    QCOMPARE(list.indexOf(list.idAt(1)), std::size_t(1));
    long position = -1;
    QCOMPARE(Texts(list, list.sameCallEntries("<time_on:4>", 1, position)), std::vector<std::string>{std::string(list.textAt(1))});
    QCOMPARE(position, 0L);
    QCOMPARE(list.searchBackward("Q1B", 1), 0L);

    // A call that puts a broken time tag into the prefix: the whole entry
    // gives no key, and the entry is refused with the conversion error.
    const std::string broken = "<app_qrzlog_logid:6>100003<qso_date:8>20200102<time_on:4>1000<call:12><time_on:2>x<eor>";
    const std::int32_t k3 = WholeKey(broken);
    const std::string prefix3 = BuildDisplayPrefix(broken, 4, list.notSimplyAppended(k3));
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

// Enough entries for several levels of the tree, each placed by its own key:
// the order is that of a stable sort by key, and index and entry find each
// other.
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
        order.place(static_cast<std::uint32_t>(i), key, key);
        maxKey = i == 0 ? key : std::max(maxKey, key);
        QCOMPARE(order.lastKey(), maxKey);
        expected.emplace_back(key, static_cast<std::uint32_t>(i));
        if (i % 20000 != 19999 && i + 1 != kEntries)
            continue;
        QVERIFY(order.sortedByKey());
        std::vector<std::pair<std::int32_t, std::uint32_t>> sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        std::vector<std::uint32_t> entries;
        for (const auto& [key, entry] : sorted)
            entries.push_back(entry);
        CompareOrder(order, entries, random);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestLogList::orderByOwnKeys_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("a few own keys differ, shuffled") << "few differ";
    QTest::newRow("own keys unrelated to the placing keys") << "unrelated";
    QTest::newRow("own keys below every placing key: all appended") << "below";
    QTest::newRow("own keys above every placing key: all to the front") << "above";
    QTest::newRow("ascending placing keys, own keys now and then far off") << "ascending";
    QTest::newRow("descending placing keys, own keys now and then far off") << "descending";
}

// Entries whose own keys differ from the keys they are placed by, against the
// plain backward scan over the own keys, with enough entries for the inner
// nodes to split.
void TestLogList::orderByOwnKeys()
{
    QFETCH(QString, pattern);
    constexpr int kEntries = 20000;
    QRandomGenerator random(7);
    EntryOrder order;
    std::vector<std::uint32_t> plain;
    std::vector<std::int32_t> plainKeys;
    for (int i = 0; i < kEntries; ++i) {
        auto key = static_cast<std::int32_t>(random.bounded(100000));
        std::int32_t own = key;
        if (pattern == "few differ" && random.bounded(100) == 0)
            own = key + static_cast<std::int32_t>(random.bounded(20000)) - 10000;
        else if (pattern == "unrelated")
            own = static_cast<std::int32_t>(random.bounded(100000));
        else if (pattern == "below")
            own = -1 - static_cast<std::int32_t>(random.bounded(3));
        else if (pattern == "above")
            own = 100000 + static_cast<std::int32_t>(random.bounded(3));
        if (pattern == "ascending" || pattern == "descending") {
            key = pattern == "ascending" ? i * 3 : (kEntries - i) * 3;
            own = random.bounded(20) == 0 ? static_cast<std::int32_t>(random.bounded(3 * kEntries)) : key;
        }
        QCOMPARE(order.size() > 0 && order.lastKey() >= key, !plainKeys.empty() && plainKeys.back() >= key);
        std::size_t at = plain.size();
        while (at > 0 && plainKeys[at - 1] > key)
            --at;
        plain.insert(plain.begin() + static_cast<long>(at), static_cast<std::uint32_t>(i));
        plainKeys.insert(plainKeys.begin() + static_cast<long>(at), own);
        order.place(static_cast<std::uint32_t>(i), own, key);
        if (i % 5000 != 4999)
            continue;
        QCOMPARE(order.lastKey(), plainKeys.back());
        CompareOrder(order, plain, random);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(!order.sortedByKey());
}

MORVEL_TEST_UNIT(TestLogList)
// The read puts each record's bytes straight into the list's memory, where a
// record that is turned away leaves its room to the next. Whatever the sizes,
// the list holds what the plain algorithm lists, also when read again into the
// cleared list, whose memory is used again, and after the file is gone.
void TestLogList::readStraightIntoList_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("hugeBytes");
    QTest::addColumn<int>("badDateAt");
    QTest::newRow("records across the buffer's edges") << 6000 << 0 << -1;
    QTest::newRow("records larger than a memory block") << 1600 << (17 << 20) << -1;
    QTest::newRow("a conversion error ends the read") << 3000 << 0 << 2100;
}

void TestLogList::readStraightIntoList()
{
    QFETCH(int, records);
    QFETCH(int, hugeBytes);
    QFETCH(int, badDateAt);
    const std::string bytes = Download(records, static_cast<std::size_t>(hugeBytes), badDateAt);
    const std::vector<std::string> expected = PlainRead(bytes);
    auto file = std::make_unique<QTemporaryFile>();
    QVERIFY(file->open());
    file->write(bytes.data(), static_cast<qint64>(bytes.size()));
    file->close();
    const std::string path = QFile::encodeName(file->fileName()).toStdString();

    LogList list;
    for (int read = 0; read < 2; ++read) {
        list.clear();
        const ReadOutcome outcome = ReadIntoList(path, FilterSettings{}, list);
        QCOMPARE(outcome.stop, badDateAt < 0 ? ReadOutcome::Stop::End : ReadOutcome::Stop::Conversion);
        QCOMPARE(Texts(list).size(), expected.size());
        QCOMPARE(Texts(list), expected);
    }
    file.reset();
    QCOMPARE(Texts(list), expected);
}

// The printable list keeps the display prefixes it made last; with room for
// only a few, each prefix made again where another took its place, the list
// is the same as with room for all.
void TestLogList::textListWithFewPrefixesKept()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    const std::string bytes = Download(2000, 0, -1);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    LogList list;
    ReadIntoList(QFile::encodeName(file.fileName()).toStdString(), FilterSettings{}, list);
    QCOMPARE_GT(list.size(), std::size_t(1000));

    auto write = [&list](std::size_t kept) {
        std::string out;
        TextListComposer composer(true, true, [&out](std::string_view piece) { out.append(piece); }, kept);
        for (std::size_t i = 0; i < list.size(); ++i)
            composer.addEntry(list, i);
        return out;
    };
    const std::string all = write(TextListComposer::kKeptPrefixes);
    QVERIFY(all.find(". . . . " + list.textAt(0).substr(7, kPrefixLength - 7) + " \r\n") != std::string::npos);
    QCOMPARE(write(3), all);
}

} // namespace tst_loglist

#include "tst_loglist.moc"
