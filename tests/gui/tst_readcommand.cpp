// SPDX-License-Identifier: GPL-3.0-or-later
// The read command through the real main window.

#include "form1fixture.h"
#include "testunits.h"
#include "widgets/listbox.h"

#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tst_readcommand {

using namespace morvel;
using namespace morvel::test;

class TestReadCommand : public QObject {
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void progressCountersAndFinalState();
    void progressPointSetsStatusText();
    void secondReadMergesNewRecords();
    void fileThatCannotBeOpened();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void emptyResultSaysWhy_data();
    void emptyResultSaysWhy();
    void incompleteDateIsNotTaken_data();
    void incompleteDateIsNotTaken();
    void nameThatIsNotUtf8_data();
    void nameThatIsNotUtf8();
    void conversionErrorKeepsWhatWasListed_data();
    void conversionErrorKeepsWhatWasListed();
    void readErrorIsReported();
    void badInputDoesNotCrash_data();
    void badInputDoesNotCrash();
    void bytesStayAsRead();
    void selectionFromCodeRaisesTheHandlerOnce();
    void userSelectionShowsTheEntry();
    void realDownloads_data();
    void realDownloads();

private:
    QString write(const QByteArray& bytes, const char* name = "log.adi")
    {
        const QString path = dir_.filePath(QLatin1String(name));
        if (!WriteAll(path, bytes))
            qFatal("cannot write fixture");
        return path;
    }
    QTemporaryDir dir_;
};

void TestReadCommand::order_data()
{
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::addColumn<QList<QByteArray>>("calls");  // in list order
    QTest::addColumn<QByteArray>("marks");         // first prefix column, in list order
    QTest::newRow("ascending download keeps file order")
        << QList<QByteArray>{Downloaded(1, "Q1A", "20200101", "1000"), Downloaded(2, "Q1B", "20200101", "1100"),
                             Downloaded(3, "Q1C", "20200102", "0900")}
        << QList<QByteArray>{"Q1A", "Q1B", "Q1C"} << QByteArray("   ");
    QTest::newRow("descending download comes out ascending")
        << QList<QByteArray>{Downloaded(1, "Q1C", "20200103", "1000"), Downloaded(2, "Q1B", "20200102", "1000"),
                             Downloaded(3, "Q1A", "20200101", "1000")}
        << QList<QByteArray>{"Q1A", "Q1B", "Q1C"} << QByteArray("SS ");
    QTest::newRow("same minute as the record before is marked")
        << QList<QByteArray>{Downloaded(1, "Q1A", "20200101", "1000"), Downloaded(2, "Q1B", "20200101", "100059")}
        << QList<QByteArray>{"Q1A", "Q1B"} << QByteArray(" S");
    QTest::newRow("records without id or with a short id are not listed")
        << QList<QByteArray>{Downloaded(1, "Q1A", "20200101", "1000"), QByteArray("<call:3>Q1X<qso_date:8>20200102"),
                             QrzRecord("12345", "Q1Y", "20200103", "1000")}
        << QList<QByteArray>{"Q1A"} << QByteArray(" ");
    QTest::newRow("a record without a date goes first")
        << QList<QByteArray>{Downloaded(1, "Q1A", "20200101", "1000"), Downloaded(2, "Q1N", "", "")}
        << QList<QByteArray>{"Q1N", "Q1A"} << QByteArray("S ");
    // The first record's call holds a time tag. In the record it reads
    // 10:00; in the call column of the display prefix the date column cuts
    // it, so that its whole entry says 20:20. Later records are compared
    // with the 20:20.
    QTest::newRow("an entry is compared by the time its whole text gives")
        << QList<QByteArray>{Downloaded(1, "<time_on:4>1000", "20200101", "1000"),
                             Downloaded(2, "Q1B", "20200101", "1100"), Downloaded(3, "Q1C", "20200101", "1200")}
        << QList<QByteArray>{"Q1B", "Q1C", "<time_on:4>1000"} << QByteArray("SS ");
}

