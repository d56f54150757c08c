// The label sheet dialog: its controls and settings, and the PDF it writes,
// read back with poppler's tools.

#include "faults.h"
#include "form1fixture.h"
#include "labeldialog.h"
#include "tform2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QProcess>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using namespace morvel;
using namespace morvel::test;

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

// A QSO as the labels read it; a new day for each, so list order is the order made.
QByteArray Rec(const QByteArray& call, const QByteArray& more = QByteArray())
{
    static int n = 0;
    ++n;
    const QByteArray date = "2021" + QByteArray::number(1 + n / 28 % 12).rightJustified(2, '0')
        + QByteArray::number(1 + n % 28).rightJustified(2, '0');
    return Field("call", call) + Field("qso_date", date) + Field("time_on", "0930") + Field("band", "40m")
        + Field("mode", "CW") + Field("rst_sent", "599") + more + "<eor>";
}

// Entries the dialog reads through its provider, as the main list hands them over.
struct Listed {
    std::vector<std::string> entries;
    ListedEntries provider()
    {
        return [this] {
            std::vector<std::string_view> views;
            for (const std::string& e : entries)
                views.push_back(e);
            return views;
        };
    }
    void add(const QByteArray& record) { entries.push_back(record.toStdString()); }
};

// poppler-utils, run on a PDF file.
struct Pdf {
    QString path;

    static QString missingTool()
    {
        for (const char* tool : {"pdfinfo", "pdftotext", "pdffonts"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                return QStringLiteral("%1 not found (Debian package poppler-utils)").arg(QLatin1String(tool));
        }
        return {};
    }

    static QString run(const QString& tool, const QStringList& arguments)
    {
        QProcess process;
        process.start(tool, arguments);
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QString info(const QString& key) const
    {
        for (const QString& line : run(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n'))) {
            if (line.startsWith(key + QLatin1Char(':')))
                return line.mid(key.size() + 1).trimmed();
        }
        return {};
    }
    int pages() const { return info(QStringLiteral("Pages")).toInt(); }
    // "595.276 x 841.89 pts (A4)"
    QString pageSize() const { return info(QStringLiteral("Page size")); }

    // The text inside a rectangle in millimetres on a page (from 1), its
    // lines joined by '|'.
    QString text(int page, const QRectF& mm) const
    {
        const auto points = [](double v) { return QString::number(qRound(v * kPointsPerMm)); };
        const QString out = run(QStringLiteral("pdftotext"),
                                {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                                 QStringLiteral("-x"), points(mm.x()), QStringLiteral("-y"), points(mm.y()),
                                 QStringLiteral("-W"), points(mm.width()), QStringLiteral("-H"), points(mm.height()),
                                 QStringLiteral("-layout"), path, QStringLiteral("-")});
        QStringList lines;
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            const QString simplified = line.simplified().remove(QChar(0x0C));
            if (!simplified.isEmpty())
                lines << simplified;
        }
        return lines.join(QLatin1Char('|'));
    }

    struct Word {
        QString text;
        QRectF mm;
    };
    // Every word on a page (from 1) with its box in millimetres.
    QList<Word> words(int page) const
    {
        static const QRegularExpression word(
            QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
        const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                                QStringLiteral("-l"), QString::number(page), path,
                                                                QStringLiteral("-")});
        QList<Word> words;
        for (auto match = word.globalMatch(html); match.hasNext();) {
            const QRegularExpressionMatch m = match.next();
            const auto mm = [&](int i) { return m.captured(i).toDouble() / kPointsPerMm; };
            words.push_back({m.captured(5), QRectF(QPointF(mm(1), mm(2)), QPointF(mm(3), mm(4)))});
        }
        return words;
    }

    // Font lines of pdffonts (name, type, encoding, emb, sub, uni, object).
    QStringList fonts() const
    {
        QStringList lines = run(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.mid(2);
    }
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
    void dialogControls_data();
    void dialogControls();
    void sheetChoice();
    void settingsAreKept();

    void startPosition();
    void stationContinuesOnTheNextLabel();
    void managerAndCyrillicName();
    void fullPages_data();
    void fullPages();
    void longTextStaysInItsLabel();
    void printsWithoutMargins();

    void nothingToPrint();
    void sheetThatCannotTakeLabels();
    void cancelledOrFailedSave();
    void buttonsReadTheListAsItIsNow();
    void mainWindowHandsOverItsList();

private:
    // A QSL window with its label dialog open, reading listed.
    LabelDialog* openDialog(TForm2& form, Listed& listed);
    // Writes the PDF of the dialog's settings; empty when it failed.
    QString savePdf(LabelDialog* dialog, FakeDialogs& dialogs, const char* name = "labels.pdf");
    void needPoppler();

    std::unique_ptr<QTemporaryDir> dir_;
    QString home_;
};

void TestLabelDialog::init()
{
    home_ = QDir::currentPath();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
    QVERIFY(WriteAll(QStringLiteral("QSLdefaults.txt"), "N0CALL QSL\r\nRIG: x\r\n73\r\n\r\nN0CALL\r\npw\r\nTown\r\n"));
    // Each test starts from the defaults and leaves nothing behind.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_->filePath(QStringLiteral("config")));
}

void TestLabelDialog::cleanup()
{
    QDir::setCurrent(home_);
    dir_.reset();
}

void TestLabelDialog::needPoppler()
{
    const QString missing = Pdf::missingTool();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
}

LabelDialog* TestLabelDialog::openDialog(TForm2& form, Listed& listed)
{
    form.setListedEntries(listed.provider());
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("BtLabels")), Qt::LeftButton);
    return form.findChild<LabelDialog*>(QStringLiteral("LabelDialog"));
}

