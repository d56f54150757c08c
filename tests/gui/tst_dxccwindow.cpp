// SPDX-License-Identifier: GPL-3.0-or-later
// The "DXCC and bands" window, opened with "dxcc" from the real main window.

#include "adifreader.h"
#include "dxccwindow/dxccmodel.h"
#include "testunits.h"
#include "workfolder.h"
#include "dxccwindow/dxccwindow.h"
#include "form1fixture.h"
#include "labels/labeldialog.h"
#include "qslwindow/tform2.h"
#include "utils/settings.h"
#include "widgets/listbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

namespace tst_dxccwindow {

using namespace morvel;
using namespace morvel::test;

namespace {

// Canada on 20m is confirmed by LoTW (in CW), the USA on 20m by a card (in
// FT8); Canada on 40m has an eQSL only; Germany on 40m is worked twice by
// one station; the USA on 80m once.
QList<QByteArray> Log()
{
    return {
        DxccQso(1, "VE1AA", "20200101", "1", "Canada", "20m", "CW", Field("lotw_qsl_rcvd", "Y") + "\n"),
        DxccQso(2, "VE2BB", "20200301", "1", "Canada", "20M", "SSB", Field("qsl_rcvd", "N") + "\n"),
        DxccQso(3, "VE3CC", "20200201", "1", "Canada", "40m", "SSB", Field("eqsl_qsl_rcvd", "Y") + "\n"),
        DxccQso(4, "K1AA", "20200105", "291", "United States", "20m", "FT8", Field("qsl_rcvd", "Y") + "\n"),
        DxccQso(5, "W1BB", "20200110", "291", "United States", "80m", "CW"),
        DxccQso(6, "DL1AA", "20200115", "230", "Germany", "40m", "CW", Field("qsl_rcvd", "N") + "\n"),
        DxccQso(7, "DL1AA", "20200401", "230", "Germany", "40m", "CW"),
    };
}

// As the system delivers a double click: a click, then the double click.
void DoubleClick(QTableView* table, const QModelIndex& index)
{
    const QPoint at = table->visualRect(index).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

// The main window with the log read and the DXCC window open.
struct Fixture : Form1Fixture {
    explicit Fixture(const QString& path, bool read = true)
    {
        form.show();
        if (read)
            readFile(path);
        else
            chooseFile(path);
        click("BtDxcc");
        if (window() && !QTest::qWaitForWindowExposed(window()))
            qWarning("the DXCC window does not come up");
    }
    DxccWindow* window() const { return form.dxccWindow(); }
    template <typename T>
    T* in(const char* name) const
    {
        return child<T>(window(), name);
    }
    QTableView* table() const { return in<QTableView>("TvDxcc"); }
    const DxccModel* model() const { return static_cast<const DxccModel*>(table()->model()); }
    QString cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return model()->index(row, column).data(role).toString();
    }
    // The row that shows the entity, or -1.
    int rowOf(const char* number) const
    {
        for (int row = 0; row < model()->rowCount(); ++row) {
            if (cell(row, DxccModel::kNumberColumn) == QLatin1String(number))
                return row;
        }
        return -1;
    }
    int columnOf(const char* band) const
    {
        for (int column = DxccModel::kFirstBandColumn; column < model()->columnCount(); ++column) {
            if (model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().startsWith(QLatin1String(band) + '\n'))
                return column;
        }
        return -1;
    }
    void doubleClickCell(const char* number, const char* band)
    {
        const QModelIndex index = model()->index(rowOf(number), columnOf(band));
        QVERIFY(index.isValid());
        table()->scrollTo(index);
        DoubleClick(table(), index);
    }
    void clickHeader(int column)
    {
        QHeaderView* header = table()->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    std::string savedCsv(const QString& path)
    {
        dialogs.saveNames.push_back(path);
        QTest::mouseClick(in<QPushButton>("BtDxccCsv"), Qt::LeftButton);
        return ReadAll(path).toStdString();
    }
    QString listLine() const { return in<QLabel>("LbDxccList")->text(); }
};

} // namespace

class TestDxccWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensForTheChosenFile();
    void confirmationsFromTheLedgerAndTheReport();
    void reportRefusedKeepsTheOneBefore_data();
    void reportRefusedKeepsTheOneBefore();
    void noFileOrUnreadableFile_data();
    void noFileOrUnreadableFile();
    void cellsShowLettersColoursAndCounts();
    void totalsInTheHeader();
    void viewControls_data();
    void viewControls();
    void sortByNumberNameOrBands();
    void doubleClickSelectsTheNewestListedQsoOfTheSlot_data();
    void doubleClickSelectsTheNewestListedQsoOfTheSlot();
    void doubleClickOnASlotTheListLacks();
    void countsTheMainListAsItIs();
    void csvOfWhatIsShown();
    void failedSaveLeavesTheFile();
    void pictureOfTheWholeTable();
    void opensShowingAllBandsAndAbout20Entities();
    void keepsItsSizeBetweenRuns();
    void paperNotReceivedAgainstUnconfirmedSlots_data();
    void paperNotReceivedAgainstUnconfirmedSlots();
    void labelsForUnconfirmedSlotsOnly();
    void neededOnlyWithoutAReadableFile();

private:
    QString write(const QList<QByteArray>& records)
    {
        const QString path = work_->filePath(QStringLiteral("log%1.adi").arg(++files_));
        WriteAll(path, QrzFile(records));
        return path;
    }
    std::unique_ptr<WorkFolder> work_;
    int files_ = 0;
};

void TestDxccWindow::init()
{
    work_ = std::make_unique<WorkFolder>();
    QVERIFY(work_->isValid());
}

void TestDxccWindow::cleanup()
{
    work_.reset();
}

void TestDxccWindow::opensForTheChosenFile()
{
    const QString path = write(Log());
    // The matrix is the file's, not the list's: nothing needs to be read.
    Fixture f(path, false);
    QVERIFY(f.window());
    QVERIFY(QTest::qWaitForWindowExposed(f.window()));
    QCOMPARE(f.window()->objectName(), QStringLiteral("DxccWindow"));
    QCOMPARE(f.window()->windowTitle(), QStringLiteral("DXCC and bands"));
    QVERIFY(f.window()->isWindow());
    QCOMPARE(f.window()->windowModality(), Qt::NonModal);
    QCOMPARE(f.in<QLabel>("LbDxccFile")->text(), path);
    QCOMPARE(f.savedCsv(work_->filePath(QStringLiteral("shown.csv"))),
             CrLfLines({"dxcc,name,80m,40m,20m", "1,Canada,,W,L", "230,Germany,,W,", "291,United States,W,,Q"}));
    QCOMPARE(f.in<QLabel>("LbDxccTotals")->text(),
             QStringLiteral("7 QSOs: 3 entities worked, 2 confirmed; 5 entity-band slots worked, 2 confirmed, 3 unconfirmed"));
    QCOMPARE(f.dialogs.messages, QStringList());
    QCOMPARE(f.dialogs.errors, QStringList());

    // Another file and "dxcc" again: the same window shows the new file.
    const QString second = write({DxccQso(9, "F1AA", "20200101", "227", "France", "15m", "CW")});
    f.chooseFile(second);
    DxccWindow* first = f.window();
    f.click("BtDxcc");
    QCOMPARE(f.window(), first);
    QCOMPARE(f.in<QLabel>("LbDxccFile")->text(), second);
    QCOMPARE(f.savedCsv(work_->filePath(QStringLiteral("second.csv"))), CrLfLines({"dxcc,name,15m", "227,France,W"}));

    // The same file, downloaded anew: "dxcc" reads it again.
    QVERIFY(WriteAll(second, QrzFile({DxccQso(9, "F1AA", "20200101", "227", "France", "15m", "CW"),
                                      DxccQso(10, "F1AA", "20200102", "227", "France", "10m", "CW", Field("qsl_rcvd", "Y"))})));
    f.click("BtDxcc");
    QCOMPARE(f.savedCsv(work_->filePath(QStringLiteral("third.csv"))), CrLfLines({"dxcc,name,15m,10m", "227,France,W,Q"}));
}

// Q takes the cards received at the cards desk, L the LoTW report's
// confirmations; the window follows both as they change.
void TestDxccWindow::confirmationsFromTheLedgerAndTheReport()
{
    const QString path = write(Log());
    Fixture f(path, false);
    QCOMPARE(f.in<QLabel>("LbDxccLotw")->text(), QStringLiteral("No LoTW report chosen."));
    QVERIFY(!f.in<QPushButton>("BtDxccUnmatched")->isEnabled());

    // A card of DL1AA comes in.
    const std::vector<std::string> germany = Texts({Log()[5]});
    QVERIFY(MarkInLedger(LedgerKind::Received, kReceivedLedgerFile, Views(germany), "20261217", kViaBureau).file.ok());
    f.logbook.receivedLedgerHasChanged();
    QCOMPARE(f.savedCsv(work_->filePath(QStringLiteral("card.csv"))),
             CrLfLines({"dxcc,name,80m,40m,20m", "1,Canada,,W,L", "230,Germany,,Q,", "291,United States,W,,Q"}));

    // A report confirms W1BB on 80m five minutes later, and names a QSO the file lacks.
    const QString report = work_->filePath(QStringLiteral("lotwreport.adi"));
    const QByteArray w1bb = Field("CALL", "W1BB") + "\r\n" + Field("BAND", "80M") + Field("MODE", "CW")
        + Field("APP_LoTW_MODEGROUP", "CW") + Field("QSO_DATE", "20200110") + Field("TIME_ON", "120500")
        + Field("QSL_RCVD", "Y") + "\r\n<eor>";
    const QByteArray q9zz = Field("CALL", "Q9ZZ") + Field("BAND", "20M") + Field("MODE", "FT8")
        + Field("APP_LoTW_MODEGROUP", "DATA") + Field("QSO_DATE", "20200110") + Field("TIME_ON", "120500")
        + Field("QSL_RCVD", "Y") + "<eor>";
    QVERIFY(WriteAll(report, LotwReportFile({w1bb, q9zz})));
    f.dialogs.openNames.push_back(report);
    QTest::mouseClick(f.in<QPushButton>("BtDxccLotw"), Qt::LeftButton);
    QCOMPARE(AppSettings().value(QStringLiteral("Dxcc/lotwReport")).toString(), report);
    QCOMPARE(f.in<QLabel>("LbDxccLotw")->text(),
             QStringLiteral("LoTW report: 2 confirmations, 1 matched, 0 already confirmed by the download, "
                            "1 without a QSO in the file, 0 ambiguous"));
    QCOMPARE(f.savedCsv(work_->filePath(QStringLiteral("lotw.csv"))),
             CrLfLines({"dxcc,name,80m,40m,20m", "1,Canada,,W,L", "230,Germany,,Q,", "291,United States,L,,Q"}));

    // The one without a QSO, listed and saved for the logger.
    QVERIFY(f.in<QPushButton>("BtDxccUnmatched")->isEnabled());
    QTest::mouseClick(f.in<QPushButton>("BtDxccUnmatched"), Qt::LeftButton);
    QWidget* unmatched = f.window()->findChild<QWidget*>(QStringLiteral("LotwUnmatched"));
    QVERIFY(unmatched);
    const QTableWidget* table = child<QTableWidget>(unmatched, "TvLotwUnmatched");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text() + ' ' + table->item(0, 5)->text(), QStringLiteral("Q9ZZ no QSO in the file"));
    const QString saved = work_->filePath(QStringLiteral("lotw-unmatched.adi"));
    f.dialogs.saveNames.push_back(saved);
    QTest::mouseClick(child<QPushButton>(unmatched, "BtLotwUnmatchedAdif"), Qt::LeftButton);
    const AdifText text = ReadAdifText(ReadAll(saved));
    QCOMPARE(text.records.size(), 1);
    QCOMPARE(ValueOf(text.records[0], "call"), QByteArray("Q9ZZ"));

