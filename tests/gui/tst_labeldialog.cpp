// SPDX-License-Identifier: GPL-3.0-or-later
// The label sheet dialog: its controls and settings, and the PDF it writes,
// read back with poppler's tools.

#include "faults.h"
#include "testunits.h"
#include "workfolder.h"
#include "form1fixture.h"
#include "pdftext.h"
#include "labels/labeldialog.h"
#include "qsl/qslledger.h"
#include "qslwindow/tform2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>

#include <memory>

namespace tst_labeldialog {

using namespace morvel;
using namespace morvel::test;

namespace {

void SetValue(const QWidget* window, const char* name, double value)
{
    if (auto* box = window->findChild<QSpinBox*>(QLatin1String(name)))
        box->setValue(static_cast<int>(value));
    else
        child<QDoubleSpinBox>(window, name)->setValue(value);
}

void Choose(const QWidget* window, const char* name, const QString& text)
{
    auto* combo = child<QComboBox>(window, name);
    combo->setCurrentText(text);
    if (combo->currentText() != text)
        qFatal("%s has no %s", name, qPrintable(text));
}

void Click(const QWidget* window, const char* name)
{
    QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
}

// A QSL window whose label dialog reads the logbook's main list, which holds
// the QSOs added here (CardQso, each a day later than the one before), in
// that order.
struct Sheets {
    FakeDialogs dialogs;
    Logbook logbook;
    TForm2 form{logbook};
    LabelDialog* dialog = nullptr;

    void add(const QByteArray& call, const QByteArray& more = QByteArray())
    {
        ++days_;
        const QByteArray date = "2021" + QByteArray::number(1 + days_ / 28 % 12).rightJustified(2, '0')
            + QByteArray::number(1 + days_ % 28).rightJustified(2, '0');
        records_ << CardQso(call, date, more);
        List(logbook, records_);
    }
    const QList<QByteArray>& records() const { return records_; }
    void removeFirst()
    {
        records_.removeFirst();
        List(logbook, records_);
    }
    void clear()
    {
        records_.clear();
        List(logbook, records_);
    }
    LabelDialog* open()
    {
        Click(&form, "BtLabels");
        dialog = form.findChild<LabelDialog*>(QStringLiteral("LabelDialog"));
        return dialog;
    }
    // The PDF of the dialog's settings in the working folder; empty when none was written.
    QString savePdf(const char* name = "labels.pdf")
    {
        const QString path = QDir::current().filePath(QLatin1String(name));
        dialogs.saveNames.push_back(path);
        Click(dialog, "BtPdf");
        return QFile::exists(path) ? path : QString();
    }

private:
    QList<QByteArray> records_;
    int days_ = 0;
};

const LabelSheet& Preset(const char* product)
{
    for (const LabelSheet& sheet : LabelSheetPresets()) {
        if (sheet.product == product)
            return sheet;
    }
    qFatal("no sheet %s", product);
}

// A cell's rectangle in mm; pdftotext takes the characters whose middle lies inside.
QRectF Cell(const char* product, int cell, QPointF offset = {})
{
    const RectMm r = LabelCellRect(Preset(product), cell, offset.x(), offset.y());
    return QRectF(r.x, r.y, r.width, r.height);
}

// How far the words of a cell stand from its top and from its bottom, in
// millimetres; a QSO label stands in the middle of its height.
QPair<double, double> Margins(const Pdf& pdf, int page, const QRectF& cell)
{
    double top = cell.bottom(), bottom = cell.top();
    for (const Pdf::Word& word : pdf.words(page)) {
        if (cell.contains(word.mm.center())) {
            top = std::min(top, word.mm.top());
            bottom = std::max(bottom, word.mm.bottom());
        }
    }
    return {top - cell.top(), cell.bottom() - bottom};
}

// The words of a page that lie, even in part, outside every label.
QStringList WordsOutsideLabels(const Pdf& pdf, int page, const char* product)
{
    QStringList outside;
    for (const Pdf::Word& word : pdf.words(page)) {
        bool inside = false;
        for (int cell = 0; cell < Preset(product).cells() && !inside; ++cell)
            inside = Cell(product, cell).contains(word.mm);
        if (!inside)
            outside << word.text;
    }
    return outside;
}

} // namespace

class TestLabelDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lblButton();
    void sheetChoice();
    void oneWidthWhateverTheCounts();
    void settingsAreKept();

    void startPosition();
    void stationContinuesOnTheNextLabel();
    void managerAndCyrillicName();
    void fullPages_data();
    void fullPages();
    void longTextStaysInItsLabel();
    void printsWithoutMargins();

    void stationsThatRefuseCards();
    void countsFollowTheList();
    void markedQsosAreLeftOutNextTime();
    void ledgersChangedByAnotherProgramAreFollowed();
    void addressLabelsMarkTheirStations();
    void printedLabelsAreMarkedToo();
    void unfitLogIdIsCountedApart();
    void unreadableLedgerIsLeftAlone();
    void failedMarkLeavesTheLedger();
    void nothingToPrint();
    void sheetThatCannotTakeLabels();
    void cancelledOrFailedSave();
    void buttonsReadTheListAsItIsNow();
    void mainWindowHandsOverItsList();

private:
    std::unique_ptr<WorkFolder> work_;
};

void TestLabelDialog::init()
{
    work_ = std::make_unique<WorkFolder>();
    QVERIFY(work_->isValid());
    QVERIFY(WriteAll(QStringLiteral("QSLdefaults.txt"), "N0CALL QSL\r\nRIG: x\r\n73\r\n\r\nN0CALL\r\npw\r\nTown\r\n"));
}

void TestLabelDialog::cleanup()
{
    work_.reset();
}

// --- the dialog --------------------------------------------------------------

void TestLabelDialog::lblButton()
{
    Sheets s;
    auto* button = child<QPushButton>(&s.form, "BtLabels");
    // Left of the lower field, at its top.
    const QWidget* memoC = child<QWidget>(&s.form, "MemoC");
    QCOMPARE_LT(button->geometry().right(), memoC->x());
    QCOMPARE(button->y(), memoC->y());
    QVERIFY(!s.form.findChild<LabelDialog*>());

    LabelDialog* dialog = s.open();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Label sheets"));
    // A second press brings back the same dialog, with what the user set.
    SetValue(dialog, "SbStart", 3);
    dialog->close();
    QCOMPARE(s.open(), dialog);
    QCOMPARE(s.form.findChildren<LabelDialog*>().size(), 1);
    QCOMPARE(child<QSpinBox>(dialog, "SbStart")->value(), 3);
    QCOMPARE(s.dialogs.errors, QStringList());
}