QString TestLabelDialog::savePdf(LabelDialog* dialog, FakeDialogs& dialogs, const char* name)
{
    const QString path = dir_->filePath(QLatin1String(name));
    dialogs.saveNames.push_back(path);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BtPdf")), Qt::LeftButton);
    return QFile::exists(path) ? path : QString();
}

// --- the dialog --------------------------------------------------------------

void TestLabelDialog::lblButton()
{
    FakeDialogs dialogs;
    TForm2 form;
    auto* button = form.findChild<QPushButton*>(QStringLiteral("BtLabels"));
    QVERIFY(button);
    QCOMPARE(button->geometry(), QRect(8, 228, 36, 23));
    QCOMPARE(button->text(), QStringLiteral("lbl"));
    QCOMPARE(button->toolTip(), QStringLiteral("Labels for all QSOs listed in the main window"));
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("MemoC"))->geometry(), QRect(46, 228, 499, 203));
    QVERIFY(!form.findChild<LabelDialog*>());

    Listed listed;
    LabelDialog* dialog = openDialog(form, listed);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Label sheets"));
    // A second press brings back the same dialog, with what the user set.
    dialog->findChild<QSpinBox*>(QStringLiteral("SbStart"))->setValue(3);
    dialog->close();
    QCOMPARE(openDialog(form, listed), dialog);
    QCOMPARE(form.findChildren<LabelDialog*>().size(), 1);
    QCOMPARE(dialog->findChild<QSpinBox*>(QStringLiteral("SbStart"))->value(), 3);
    QCOMPARE(dialogs.errors, QStringList());
}

void TestLabelDialog::dialogControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shows"); // caption, or the value at first start
    QTest::newRow("RbQsoLabels") << "RbQsoLabels" << "QSO labels: on";
    QTest::newRow("RbAddressLabels") << "RbAddressLabels" << "address labels: off";
    QTest::newRow("CbSheet") << "CbSheet" << "Avery L7160 (A4, 3 × 7)";
    QTest::newRow("SbStart") << "SbStart" << "1 (1 to 21)";
    QTest::newRow("SbPerLabel") << "SbPerLabel" << "4 (1 to 6)";
    QTest::newRow("CbSort") << "CbSort" << "call";
    QTest::newRow("SbOffsetX") << "SbOffsetX" << "0";
    QTest::newRow("SbOffsetY") << "SbOffsetY" << "0";
    QTest::newRow("CbOutline") << "CbOutline" << "print outlines: off";
    QTest::newRow("BtPdf") << "BtPdf" << "PDF…";
    QTest::newRow("BtPrint") << "BtPrint" << "Print…";
    QTest::newRow("BtClose") << "BtClose" << "Close";
}