    // The report downloaded anew, without W1BB: the window follows.
    QVERIFY(WriteAll(report, LotwReportFile({q9zz, q9zz})));
    QTRY_COMPARE(f.in<QLabel>("LbDxccLotw")->text(),
                 QStringLiteral("LoTW report: 2 confirmations, 0 matched, 0 already confirmed by the download, "
                                "2 without a QSO in the file, 0 ambiguous"));
    QCOMPARE(f.savedCsv(work_->filePath(QStringLiteral("again.csv"))),
             CrLfLines({"dxcc,name,80m,40m,20m", "1,Canada,,W,L", "230,Germany,,Q,", "291,United States,W,,Q"}));
}

void TestDxccWindow::reportRefusedKeepsTheOneBefore_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("found");
    const auto w1bb = [](const QByteArray& station) {
        return Field("STATION_CALLSIGN", station) + Field("CALL", "W1BB") + Field("BAND", "80M") + Field("MODE", "CW")
            + Field("APP_LoTW_MODEGROUP", "CW") + Field("QSO_DATE", "20200110") + Field("TIME_ON", "120500")
            + Field("QSL_RCVD", "Y") + "<eor>";
    };
    QTest::newRow("another owner's")
        << LotwReportFile({w1bb("OG2Z")}, "oh2lhe")
        << "is the LoTW report of oh2lhe: OG2Z 1; this download is N0CALL's";
    QTest::newRow("cut") << LotwReportFile({w1bb("N0CALL"), w1bb("N0CALL")}).left(400)
                         << "is not a whole LoTW report: its header says 2 records, it holds 1 and ends inside one "
                            "more, cut short: the record that begins on line 9 (call W1BB) has no <eor>";
    QTest::newRow("no report") << QByteArray("MZ\x90\0binary")
                               << "is no LoTW report: its first line is \"MZ?\", not \"ARRL Logbook of the World "
                                  "Status Report\"";
}