void TestReadCommand::order()
{
    QFETCH(QList<QByteArray>, records);
    Form1Fixture f;
    f.readFile(write(QrzFile(records)));
    QVERIFY(f.dialogs.errors.isEmpty());
    QTEST(f.column("<call:"), "calls");
    QByteArray marks;
    for (const QByteArray& e : f.entries())
        marks += e.at(0);
    QTEST(marks, "marks");
}

void TestReadCommand::progressCountersAndFinalState()
{
    Form1Fixture f;
    // A header and four records: numbers 2 to 5, no progress point.
    const QList<QByteArray> records = {Downloaded(1, "Q1A", "20200101", "1000"), Downloaded(2, "Q1B", "20200102", "1000"),
                                       Downloaded(3, "Q1C", "20200103", "1000"), Downloaded(4, "Q1D", "20200104", "1000")};
    f.readFile(write(QrzFile(records)));
    // Each record ends with a blank line, so the last text read is empty.
    QCOMPARE(f.text("LbRead"), QStringLiteral("    6"));
    QCOMPARE(f.text("EDcall"), QStringLiteral("Q1D"));
    QCOMPARE(f.entries().size(), 4);
    QCOMPARE(f.entries()[0].left(8), QByteArray("      2 "));
    // Without a progress point, the end of the read still tells the list's size.
    QCOMPARE(f.text("LbLines"), QStringLiteral("    0 kb     4 lines"));
    // The entry selected at the end is shown, with its station's QSOs.
    QCOMPARE(f.selectedRow(), 3);
    QCOMPARE(f.text("Edqso_date"), QStringLiteral("20200104"));
    QCOMPARE(QByteArray::fromStdString(f.form.selectedRecord()), f.entries()[3]);
    QCOMPARE(f.column("<call:", "ListBox2"), QList<QByteArray>{"Q1D"});
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(f.enabled("BtFwrite"));
    QVERIFY(!f.enabled("BtRead"));
    QVERIFY(!f.form.readArmed());
    QVERIFY(!f.form.reading());
    QCOMPARE(f.text("Lbok1"), QStringLiteral("ok"));
}

// Sees every text a label shows on screen.
class ShownTexts final : public QObject {
public:
    explicit ShownTexts(QLabel* label) : label_(label) { label->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && (texts.isEmpty() || texts.last() != label_->text()))
            texts << label_->text();
        return false;
    }

private:
    QLabel* label_;
};

void TestReadCommand::progressPointSetsStatusText()
{
    Form1Fixture f;
    f.form.setProgressInterval(0);
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    QList<QByteArray> records;
    for (int i = 0; i < 8; ++i)
        records << Downloaded(i, "Q1A", "20200101", QByteArray::number(1000 + i));
    ShownTexts status(f.get<QLabel>("LbLines"));
    f.readFile(write(QrzFile(records)));
    QCOMPARE(f.entries().size(), 8);
    // Record 7 is the sixth record after the header: its progress point shows
    // six entries; the end of the read shows all eight.
    const auto size = [&](int entries) {
        qsizetype bytes = 0;
        for (int i = 0; i < entries; ++i)
            bytes += f.entries()[i].size() - 55 + 2;
        return QString::fromStdString(ListStatusText(bytes / 1024, entries));
    };
    QVERIFY2(status.texts.contains(size(6)), qPrintable(status.texts.join(QLatin1Char('|'))));
    QCOMPARE(status.texts.last(), size(8));
    QCOMPARE(f.text("LbLines"), size(8));
}

void TestReadCommand::secondReadMergesNewRecords()
{
    Form1Fixture f;
    const QString path = write(QrzFile({Downloaded(1, "Q1A", "20200101", "1000", Field("mode", "FT8")),
                                        Downloaded(2, "Q1B", "20200102", "1000", Field("mode", "SSB")),
                                        Downloaded(3, "Q1C", "20200103", "1000", Field("mode", "FT8"))}));
    f.get<QLineEdit>("EdFmode")->setText(QStringLiteral("ft"));
    f.readFile(path);
    QCOMPARE(f.text("EdFmode"), QStringLiteral("FT"));
    QCOMPARE(f.column("<call:"), (QList<QByteArray>{"Q1A", "Q1C"}));
    // Clearing the filter re-arms the read; the listed records are skipped by their id.
    f.get<QLineEdit>("EdFmode")->clear();
    QVERIFY(f.enabled("BtRead"));
    f.click("BtRead");
    QCOMPARE(f.column("<call:"), (QList<QByteArray>{"Q1A", "Q1B", "Q1C"}));
    QCOMPARE(f.entries()[1].at(0), 'S');
    QCOMPARE(f.text("LbRead"), QStringLiteral("    5"));
    // A second file with records between the listed ones.
    f.readFile(write(QrzFile({Downloaded(7, "Q1X", "20200102", "0500")}), "second.adi"));
    QCOMPARE(f.column("<call:"), (QList<QByteArray>{"Q1A", "Q1X", "Q1B", "Q1C"}));
}