void TestLabelDialog::dialogControls()
{
    QFETCH(QString, name);
    QFETCH(QString, shows);
    LabelDialog dialog(nullptr);
    QWidget* widget = dialog.findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    QString actual;
    if (auto* check = qobject_cast<QAbstractButton*>(widget)) {
        actual = check->text();
        if (check->isCheckable())
            actual += check->isChecked() ? QStringLiteral(": on") : QStringLiteral(": off");
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        actual = combo->currentText();
    } else if (auto* box = qobject_cast<QSpinBox*>(widget)) {
        actual = QStringLiteral("%1 (%2 to %3)").arg(box->value()).arg(box->minimum()).arg(box->maximum());
    } else if (auto* box = qobject_cast<QDoubleSpinBox*>(widget)) {
        actual = QString::number(box->value());
    }
    QCOMPARE(actual, shows);
    QVERIFY(widget->isEnabled());
}

void TestLabelDialog::sheetChoice()
{
    LabelDialog dialog(nullptr);
    auto* sheet = dialog.findChild<QComboBox*>(QStringLiteral("CbSheet"));
    QStringList names;
    for (int i = 0; i < sheet->count(); ++i)
        names << sheet->itemText(i);
    QCOMPARE(names.size(), 13);
    QCOMPARE(names.first(), QStringLiteral("Avery L7160 (A4, 3 × 7)"));
    QVERIFY(names.contains(QStringLiteral("Avery 5160 / 8160 (Letter, 3 × 10)")));
    QCOMPARE(names.last(), QStringLiteral("custom"));

    auto* columns = dialog.findChild<QSpinBox*>(QStringLiteral("SbColumns"));
    auto* labelWidth = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("SbLabelWidth"));
    auto* start = dialog.findChild<QSpinBox*>(QStringLiteral("SbStart"));
    // A preset shows its figures and keeps them.
    QVERIFY(!labelWidth->isEnabled());
    QCOMPARE(labelWidth->value(), 63.50);
    sheet->setCurrentText(QStringLiteral("Avery 5160 / 8160 (Letter, 3 × 10)"));
    QCOMPARE(labelWidth->value(), 66.68);
    QCOMPARE(start->maximum(), 30);
    start->setValue(30);
    QCOMPARE(dialog.options().sheet.product, std::string("Avery 5160 / 8160"));

    // A sheet of one's own is edited in the boxes, and the start follows its cells.
    sheet->setCurrentText(QStringLiteral("custom"));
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
    dialog.findChild<QRadioButton*>(QStringLiteral("RbAddressLabels"))->setChecked(true);
    QVERIFY(!dialog.findChild<QSpinBox*>(QStringLiteral("SbPerLabel"))->isEnabled());
    QCOMPARE(dialog.options().kind, LabelKind::Address);
}

void TestLabelDialog::settingsAreKept()
{
    {
        LabelDialog dialog(nullptr);
        dialog.findChild<QRadioButton*>(QStringLiteral("RbAddressLabels"))->setChecked(true);
        dialog.findChild<QComboBox*>(QStringLiteral("CbSheet"))->setCurrentText(QStringLiteral("custom"));
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("SbPitchY"))->setValue(40.5);
        dialog.findChild<QSpinBox*>(QStringLiteral("SbRows"))->setValue(6);
        dialog.findChild<QSpinBox*>(QStringLiteral("SbStart"))->setValue(7);
        dialog.findChild<QSpinBox*>(QStringLiteral("SbPerLabel"))->setValue(2);
        dialog.findChild<QComboBox*>(QStringLiteral("CbSort"))->setCurrentText(QStringLiteral("QSL route"));
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("SbOffsetX"))->setValue(-1.5);
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("SbOffsetY"))->setValue(0.7);
        dialog.findChild<QCheckBox*>(QStringLiteral("CbOutline"))->setChecked(true);
        // Choosing a preset again keeps the figures of one's own sheet for later.
        dialog.findChild<QComboBox*>(QStringLiteral("CbSheet"))->setCurrentText(QStringLiteral("custom"));
    }
    LabelDialog dialog(nullptr);
    const LabelOptions options = dialog.options();
    QCOMPARE(options.kind, LabelKind::Address);
    QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("CbSheet"))->currentText(), QStringLiteral("custom"));
    QCOMPARE(options.sheet.pitchY, 40.5);
    QCOMPARE(options.sheet.rows, 6);
    QCOMPARE(options.sheet.labelWidth, 63.5);
    QCOMPARE(options.start, 7);
    QCOMPARE(options.perLabel, 2);
    QCOMPARE(options.sort, LabelSort::QslRoute);
    QCOMPARE(options.offsetX, -1.5);
    QCOMPARE(options.offsetY, 0.7);
    QVERIFY(dialog.outlines());

    dialog.findChild<QComboBox*>(QStringLiteral("CbSheet"))->setCurrentIndex(0);
    LabelDialog again(nullptr);
    QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("CbSheet"))->currentIndex(), 0);
    QCOMPARE(again.options().sheet.product, std::string("Avery L7160"));
}