// The dialog keeps one width while its line of counts grows and shrinks:
// the line is shortened to fit, and its tooltip holds it whole, so that no
// button moves.
void TestLabelDialog::oneWidthWhateverTheCounts()
{
    Sheets s;
    s.add("Q1AAA");
    LabelDialog* dialog = s.open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* counts = child<QLabel>(dialog, "LbCounts");
    const int width = dialog->width();
    const QPoint pdf = child<QWidget>(dialog, "BtPdf")->mapTo(dialog, QPoint());
    QStringList seen;
    for (const QByteArray& via : {QByteArray("NO QSL"), QByteArray("DIRECT ONLY"), QByteArray("LOTW ONLY")}) {
        s.add("Q2" + via.left(3).replace(' ', 'X'), Field("qsl_via", via));
        child<QCheckBox>(dialog, "CbNeeded")->setChecked(seen.size() == 1); // no file: a long reason
        QApplication::processEvents();
        seen << counts->text();
        QCOMPARE(counts->toolTip(), counts->text());
        QCOMPARE(dialog->width(), width);
        QCOMPARE(child<QWidget>(dialog, "BtPdf")->mapTo(dialog, QPoint()).x(), pdf.x());
    }
    QVERIFY2(std::max_element(seen.begin(), seen.end(), [](const QString& a, const QString& b) {
                 return a.size() < b.size();
             })->size() > 120,
             qPrintable(seen.join(QLatin1Char('\n'))));
}

void TestLabelDialog::sheetChoice()
{
    Logbook logbook;
    LabelDialog dialog(logbook);
    auto* sheet = child<QComboBox>(&dialog, "CbSheet");
    QStringList names;
    for (int i = 0; i < sheet->count(); ++i)
        names << sheet->itemText(i);
    QCOMPARE(names.size(), 13);
    QCOMPARE(names.first(), QStringLiteral("Avery L7160 (A4, 3 × 7)"));
    QVERIFY(names.contains(QStringLiteral("Avery 5160 / 8160 (Letter, 3 × 10)")));
    QCOMPARE(names.last(), QStringLiteral("custom"));

    auto* columns = child<QSpinBox>(&dialog, "SbColumns");
    auto* labelWidth = child<QDoubleSpinBox>(&dialog, "SbLabelWidth");
    auto* start = child<QSpinBox>(&dialog, "SbStart");
    // A preset shows its figures and keeps them.
    QVERIFY(!labelWidth->isEnabled());
    QCOMPARE(labelWidth->value(), 63.50);
    Choose(&dialog, "CbSheet", QStringLiteral("Avery 5160 / 8160 (Letter, 3 × 10)"));
    QCOMPARE(labelWidth->value(), 66.68);
    QCOMPARE(start->maximum(), 30);
    start->setValue(30);
    QCOMPARE(dialog.options().sheet.product, std::string("Avery 5160 / 8160"));

    // A sheet of one's own is edited in the boxes, and the start follows its cells.
    Choose(&dialog, "CbSheet", QStringLiteral("custom"));
    QVERIFY(labelWidth->isEnabled());
    QVERIFY(columns->isEnabled());
    columns->setValue(2);
    labelWidth->setValue(90);
    QCOMPARE(start->maximum(), 14);
    QCOMPARE(start->value(), 14);
    const LabelSheet custom = dialog.sheet();
    QCOMPARE(custom.columns, 2);
    QCOMPARE(custom.labelWidth, 90.0);
    QCOMPARE(custom.rows, 7);
    QCOMPARE(custom.pageWidth, 210.0);

    // QSOs per label mean nothing for address labels.
    child<QRadioButton>(&dialog, "RbAddressLabels")->setChecked(true);
    QVERIFY(!child<QSpinBox>(&dialog, "SbPerLabel")->isEnabled());
    QVERIFY(child<QCheckBox>(&dialog, "CbAddressCall")->isEnabled());
    QCOMPARE(dialog.options().kind, LabelKind::Address);
}

void TestLabelDialog::settingsAreKept()
{
    {
        Logbook logbook;
    LabelDialog dialog(logbook);
        child<QRadioButton>(&dialog, "RbAddressLabels")->setChecked(true);
        Choose(&dialog, "CbSheet", QStringLiteral("custom"));
        SetValue(&dialog, "SbPitchY", 40.5);
        SetValue(&dialog, "SbRows", 6);
        SetValue(&dialog, "SbStart", 7);
        SetValue(&dialog, "SbPerLabel", 2);
        Choose(&dialog, "CbSort", QStringLiteral("QSL route"));
        SetValue(&dialog, "SbOffsetX", -1.5);
        SetValue(&dialog, "SbOffsetY", 0.7);
        child<QCheckBox>(&dialog, "CbOutline")->setChecked(true);
        Choose(&dialog, "CbRoute", QStringLiteral("direct"));
        child<QCheckBox>(&dialog, "CbSkipRefused")->setChecked(false);
        child<QCheckBox>(&dialog, "CbSkipSent")->setChecked(false);
        child<QCheckBox>(&dialog, "CbRepliesOnly")->setChecked(true);
        child<QCheckBox>(&dialog, "CbAddressCall")->setChecked(true);
        child<QCheckBox>(&dialog, "CbSlashedZero")->setChecked(true);
        // Within the run the dialog keeps what the user set.
        QVERIFY(!dialog.options().skipRefused);
        QVERIFY(!dialog.options().skipSent);
        QVERIFY(dialog.options().repliesOnly);
    }
    Logbook logbook;
    LabelDialog dialog(logbook);
    const LabelOptions options = dialog.options();
    QCOMPARE(options.kind, LabelKind::Address);
    QCOMPARE(child<QComboBox>(&dialog, "CbSheet")->currentText(), QStringLiteral("custom"));
    QCOMPARE(options.sheet.pitchY, 40.5);
    QCOMPARE(options.sheet.rows, 6);
    QCOMPARE(options.sheet.labelWidth, 63.5);
    QCOMPARE(options.start, 7);
    QCOMPARE(options.perLabel, 2);
    QCOMPARE(options.sort, LabelSort::QslRoute);
    QCOMPARE(options.offsetX, -1.5);
    QCOMPARE(options.offsetY, 0.7);
    QVERIFY(dialog.outlines());
    QCOMPARE(options.route, CardRoute::Direct);
    // The switches that keep cards from going out twice or against a
    // station's wish are on again at the next start.
    QVERIFY(options.skipRefused);
    QVERIFY(options.skipSent);
    QVERIFY(!options.repliesOnly);
    QVERIFY(options.addressCall);
    QVERIFY(options.slashedZero);

    // A preset chosen later keeps the figures of one's own sheet for when it comes back.
    child<QComboBox>(&dialog, "CbSheet")->setCurrentIndex(0);
    LabelDialog again(logbook);
    QCOMPARE(again.options().sheet.product, std::string("Avery L7160"));
    Choose(&again, "CbSheet", QStringLiteral("custom"));
    QCOMPARE(again.sheet().pitchY, 40.5);
}