void TestReadCommand::fileThatCannotBeOpened()
{
    Form1Fixture f;
    f.readFile(write(QrzFile({Downloaded(1, "Q1A", "20200101", "1000")})));
    const QString missing = dir_.filePath(QStringLiteral("missing.adi"));
    f.readFile(missing);
    QCOMPARE(f.text("Lbok1"), QString());
    QVERIFY(!f.enabled("BtRead"));
    QVERIFY(f.form.readArmed());
    QCOMPARE(f.entries().size(), 1);
    QCOMPARE(f.dialogs.errors, QStringList{"Cannot read file \"" + missing + "\": No such file or directory."});
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TestReadCommand::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR));
    QTest::newRow("named pipe without a writer") << "fifo" << "Not a regular file";
}

// A folder or a named pipe chosen as the input is refused at once with the
// reason; the window does not wait for a writer that never comes.
void TestReadCommand::onlyRegularFilesAreRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = dir_.filePath(kind);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir_.path()).mkpath(kind));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    Form1Fixture f;
    f.readFile(path);
    QCOMPARE(f.dialogs.errors, QStringList{"Cannot read file \"" + path + "\": " + reason + "."});
    QCOMPARE(f.text("Lbok1"), QString());
    QVERIFY(!f.enabled("BtRead"));
    QVERIFY(f.entries().isEmpty());
}

void TestReadCommand::emptyResultSaysWhy_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no log ids") << QByteArray("<call:3>Q1A<qso_date:8>20200101<eor>\n<call:3>Q1B<eor>\n")
                                << "it holds 2 records, and none of them carries a QRZ logbook id (<app_qrzlog_logid:).";
    QTest::newRow("filtered out") << QrzFile({Downloaded(1, "Q1A", "20200101", "1000", Field("mode", "SSB"))})
                                  << "it holds 1 record, 1 of them with a QRZ logbook id; those are listed already "
                                     "or do not pass the filters.";
    QTest::newRow("no records at all") << QByteArray("just text\n") << "it holds no ADIF record.";
    QTest::newRow("one record, its id too short")
        << QrzFile({QrzRecord("123", "Q1A", "20200101", "1000", Field("mode", "CW"))})
        << "it holds 1 record, and the QRZ logbook id of the one with an id is shorter than six characters.";
    QTest::newRow("two records, every id too short")
        << QrzFile({QrzRecord("123", "Q1A", "20200101", "1000", Field("mode", "CW")),
                    QrzRecord("1234", "Q1B", "20200101", "1100", Field("mode", "CW"))})
        << "it holds 2 records, and the QRZ logbook id of each of the 2 with one is shorter than six characters.";
    QTest::newRow("one id too short beside others")
        << QrzFile({QrzRecord("123", "Q1A", "20200101", "1000", Field("mode", "CW")),
                    Downloaded(1, "Q1B", "20200101", "1100", Field("mode", "SSB"))})
        << "those are listed already or do not pass the filters. The id of 1 record is shorter than six characters";
}

// A read that lists nothing says why, naming the file.
void TestReadCommand::emptyResultSaysWhy()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    Form1Fixture f;
    f.get<QLineEdit>("EdFmode")->setText(QStringLiteral("CW"));
    const QString path = write(file);
    f.readFile(path);
    QVERIFY(f.entries().isEmpty());
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY2(f.dialogs.messages[0].startsWith(QStringLiteral("Nothing was listed from ") + path)
                 || f.dialogs.messages[0].startsWith(QStringLiteral("Nothing new was listed from ") + path),
             qPrintable(f.dialogs.messages[0]));
    QVERIFY2(f.dialogs.messages[0].contains(reason), qPrintable(f.dialogs.messages[0]));
    QVERIFY(f.dialogs.errors.isEmpty());
}