// --- the PDF -------------------------------------------------------------------

void TestLabelDialog::startPosition()
{
    needPoppler();
    FakeDialogs dialogs;
    TForm2 form;
    Listed listed;
    listed.add(Rec("Q1AAA"));
    listed.add(Rec("Q2BBB"));
    LabelDialog* dialog = openDialog(form, listed);
    dialog->findChild<QSpinBox*>(QStringLiteral("SbStart"))->setValue(5);
    const Pdf pdf{savePdf(dialog, dialogs)};
    QVERIFY(!pdf.path.isEmpty());
    QCOMPARE(dialogs.errors, QStringList());
    QCOMPARE(pdf.pages(), 1);
    // Qt gives the page whole points; the labels count from its top-left corner.
    QCOMPARE(pdf.pageSize(), QStringLiteral("595 x 842 pts (A4)"));
    for (int cell = 0; cell < 4; ++cell)
        QCOMPARE(pdf.text(1, Cell("Avery L7160", cell)), QString());
    const QString fifth = pdf.text(1, Cell("Avery L7160", 4));
    QVERIFY2(fifth.startsWith(QLatin1String("To Radio Q1AAA|2021-")), qPrintable(fifth));
    // The text starts 3 mm inside the label: 7.20 + 66.04 + 3 from the left.
    const Pdf::Word first = pdf.words(1).first();
    QCOMPARE(first.text, QStringLiteral("To"));
    QVERIFY2(qAbs(first.mm.left() - 76.24) < 0.1, qPrintable(QString::number(first.mm.left())));
    QVERIFY2(first.mm.top() > 53.25 && first.mm.top() < 53.25 + 3, qPrintable(QString::number(first.mm.top())));
    QVERIFY2(pdf.text(1, Cell("Avery L7160", 5)).startsWith(QLatin1String("To Radio Q2BBB|")),
             qPrintable(pdf.text(1, Cell("Avery L7160", 5))));
    QCOMPARE(pdf.text(1, Cell("Avery L7160", 6)), QString());
    QVERIFY(dialogs.messages.last().contains(QLatin1String("2 label(s) on 1 page(s)")));
}

void TestLabelDialog::stationContinuesOnTheNextLabel()
{
    needPoppler();
    FakeDialogs dialogs;
    TForm2 form;
    Listed listed;
    for (int i = 0; i < 6; ++i)
        listed.add(Rec(i == 2 ? "Q1AAA/P" : "Q1AAA", Field("qsl_rcvd", i == 4 ? "Y" : "N")));
    listed.add(Rec("Q0ZZZ"));
    LabelDialog* dialog = openDialog(form, listed);
    const Pdf pdf{savePdf(dialog, dialogs)};
    QVERIFY(!pdf.path.isEmpty());
    // Sorted by call: Q0ZZZ first, then the six QSOs of Q1AAA over two labels.
    QVERIFY(pdf.text(1, Cell("Avery L7160", 0)).startsWith(QLatin1String("To Radio Q0ZZZ|")));
    const QStringList first = pdf.text(1, Cell("Avery L7160", 1)).split(QLatin1Char('|'));
    const QStringList second = pdf.text(1, Cell("Avery L7160", 2)).split(QLatin1Char('|'));
    QCOMPARE(first.size(), 5);
    QCOMPARE(first[0], QStringLiteral("To Radio Q1AAA"));
    QVERIFY2(first[1].endsWith(QLatin1String("0930 40m CW 599 PSE QSL")), qPrintable(first[1]));
    QCOMPARE(second.size(), 3);
    QCOMPARE(second[0], QStringLiteral("To Radio Q1AAA"));
    QVERIFY2(second[1].endsWith(QLatin1String("TNX QSL")), qPrintable(second[1]));
    QVERIFY2(second[2].endsWith(QLatin1String("PSE QSL")), qPrintable(second[2]));
    QCOMPARE(pdf.text(1, Cell("Avery L7160", 3)), QString());
}