// A file that is no whole report of this log's owner is refused with what
// was found; the report chosen before stays chosen, in the window and in
// the settings.
void TestDxccWindow::reportRefusedKeepsTheOneBefore()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, found);
    QList<QByteArray> log = Log();
    for (QByteArray& qso : log)
        qso += Field("station_callsign", "N0CALL") + "\n";
    Fixture f(write(log), false);
    const QString good = work_->filePath(QStringLiteral("lotwreport.adi"));
    QVERIFY(WriteAll(good, LotwReportFile({Field("STATION_CALLSIGN", "N0CALL/P") + Field("CALL", "W1BB")
                                           + Field("BAND", "80M") + Field("MODE", "CW") + Field("QSO_DATE", "20200110")
                                           + Field("TIME_ON", "120500") + Field("QSL_RCVD", "Y") + "<eor>"})));
    f.dialogs.openNames.push_back(good);
    QTest::mouseClick(f.in<QPushButton>("BtDxccLotw"), Qt::LeftButton);
    const QString counts = QStringLiteral("LoTW report: 1 confirmation, 0 matched, 0 already confirmed by the download, "
                                          "1 without a QSO in the file, 0 ambiguous");
    QCOMPARE(f.in<QLabel>("LbDxccLotw")->text(), counts);
    QCOMPARE(f.dialogs.errors, QStringList());

    const QString bad = work_->filePath(QStringLiteral("other.adi"));
    QVERIFY(WriteAll(bad, bytes));
    f.dialogs.openNames.push_back(bad);
    QTest::mouseClick(f.in<QPushButton>("BtDxccLotw"), Qt::LeftButton);
    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("\"%1\" %2.\nThe LoTW report chosen before stays chosen.")
                                               .arg(bad, found)});
    QCOMPARE(AppSettings().value(QStringLiteral("Dxcc/lotwReport")).toString(), good);
    QCOMPARE(f.in<QLabel>("LbDxccLotw")->text(), counts);
    // The confirmation without a QSO: only the portable form differs.
    QTest::mouseClick(f.in<QPushButton>("BtDxccUnmatched"), Qt::LeftButton);
    QWidget* unmatched = f.window()->findChild<QWidget*>(QStringLiteral("LotwUnmatched"));
    QVERIFY(unmatched);
    QCOMPARE(child<QTableWidget>(unmatched, "TvLotwUnmatched")->item(0, 5)->text(),
             QStringLiteral("no QSO in the file: station callsign N0CALL/P, the QSO's N0CALL"));
}

