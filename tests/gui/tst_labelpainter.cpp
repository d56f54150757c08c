// SPDX-License-Identifier: GPL-3.0-or-later
// How the label text is fitted, measured with the font's metrics on the PDF
// device, without writing or reading a PDF: every preset sheet, the longest
// values of the real downloads, and every address of those downloads.

#include "qsl/labels.h"
#include "labels/labelpainter.h"
#include "log/recordreader.h"
#include "qsos.h"
#include "testunits.h"

#include <QBuffer>
#include <QPdfWriter>

using namespace morvel;
using morvel::test::Field;
using morvel::test::Views;

namespace {

// The widest values of the real downloads in each place of a QSO label: the
// longest call and the longest manager, each from a real record.
QByteArray WidestQso(int day)
{
    return Field("call", "HB9/OE5AMR") + Field("qso_date", "202012" + QByteArray::number(10 + day))
        + Field("time_on", "133715") + Field("band", "70cm") + Field("mode", "VARA HF") + Field("rst_sent", "-17")
        + Field("qsl_via", "BUREAU / LOTW / DIRECT VIA OE6CLD/EI7JZ") + "<eor>";
}

QString Where(const Label& label, const PlacedText& text)
{
    return QStringLiteral("label %1 \"%2\" at %3,%4 %5 x %6 mm")
        .arg(label.cell)
        .arg(text.text)
        .arg(text.mm.x())
        .arg(text.mm.y())
        .arg(text.mm.width())
        .arg(text.mm.height());
}

// Every text inside its label's text area and, unless allowed, none
// shortened; the first fault.
QString FirstFault(const LabelRun& run, const std::vector<FittedLabel>& fitted, bool shortenedAllowed = false)
{
    constexpr double kEps = 1e-6;
    for (std::size_t i = 0; i < run.labels.size(); ++i) {
        const Label& label = run.labels[i];
        const QRectF area(label.textRect.x, label.textRect.y, label.textRect.width, label.textRect.height);
        for (const PlacedText& text : fitted[i].texts) {
            if (text.shortened && !shortenedAllowed)
                return QStringLiteral("shortened: ") + Where(label, text);
            const QRectF& r = text.mm;
            if (r.left() < area.left() - kEps || r.top() < area.top() - kEps || r.right() > area.right() + kEps
                || r.bottom() > area.bottom() + kEps)
                return QStringLiteral("outside: ") + Where(label, text);
        }
    }
    return {};
}

struct PdfDevice {
    QBuffer buffer;
    QPdfWriter writer{&buffer};
    explicit PdfDevice(const LabelSheet& sheet) { SetUpLabelPage(writer, sheet); }
};

} // namespace

Q_DECLARE_METATYPE(LabelKind)

namespace tst_labelpainter {

class TestLabelPainter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void qsoLabelsFit_data();
    void qsoLabelsFit();
    void wrapsThenShrinksThenShortens_data();
    void wrapsThenShrinksThenShortens();
    void realLabelsAreWhole_data();
    void realLabelsAreWhole();

private:
    std::vector<std::string> real_;
};

void TestLabelPainter::initTestCase()
{
    const QString dir = morvel::test::RealFixturesDir();
    if (dir.isEmpty())
        return;
    for (const char* name : {"qrz_iu4pra_sample_log.adi", "qrz_m0nom_p.204681.20210116183312.adi", "qrz_k0swe_excerpt.adi"}) {
        LineSource source;
        QVERIFY2(source.open(QDir(dir).filePath(QLatin1String(name)).toStdString()), name);
        while (!source.atEnd()) {
            std::string record = ReadRecord(source);
            if (record.find("<call:") != std::string::npos)
                real_.push_back(std::move(record));
        }
    }
}

