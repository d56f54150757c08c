// SPDX-License-Identifier: GPL-3.0-or-later
// The label dialog's bureau bundles: the separator labels, the list of
// bundles and what the dialog says without a country file.

#include "form1fixture.h"
#include "labels/labeldialog.h"
#include "pdftext.h"
#include "qslwindow/tform2.h"
#include "testunits.h"
#include "workfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <memory>

namespace tst_bundledialog {

using namespace morvel;
using namespace morvel::test;

namespace {

const std::string kCountryFile = MORVEL_TEST_FIXTURES "/countryfile/cty.csv";

// A batch for the bureau: Germany with a manager abroad, the USA in two
// call areas, and a maritime mobile station.
QList<QByteArray> Batch()
{
    return {CardQso("W4ABC", "20210101"),
            CardQso("DL1ABC", "20210102"),
            CardQso("9A1A", "20210103", Field("qsl_via", "QSL via DL9MGR")),
            CardQso("K1XYZ", "20210104"),
            CardQso("G4ABC/MM", "20210105"),
            CardQso("W4ABC", "20210106")};
}

struct Sheets {
    explicit Sheets(std::vector<std::string> places = {kCountryFile})
    {
        logbook.setCountryFilePlaces(std::move(places));
        List(logbook, Batch());
        QTest::mouseClick(child<QPushButton>(&form, "BtLabels"), Qt::LeftButton);
        dialog = form.findChild<LabelDialog*>(QStringLiteral("LabelDialog"));
        if (!dialog)
            qFatal("the label dialog did not open");
    }
    template <typename T>
    T* get(const char* name) const
    {
        return child<T>(dialog, name);
    }
    void sort(const QString& text) { get<QComboBox>("CbSort")->setCurrentText(text); }
    void click(const char* name) { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }
    QString counts() const { return get<QLabel>("LbCounts")->toolTip(); }

    FakeDialogs dialogs;
    Logbook logbook;
    TForm2 form{logbook};
    LabelDialog* dialog = nullptr;
};

// The text of one cell of Avery L7160 on the first page, its lines joined by '|'.
QString CellText(const QString& pdf, int cell)
{
    const RectMm r = LabelCellRect(LabelSheetPresets().front(), cell, 0, 0);
    return Pdf{pdf}.text(1, QRectF(r.x, r.y, r.width, r.height));
}

} // namespace

class TestBundleDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controlsFollowTheSort();
    void separatorSettingIsKept();
    void bundlesAsCsv();
    void separatorsOnThePage();
    void withoutCountryFile();
    void badCountryFile();

private:
    std::unique_ptr<WorkFolder> work_;
};

void TestBundleDialog::init()
{
    work_ = std::make_unique<WorkFolder>();
    QVERIFY(work_->isValid());
    QVERIFY(WriteAll(QStringLiteral("QSLdefaults.txt"), "N0CALL QSL\r\nRIG: x\r\n73\r\n\r\nN0CALL\r\npw\r\nTown\r\n"));
}

void TestBundleDialog::cleanup()
{
    work_.reset();
}

// The bundles belong to "QSL route"; separators to QSO labels via the bureau.
void TestBundleDialog::controlsFollowTheSort()
{
    Sheets s;
    auto* separators = s.get<QCheckBox>("CbBundleLabels");
    auto* bundles = s.get<QPushButton>("BtBundles");
    QVERIFY(separators->isChecked());
    QVERIFY(!separators->isEnabled());
    QVERIFY(!bundles->isEnabled());
    s.sort(QStringLiteral("QSL route"));
    QVERIFY(separators->isEnabled());
    QVERIFY(bundles->isEnabled());
    s.get<QComboBox>("CbRoute")->setCurrentText(QStringLiteral("direct"));
    QVERIFY(!separators->isEnabled());
    QVERIFY(bundles->isEnabled());
    s.get<QComboBox>("CbRoute")->setCurrentText(QStringLiteral("via the bureau"));
    s.get<QRadioButton>("RbAddressLabels")->setChecked(true);
    // The labels as the log has them: no address book here.
    s.get<QCheckBox>("CbNoStreet")->setChecked(true);
    QVERIFY(!separators->isEnabled());
    QVERIFY(bundles->isEnabled());
    // With a country file the line of counts has nothing to add.
    QCOMPARE(s.counts(), QStringLiteral("6 QSOs listed, 0 left out, 6 on labels, 5 labels without a street address"));
}

void TestBundleDialog::separatorSettingIsKept()
{
    {
        Sheets s;
        s.sort(QStringLiteral("QSL route"));
        s.get<QCheckBox>("CbBundleLabels")->setChecked(false);
    }
    Sheets again;
    QVERIFY(!again.get<QCheckBox>("CbBundleLabels")->isChecked());
    QCOMPARE(again.get<QComboBox>("CbSort")->currentText(), QStringLiteral("QSL route"));
}