void TestLabelDialog::managerAndCyrillicName()
{
    needPoppler();
    FakeDialogs dialogs;
    TForm2 form;
    Listed listed;
    const QByteArray name = QStringLiteral("Анатолий Пример").toUtf8();
    listed.add(Rec("Q1AAA", Field("name", name) + Field("qth", "Novosibirsk") + Field("country", "Asiatic Russia")
                                + Field("qsl_via", "VIA F8ADY (BURO OR DIRECT)")));
    listed.add(Rec("Q2BBB", Field("name", "Bob") + Field("qsl_via", "VIA BUREAU OR DIRECT")));
    LabelDialog* dialog = openDialog(form, listed);
    const Pdf qsoLabels{savePdf(dialog, dialogs, "qso.pdf")};
    QVERIFY(!qsoLabels.path.isEmpty());
    QVERIFY(qsoLabels.text(1, Cell("Avery L7160", 0)).startsWith(QLatin1String("To Radio Q1AAA via F8ADY|")));
    QVERIFY(qsoLabels.text(1, Cell("Avery L7160", 1)).startsWith(QLatin1String("To Radio Q2BBB|")));

    dialog->findChild<QRadioButton*>(QStringLiteral("RbAddressLabels"))->setChecked(true);
    const Pdf addressLabels{savePdf(dialog, dialogs, "address.pdf")};
    QVERIFY(!addressLabels.path.isEmpty());
    QCOMPARE(addressLabels.text(1, Cell("Avery L7160", 0)),
             QString::fromUtf8(name) + QStringLiteral("|Q1AAA|Novosibirsk|Asiatic Russia|via F8ADY"));
    QCOMPARE(addressLabels.text(1, Cell("Avery L7160", 1)), QStringLiteral("Bob|Q2BBB"));

    // Every font is embedded, and it is a face whose zero is a plain 0.
    const QStringList fonts = addressLabels.fonts();
    QVERIFY(!fonts.isEmpty());
    for (const QString& font : fonts) {
        const QStringList columns = font.simplified().split(QLatin1Char(' '));
        QVERIFY2(columns.size() >= 7 && columns[columns.size() - 5] == QLatin1String("yes"), qPrintable(font));
        QVERIFY2(font.contains(QLatin1String("DejaVuSans")), qPrintable(font));
    }
    QCOMPARE(dialogs.errors, QStringList());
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
    needPoppler();
    FakeDialogs dialogs;
    TForm2 form;
    Listed listed;
    QStringList calls;
    for (int i = 0; i < stations; ++i) {
        calls << QStringLiteral("Q%1X%2").arg(i % 10).arg(QChar(u'A' + i / 10));
        listed.add(Rec(calls.last().toLatin1()));
    }
    LabelDialog* dialog = openDialog(form, listed);
    dialog->findChild<QComboBox*>(QStringLiteral("CbSheet"))->setCurrentText(sheet);
    dialog->findChild<QComboBox*>(QStringLiteral("CbSort"))->setCurrentText(QStringLiteral("list order"));
    const Pdf pdf{savePdf(dialog, dialogs)};
    QVERIFY(!pdf.path.isEmpty());
    QCOMPARE(pdf.pages(), 2);
    QCOMPARE(pdf.pageSize(), pageSize);
    const std::string product = dialog->sheet().product;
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
    needPoppler();
    FakeDialogs dialogs;
    TForm2 form;
    Listed listed;
    const QByteArray longQth = "Long Street " + QByteArray(200, 'x') + " END";
    listed.add(Rec("Q1AAA", Field("qth", longQth) + Field("name", "Name")));
    listed.add(Rec("Q1AAA", Field("submode", "A-VERY-LONG-MODE-NAME-THAT-DOES-NOT-FIT-IN-ANY-WAY")));
    LabelDialog* dialog = openDialog(form, listed);
    // Zweckform 3475 runs to the paper's edges: text keeps 4 mm off them.
    dialog->findChild<QComboBox*>(QStringLiteral("CbSheet"))->setCurrentText(QStringLiteral("Zweckform 3475 / 3490 (A4, 3 × 8)"));
    const Pdf qso{savePdf(dialog, dialogs, "qso.pdf")};
    QVERIFY(!qso.path.isEmpty());
    const QRectF label = Cell("Zweckform 3475 / 3490", 0);
    const QString inside = qso.text(1, label.adjusted(4, 0, 0, 0));
    QVERIFY2(inside.contains(QStringLiteral("…")), qPrintable(inside));
    QCOMPARE(qso.text(1, QRectF(0, 0, 4, 297)), QString());
    QCOMPARE(qso.text(1, Cell("Zweckform 3475 / 3490", 1)), QString());
    QCOMPARE(WordsOutsideLabels(qso, 1, "Zweckform 3475 / 3490"), QStringList());

    dialog->findChild<QRadioButton*>(QStringLiteral("RbAddressLabels"))->setChecked(true);
    const Pdf address{savePdf(dialog, dialogs, "address.pdf")};
    QVERIFY(!address.path.isEmpty());
    const QString text = address.text(1, label);
    QVERIFY2(text.contains(QLatin1String("Long Street xxx")) && text.contains(QStringLiteral("…"))
                 && !text.contains(QLatin1String("END")),
             qPrintable(text));
    QCOMPARE(address.text(1, Cell("Zweckform 3475 / 3490", 1)), QString());
    QCOMPARE(WordsOutsideLabels(address, 1, "Zweckform 3475 / 3490"), QStringList());
    for (const Pdf::Word& word : address.words(1))
        QVERIFY2(word.mm.left() >= 4 - 0.05, qPrintable(word.text));
}