// --- the PDF -------------------------------------------------------------------

void TestLabelDialog::startPosition()
{
    MORVEL_SKIP_IF(Pdf::missingTools());
    Sheets s;
    s.add("Q1AAA");
    s.add("Q2BBB");
    SetValue(s.open(), "SbStart", 5);
    const Pdf pdf{s.savePdf()};
    QVERIFY(!pdf.path.isEmpty());
    QCOMPARE(s.dialogs.errors, QStringList());
    QCOMPARE(pdf.pages(), 1);
    // Qt gives the page whole points; the labels count from its top-left corner.
    QCOMPARE(pdf.pageSize(), QStringLiteral("595 x 842 pts (A4)"));
    for (int cell = 0; cell < 4; ++cell)
        QCOMPARE(pdf.text(1, Cell("Avery L7160", cell)), QString());
    const QString fifth = pdf.text(1, Cell("Avery L7160", 4));
    QVERIFY2(fifth.startsWith(QLatin1String("To Radio Q1AAA|Date UTC Band Mode RST QSL|2021-")), qPrintable(fifth));
    // The text starts 3 mm inside the label: 7.20 + 66.04 + 3 from the left.
    const Pdf::Word first = pdf.words(1).first();
    QCOMPARE(first.text, QStringLiteral("To"));
    QVERIFY2(qAbs(first.mm.left() - 76.24) < 0.1, qPrintable(QString::number(first.mm.left())));
    // Down, the label stands in the middle of the cell's height.
    const QPair<double, double> margins = Margins(pdf, 1, Cell("Avery L7160", 4));
    QVERIFY2(margins.first > 2 && qAbs(margins.first - margins.second) < 1.5,
             qPrintable(QStringLiteral("%1 mm above, %2 mm below").arg(margins.first).arg(margins.second)));
    QVERIFY2(pdf.text(1, Cell("Avery L7160", 5)).startsWith(QLatin1String("To Radio Q2BBB|")),
             qPrintable(pdf.text(1, Cell("Avery L7160", 5))));
    QCOMPARE(pdf.text(1, Cell("Avery L7160", 6)), QString());
    QVERIFY(s.dialogs.messages.last().contains(QLatin1String("2 labels on 1 page")));
}

void TestLabelDialog::stationContinuesOnTheNextLabel()
{
    MORVEL_SKIP_IF(Pdf::missingTools());
    Sheets s;
    for (int i = 0; i < 6; ++i)
        s.add(i == 2 ? "Q1AAA/P" : "Q1AAA", Field("qsl_rcvd", i == 4 ? "Y" : "N"));
    s.add("Q0ZZZ");
    s.open();
    const Pdf pdf{s.savePdf()};
    QVERIFY(!pdf.path.isEmpty());
    // Sorted by call: Q0ZZZ first, then the six QSOs of Q1AAA over two labels.
    QVERIFY(pdf.text(1, Cell("Avery L7160", 0)).startsWith(QLatin1String("To Radio Q0ZZZ|")));
    const QStringList first = pdf.text(1, Cell("Avery L7160", 1)).split(QLatin1Char('|'));
    const QStringList second = pdf.text(1, Cell("Avery L7160", 2)).split(QLatin1Char('|'));
    // Each label: the heading, the header row, then its QSOs.
    QCOMPARE(first.size(), 6);
    QCOMPARE(first[0], QStringLiteral("To Radio Q1AAA"));
    QCOMPARE(first[1], QStringLiteral("Date UTC Band Mode RST QSL"));
    QVERIFY2(first[2].endsWith(QLatin1String("0930 40m CW 599 PSE QSL")), qPrintable(first[2]));
    QCOMPARE(second.size(), 4);
    QCOMPARE(second[0], QStringLiteral("To Radio Q1AAA"));
    QCOMPARE(second[1], QStringLiteral("Date UTC Band Mode RST QSL"));
    QVERIFY2(second[2].endsWith(QLatin1String("TNX QSL")), qPrintable(second[2]));
    QVERIFY2(second[3].endsWith(QLatin1String("PSE QSL")), qPrintable(second[3]));
    QCOMPARE(pdf.text(1, Cell("Avery L7160", 3)), QString());
}

