// SPDX-License-Identifier: GPL-3.0-or-later
#include "plain.h"
#include "log/recordreader.h"
#include "testhelpers.h"
#include "testunits.h"
#include "posixonly.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <random>

namespace tst_recordreader {

using namespace morvel;

class TestRecordReader : public QObject {
    Q_OBJECT

private slots:
    void records_data();
    void records();
    void missingFileDoesNotOpen();
    void readErrorEndsTheText();
    void onlyRegularFilesOpen();
    void longLineAndManyFields();
    void recordsAcrossReadChunks_data();
    void recordsAcrossReadChunks();

private:
    QTemporaryDir dir_;
};

namespace {

QList<QByteArray> ReadTexts(const QString& path, bool* atEndAfterLast = nullptr)
{
    LineSource source;
    QList<QByteArray> texts;
    if (!source.open(path.toStdString()))
        return texts;
    do {
        texts << QByteArray::fromStdString(ReadRecord(source));
    } while (!source.atEnd() && texts.size() < 1000);
    if (atEndAfterLast)
        *atEndAfterLast = source.atEnd();
    return texts;
}

// The rule written out plainly: the whole file cut into lines first, then
// the lines joined until a marker stands after the first byte.
QList<QByteArray> PlainTexts(const QByteArray& file)
{
    QList<QByteArray> texts;
    for (const std::string& text : plain::RecordTexts(std::string_view(file.constData(), std::size_t(file.size()))))
        texts << QByteArray::fromStdString(text);
    return texts;
}

} // namespace

void TestRecordReader::records_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QByteArray>>("texts");
    using L = QList<QByteArray>;
    QTest::newRow("lines are joined") << QByteArray("<call:6>N0CALL\n<band:3>20m\n<EOR>\n")
                                      << L{"<call:6>N0CALL<band:3>20m<EOR>"};
    QTest::newRow("marker in any case") << QByteArray("<call:1>A<EoR>\n<call:1>B<eor>\n")
                                        << L{"<call:1>A<EoR>", "<call:1>B<eor>"};
    QTest::newRow("two records on one line stay together")
        << QByteArray("<call:6>N0CALL<eor><call:6>N1CALL<eor>\n") << L{"<call:6>N0CALL<eor><call:6>N1CALL<eor>"};
    QTest::newRow("header first, then records")
        << QByteArray("free text\n<adif_ver:5>3.0.4\n<eoh>\n\n<call:1>A\n<eor>\n\n")
        << L{"free text<adif_ver:5>3.0.4<eoh>", "<call:1>A<eor>", ""};
    QTest::newRow("marker split over two lines") << QByteArray("<call:1>A<EO\nR>\n<call:1>B<EOR>")
                                                 << L{"<call:1>A<EOR>", "<call:1>B<EOR>"};
    QTest::newRow("marker at the start does not count")
        << QByteArray("<EOR>\n<call:1>A\n<EOR>\n<call:1>B<EOH>\n<call:1>C<EOR>\n")
        << L{"<EOR><call:1>A<EOR><call:1>B<EOH>", "<call:1>C<EOR>"};
    QTest::newRow("EOH alone on the first line") << QByteArray("<EOH>\n<call:1>A<EOR>\n<call:1>B<EOR>\n")
                                                 << L{"<EOH><call:1>A<EOR>", "<call:1>B<EOR>"};
    QTest::newRow("CR LF line ends") << QByteArray("<call:1>A\r\n<EOR>\r\n<call:1>B\r\n<EOR>\r\n")
                                     << L{"<call:1>A<EOR>", "<call:1>B<EOR>"};
    QTest::newRow("lone CR line ends") << QByteArray("<call:1>A\r<EOR>\r<call:1>B\r<EOR>\r")
                                       << L{"<call:1>A<EOR>", "<call:1>B<EOR>"};
    QTest::newRow("blank line is kept, empty lines are not")
        << QByteArray("<call:1>A\n\n  \n<EOR>\n") << L{"<call:1>A  <EOR>"};
    QTest::newRow("Ctrl-Z ends the file") << QByteArray("<call:1>A<EOR>\n<call:1>B\x1aX<EOR>\n<call:1>C<EOR>\n")
                                          << L{"<call:1>A<EOR>", "<call:1>B"};
    QTest::newRow("text after the last marker") << QByteArray("<call:1>A<EOR>\n<call:1>B")
                                                << L{"<call:1>A<EOR>", "<call:1>B"};
    QTest::newRow("empty file") << QByteArray() << L{""};
    QTest::newRow("no marker at all") << QByteArray("abc\ndef\n") << L{"abcdef"};
    QTest::newRow("NUL bytes are kept") << QByteArray("<call:3>A\0B<EOR>\n", 16) << L{QByteArray("<call:3>A\0B<EOR>", 16)};
}