void TestReadCommand::incompleteDateIsNotTaken_data()
{
    QTest::addColumn<QByteArray>("edit");
    QTest::addColumn<QString>("date");
    QTest::newRow("from: year only") << QByteArray("EdFvon") << "2020";
    QTest::newRow("until: seven digits") << QByteArray("EdFtil") << "2020101";
    QTest::newRow("from: nine digits") << QByteArray("EdFvon") << "202010170";
}

// A date of other than eight digits is said at once; nothing is read and
// the read stays armed for the corrected date.
void TestReadCommand::incompleteDateIsNotTaken()
{
    QFETCH(QByteArray, edit);
    QFETCH(QString, date);
    Form1Fixture f;
    f.get<QLineEdit>(edit.constData())->setText(date);
    f.readFile(write(QrzFile({Downloaded(1, "Q1A", "20201017", "1000")})));
    QCOMPARE(f.dialogs.messages, QStringList{"dates need all eight digits YYYYMMDD"});
    QVERIFY(f.entries().isEmpty());
    QVERIFY(f.enabled("BtRead"));
    QVERIFY(f.form.readArmed());
    QCOMPARE(f.text("LbRead"), QStringLiteral("      read"));
    f.get<QLineEdit>(edit.constData())->setText(QStringLiteral("20201017"));
    f.click("BtRead");
    QCOMPARE(f.entries().size(), 1);
}

void TestReadCommand::conversionErrorKeepsWhatWasListed_data()
{
    QTest::addColumn<QByteArray>("badRecord");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("message");
    QTest::newRow("year only") << Downloaded(3, "Q1X", "2020", "1000") << QString() << "\"\" is an invalid integer";
    QTest::newRow("letter O in the date") << Downloaded(3, "Q1X", "2O201017", "1000") << QString() << "\"2O20\" is an invalid integer";
    QTest::newRow("pasted date filter") << Downloaded(3, "Q1X", "20201017", "1000") << "2020101x" << "\"1x\" is an invalid integer";
    // The message reaches the dialog whole, past the NUL byte.
    QTest::newRow("NUL byte in the date") << Downloaded(3, "Q1X", QByteArray("202\0" "1017", 8), "1000") << QString()
                                          << "\"202\\0\" is an invalid integer";
    // A byte of a one-byte code page shows as its character, not as a mark.
    QTest::newRow("Latin-1 byte in the date") << Downloaded(3, "Q1X", "202\xE9" "1017", "1000") << QString()
                                              << QString::fromLatin1("\"202\xE9\" is an invalid integer");
}

void TestReadCommand::conversionErrorKeepsWhatWasListed()
{
    QFETCH(QByteArray, badRecord);
    QFETCH(QString, from);
    Form1Fixture f;
    // Set from code, as pasted text would arrive; typing takes digits only.
    f.get<QLineEdit>("EdFvon")->setText(from);
    const QList<QByteArray> records = {Downloaded(1, "Q1A", "20201101", "1000"), Downloaded(2, "Q1B", "20201102", "1000"),
                                       badRecord, Downloaded(4, "Q1D", "20201104", "1000")};
    f.readFile(write(QrzFile(records)));
    QCOMPARE(f.dialogs.errors.size(), 1);
    QTEST(f.dialogs.errors[0], "message");
    QCOMPARE(f.column("<call:"), from.isEmpty() ? (QList<QByteArray>{"Q1A", "Q1B"}) : QList<QByteArray>{});
    QCOMPARE(f.selectedRow(), f.entries().size() - 1);
    QVERIFY(!f.enabled("BtRead"));
    QVERIFY(!f.form.readArmed());
    QVERIFY(!f.form.reading());
}