void TestDxccWindow::noFileOrUnreadableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("error");
    QTest::newRow("no file chosen") << QString() << QStringLiteral("No file is chosen: choose one with [filename].")
                                    << QString();
    QTest::newRow("a missing file") << QStringLiteral("missing.adi") << QString()
                                    << QStringLiteral("Cannot read file \"%1\": No such file or directory.");
    QTest::newRow("a folder") << QStringLiteral(".") << QString() << QStringLiteral("Cannot read file \"%1\": Is a directory.");
}

void TestDxccWindow::noFileOrUnreadableFile()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, error);
    Form1Fixture f;
    const QString path = name.isEmpty() ? QString() : QDir::cleanPath(work_->filePath(name));
    if (!path.isEmpty())
        f.chooseFile(path);
    f.click("BtDxcc");
    QCOMPARE(f.dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.dialogs.errors, error.isEmpty() ? QStringList() : QStringList{error.arg(path)});
    QVERIFY(!f.form.dxccWindow());
}

void TestDxccWindow::cellsShowLettersColoursAndCounts()
{
    Fixture f(write(Log()));
    const int canada = f.rowOf("1");
    const struct {
        int row;
        const char* band;
        const char* letters;
        QColor colour;
        const char* tip;
    } cells[] = {
        {canada, "20m", "L", DxccModel::kConfirmedColour, "Canada, 20m: 2 QSOs"},
        {canada, "40m", "W", DxccModel::kWorkedColour, "Canada, 40m: 1 QSO"},
        {canada, "80m", "", DxccModel::kNotWorkedColour, "Canada, 80m: 0 QSOs"},
        {f.rowOf("230"), "40m", "W", DxccModel::kWorkedColour, "Germany, 40m: 2 QSOs"},
        {f.rowOf("291"), "20m", "Q", DxccModel::kConfirmedColour, "United States, 20m: 1 QSO"},
    };
    for (const auto& c : cells) {
        const QModelIndex index = f.model()->index(c.row, f.columnOf(c.band));
        QCOMPARE(index.data().toString(), QString::fromLatin1(c.letters));
        QCOMPARE(index.data(Qt::BackgroundRole).value<QColor>(), c.colour);
        QCOMPARE(index.data(Qt::ToolTipRole).toString(), QString::fromLatin1(c.tip));
    }
    QCOMPARE(f.cell(canada, DxccModel::kNameColumn), QStringLiteral("Canada"));
    QCOMPARE(f.cell(canada, DxccModel::kBandsColumn), QStringLiteral("1"));
}