void TestLabelDialog::managerAndCyrillicName()
{
    MORVEL_SKIP_IF(Pdf::missingTools());
    Sheets s;
    const QByteArray name = QStringLiteral("Анна Пример").toUtf8();
    s.add("Q1AAA", Field("name", name) + Field("qth", "Novosibirsk") + Field("country", "Asiatic Russia")
                       + Field("qsl_via", "VIA F8ADY (BURO OR DIRECT)"));
    s.add("Q2BBB", Field("name", "Bob") + Field("qsl_via", "VIA BUREAU OR DIRECT"));
    s.open();
    const Pdf qsoLabels{s.savePdf("qso.pdf")};
    QVERIFY(!qsoLabels.path.isEmpty());
    QVERIFY(qsoLabels.text(1, Cell("Avery L7160", 0)).startsWith(QLatin1String("To Radio Q1AAA via F8ADY|")));
    QVERIFY(qsoLabels.text(1, Cell("Avery L7160", 1)).startsWith(QLatin1String("To Radio Q2BBB|")));

    child<QRadioButton>(s.dialog, "RbAddressLabels")->setChecked(true);
    // The labels as the log has them: no address book here.
    child<QCheckBox>(s.dialog, "CbNoStreet")->setChecked(true);
    child<QCheckBox>(s.dialog, "CbAddressCall")->setChecked(true);
    const Pdf addressLabels{s.savePdf("address.pdf")};
    QVERIFY(!addressLabels.path.isEmpty());
    QCOMPARE(addressLabels.text(1, Cell("Avery L7160", 0)),
             QString::fromUtf8(name) + QStringLiteral("|Q1AAA|Novosibirsk|RUSSIA|via F8ADY"));
    QCOMPARE(addressLabels.text(1, Cell("Avery L7160", 1)), QStringLiteral("Bob|Q2BBB"));

    // Every font is embedded, and it is a face whose zero is a plain 0.
    const QStringList fonts = addressLabels.fonts();
    QVERIFY(!fonts.isEmpty());
    for (const QString& font : fonts) {
        const QStringList columns = font.simplified().split(QLatin1Char(' '));
        QVERIFY2(columns.size() >= 7 && columns[columns.size() - 5] == QLatin1String("yes"), qPrintable(font));
        QVERIFY2(font.contains(QLatin1String("DejaVuSans")), qPrintable(font));
    }
    QCOMPARE(s.dialogs.errors, QStringList());
}

void TestLabelDialog::fullPages_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("stations");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<QString>("pageSize");
    QTest::newRow("L7160: 21 a page") << "Avery L7160 (A4, 3 × 7)" << 22 << 21 << "595 x 842 pts (A4)";
    QTest::newRow("5160: 30 a page") << "Avery 5160 / 8160 (Letter, 3 × 10)" << 31 << 30 << "612 x 792 pts (letter)";
}

void TestLabelDialog::fullPages()
{
    QFETCH(QString, sheet);
    QFETCH(int, stations);
    QFETCH(int, perPage);
    QFETCH(QString, pageSize);
    MORVEL_SKIP_IF(Pdf::missingTools());
    Sheets s;
    QStringList calls;
    for (int i = 0; i < stations; ++i) {
        calls << QStringLiteral("Q%1X%2").arg(i % 10).arg(QChar(u'A' + i / 10));
        s.add(calls.last().toLatin1());
    }
    s.open();
    Choose(s.dialog, "CbSheet", sheet);
    Choose(s.dialog, "CbSort", QStringLiteral("list order"));
    const Pdf pdf{s.savePdf()};
    QVERIFY(!pdf.path.isEmpty());
    QCOMPARE(pdf.pages(), 2);
    QCOMPARE(pdf.pageSize(), pageSize);
    const std::string product = s.dialog->sheet().product;
    for (int i = 0; i < stations; ++i) {
        const QString text = pdf.text(1 + i / perPage, Cell(product.c_str(), i % perPage));
        QVERIFY2(text.startsWith(QStringLiteral("To Radio %1|").arg(calls[i])), qPrintable(text));
        QCOMPARE(text.count(QLatin1String("To Radio")), 1);
    }
    for (int page = 1; page <= 2; ++page)
        QCOMPARE(WordsOutsideLabels(pdf, page, product.c_str()), QStringList());
}

void TestLabelDialog::longTextStaysInItsLabel()
{
    MORVEL_SKIP_IF(Pdf::missingTools());
    Sheets s;
    const QByteArray longQth = "Long Street " + QByteArray(200, 'x') + " END";
    s.add("Q1AAA", Field("qth", longQth) + Field("name", "Name"));
    s.add("Q1AAA", Field("submode", "A-VERY-LONG-MODE-NAME-THAT-DOES-NOT-FIT-IN-ANY-WAY"));
    s.open();
    // Zweckform 3475 runs to the paper's edges: text keeps 4 mm off them.
    Choose(s.dialog, "CbSheet", QStringLiteral("Zweckform 3475 / 3490 (A4, 3 × 8)"));
    const Pdf qso{s.savePdf("qso.pdf")};
    QVERIFY(!qso.path.isEmpty());
    const QRectF label = Cell("Zweckform 3475 / 3490", 0);
    const QString inside = qso.text(1, label.adjusted(4, 0, 0, 0));
    QVERIFY2(inside.contains(QStringLiteral("…")), qPrintable(inside));
    QCOMPARE(qso.text(1, QRectF(0, 0, 4, 297)), QString());
    QCOMPARE(qso.text(1, Cell("Zweckform 3475 / 3490", 1)), QString());
    QCOMPARE(WordsOutsideLabels(qso, 1, "Zweckform 3475 / 3490"), QStringList());

    child<QRadioButton>(s.dialog, "RbAddressLabels")->setChecked(true);
    // The labels as the log has them: no address book here.
    child<QCheckBox>(s.dialog, "CbNoStreet")->setChecked(true);
    const Pdf address{s.savePdf("address.pdf")};
    QVERIFY(!address.path.isEmpty());
    const QString text = address.text(1, label);
    // The street wraps at its blanks; only the word that no line can hold is shortened.
    QVERIFY2(text.startsWith(QLatin1String("Name|Long Street|xxx")) && text.contains(QStringLiteral("…|END")),
             qPrintable(text));
    QCOMPARE(address.text(1, Cell("Zweckform 3475 / 3490", 1)), QString());
    QCOMPARE(WordsOutsideLabels(address, 1, "Zweckform 3475 / 3490"), QStringList());
    for (const Pdf::Word& word : address.words(1))
        QVERIFY2(word.mm.left() >= 4 - 0.05, qPrintable(word.text));
}