void TestReadCommand::readErrorIsReported()
{
    Form1Fixture f;
    // The process's own memory is a regular file that fails to read at its start.
    if (!QFile::exists(QStringLiteral("/proc/self/mem")))
        QSKIP("no /proc here");
    f.readFile(QStringLiteral("/proc/self/mem"));
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors[0].startsWith(QStringLiteral("Cannot read file \"/proc/self/mem\": ")), qPrintable(f.dialogs.errors[0]));
    QCOMPARE(f.text("LbLines"), QStringLiteral("    0 kb     0 lines"));
    QVERIFY(f.entries().isEmpty());
    QVERIFY(!f.enabled("BtRead"));
    QVERIFY(!f.form.reading());
}

void TestReadCommand::badInputDoesNotCrash_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("listed");
    QByteArray garbage(64 * 1024, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919) % 256);
    QTest::newRow("binary garbage") << garbage << 0;
    QTest::newRow("NUL byte inside a record")
        << QrzFile({Downloaded(1, "Q1A", "20200101", "1000", QByteArray("<comment:3>a\0b", 15))}) << 1;
    QTest::newRow("no marker at all") << QByteArray("just some text\nwithout markers\n") << 0;
    QTest::newRow("upper-case tags are not found") << QByteArray("<APP_QRZLOG_LOGID:7>1234567<CALL:3>Q1A<EOR>\n") << 0;
    QByteArray manyFields = Field("app_qrzlog_logid", "1234567") + Field("call", "Q1A");
    for (int i = 0; i < 10000; ++i)
        manyFields += Field("app_x", QByteArray::number(i));
    QTest::newRow("record of 10,000 fields") << QrzFile({manyFields}) << 1;
    QTest::newRow("8 MB single line") << QByteArray(8 * 1024 * 1024, 'x') << 0;
}

void TestReadCommand::badInputDoesNotCrash()
{
    QFETCH(QByteArray, file);
    Form1Fixture f;
    f.readFile(write(file));
    QVERIFY(f.dialogs.errors.isEmpty());
    QTEST(static_cast<int>(f.entries().size()), "listed");
}

void TestReadCommand::bytesStayAsRead()
{
    Form1Fixture f;
    // Invalid UTF-8 (a Latin-1 byte) and CR LF line ends.
    const QByteArray record = Field("app_qrzlog_logid", "1234567") + "\r\n" + Field("call", "Q1A") + "\r\n"
        + Field("qth", "RAN\xd3N") + "\r\n";
    f.readFile(write(record + "<eor>\r\n"));
    QCOMPARE(f.entries().size(), 1);
    QCOMPARE(f.entries()[0].mid(55), QByteArray(record).replace("\r\n", "") + "<eor>");
}

void TestReadCommand::selectionFromCodeRaisesTheHandlerOnce()
{
    Form1Fixture f;
    f.readFile(write(QrzFile({Downloaded(1, "Q1A", "20200101", "1000"), Downloaded(2, "Q1B", "20200102", "1000")})));
    auto* list = static_cast<ListBox*>(f.list());
    list->setItemIndex(0);
    // The handler ran nested, before setItemIndex returned.
    QCOMPARE(f.text("EDcall"), QStringLiteral("Q1A"));
    QCOMPARE(f.text("Edqso_date"), QStringLiteral("20200101"));
    // Setting the line that is already selected raises nothing.
    f.get<QLineEdit>("Edqso_date")->setText(QStringLiteral("untouched"));
    list->setItemIndex(0);
    QCOMPARE(f.text("Edqso_date"), QStringLiteral("untouched"));
    list->setItemIndex(1);
    QCOMPARE(f.text("Edqso_date"), QStringLiteral("20200102"));
    list->setItemIndex(-1);
    QCOMPARE(f.selectedRow(), -1);
    QCOMPARE(f.text("Edqso_date"), QStringLiteral("20200102"));
}

void TestReadCommand::userSelectionShowsTheEntry()
{
    Form1Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    f.readFile(write(QrzFile({Downloaded(1, "Q1A", "20200101", "1000"), Downloaded(2, "Q1B", "20200102", "1000"),
                              Downloaded(3, "Q1C", "20200103", "1000")})));
    QCOMPARE(f.selectedRow(), 2);
    QTest::keyClick(f.list(), Qt::Key_Up);
    QCOMPARE(f.selectedRow(), 1);
    QCOMPARE(f.text("EDcall"), QStringLiteral("Q1B"));
    f.clickRow(0);
    QCOMPARE(f.selectedRow(), 0);
    QCOMPARE(f.text("EDcall"), QStringLiteral("Q1A"));
}