void TestLabelDialog::printsWithoutMargins()
{
    needPoppler();
    FakeDialogs dialogs;
    TForm2 form;
    Listed listed;
    listed.add(Rec("Q1AAA"));
    LabelDialog* dialog = openDialog(form, listed);
    dialog->findChild<QComboBox*>(QStringLiteral("CbSheet"))->setCurrentText(QStringLiteral("Avery 5160 / 8160 (Letter, 3 × 10)"));
    dialog->findChild<QDoubleSpinBox*>(QStringLiteral("SbOffsetX"))->setValue(10);
    dialog->findChild<QDoubleSpinBox*>(QStringLiteral("SbOffsetY"))->setValue(5);
    const QString path = dir_->filePath(QStringLiteral("printed.pdf"));
    dialogs.printFiles.push_back(path);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BtPrint")), Qt::LeftButton);
    QCOMPARE(dialogs.printDialogs, 1);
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
    QVERIFY2(first.mm.top() > 12.70 + 5 && first.mm.top() < 12.70 + 5 + 3, qPrintable(QString::number(first.mm.top())));

    // A cancelled print dialog prints nothing.
    dialogs.printFiles.push_back(QString());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BtPrint")), Qt::LeftButton);
    QCOMPARE(dialogs.printDialogs, 2);
    QCOMPARE(dialogs.errors, QStringList());
}

// --- what cannot be printed ----------------------------------------------------

void TestLabelDialog::nothingToPrint()
{
    FakeDialogs dialogs;
    TForm2 form;
    Listed listed;
    LabelDialog* dialog = openDialog(form, listed);
    for (const char* button : {"BtPdf", "BtPrint"}) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages.takeFirst().contains(QLatin1String("no QSOs")), button);
    }
    QCOMPARE(dialogs.fileDialogs.size(), 0);
    QCOMPARE(dialogs.printDialogs, 0);
    // Without a main window there is no list at all.
    LabelDialog alone(nullptr);
    QTest::mouseClick(alone.findChild<QPushButton*>(QStringLiteral("BtPdf")), Qt::LeftButton);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.unexpected, 0);
}

void TestLabelDialog::sheetThatCannotTakeLabels()
{
    FakeDialogs dialogs;
    TForm2 form;
    Listed listed;
    listed.add(Rec("Q1AAA"));
    LabelDialog* dialog = openDialog(form, listed);
    dialog->findChild<QComboBox*>(QStringLiteral("CbSheet"))->setCurrentText(QStringLiteral("custom"));
    dialog->findChild<QSpinBox*>(QStringLiteral("SbColumns"))->setValue(4);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BtPdf")), Qt::LeftButton);
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages.first().contains(QLatin1String("run off the page")), qPrintable(dialogs.messages.first()));
    QCOMPARE(dialogs.fileDialogs.size(), 0);
}