void TestLabelDialog::printsWithoutMargins()
{
    MORVEL_SKIP_IF(Pdf::missingTools());
    Sheets s;
    s.add("Q1AAA");
    s.open();
    Choose(s.dialog, "CbSheet", QStringLiteral("Avery 5160 / 8160 (Letter, 3 × 10)"));
    SetValue(s.dialog, "SbOffsetX", 10);
    SetValue(s.dialog, "SbOffsetY", 5);
    const QString path = QDir::current().filePath(QStringLiteral("printed.pdf"));
    s.dialogs.printFiles.push_back(path);
    Click(s.dialog, "BtPrint");
    QCOMPARE(s.dialogs.printDialogs, 1);
    const Pdf pdf{path};
    QCOMPARE(pdf.pages(), 1);
    QCOMPARE(pdf.pageSize(), QStringLiteral("612 x 792 pts (letter)"));
    // The offsets move the label, and nothing else does: a printer margin
    // of its own would move the text 3.53 mm further.
    const QString text = pdf.text(1, Cell("Avery 5160 / 8160", 0, QPointF(10, 5)));
    QVERIFY2(text.startsWith(QLatin1String("To Radio Q1AAA|")), qPrintable(text));
    const Pdf::Word first = pdf.words(1).first();
    QCOMPARE(first.text, QStringLiteral("To"));
    QVERIFY2(qAbs(first.mm.left() - (4.78 + 10 + 3)) < 0.1, qPrintable(QString::number(first.mm.left())));
    const QPair<double, double> margins = Margins(pdf, 1, Cell("Avery 5160 / 8160", 0, QPointF(10, 5)));
    QVERIFY2(margins.first > 2 && qAbs(margins.first - margins.second) < 1.5,
             qPrintable(QStringLiteral("%1 mm above, %2 mm below").arg(margins.first).arg(margins.second)));

    // A cancelled print dialog prints nothing.
    s.dialogs.printFiles.push_back(QString());
    Click(s.dialog, "BtPrint");
    QCOMPARE(s.dialogs.printDialogs, 2);
    QCOMPARE(s.dialogs.errors, QStringList());
}

// --- stations that take no such cards ------------------------------------------

void TestLabelDialog::stationsThatRefuseCards()
{
    MORVEL_SKIP_IF(Pdf::missingTools());
    Sheets s;
    s.add("Q1AAA", Field("qsl_via", "NO QSL CARDS PLEASE."));
    s.add("Q2BBB", Field("qsl_via", "SORRY, ONLY DIRECT"));
    s.add("Q3CCC", Field("qsl_via", "VIA BURO OR LOTW"));
    s.add("Q2BBB/P", Field("qsl_via", "SORRY, ONLY DIRECT"));
    s.open();
    auto* counts = child<QLabel>(s.dialog, "LbCounts");
    QCOMPARE(counts->text(), QStringLiteral("4 QSOs listed, 3 left out (the station's wish: 3), 1 on labels"));

    // The stations left out, with what they said.
    auto* list = child<QPlainTextEdit>(s.dialog, "MemoLeftOut");
    QVERIFY(list->isHidden());
    Click(s.dialog, "BtLeftOut");
    QVERIFY(!list->isHidden());
    QCOMPARE(list->toPlainText(), QStringLiteral("Q1AAA, 1 QSO, the station's wish: \"NO QSL CARDS PLEASE.\"\n"
                                                 "Q2BBB, 2 QSOs, the station's wish: \"SORRY, ONLY DIRECT\""));

    const Pdf bureau{s.savePdf("bureau.pdf")};
    QVERIFY(bureau.text(1, Cell("Avery L7160", 0)).startsWith(QLatin1String("To Radio Q3CCC|")));
    QCOMPARE(bureau.text(1, Cell("Avery L7160", 1)), QString());
    QVERIFY(s.dialogs.messages.last().contains(QLatin1String("1 label on")));

    // Direct cards reach the station that takes direct cards only.
    Choose(s.dialog, "CbRoute", QStringLiteral("direct"));
    QCOMPARE(counts->text(), QStringLiteral("4 QSOs listed, 1 left out (the station's wish: 1), 3 on labels"));
    QCOMPARE(list->toPlainText(), QStringLiteral("Q1AAA, 1 QSO, the station's wish: \"NO QSL CARDS PLEASE.\""));
    const Pdf direct{s.savePdf("direct.pdf")};
    QVERIFY(direct.text(1, Cell("Avery L7160", 0)).startsWith(QLatin1String("To Radio Q2BBB|")));
    QVERIFY(direct.text(1, Cell("Avery L7160", 1)).startsWith(QLatin1String("To Radio Q3CCC|")));

    // Address labels go direct whatever the route.
    Choose(s.dialog, "CbRoute", QStringLiteral("via the bureau"));
    child<QRadioButton>(s.dialog, "RbAddressLabels")->setChecked(true);
    // The labels as the log has them: no address book here.
    child<QCheckBox>(s.dialog, "CbNoStreet")->setChecked(true);
    QVERIFY(!child<QComboBox>(s.dialog, "CbRoute")->isEnabled());
    QCOMPARE(counts->text(), QStringLiteral("4 QSOs listed, 1 left out (the station's wish: 1), 3 on labels, 2 labels "
                                            "without a street address"));

    // Turned off, the rule leaves out nothing.
    child<QRadioButton>(s.dialog, "RbQsoLabels")->setChecked(true);
    child<QCheckBox>(s.dialog, "CbSkipRefused")->setChecked(false);
    QCOMPARE(counts->text(), QStringLiteral("4 QSOs listed, 0 left out, 4 on labels"));
    QCOMPARE(list->toPlainText(), QString());
    const Pdf all{s.savePdf("all.pdf")};
    QVERIFY(all.text(1, Cell("Avery L7160", 0)).startsWith(QLatin1String("To Radio Q1AAA|")));
    QCOMPARE(s.dialogs.errors, QStringList());
}

void TestLabelDialog::countsFollowTheList()
{
    Sheets s;
    s.add("Q1AAA");
    s.open();
    auto* counts = child<QLabel>(s.dialog, "LbCounts");
    QCOMPARE(counts->text(), QStringLiteral("1 QSO listed, 0 left out, 1 on labels"));
    QVERIFY(!child<QPushButton>(s.dialog, "BtLeftOut")->isEnabled());
    // The user reads more in the main window and comes back.
    s.add("Q2BBB", Field("qsl_via", "LOTW ONLY.NO LONGER RSGB MEMBER."));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(s.dialog, &activate);
    QCOMPARE(counts->text(), QStringLiteral("2 QSOs listed, 1 left out (the station's wish: 1), 1 on labels"));
    QVERIFY(child<QPushButton>(s.dialog, "BtLeftOut")->isEnabled());

    // When every QSO is left out, there is nothing to print, and the message says why.
    s.removeFirst();
    Click(s.dialog, "BtPdf");
    QCOMPARE(s.dialogs.messages.size(), 1);
    QVERIFY2(s.dialogs.messages.first().contains(QLatin1String("Every listed QSO is left out"))
                 && s.dialogs.messages.first().contains(QLatin1String("the station's wish: 1")),
             qPrintable(s.dialogs.messages.first()));
    QCOMPARE(s.dialogs.fileDialogs.size(), 0);
}