void TestBundleDialog::bundlesAsCsv()
{
    Sheets s;
    s.sort(QStringLiteral("QSL route"));
    const QString path = work_->filePath(QStringLiteral("batch.csv"));
    s.dialogs.saveNames.push_back(path);
    s.click("BtBundles");
    QCOMPARE(s.dialogs.fileDialogs.size(), 1);
    QCOMPARE(s.dialogs.fileDialogs.front().selectFile, QStringLiteral("bundles.csv"));
    QCOMPARE(ReadAll(path), QByteArray("bundle,entity,cards\r\nDL,Fed. Rep. of Germany,2\r\nK1,United States,1\r\n"
                                       "K4,United States,1\r\n\xE2\x80\x94,no country,1\r\n"));
    QCOMPARE(s.dialogs.messages.size(), 1);
    QVERIFY2(s.dialogs.messages.front().contains(QStringLiteral("4 bundles with 6 QSOs")),
             qPrintable(s.dialogs.messages.front()));
    QCOMPARE(s.dialogs.errors, QStringList());
}

// The page as printed: each bundle begins with its separator label.
void TestBundleDialog::separatorsOnThePage()
{
    MORVEL_SKIP_IF(Pdf::missingTools());
    Sheets s;
    s.sort(QStringLiteral("QSL route"));
    const QString pdf = work_->filePath(QStringLiteral("labels.pdf"));
    s.dialogs.saveNames.push_back(pdf);
    s.dialogs.yesNoAnswers.push_back(false);
    s.click("BtPdf");
    QCOMPARE(s.dialogs.errors, QStringList());
    const QStringList expected{
        QStringLiteral("DL|Fed. Rep. of Germany|2 cards"),
        QStringLiteral("To Radio DL1ABC|Date UTC Band Mode RST QSL|2021-01-02 0930 40m CW 599 PSE QSL"),
        QStringLiteral("To Radio 9A1A via DL9MGR|Date UTC Band Mode RST QSL|2021-01-03 0930 40m CW 599 PSE QSL"),
        QStringLiteral("K1|United States|1 card"),
        QStringLiteral("To Radio K1XYZ|Date UTC Band Mode RST QSL|2021-01-04 0930 40m CW 599 PSE QSL"),
        QStringLiteral("K4|United States|1 card"),
        QStringLiteral("To Radio W4ABC|Date UTC Band Mode RST QSL|2021-01-01 0930 40m CW 599 PSE QSL|"
                       "2021-01-06 0930 40m CW 599 PSE QSL"),
        QStringLiteral("\u2014|no country|1 card"),
        QStringLiteral("To Radio G4ABC/MM|Date UTC Band Mode RST QSL|2021-01-05 0930 40m CW 599 PSE QSL"),
    };
    for (int cell = 0; cell < expected.size(); ++cell)
        QCOMPARE(CellText(pdf, cell), expected[cell]);
    QCOMPARE(CellText(pdf, static_cast<int>(expected.size())), QString());
}

// Without a country file "QSL route" sorts as before, and says so once.
void TestBundleDialog::withoutCountryFile()
{
    const QString missing = work_->filePath(QStringLiteral("Morvel/cty.csv"));
    Sheets s({missing.toStdString(), work_->filePath(QStringLiteral("system/cty.csv")).toStdString()});
    QCOMPARE(s.counts(), QStringLiteral("6 QSOs listed, 0 left out, 6 on labels"));
    s.sort(QStringLiteral("QSL route"));
    const QString counts = s.counts();
    QVERIFY2(counts.startsWith(QStringLiteral("6 QSOs listed, 0 left out, 6 on labels; \"QSL route\" sorts by the "
                                              "country field: No country file (cty.csv) is found: Morvel looks for ")),
             qPrintable(counts));
    QVERIFY2(counts.contains(missing), qPrintable(counts));
    QCOMPARE(counts.count(QStringLiteral("country file"), Qt::CaseInsensitive), 1);
    s.click("BtBundles");
    QCOMPARE(s.dialogs.fileDialogs.size(), 0);
    QCOMPARE(s.dialogs.messages.size(), 1);
    QVERIFY(s.dialogs.messages.front().startsWith(QStringLiteral("Without a country file there are no bundles to list.")));
}

// The first file found decides: one that holds no entity is reported, not passed over.
void TestBundleDialog::badCountryFile()
{
    const QString bad = work_->filePath(QStringLiteral("cty.csv"));
    QVERIFY(WriteAll(bad, "not,a,country,file\n"));
    Sheets s({bad.toStdString(), kCountryFile});
    s.sort(QStringLiteral("QSL route"));
    QVERIFY2(s.counts().endsWith(QStringLiteral("The country file \"%1\" holds no entity. Its line 1 "
                                                "(\"not,a,country,file\") is no entity's line: it has 4 fields, not 10.")
                                     .arg(bad)),
             qPrintable(s.counts()));
}

MORVEL_TEST_UNIT(TestBundleDialog)

} // namespace tst_bundledialog

#include "tst_bundledialog.moc"