void TestLabelDialog::cancelledOrFailedSave()
{
    FakeDialogs dialogs;
    TForm2 form;
    Listed listed;
    listed.add(Rec("Q1AAA"));
    LabelDialog* dialog = openDialog(form, listed);
    auto* pdfButton = dialog->findChild<QPushButton*>(QStringLiteral("BtPdf"));

    dialogs.saveNames.push_back(QString());
    QTest::mouseClick(pdfButton, Qt::LeftButton);
    QCOMPARE(dialogs.fileDialogs.size(), 1);
    QCOMPARE(dialogs.fileDialogs.first().defaultSuffix, QStringLiteral("pdf"));
    QCOMPARE(dialogs.fileDialogs.first().nameFilter, QStringLiteral("PDF files (*.pdf)"));
    QCOMPARE(dialogs.messages, QStringList());

    // A file that is there stays whole when the new one cannot be written.
    const QString folder = dir_->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/labels.pdf");
    QVERIFY(WriteAll(path, "previous labels"));
    const QString unavailable = MakeFolderUnwritable(folder);
    const auto undo = qScopeGuard([&] { MakeFolderWritable(folder); });
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    dialogs.saveNames.push_back(path);
    QTest::mouseClick(pdfButton, Qt::LeftButton);
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY2(dialogs.errors.first().contains(path), qPrintable(dialogs.errors.first()));
    QCOMPARE(ReadAll(path), QByteArray("previous labels"));
    QCOMPARE(dialogs.messages, QStringList());
    // The next save dialog offers the name chosen last.
    dialogs.saveNames.push_back(QString());
    QTest::mouseClick(pdfButton, Qt::LeftButton);
    QCOMPARE(dialogs.fileDialogs.last().selectFile, path);
}

void TestLabelDialog::buttonsReadTheListAsItIsNow()
{
    needPoppler();
    FakeDialogs dialogs;
    TForm2 form;
    Listed listed;
    listed.add(Rec("Q1AAA"));
    LabelDialog* dialog = openDialog(form, listed);
    const Pdf before{savePdf(dialog, dialogs, "before.pdf")};
    listed.entries.clear();
    listed.add(Rec("Q3CCC"));
    listed.add(Rec("Q2BBB"));
    const Pdf after{savePdf(dialog, dialogs, "after.pdf")};
    QVERIFY(before.text(1, Cell("Avery L7160", 0)).startsWith(QLatin1String("To Radio Q1AAA|")));
    QCOMPARE(before.text(1, Cell("Avery L7160", 1)), QString());
    QVERIFY(after.text(1, Cell("Avery L7160", 0)).startsWith(QLatin1String("To Radio Q2BBB|")));
    QVERIFY(after.text(1, Cell("Avery L7160", 1)).startsWith(QLatin1String("To Radio Q3CCC|")));
}

void TestLabelDialog::mainWindowHandsOverItsList()
{
    needPoppler();
    Form1Fixture main;
    TForm2 qsl;
    main.form.setQslWindow(&qsl);
    const QString log = dir_->filePath(QStringLiteral("log.adi"));
    WriteAll(log, QrzFile({QrzRecord("1000001", "Q2B", "20200102", "1200", Field("qsl_via", "QSL VIA Q9MGR")),
                           QrzRecord("1000002", "Q1A", "20200101", "0800")}));
    main.readFile(log);
    QCOMPARE(main.form.logList().size(), std::size_t(2));
    QTest::mouseClick(qsl.findChild<QPushButton*>(QStringLiteral("BtLabels")), Qt::LeftButton);
    auto* dialog = qsl.findChild<LabelDialog*>(QStringLiteral("LabelDialog"));
    QVERIFY(dialog);
    const Pdf pdf{savePdf(dialog, main.dialogs)};
    QVERIFY(!pdf.path.isEmpty());
    QCOMPARE(pdf.text(1, Cell("Avery L7160", 0)), QStringLiteral("To Radio Q1A|2020-01-01 0800 20m PSE QSL"));
    QCOMPARE(pdf.text(1, Cell("Avery L7160", 1)), QStringLiteral("To Radio Q2B via Q9MGR|2020-01-02 1200 20m PSE QSL"));
}

QTEST_MAIN(TestLabelDialog)
#include "tst_labeldialog.moc"