void TestReadCommand::nameThatIsNotUtf8_data()
{
    QTest::addColumn<QByteArrayList>("names"); // files made in the folder, as bytes
    QTest::addColumn<bool>("read");
    QTest::newRow("a Latin-1 name") << QByteArrayList{"log\xE9.adi"} << true;
    QTest::newRow("two names that read alike") << QByteArrayList{"log\xE9.adi", "log\xE8.adi"} << false;
}

// The dialog hands over a name that is not UTF-8 with U+FFFD in place of its
// odd byte; the file is still read, or the failure names the file.
void TestReadCommand::nameThatIsNotUtf8()
{
    QFETCH(QByteArrayList, names);
    QFETCH(bool, read);
    QTemporaryDir folder;
    const QByteArray base = QFile::encodeName(folder.path()) + '/';
    for (const QByteArray& name : names) {
        const int fd = ::open((base + name).constData(), O_CREAT | O_WRONLY, 0600);
        QCOMPARE_GE(fd, 0);
        const QByteArray bytes = QrzFile({Downloaded(1, "Q1A", "20200101", "1000")});
        QCOMPARE(::write(fd, bytes.constData(), bytes.size()), bytes.size());
        ::close(fd);
    }
    const QString asTheDialogGivesIt = QFile::decodeName(base + names[0]);
    QVERIFY(asTheDialogGivesIt.contains(QChar::ReplacementCharacter));
    Form1Fixture f;
    f.readFile(asTheDialogGivesIt);
    QCOMPARE(f.entries().size(), read ? 1 : 0);
    if (read)
        QCOMPARE(f.text("EdInFileNm"), folder.path() + QStringLiteral("/log\u00E9.adi"));
    else
        QCOMPARE(f.dialogs.errors, QStringList{"Cannot read file \"" + asTheDialogGivesIt + "\": No such file or directory."});
    // Qt cannot remove what it cannot name.
    for (const QByteArray& name : names)
        ::unlink((base + name).constData());
}

void TestReadCommand::realDownloads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("listed");
    QTest::newRow("QRZ, 4,567 records, invalid UTF-8") << "qrz_m0nom_p.204681.20210116183312.adi" << 4567;
    QTest::newRow("QRZ, lengths in characters") << "qrz_iu4pra_sample_log.adi" << 200;
    QTest::newRow("QRZ excerpt") << "qrz_k0swe_excerpt.adi" << 3;
    QTest::newRow("LoTW report: no log ids") << "lotw_oh2lhe_lotwreport.adi" << 0;
    QTest::newRow("WSJT-X log: no log ids") << "wsjtx_stevenmburns_wsjtx_log.adi" << 0;
}

void TestReadCommand::realDownloads()
{
    const QString dir = RealFixturesDir();
    if (dir.isEmpty())
        QSKIP("the real downloads are not in this checkout");
    QFETCH(QString, file);
    Form1Fixture f;
    f.readFile(QDir(dir).filePath(file));
    QVERIFY(f.dialogs.errors.isEmpty());
    const QList<QByteArray> entries = f.entries();
    QTEST(static_cast<int>(entries.size()), "listed");
    // A download of another service lists nothing and says why.
    QCOMPARE(f.dialogs.messages.size(), entries.isEmpty() ? 1 : 0);
    if (entries.isEmpty())
        QVERIFY(f.dialogs.messages[0].contains(QStringLiteral("none of them carries a QRZ logbook id")));
    std::int32_t previous = std::numeric_limits<std::int32_t>::min();
    for (const QByteArray& e : entries) {
        const std::int32_t key = QsoTimeKey(e.toStdString(), "<qso_date:", "time_on:");
        QCOMPARE_GE(key, previous);
        previous = key;
    }
}

MORVEL_TEST_UNIT(TestReadCommand)

} // namespace tst_readcommand

#include "tst_readcommand.moc"