// --- the QSL ledger ------------------------------------------------------------

namespace {

// The ledger's log ids with their route, "id via" in the file's order.
QStringList LedgerLines()
{
    QStringList lines;
    const QList<QByteArray> records = ReadAll(QString::fromLatin1(kQslLedgerFile)).split('\n');
    for (const QByteArray& record : records.mid(1)) {
        if (record.isEmpty())
            continue;
        lines << QString::fromStdString(FieldValue(record.toStdString(), "<app_qrzlog_logid:")) + QLatin1Char(' ')
                + QString::fromStdString(FieldValue(record.toStdString(), "<qsl_sent_via:"));
    }
    return lines;
}

} // namespace

void TestLabelDialog::markedQsosAreLeftOutNextTime()
{
    MORVEL_SKIP_IF(Pdf::missingTools());
    Sheets s;
    s.add("Q1AAA", Field("app_qrzlog_logid", "1000001"));
    s.add("Q2BBB", Field("app_qrzlog_logid", "1000002"));
    s.add("Q3CCC", Field("app_qrzlog_logid", "1000003") + Field("qsl_via", "NO QSL"));
    s.open();
    auto* counts = child<QLabel>(s.dialog, "LbCounts");
    QCOMPARE(counts->text(), QStringLiteral("3 QSOs listed, 1 left out (the station's wish: 1), 2 on labels"));

    s.dialogs.yesNoAnswers.push_back(false);
    QVERIFY(!s.savePdf("first.pdf").isEmpty());
    QCOMPARE(s.dialogs.questions, QStringList{"Mark as sent|Mark the 2 QSOs on these labels as sent?"});
    QVERIFY(!QFile::exists(kQslLedgerFile));

    s.dialogs.yesNoAnswers.push_back(true);
    QVERIFY(!s.savePdf("second.pdf").isEmpty());
    QCOMPARE(s.dialogs.questions.size(), 2);
    QCOMPARE(LedgerLines(), (QStringList{"1000001 B", "1000002 B"}));
    QCOMPARE(counts->text(), QStringLiteral("3 QSOs listed, 3 left out (the station's wish: 1, already sent: 2), 0 on "
                                            "labels"));
    auto* result = child<QLabel>(s.dialog, "LbResult");
    QCOMPARE(result->text(), QStringLiteral("2 records added to QSLsent.adi"));
    QVERIFY(result->isVisible());

    // The dialog opened again, after the next read added a QSO; what the
    // marking added is said until the next labels go out.
    s.dialog->close();
    s.add("Q4DDD", Field("app_qrzlog_logid", "1000004"));
    s.open();
    QCOMPARE(counts->text(), QStringLiteral("4 QSOs listed, 3 left out (the station's wish: 1, already sent: 2), 1 on "
                                            "labels"));
    QCOMPARE(result->text(), QStringLiteral("2 records added to QSLsent.adi"));
    QCOMPARE(child<QCheckBox>(s.dialog, "CbSkipSent")->toolTip(),
             QStringLiteral("QSLsent.adi holds 2 of the 4 listed QSOs as sent"));
    s.dialogs.yesNoAnswers.push_back(false);
    const Pdf next{s.savePdf("next.pdf")};
    QVERIFY(next.text(1, Cell("Avery L7160", 0)).startsWith(QLatin1String("To Radio Q4DDD|")));
    QCOMPARE(next.text(1, Cell("Avery L7160", 1)), QString());
    QCOMPARE(s.dialogs.questions.last(), QStringLiteral("Mark as sent|Mark the 1 QSO on these labels as sent?"));

    // Turned off, the QSOs already sent come back; the question counts only
    // the one the ledger does not hold, and marking adds only that one.
    child<QCheckBox>(s.dialog, "CbSkipSent")->setChecked(false);
    QCOMPARE(counts->text(), QStringLiteral("4 QSOs listed, 1 left out (the station's wish: 1), 3 on labels"));
    s.dialogs.yesNoAnswers.push_back(true);
    QVERIFY(!s.savePdf("again.pdf").isEmpty());
    QCOMPARE(s.dialogs.questions.last(),
             QStringLiteral("Mark as sent|Mark the 1 QSO on these labels as sent? 2 others are marked already."));
    QCOMPARE(LedgerLines(), (QStringList{"1000001 B", "1000002 B", "1000004 B"}));
    QCOMPARE(result->text(), QStringLiteral("1 record added to QSLsent.adi"));
    // Labels of QSOs that are all marked already ask nothing.
    const int asked = s.dialogs.questions.size();
    QVERIFY(!s.savePdf("third.pdf").isEmpty());
    QCOMPARE(s.dialogs.questions.size(), asked);
    QCOMPARE(s.dialogs.errors, QStringList());
    QCOMPARE(s.dialogs.unexpected, 0);
}