void TestLabelPainter::qsoLabelsFit_data()
{
    QTest::addColumn<int>("sheet");
    QTest::addColumn<int>("perLabel");
    for (std::size_t i = 0; i < LabelSheetPresets().size(); ++i) {
        for (const int perLabel : {1, 6}) {
            const std::string name = LabelSheetName(LabelSheetPresets()[i]) + ", " + std::to_string(perLabel) + " a label";
            QTest::newRow(name.c_str()) << static_cast<int>(i) << perLabel;
        }
    }
}

void TestLabelPainter::qsoLabelsFit()
{
    QFETCH(int, sheet);
    QFETCH(int, perLabel);
    LabelOptions options;
    options.sheet = LabelSheetPresets()[static_cast<std::size_t>(sheet)];
    options.perLabel = perLabel;
    std::vector<std::string> records;
    for (int day = 0; day < 6; ++day)
        records.push_back(WidestQso(day).toStdString());
    // Start in the last cell too, where text keeps off the paper's edge.
    for (const int start : {1, options.sheet.cells() - 6 / perLabel + 1}) {
        options.start = start;
        const LabelRun run = LayOutLabels(Views(records), options);
        PdfDevice device(options.sheet);
        const std::vector<FittedLabel> fitted = FitLabels(run, device.writer);
        QCOMPARE(fitted.size(), run.labels.size());
        const QString fault = FirstFault(run, fitted);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        for (std::size_t i = 0; i < fitted.size(); ++i) {
            const FittedLabel& label = fitted[i];
            QVERIFY2(label.points >= 6 && label.points <= 11, qPrintable(QString::number(label.points)));
            // The heading, whole on one line or wrapped, then the header row
            // and the rows, each cell under its caption.
            QStringList heading;
            std::size_t at = 0;
            while (at < label.texts.size() && label.texts[at].text != QLatin1String("Date"))
                heading << label.texts[at++].text;
            QCOMPARE(heading.join(QLatin1Char(' ')), QStringLiteral("To Radio HB9/OE5AMR via OE6CLD/EI7JZ"));
            const std::size_t columns = QsoColumnNames().size();
            QCOMPARE(label.texts.size() - at, columns * (1 + run.labels[i].rows.size()));
            for (std::size_t c = 0; c < columns; ++c) {
                QCOMPARE(label.texts[at + c].text, QLatin1String(QsoColumnNames()[c]));
                for (std::size_t r = 1; r <= run.labels[i].rows.size(); ++r)
                    QCOMPARE(label.texts[at + r * columns + c].mm.left(), label.texts[at + c].mm.left());
            }
        }
    }
}

void TestLabelPainter::wrapsThenShrinksThenShortens_data()
{
    QTest::addColumn<QByteArray>("qth");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("smaller");   // the label takes a smaller size than the body
    QTest::addColumn<bool>("shortened"); // some text ends in "…"
    QTest::newRow("a line that fits stays whole") << QByteArray("Via Roma 4") << QStringList{"Name", "Via Roma 4", "UTOPIA"}
                                                  << false << false;
    QTest::newRow("too wide: wraps at a blank, same size, the postcode with its town")
        << QByteArray("Via Giuseppe Pitre 4 90135 PALERMO PA")
        << QStringList{"Name", "Via Giuseppe Pitre 4", "90135 PALERMO PA", "UTOPIA"} << false << false;
    QTest::newRow("a long town: after its hyphen, not after the postcode")
        << QByteArray("07987 Mohlsdorf-Teichwolframsdorf Thueringen")
        << QStringList{"Name", "07987 Mohlsdorf-", "Teichwolframsdorf", "Thueringen", "UTOPIA"} << false << false;
    QTest::newRow("too many lines when wrapped: a smaller size")
        << QByteArray("Via Giuseppe Pitre 4 90135 PALERMO PA Via Giuseppe Pitre 4 90135 PALERMO PA Via Giuseppe "
                      "Pitre 4 90135 PALERMO PA Via Giuseppe Pitre 4 90135 PALERMO PA")
        << QStringList() << true << false;
    QTest::newRow("a word no line holds at 6 pt: shortened") << QByteArray(120, 'x') << QStringList() << true << true;
    // A value holds at most 255 bytes: a long name, place and country together.
    QByteArray many;
    for (int i = 0; i < 36; ++i)
        many += "Street ";
    QTest::newRow("more lines than the label holds at 6 pt: the last one shown ends in …")
        << many.trimmed() << QStringList() << true << true;
}