void TestDxccWindow::totalsInTheHeader()
{
    Fixture f(write(Log()));
    const QAbstractItemModel* model = f.model();
    auto header = [&](int column) { return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(); };
    QCOMPARE(header(DxccModel::kNumberColumn), QStringLiteral("dxcc\ntotal"));
    QCOMPARE(header(DxccModel::kNameColumn), QStringLiteral("name\n3/2"));
    QCOMPARE(header(DxccModel::kBandsColumn), QStringLiteral("bands\n2"));
    QCOMPARE(header(f.columnOf("80m")), QStringLiteral("80m\n1/0"));
    QCOMPARE(header(f.columnOf("40m")), QStringLiteral("40m\n2/0"));
    QCOMPARE(header(f.columnOf("20m")), QStringLiteral("20m\n2/2"));
    QCOMPARE(model->headerData(f.columnOf("20m"), Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("20m: 2 entities worked, 2 confirmed"));
}

void TestDxccWindow::viewControls_data()
{
    QTest::addColumn<int>("modeClass");
    QTest::addColumn<bool>("lotw");
    QTest::addColumn<bool>("paper");
    QTest::addColumn<bool>("eqsl");
    QTest::addColumn<std::string>("csv");
    QTest::addColumn<QString>("list");
    QTest::newRow("all modes with eQSL")
        << 0 << true << true << true << CrLfLines({"dxcc,name,80m,40m,20m", "1,Canada,,E,L", "230,Germany,,W,", "291,United States,W,,Q"})
        << QStringLiteral("main list: 7 QSOs; 4 in slots already confirmed, 3 in slots still unconfirmed");
    QTest::newRow("paper only")
        << 0 << false << true << false << CrLfLines({"dxcc,name,80m,40m,20m", "1,Canada,,W,W", "230,Germany,,W,", "291,United States,W,,Q"})
        << QStringLiteral("main list: 7 QSOs; 1 in slots already confirmed, 6 in slots still unconfirmed");
    QTest::newRow("CW") << 1 << true << true << false
                        << CrLfLines({"dxcc,name,80m,40m,20m", "1,Canada,,,L", "230,Germany,,W,", "291,United States,W,,"})
                        << QStringLiteral("main list: 7 QSOs; 2 in slots already confirmed, 5 in slots still unconfirmed");
    QTest::newRow("phone") << 2 << true << true << true << CrLfLines({"dxcc,name,40m,20m", "1,Canada,E,W"})
                           << QStringLiteral("main list: 7 QSOs; 1 in slots already confirmed, 6 in slots still unconfirmed");
    QTest::newRow("digital") << 3 << true << true << false << CrLfLines({"dxcc,name,20m", "291,United States,Q"})
                             << QStringLiteral("main list: 7 QSOs; 1 in slots already confirmed, 6 in slots still unconfirmed");
}

void TestDxccWindow::viewControls()
{
    QFETCH(int, modeClass);
    QFETCH(bool, lotw);
    QFETCH(bool, paper);
    QFETCH(bool, eqsl);
    QFETCH(std::string, csv);
    QFETCH(QString, list);
    Fixture f(write(Log()));
    QCOMPARE(f.listLine(), QStringLiteral("main list: 7 QSOs; 3 in slots already confirmed, 4 in slots still unconfirmed"));
    f.in<QComboBox>("CbModeClass")->setCurrentIndex(modeClass);
    f.in<QCheckBox>("CbLotw")->setChecked(lotw);
    f.in<QCheckBox>("CbPaper")->setChecked(paper);
    f.in<QCheckBox>("CbEqsl")->setChecked(eqsl);
    QCOMPARE(f.savedCsv(work_->filePath(QStringLiteral("view.csv"))), csv);
    QCOMPARE(f.listLine(), list);
}

void TestDxccWindow::sortByNumberNameOrBands()
{
    Fixture f(write(Log() + QList<QByteArray>{DxccQso(8, "EA1AA", "20200101", "281", "Spain", "40m", "CW",
                                                  Field("qsl_rcvd", "Y") + "\n" + Field("lotw_qsl_rcvd", "Y") + "\n"),
                                              DxccQso(9, "EA1AA", "20200101", "281", "Spain", "20m", "CW",
                                                  Field("qsl_rcvd", "Y") + "\n")}));
    auto numbers = [&] {
        QStringList shown;
        for (int row = 0; row < f.model()->rowCount(); ++row)
            shown << f.cell(row, DxccModel::kNumberColumn);
        return shown.join(QLatin1Char(' '));
    };
    QCOMPARE(numbers(), QStringLiteral("1 230 281 291"));
    f.clickHeader(DxccModel::kNameColumn);
    QCOMPARE(numbers(), QStringLiteral("1 230 281 291")); // Canada, Germany, Spain, United States
    f.clickHeader(DxccModel::kNameColumn);
    QCOMPARE(numbers(), QStringLiteral("291 281 230 1"));
    f.clickHeader(DxccModel::kBandsColumn);
    QCOMPARE(numbers(), QStringLiteral("281 291 1 230")); // 2, 1, 1, 0 bands confirmed
    QCOMPARE(f.table()->horizontalHeader()->sortIndicatorSection(), DxccModel::kBandsColumn);
    QCOMPARE(f.table()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // A band column does not sort.
    f.clickHeader(f.columnOf("20m"));
    QCOMPARE(numbers(), QStringLiteral("281 291 1 230"));
    QCOMPARE(f.table()->horizontalHeader()->sortIndicatorSection(), DxccModel::kBandsColumn);
    f.clickHeader(DxccModel::kBandsColumn);
    QCOMPARE(numbers(), QStringLiteral("230 1 291 281"));
    f.clickHeader(DxccModel::kNumberColumn);
    QCOMPARE(numbers(), QStringLiteral("1 230 281 291"));
    // The CSV keeps the order shown.
    f.clickHeader(DxccModel::kNumberColumn);
    QCOMPARE(f.savedCsv(work_->filePath(QStringLiteral("sorted.csv"))),
             CrLfLines({"dxcc,name,80m,40m,20m", "291,United States,W,,Q", "281,Spain,,LQ,Q", "230,Germany,,W,", "1,Canada,,W,L"}));
}

void TestDxccWindow::doubleClickSelectsTheNewestListedQsoOfTheSlot_data()
{
    QTest::addColumn<int>("modeClass");
    QTest::addColumn<QByteArray>("entity");
    QTest::addColumn<QByteArray>("band");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("sameStation");
    QTest::newRow("all modes: the SSB QSO of March") << 0 << QByteArray("1") << QByteArray("20m") << "VE2BB" << "20200301" << 1;
    QTest::newRow("CW: the CW QSO of January") << 1 << QByteArray("1") << QByteArray("20m") << "VE1AA" << "20200101" << 1;
    QTest::newRow("the later of one station's two") << 0 << QByteArray("230") << QByteArray("40m") << "DL1AA" << "20200401" << 2;
}

void TestDxccWindow::doubleClickSelectsTheNewestListedQsoOfTheSlot()
{
    QFETCH(int, modeClass);
    QFETCH(QByteArray, entity);
    QFETCH(QByteArray, band);
    QFETCH(QString, call);
    QFETCH(QString, date);
    QFETCH(int, sameStation);
    Fixture f(write(Log()));
    // W1BB of the USA on 80m, none of the slots below.
    f.list()->setCurrentIndex(f.list()->model()->index(2, 0));
    QCOMPARE(f.text("EDcall"), QStringLiteral("W1BB"));
    f.in<QComboBox>("CbModeClass")->setCurrentIndex(modeClass);
    f.doubleClickCell(entity.constData(), band.constData());
    const int row = f.selectedRow();
    QCOMPARE_GE(row, 0);
    // The program's selection: the detail panel and the same-station list follow.
    QCOMPARE(f.text("EDcall"), call);
    QCOMPARE(f.text("Edqso_date"), date);
    QCOMPARE(f.column("<call:").at(row), call.toLatin1());
    QCOMPARE(f.list("ListBox2")->model()->rowCount(), sameStation);
    QCOMPARE(f.in<QLabel>("LbDxccNote")->text(), QString());
}

void TestDxccWindow::doubleClickOnASlotTheListLacks()
{
    Form1Fixture f;
    f.form.show();
    f.get<QRadioButton>("RBqsl_rcvdN")->setChecked(true);
    f.readFile(write(Log()));
    QCOMPARE(f.column("<call:"), (QList<QByteArray>{"DL1AA", "VE2BB"}));
    f.click("BtDxcc");
    DxccWindow* window = f.form.dxccWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const int selected = f.selectedRow();
    const QString shown = f.text("EDcall");
    auto* table = child<QTableView>(window, "TvDxcc");
    const QAbstractItemModel* model = table->model();
    // The USA on 80m: row 3, the first band column.
    QCOMPARE(model->index(2, DxccModel::kNumberColumn).data().toString(), QStringLiteral("291"));
    const QModelIndex cell = model->index(2, DxccModel::kFirstBandColumn);
    DoubleClick(table, cell);
    QCOMPARE(f.selectedRow(), selected);
    QCOMPARE(f.text("EDcall"), shown);
    QCOMPARE(child<QLabel>(window, "LbDxccNote")->text(),
             QStringLiteral("The main list holds no QSO of United States (291) on 80m."));
    // A double click on the name does nothing.
    DoubleClick(table, model->index(0, DxccModel::kNameColumn));
    QCOMPARE(f.selectedRow(), selected);
}

void TestDxccWindow::countsTheMainListAsItIs()
{
    Form1Fixture f;
    f.form.show();
    const QString path = write(Log());
    f.get<QRadioButton>("RBqsl_rcvdN")->setChecked(true);
    f.readFile(path);
    f.click("BtDxcc");
    auto line = [&] { return child<QLabel>(f.form.dxccWindow(), "LbDxccList")->text(); };
    QCOMPARE(line(), QStringLiteral("main list: 2 QSOs; 1 in slots already confirmed, 1 in slots still unconfirmed"));
    // A read that adds to the list, and clearing it, count again.
    f.get<QRadioButton>("RBqsl_rcvd0")->setChecked(true);
    f.click("BtRead");
    QCOMPARE(line(), QStringLiteral("main list: 7 QSOs; 3 in slots already confirmed, 4 in slots still unconfirmed"));
    f.dialogs.yesNoAnswers.push_back(true);
    f.click("BtClearLists");
    QCOMPARE(line(), QStringLiteral("main list: 0 QSOs; 0 in slots already confirmed, 0 in slots still unconfirmed"));
}

void TestDxccWindow::csvOfWhatIsShown()
{
    Fixture f(write({DxccQso(1, "Q1AA", "20200101", "1", "Korea, \"South\"", "20m", "CW")}));
    const QString path = work_->filePath(QStringLiteral("table.csv"));
    QCOMPARE(f.savedCsv(path), CrLfLines({"dxcc,name,20m", "1,\"Korea, \"\"South\"\"\",W"}));
    const FileDialogOptions asked = f.dialogs.fileDialogs.last();
    QCOMPARE(asked.title, QStringLiteral("Save the DXCC table as CSV"));
    QCOMPARE(asked.selectFile, QStringLiteral("dxcc.csv"));
    QCOMPARE(asked.defaultSuffix, QStringLiteral("csv"));
    QCOMPARE(asked.startFolder, work_->path());
    QCOMPARE(f.in<QLabel>("LbDxccNote")->text(), QStringLiteral("Saved as %1.").arg(path));
    // Cancelled: nothing written.
    QFile::remove(path);
    f.dialogs.saveNames.push_back(QString());
    QTest::mouseClick(f.in<QPushButton>("BtDxccCsv"), Qt::LeftButton);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(f.dialogs.errors, QStringList());
}

void TestDxccWindow::failedSaveLeavesTheFile()
{
    Fixture f(write(Log()));
    // A name that is a folder: refused, the folder stays a folder.
    const QString folder = work_->filePath(QStringLiteral("folder.csv"));
    QVERIFY(QDir().mkpath(folder));
    f.dialogs.saveNames.push_back(folder);
    QTest::mouseClick(f.in<QPushButton>("BtDxccCsv"), Qt::LeftButton);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors.first().contains(folder), qPrintable(f.dialogs.errors.first()));
    QVERIFY(QFileInfo(folder).isDir());
    // A folder that does not exist: no file, no half-written one.
    const QString nowhere = work_->filePath(QStringLiteral("no/such/folder/dxcc.png"));
    f.dialogs.saveNames.push_back(nowhere);
    QTest::mouseClick(f.in<QPushButton>("BtDxccPicture"), Qt::LeftButton);
    QCOMPARE(f.dialogs.errors.size(), 2);
    QVERIFY(!QFile::exists(nowhere));
}

void TestDxccWindow::pictureOfTheWholeTable()
{
    QList<QByteArray> many;
    for (int i = 1; i <= 60; ++i)
        many << DxccQso(i, "Q1AA", "20200101", QByteArray::number(i), "Land " + QByteArray::number(i), i % 2 ? "20m" : "40m",
                    "CW", i % 3 ? QByteArray() : Field("lotw_qsl_rcvd", "Y") + "\n");
    Fixture f(write(many));
    const QString path = work_->filePath(QStringLiteral("table.png"));
    f.dialogs.saveNames.push_back(path);
    QTest::mouseClick(f.in<QPushButton>("BtDxccPicture"), Qt::LeftButton);
    QCOMPARE(f.dialogs.errors, QStringList());
    QCOMPARE(f.dialogs.fileDialogs.last().selectFile, QStringLiteral("dxcc.png"));
    const QImage image(path);
    QVERIFY(!image.isNull());
    // Every one of the 60 rows, though the window shows about 20.
    const int rowHeight = f.table()->verticalHeader()->defaultSectionSize();
    QCOMPARE_GE(image.height(), 60 * rowHeight);
    QCOMPARE(image.width(), f.table()->horizontalHeader()->length() + 2 * f.table()->frameWidth());
    // The picture shows the cells' colours: a confirmed cell of row 3 (entity 3, 20m).
    const int x = f.table()->columnViewportPosition(f.columnOf("20m")) + f.table()->frameWidth() + 3;
    const int y = f.table()->horizontalHeader()->sizeHint().height() + f.table()->frameWidth() + 2 * rowHeight + 3;
    QCOMPARE(QColor(image.pixel(x, y)), DxccModel::kConfirmedColour);
}

void TestDxccWindow::opensShowingAllBandsAndAbout20Entities()
{
    QList<QByteArray> many;
    const char* bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
    for (int i = 0; i < 300; ++i)
        many << DxccQso(i, "Q1AA", "20200101", QByteArray::number(1 + i % 40), "Land", bands[i % 10], "CW");
    Fixture f(write(many));
    QVERIFY(QTest::qWaitForWindowExposed(f.window()));
    QTableView* table = f.table();
    QCOMPARE(f.model()->columnCount(), 13);
    QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
    const int rows = table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
    QVERIFY2(rows >= 18 && rows <= 22, qPrintable(QString::number(rows)));
    // It resizes.
    const QSize opened = f.window()->size();
    f.window()->resize(opened + QSize(100, 100));
    QCOMPARE(f.window()->size(), opened + QSize(100, 100));
    QCOMPARE_GT(table->viewport()->height() / table->verticalHeader()->defaultSectionSize(), rows);
}

namespace {

// The main window with the QSL window beside it, whose "lbl" opens the label sheets.
struct Desk : Form1Fixture {
    TForm2 qsl{logbook};
    Desk()
    {
        form.setQslWindow(&qsl);
        form.show();
    }
    LabelDialog* labels()
    {
        QTest::mouseClick(child<QPushButton>(&qsl, "BtLabels"), Qt::LeftButton);
        return child<LabelDialog>(&qsl, "LabelDialog");
    }
    // The dialog as the user finds it on coming back from the main window.
    QString counts(LabelDialog* dialog)
    {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(dialog, &activate);
        return child<QLabel>(dialog, "LbCounts")->text();
    }
};

} // namespace

void TestDxccWindow::labelsForUnconfirmedSlotsOnly()
{
    // VE1AA, in the slot its own LoTW confirmation fills, takes no cards.
    QList<QByteArray> log = Log();
    log[0] += Field("qsl_via", "NO QSL") + "\n";
    Desk d;
    d.readFile(write(log));
    LabelDialog* dialog = d.labels();
    QVERIFY(dialog);
    auto* needed = child<QCheckBox>(dialog, "CbNeeded");
    QVERIFY(needed);
    QCOMPARE(needed->text(), QStringLiteral("only QSOs of unconfirmed DXCC band slots"));
    QVERIFY(!needed->isChecked());
    QCOMPARE(d.counts(dialog), QStringLiteral("7 QSOs listed, 1 left out (the station's wish: 1), 6 on labels"));

    // All modes, LoTW and paper while the DXCC window has not been opened:
    // VE2BB (Canada, 20m) and K1AA (USA, 20m) lie in confirmed slots.
    needed->setChecked(true);
    QCOMPARE(d.counts(dialog),
             QStringLiteral("7 QSOs listed, 3 left out (the station's wish: 1, slot confirmed: 2), 4 on labels"));
    d.dialogs.saveNames.push_back(work_->filePath(QStringLiteral("needed.pdf")));
    QTest::mouseClick(child<QPushButton>(dialog, "BtPdf"), Qt::LeftButton);
    QCOMPARE(d.dialogs.errors, QStringList());
    // VE3CC, W1BB and DL1AA with both QSOs.
    QVERIFY2(d.dialogs.messages.last().contains(QLatin1String("\n3 labels")), qPrintable(d.dialogs.messages.last()));

    // The DXCC window's view: in CW, only VE1AA's slot is confirmed, and
    // the window counts the same QSOs of the main list.
    d.click("BtDxcc");
    DxccWindow* window = d.form.dxccWindow();
    child<QComboBox>(window, "CbModeClass")->setCurrentIndex(1);
    QCOMPARE(d.counts(dialog),
             QStringLiteral("7 QSOs listed, 2 left out (the station's wish: 1, slot confirmed: 1), 5 on labels"));
    QCOMPARE(child<QLabel>(window, "LbDxccList")->text(),
             QStringLiteral("main list: 7 QSOs; 2 in slots already confirmed, 5 in slots still unconfirmed"));
    child<QCheckBox>(window, "CbEqsl")->setChecked(true);
    child<QComboBox>(window, "CbModeClass")->setCurrentIndex(0);
    QCOMPARE(d.counts(dialog),
             QStringLiteral("7 QSOs listed, 4 left out (the station's wish: 1, slot confirmed: 3), 3 on labels"));
    QCOMPARE(child<QLabel>(window, "LbDxccList")->text(),
             QStringLiteral("main list: 7 QSOs; 4 in slots already confirmed, 3 in slots still unconfirmed"));

    // The matrix is that of the file named when the labels are made: here
    // one that confirms nothing.
    QList<QByteArray> unconfirmed;
    for (int i = 1; i <= 7; ++i)
        unconfirmed << DxccQso(i, "Q1AA", "20200101", "1", "Canada", "20m", "CW");
    d.chooseFile(write(unconfirmed));
    QCOMPARE(d.counts(dialog), QStringLiteral("7 QSOs listed, 1 left out (the station's wish: 1), 6 on labels"));
}

void TestDxccWindow::neededOnlyWithoutAReadableFile()
{
    Desk d;
    d.readFile(write(Log()));
    LabelDialog* dialog = d.labels();
    child<QCheckBox>(dialog, "CbNeeded")->setChecked(true);
    const QString missing = work_->filePath(QStringLiteral("gone.adi"));
    d.chooseFile(missing);
    const QString problem = QStringLiteral("Cannot read file \"%1\": No such file or directory.").arg(missing);
    QCOMPARE(d.counts(dialog), QStringLiteral("7 QSOs listed, 0 left out, 7 on labels; \"needed only\": %1").arg(problem));
    // Nothing is printed as if every QSO were needed.
    QTest::mouseClick(child<QPushButton>(dialog, "BtPdf"), Qt::LeftButton);
    QCOMPARE(d.dialogs.errors, QStringList{problem});
    QCOMPARE(d.dialogs.fileDialogs.size(), 2); // the two file choices, no save dialog
}

void TestDxccWindow::keepsItsSizeBetweenRuns()
{
    const QString path = write(Log());
    QSize kept;
    {
        Form1Fixture first;
        first.form.rememberDxccWindowPlace();
        first.form.show();
        first.chooseFile(path);
        first.click("BtDxcc");
        DxccWindow* window = first.form.dxccWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        kept = window->size() + QSize(60, 40);
        window->resize(kept);
        window->close();
    }
    Form1Fixture second;
    second.form.rememberDxccWindowPlace();
    second.form.show();
    second.chooseFile(path);
    second.click("BtDxcc");
    QVERIFY(QTest::qWaitForWindowExposed(second.form.dxccWindow()));
    QCOMPARE(second.form.dxccWindow()->size(), kept);
}

void TestDxccWindow::paperNotReceivedAgainstUnconfirmedSlots_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("labels");
    QTest::newRow("m0nom") << QStringLiteral("qrz_m0nom_p.204681.20210116183312.adi")
                           << QStringLiteral("main list: 4543 QSOs; 3210 in slots already confirmed, 1333 in slots still unconfirmed")
                           << QStringLiteral("4543 QSOs listed, 3210 left out (slot confirmed: 3210), 1333 on labels");
    // One of the 33 has no DXCC entity: no slot confirms it.
    QTest::newRow("iu4pra") << QStringLiteral("qrz_iu4pra_sample_log.adi")
                            << QStringLiteral("main list: 200 QSOs; 167 in slots already confirmed, 33 in slots still unconfirmed")
                            << QStringLiteral("200 QSOs listed, 167 left out (slot confirmed: 167), 33 on labels");
}

// Paper QSL not received, against the slots that neither LoTW nor a card confirms.
void TestDxccWindow::paperNotReceivedAgainstUnconfirmedSlots()
{
    QFETCH(QString, file);
    QFETCH(QString, window);
    QFETCH(QString, labels);
    const QString dir = RealFixturesDir();
    if (dir.isEmpty())
        QSKIP("the real downloads are not here");
    Desk d;
    d.get<QRadioButton>("RBqsl_rcvdN")->setChecked(true);
    d.readFile(dir + QLatin1Char('/') + file);
    LabelDialog* dialog = d.labels();
    child<QCheckBox>(dialog, "CbSkipRefused")->setChecked(false);
    child<QCheckBox>(dialog, "CbNeeded")->setChecked(true);
    QCOMPARE(d.counts(dialog), labels);
    d.click("BtDxcc");
    QCOMPARE(child<QLabel>(d.form.dxccWindow(), "LbDxccList")->text(), window);
}

MORVEL_TEST_UNIT(TestDxccWindow)

} // namespace tst_dxccwindow

#include "tst_dxccwindow.moc"