void TestLabelDialog::addressLabelsMarkTheirStations()
{
    Sheets s;
    s.add("Q1AAA", Field("app_qrzlog_logid", "1000001") + Field("qsl_via", "NO QSL"));
    s.add("Q2BBB", Field("app_qrzlog_logid", "1000002") + Field("qsl_via", "NO QSL"));
    s.add("Q1AAA/P", Field("app_qrzlog_logid", "1000003"));
    s.open();
    child<QRadioButton>(s.dialog, "RbAddressLabels")->setChecked(true);
    // The labels as the log has them: no address book here.
    child<QCheckBox>(s.dialog, "CbNoStreet")->setChecked(true);
    QCOMPARE(child<QLabel>(s.dialog, "LbCounts")->text(),
             QStringLiteral("3 QSOs listed, 1 left out (the station's wish: 1), 2 on labels, 1 label without a street "
                            "address"));
    s.dialogs.yesNoAnswers.push_back(true);
    QVERIFY(!s.savePdf().isEmpty());
    QCOMPARE(s.dialogs.questions, QStringList{"Mark as sent|Mark the 2 QSOs on these labels as sent?"});
    // Every listed QSO of the station on the label, in an envelope: direct.
    QCOMPARE(LedgerLines(), (QStringList{"1000001 D", "1000003 D"}));
    // Each QSO counts under the first reason that leaves it out.
    QCOMPARE(child<QLabel>(s.dialog, "LbCounts")->text(),
             QStringLiteral("3 QSOs listed, 3 left out (the station's wish: 2, already sent: 1), 0 on labels"));
    QCOMPARE(child<QLabel>(s.dialog, "LbResult")->text(), QStringLiteral("2 records added to QSLsent.adi"));
}

void TestLabelDialog::printedLabelsAreMarkedToo()
{
    Sheets s;
    s.add("Q1AAA", Field("app_qrzlog_logid", "1000001"));
    s.open();
    Choose(s.dialog, "CbRoute", QStringLiteral("direct"));
    // A print dialog that is cancelled sends nothing and asks nothing.
    s.dialogs.printFiles.push_back(QString());
    Click(s.dialog, "BtPrint");
    QCOMPARE(s.dialogs.questions, QStringList());
    s.dialogs.printFiles.push_back(QDir::current().filePath(QStringLiteral("printed.pdf")));
    s.dialogs.yesNoAnswers.push_back(true);
    Click(s.dialog, "BtPrint");
    QCOMPARE(s.dialogs.questions, QStringList{"Mark as sent|Mark the 1 QSO on these labels as sent?"});
    QCOMPARE(LedgerLines(), QStringList{"1000001 D"});
    QCOMPARE(s.dialogs.errors, QStringList());
}

// A log id that runs into the next tag (a length past its value, as a broken
// or crafted download can hold) cannot be marked; the question says so, and
// only the other QSO goes into the ledger.
void TestLabelDialog::unfitLogIdIsCountedApart()
{
    Sheets s;
    s.add("Q1AAA", Field("app_qrzlog_logid", "1000001"));
    s.add("Q2BBB", "<app_qrzlog_logid:12>1000002" + Field("dxcc", "1"));
    s.open();
    s.dialogs.yesNoAnswers.push_back(true);
    QVERIFY(!s.savePdf().isEmpty());
    QCOMPARE(s.dialogs.questions, QStringList{"Mark as sent|Mark the 1 QSO on these labels as sent? 1 other cannot be "
                                              "marked: the log id holds a line break or a \"<\"."});
    QCOMPARE(LedgerLines(), QStringList{"1000001 B"});
}

void TestLabelDialog::ledgersChangedByAnotherProgramAreFollowed()
{
    Sheets s;
    s.add("Q1AAA", Field("app_qrzlog_logid", "1000001"));
    s.add("Q2BBB", Field("app_qrzlog_logid", "1000002"));
    s.open();
    s.dialog->show();
    auto* counts = child<QLabel>(s.dialog, "LbCounts");
    QCOMPARE(counts->text(), QStringLiteral("2 QSOs listed, 0 left out, 2 on labels"));
    // A second Morvel marks a card, a logger's card in comes in: no click here.
    const std::string first = s.records()[0].toStdString();
    QVERIFY(WriteAll(kQslLedgerFile, QByteArray::fromStdString(std::string(LedgerHeader(LedgerKind::Sent))
                                                                 + LedgerRecord(first, "20261201", kViaBureau))));
    QTRY_COMPARE(counts->text(), QStringLiteral("2 QSOs listed, 1 left out (already sent: 1), 1 on labels"));
    child<QCheckBox>(s.dialog, "CbRepliesOnly")->setChecked(true);
    QCOMPARE(counts->text(), QStringLiteral("2 QSOs listed, 2 left out (already sent: 1, no reply due: 1), 0 on labels"));
    const std::string second = s.records()[1].toStdString();
    QVERIFY(WriteAll(kReceivedLedgerFile,
                     QByteArray::fromStdString(std::string(LedgerHeader(LedgerKind::Received))
                                               + LedgerRecord(second, "20261202", kViaBureau, LedgerKind::Received))));
    QTRY_COMPARE(counts->text(), QStringLiteral("2 QSOs listed, 1 left out (already sent: 1), 1 on labels"));
}

void TestLabelDialog::unreadableLedgerIsLeftAlone()
{
    QVERIFY(QDir().mkpath(QStringLiteral("QSLsent.adi/inside")));
    Sheets s;
    s.add("Q1AAA", Field("app_qrzlog_logid", "1000001"));
    s.open();
    QCOMPARE(s.dialogs.errors.size(), 1);
    QVERIFY2(s.dialogs.errors.first().startsWith("Cannot read file \"" + QDir::current().absoluteFilePath(kQslLedgerFile) + "\":"),
             qPrintable(s.dialogs.errors.first()));
    // Coming back to the dialog does not say it again; labels going out do.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(s.dialog, &activate);
    QCOMPARE(s.dialogs.errors.size(), 1);
    QCOMPARE(child<QLabel>(s.dialog, "LbCounts")->text(), QStringLiteral("1 QSO listed, 0 left out, 1 on labels"));
    QVERIFY(!s.savePdf().isEmpty());
    QCOMPARE(s.dialogs.errors.size(), 2);
    // Nothing is offered for marking, and the folder stays as it was.
    QCOMPARE(s.dialogs.questions, QStringList());
    QCOMPARE(QDir(QStringLiteral("QSLsent.adi")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"inside"});
}