void TestLabelPainter::wrapsThenShrinksThenShortens()
{
    QFETCH(QByteArray, qth);
    QFETCH(QStringList, lines);
    QFETCH(bool, smaller);
    QFETCH(bool, shortened);
    LabelOptions options;
    options.kind = LabelKind::Address;
    options.sheet = LabelSheetPresets().front();
    const bool huge = qth.size() > 200;
    const std::string record = (Field("call", "Q1ABC") + Field("name", huge ? qth : "Name") + Field("qth", qth)
                                + Field("country", huge ? qth : "Utopia") + "<eor>")
                                   .toStdString();
    const LabelRun run = LayOutLabels({record}, options);
    PdfDevice device(options.sheet);
    const std::vector<FittedLabel> fitted = FitLabels(run, device.writer);
    QCOMPARE(fitted.size(), std::size_t(1));
    QStringList shown;
    bool cut = false;
    for (const PlacedText& text : fitted[0].texts) {
        shown << text.text;
        cut = cut || text.shortened;
        QCOMPARE(text.points, fitted[0].points);
    }
    if (!lines.isEmpty())
        QCOMPARE(shown, lines);
    QCOMPARE(fitted[0].points < 11, smaller);
    QCOMPARE_GE(fitted[0].points, 6);
    QCOMPARE(cut, shortened);
    QCOMPARE(FirstFault(run, fitted, true), QString());
    if (shortened)
        QVERIFY2(shown.last().endsWith(QStringLiteral("…")) || shown.join(QString()).contains(QStringLiteral("x…")),
                 qPrintable(shown.join(QLatin1Char('|'))));
    if (!shortened) {
        // Nothing is lost: the words are all there, in their order (a word
        // broken after its hyphen goes on without a blank).
        QCOMPARE(shown.join(QLatin1Char(' ')).replace(QStringLiteral("- "), QStringLiteral("-")),
                 QStringLiteral("Name ") + QString::fromLatin1(qth) + QStringLiteral(" UTOPIA"));
        QCOMPARE(FirstFault(run, fitted), QString());
    }
}

void TestLabelPainter::realLabelsAreWhole_data()
{
    QTest::addColumn<int>("sheet");
    QTest::addColumn<LabelKind>("kind");
    for (std::size_t i = 0; i < LabelSheetPresets().size(); ++i) {
        const std::string name = LabelSheetName(LabelSheetPresets()[i]);
        QTest::newRow((name + ", address labels").c_str()) << static_cast<int>(i) << LabelKind::Address;
        QTest::newRow((name + ", QSO labels, 6 a label").c_str()) << static_cast<int>(i) << LabelKind::Qso;
    }
}

void TestLabelPainter::realLabelsAreWhole()
{
    QFETCH(int, sheet);
    QFETCH(LabelKind, kind);
    if (real_.empty())
        QSKIP("the real downloads are not in this checkout");
    LabelOptions options;
    options.sheet = LabelSheetPresets()[static_cast<std::size_t>(sheet)];
    options.kind = kind;
    options.perLabel = 6;
    options.addressCall = true; // the most lines an address can have
    const LabelRun run = LayOutLabels(Views(real_), options);
    PdfDevice device(options.sheet);
    const std::vector<FittedLabel> fitted = FitLabels(run, device.writer);
    const QString fault = FirstFault(run, fitted);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

MORVEL_TEST_UNIT(TestLabelPainter)

} // namespace tst_labelpainter

#include "tst_labelpainter.moc"