void TestRecordReader::records()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<QByteArray>, texts);
    const QString path = dir_.filePath(QStringLiteral("records.adi"));
    QVERIFY(test::WriteAll(path, file));
    bool atEnd = false;
    QCOMPARE(ReadTexts(path, &atEnd), texts);
    QVERIFY(atEnd);
}

void TestRecordReader::missingFileDoesNotOpen()
{
    LineSource source;
    QVERIFY(!source.open(dir_.filePath(QStringLiteral("missing.adi")).toStdString()));
    QVERIFY(!source.result().ok());
    QVERIFY(!source.result().reason.empty());
    QVERIFY(!source.open(std::string()));
}

void TestRecordReader::readErrorEndsTheText()
{
    // The process's own memory is a regular file that fails to read at its start.
    LineSource source;
    if (!source.open("/proc/self/mem"))
        QSKIP("no /proc here");
    QCOMPARE(ReadRecord(source), std::string());
    QVERIFY(source.atEnd());
    QVERIFY(!source.result().ok());
    QVERIFY(!source.result().reason.empty());
}

// Only regular files are read: a folder or a named pipe is refused at once,
// with the reason, instead of failing later or waiting for a writer.
void TestRecordReader::onlyRegularFilesOpen()
{
    LineSource source;
    QVERIFY(!source.open(dir_.path().toStdString()));
    QCOMPARE(source.result().reason, std::string(std::strerror(EISDIR)));
    MORVEL_SKIP_ON_WINDOWS("Windows has no named pipes in folders");
    const std::string fifo = dir_.filePath(QStringLiteral("pipe.adi")).toStdString();
    QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
    QVERIFY(!source.open(fifo));
    QCOMPARE(source.result().reason, std::string("Not a regular file"));
    QVERIFY(!source.isOpen());
}

void TestRecordReader::longLineAndManyFields()
{
    // A record of 10,000 fields on one line, then one 5 MB line without a marker.
    QByteArray file;
    for (int i = 0; i < 10000; ++i)
        file += "<f" + QByteArray::number(i) + ":1>x";
    file += "<eor>\n" + QByteArray(5 * 1024 * 1024, 'a') + "\n";
    const QString path = dir_.filePath(QStringLiteral("long.adi"));
    QVERIFY(test::WriteAll(path, file));
    const QList<QByteArray> texts = ReadTexts(path);
    QCOMPARE(texts.size(), 2);
    QVERIFY(texts[0].endsWith("<f9999:1>x<eor>"));
    QCOMPARE(texts[1].size(), 5 * 1024 * 1024);
}

// The file is read in chunks of a fixed size: line ends, markers and
// records fall on every side of a chunk's edge somewhere in a few megabytes
// of random pieces.
void TestRecordReader::recordsAcrossReadChunks_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<bool>("ctrlZ");
    QTest::newRow("random lines and markers") << 1u << false;
    QTest::newRow("other random lines and markers") << 2u << false;
    QTest::newRow("Ctrl-Z far into the file") << 3u << true;
}

void TestRecordReader::recordsAcrossReadChunks()
{
    QFETCH(unsigned, seed);
    QFETCH(bool, ctrlZ);
    static const QByteArray pieces[] = {"<call:1>A", "<EOR>", "<eor>", "<EO", "R>", "<EOH>", "<e",  "oh>",
                                        "\n",        "\r\n", "\r",    "\n\n", "  ",  "<",     "<band:3>20m"};
    std::mt19937 random(seed);
    QByteArray file;
    while (file.size() < 3 * 1024 * 1024) {
        if (random() % 50 == 0)
            file += QByteArray(static_cast<qsizetype>(random() % 3000), 'x');
        file += pieces[random() % std::size(pieces)];
        if (ctrlZ && file.size() > 2 * 1024 * 1024) {
            file += '\x1a';
            ctrlZ = false;
        }
    }
    const QString path = dir_.filePath(QStringLiteral("chunks.adi"));
    QVERIFY(test::WriteAll(path, file));
    LineSource source;
    QVERIFY(source.open(path.toStdString()));
    QList<QByteArray> texts;
    do {
        texts << QByteArray::fromStdString(ReadRecord(source));
    } while (!source.atEnd());
    const QList<QByteArray> expected = PlainTexts(file);
    QCOMPARE(texts.size(), expected.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        QCOMPARE(texts[i], expected[i]);
}

MORVEL_TEST_UNIT(TestRecordReader)

} // namespace tst_recordreader

#include "tst_recordreader.moc"