void TestLabelDialog::failedMarkLeavesTheLedger()
{
    const QByteArray before = "Morvel QSL ledger <adif_ver:5>3.1.4 <programid:6>Morvel <eoh>\r\n";
    QVERIFY(WriteAll(kQslLedgerFile, before));
    const QString unavailable = MakeImmutable(kQslLedgerFile);
    const auto undo = qScopeGuard([&] { MakeMutable(kQslLedgerFile); });
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    Sheets s;
    s.add("Q1AAA", Field("app_qrzlog_logid", "1000001"));
    s.open();
    s.dialogs.yesNoAnswers.push_back(true);
    QVERIFY(!s.savePdf().isEmpty());
    QCOMPARE(s.dialogs.errors.size(), 1);
    QVERIFY2(s.dialogs.errors.first().startsWith("Cannot mark the QSOs as sent in \""
                                                 + QDir::current().absoluteFilePath(kQslLedgerFile) + "\":")
                 && s.dialogs.errors.first().endsWith(QLatin1String("The file is as it was.")),
             qPrintable(s.dialogs.errors.first()));
    QCOMPARE(ReadAll(kQslLedgerFile), before);
}

// --- what cannot be printed ----------------------------------------------------

void TestLabelDialog::nothingToPrint()
{
    Sheets s;
    s.open();
    for (const char* button : {"BtPdf", "BtPrint"}) {
        Click(s.dialog, button);
        QCOMPARE(s.dialogs.messages.size(), 1);
        QVERIFY2(s.dialogs.messages.takeFirst().contains(QLatin1String("no QSOs")), button);
    }
    QCOMPARE(s.dialogs.fileDialogs.size(), 0);
    QCOMPARE(s.dialogs.printDialogs, 0);
    // With an empty logbook there is no list at all.
    Logbook empty;
    LabelDialog alone(empty);
    Click(&alone, "BtPdf");
    QCOMPARE(s.dialogs.messages.size(), 1);
    QCOMPARE(s.dialogs.unexpected, 0);
}

void TestLabelDialog::sheetThatCannotTakeLabels()
{
    Sheets s;
    s.add("Q1AAA");
    s.open();
    Choose(s.dialog, "CbSheet", QStringLiteral("custom"));
    SetValue(s.dialog, "SbColumns", 4);
    Click(s.dialog, "BtPdf");
    QCOMPARE(s.dialogs.messages.size(), 1);
    QVERIFY2(s.dialogs.messages.first().contains(QLatin1String("run off the page")),
             qPrintable(s.dialogs.messages.first()));
    QCOMPARE(s.dialogs.fileDialogs.size(), 0);
}

void TestLabelDialog::cancelledOrFailedSave()
{
    Sheets s;
    s.add("Q1AAA");
    s.open();

    s.dialogs.saveNames.push_back(QString());
    Click(s.dialog, "BtPdf");
    QCOMPARE(s.dialogs.fileDialogs.size(), 1);
    QCOMPARE(s.dialogs.fileDialogs.first().defaultSuffix, QStringLiteral("pdf"));
    QCOMPARE(s.dialogs.fileDialogs.first().nameFilter, QStringLiteral("PDF files (*.pdf)"));
    QCOMPARE(s.dialogs.messages, QStringList());

    // A file that is there stays whole when the new one cannot be written.
    const QString folder = work_->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/labels.pdf");
    QVERIFY(WriteAll(path, "previous labels"));
    const QString unavailable = MakeFolderUnwritable(folder);
    const auto undo = qScopeGuard([&] { MakeFolderWritable(folder); });
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    s.dialogs.saveNames.push_back(path);
    Click(s.dialog, "BtPdf");
    QCOMPARE(s.dialogs.errors.size(), 1);
    QVERIFY2(s.dialogs.errors.first().contains(path), qPrintable(s.dialogs.errors.first()));
    QCOMPARE(ReadAll(path), QByteArray("previous labels"));
    QCOMPARE(s.dialogs.messages, QStringList());
    // The next save dialog offers the name chosen last.
    s.dialogs.saveNames.push_back(QString());
    Click(s.dialog, "BtPdf");
    QCOMPARE(s.dialogs.fileDialogs.last().selectFile, path);
}

void TestLabelDialog::buttonsReadTheListAsItIsNow()
{
    MORVEL_SKIP_IF(Pdf::missingTools());
    Sheets s;
    s.add("Q1AAA");
    s.open();
    const Pdf before{s.savePdf("before.pdf")};
    s.clear();
    s.add("Q3CCC");
    s.add("Q2BBB");
    const Pdf after{s.savePdf("after.pdf")};
    QVERIFY(before.text(1, Cell("Avery L7160", 0)).startsWith(QLatin1String("To Radio Q1AAA|")));
    QCOMPARE(before.text(1, Cell("Avery L7160", 1)), QString());
    QVERIFY(after.text(1, Cell("Avery L7160", 0)).startsWith(QLatin1String("To Radio Q2BBB|")));
    QVERIFY(after.text(1, Cell("Avery L7160", 1)).startsWith(QLatin1String("To Radio Q3CCC|")));
}

void TestLabelDialog::mainWindowHandsOverItsList()
{
    MORVEL_SKIP_IF(Pdf::missingTools());
    Form1Fixture main;
    TForm2 qsl(main.logbook);
    main.form.setQslWindow(&qsl);
    const QString log = work_->filePath(QStringLiteral("log.adi"));
    WriteAll(log, QrzFile({QrzRecord("1000001", "Q2B", "20200102", "1200", Field("qsl_via", "QSL VIA Q9MGR")),
                           QrzRecord("1000002", "Q1A", "20200101", "0800")}));
    main.readFile(log);
    QCOMPARE(main.logbook.list().size(), std::size_t(2));
    Click(&qsl, "BtLabels");
    auto* dialog = child<LabelDialog>(&qsl, "LabelDialog");
    const QString path = QDir::current().filePath(QStringLiteral("labels.pdf"));
    main.dialogs.saveNames.push_back(path);
    Click(dialog, "BtPdf");
    const Pdf pdf{path};
    QCOMPARE(pdf.text(1, Cell("Avery L7160", 0)),
             QStringLiteral("To Radio Q1A|Date UTC Band Mode RST QSL|2020-01-01 0800 20m \u2014 PSE QSL"));
    QCOMPARE(pdf.text(1, Cell("Avery L7160", 1)),
             QStringLiteral("To Radio Q2B via Q9MGR|Date UTC Band Mode RST QSL|2020-01-02 1200 20m \u2014 PSE QSL"));
    QCOMPARE(main.dialogs.errors, QStringList());
}

MORVEL_TEST_UNIT(TestLabelDialog)

} // namespace tst_labeldialog

#include "tst_labeldialog.moc"
