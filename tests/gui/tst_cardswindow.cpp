// SPDX-License-Identifier: GPL-3.0-or-later
// The cards window: a bundle of cards entered from the keyboard alone, the
// route, undo, a call without a QSO, and QSOs confirmed by LoTW.

#include "adifreader.h"
#include "cardswindow/cardswindow.h"
#include "form1fixture.h"
#include "testunits.h"
#include "workfolder.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace tst_cardswindow {

using namespace morvel;
using namespace morvel::test;

namespace {

// Q1AA: three QSOs, one of them received by the download, one sent by it;
// Q2BB/P once, written Q2BB_P by the card's service; Q1AAB another station;
// Q3CC twice, once confirmed by LoTW in the download.
QList<QByteArray> Log()
{
    return {
        QrzRecord("1000001", "Q1AA", "20240101", "1200", Field("mode", "CW") + Field("rst_sent", "599") + "\n"),
        QrzRecord("1000002", "q1aa", "20240301", "0800", Field("mode", "FT8") + Field("qsl_rcvd", "Y") + "\n"),
        QrzRecord("1000003", "Q1AA/P", "20240201", "2359",
                  Field("mode", "SSB") + Field("qsl_sent", "Y") + Field("qslsdate", "20240310") + "\n"),
        QrzRecord("1000004", "Q2BB/P", "20240105", "1000", Field("mode", "CW") + "\n"),
        QrzRecord("1000005", "Q1AAB", "20240105", "1000", Field("mode", "CW") + "\n"),
        QrzRecord("1000006", "Q3CC", "20240401", "1200", Field("mode", "FT8") + Field("lotw_qsl_rcvd", "Y") + "\n"),
        QrzRecord("1000007", "Q3CC", "20240402", "1300", Field("mode", "FT8") + "\n"),
    };
}

struct Fixture : Form1Fixture {
    Fixture()
    {
        QVERIFY(WriteAll(QStringLiteral("log.adi"), QrzFile(Log())));
        form.show();
        chooseFile(QStringLiteral("log.adi"));
        click("BtCards");
        QVERIFY(window() && QTest::qWaitForWindowExposed(window()));
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }
    QWidget* window() const { return form.findChild<QWidget*>(QStringLiteral("CardsWindow")); }
    template <typename T>
    T* in(const char* name) const
    {
        return child<T>(window(), name);
    }
    QTableView* table() const { return in<QTableView>("TvCardQsos"); }
    // The column headed so.
    int column(const char* header) const
    {
        const QAbstractItemModel* model = table()->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal).toString() == QLatin1String(header))
                return column;
        }
        return -1;
    }
    // The rows as "date UTC state", ticked rows marked [x], untickable [-].
    QStringList rows() const
    {
        QStringList shown;
        const QAbstractItemModel* model = table()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex date = model->index(row, 0);
            const QVariant check = date.data(Qt::CheckStateRole);
            const QString box = !check.isValid() ? QStringLiteral("[-]") : check.toInt() == Qt::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]");
            shown << box + ' ' + date.data().toString() + ' ' + model->index(row, column("UTC")).data().toString() + ' '
                    + model->index(row, column("card")).data().toString();
        }
        return shown;
    }
    void type(const QString& call)
    {
        QLineEdit* edit = in<QLineEdit>("EdCardCall");
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClicks(edit, call);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    QString counts() const { return in<QLabel>("LbCardCounts")->text(); }
    QString note() const { return in<QLabel>("LbCardNote")->text(); }
};

// The received ledger's records as "log id via".
QStringList Ledger()
{
    QStringList records;
    for (const AdifFields& fields : ReadAdifText(ReadAll(QString::fromLatin1(kReceivedLedgerFile))).records)
        records << QString::fromLatin1(ValueOf(fields, "app_qrzlog_logid") + ' ' + ValueOf(fields, "qsl_rcvd_via"));
    return records;
}

} // namespace

class TestCardsWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void bundleFromTheKeyboard();
    void undoTakesBackTheLastMarking();
    void callWithoutQso();
    void callsShownAndNothingToTick();
    void lotwConfirmationsAreNoPaperCards();

private:
    std::unique_ptr<WorkFolder> work_;
};

void TestCardsWindow::init()
{
    // The former folder goes first, so that the new one stays the working folder.
    work_.reset();
    work_ = std::make_unique<WorkFolder>();
    QVERIFY(work_->isValid());
}

// Call, Enter, Space, Down, Space, Ctrl+Enter; then the next card at once.
void TestCardsWindow::bundleFromTheKeyboard()
{
    Fixture f;
    QCOMPARE(f.counts(), QStringLiteral("marked in this window: 0 QSOs \u00b7 replies due in the file: 1"));
    f.type(QStringLiteral("q1aa"));
    QCOMPARE(f.focused(), f.table());
    QCOMPARE(f.table()->currentIndex().row(), 0);
    QCOMPARE(f.rows(), QStringList({"[-] 2024-03-01 0800 received, reply due", "[ ] 2024-02-01 2359 sent 2024-03-10",
                                    "[ ] 2024-01-01 1200 no card yet"}));
    // Space on a received QSO does nothing; it ticks the others.
    QTest::keyClick(f.table(), Qt::Key_Space);
    QTest::keyClick(f.table(), Qt::Key_Down);
    QTest::keyClick(f.table(), Qt::Key_Space);
    QTest::keyClick(f.table(), Qt::Key_Down);
    QTest::keyClick(f.table(), Qt::Key_Space);
    QTest::keyClick(f.table(), Qt::Key_Space);
    QTest::keyClick(f.table(), Qt::Key_Space);
    QCOMPARE(f.rows().mid(1), QStringList({"[x] 2024-02-01 2359 sent 2024-03-10", "[x] 2024-01-01 1200 no card yet"}));
    QTest::keyClick(f.table(), Qt::Key_Return, Qt::ControlModifier);

    QCOMPARE(Ledger(), QStringList({"1000003 B", "1000001 B"}));
    QCOMPARE(f.rows(), QStringList({"[-] 2024-03-01 0800 received, reply due",
                                    "[-] 2024-02-01 2359 sent 2024-03-10, received " + QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate) + " (bureau)",
                                    "[-] 2024-01-01 1200 received " + QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate) + " (bureau), reply due"}));
    QLineEdit* edit = f.in<QLineEdit>("EdCardCall");
    QCOMPARE(f.focused(), edit);
    QCOMPARE(edit->selectedText(), QStringLiteral("q1aa"));
    QCOMPARE(f.counts(), QStringLiteral("marked in this window: 2 QSOs \u00b7 replies due in the file: 2"));

    // The next card, direct, typed over the selected text; "_" is "/".
    f.in<QRadioButton>("RbCardDirect")->setChecked(true);
    f.type(QStringLiteral("Q2BB_P"));
    QCOMPARE(f.rows(), QStringList({"[ ] 2024-01-05 1000 no card yet"}));
    QTest::keyClick(f.table(), Qt::Key_Space);
    QTest::keyClick(f.table(), Qt::Key_Enter, Qt::ControlModifier);
    QCOMPARE(Ledger(), QStringList({"1000003 B", "1000001 B", "1000004 D"}));
    QCOMPARE(f.focused(), edit);
    QCOMPARE(f.counts(), QStringLiteral("marked in this window: 3 QSOs \u00b7 replies due in the file: 3"));
}

void TestCardsWindow::undoTakesBackTheLastMarking()
{
    Fixture f;
    QVERIFY(!f.in<QPushButton>("BtCardUndo")->isEnabled());
    f.type(QStringLiteral("Q1AA"));
    QTest::keyClick(f.table(), Qt::Key_Down);
    QTest::keyClick(f.table(), Qt::Key_Space);
    QTest::keyClick(f.table(), Qt::Key_Return, Qt::ControlModifier);
    f.type(QStringLiteral("Q2BB"));
    QTest::keyClick(f.table(), Qt::Key_Space);
    QTest::keyClick(f.table(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(Ledger(), QStringList({"1000003 B", "1000004 B"}));

    QTest::mouseClick(f.in<QPushButton>("BtCardUndo"), Qt::LeftButton);
    QCOMPARE(Ledger(), QStringList({"1000003 B"}));
    QVERIFY(!f.in<QPushButton>("BtCardUndo")->isEnabled());
    QCOMPARE(f.rows(), QStringList({"[ ] 2024-01-05 1000 no card yet"}));
    QCOMPARE(f.counts(), QStringLiteral("marked in this window: 1 QSO \u00b7 replies due in the file: 1"));
    QVERIFY(QFile::exists(QString::fromLatin1(kReceivedLedgerFile) + ".bak"));
}

// Each row names the call as logged, so that a card of OK/OM1WS is told
// from one of OM1WS/P; every column fits the window's first width; a
// station whose QSOs are all confirmed by a card says so, and Enter or
// Escape in the list goes back to the call.
void TestCardsWindow::callsShownAndNothingToTick()
{
    Fixture f;
    f.type(QStringLiteral("Q1AA"));
    const QAbstractItemModel* model = f.table()->model();
    QStringList calls;
    for (int row = 0; row < model->rowCount(); ++row)
        calls << model->index(row, f.column("call")).data().toString();
    QCOMPARE(calls, (QStringList{"q1aa", "Q1AA/P", "Q1AA"}));
    QCOMPARE(model->index(2, f.column("RST sent")).data().toString(), QStringLiteral("599"));
    QVERIFY(!f.table()->horizontalScrollBar()->isVisible());
    int wide = 0;
    for (int column = 0; column < model->columnCount(); ++column)
        wide += f.table()->horizontalHeader()->sectionSize(column);
    QVERIFY2(wide <= f.table()->viewport()->width(), qPrintable(QString::number(wide)));
    QTest::keyClick(f.table(), Qt::Key_Escape);
    QLineEdit* edit = f.in<QLineEdit>("EdCardCall");
    QCOMPARE(f.focused(), edit);

    f.type(QStringLiteral("Q2BB"));
    QTest::keyClick(f.table(), Qt::Key_Space);
    QTest::keyClick(f.table(), Qt::Key_Return, Qt::ControlModifier);
    f.type(QStringLiteral("Q2BB/P"));
    QCOMPARE(f.rows(), QStringList({"[-] 2024-01-05 1000 received " + QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate)
                                    + " (bureau), reply due"}));
    QCOMPARE(f.note(), QStringLiteral("The QSO with Q2BB/P is confirmed already; Enter or Escape goes back to the call."));
    QTest::keyClick(f.table(), Qt::Key_Space);
    QTest::keyClick(f.table(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(f.note(), QStringLiteral("The QSO with Q2BB/P is confirmed already; Enter or Escape goes back to the call."));
    QCOMPARE(Ledger(), QStringList({"1000004 B"}));
    QTest::keyClick(f.table(), Qt::Key_Return);
    QCOMPARE(f.focused(), edit);
    QCOMPARE(edit->selectedText(), QStringLiteral("Q2BB/P"));
}

// No dialog: a line in the window, and the field ready for the next card.
void TestCardsWindow::callWithoutQso()
{
    Fixture f;
    f.type(QStringLiteral("Q9ZZ"));
    QCOMPARE(f.note(), QStringLiteral("No QSO with Q9ZZ in the file."));
    QVERIFY(f.rows().isEmpty());
    QLineEdit* edit = f.in<QLineEdit>("EdCardCall");
    QCOMPARE(f.focused(), edit);
    QCOMPARE(edit->selectedText(), QStringLiteral("Q9ZZ"));
    QVERIFY(f.dialogs.errors.isEmpty() && f.dialogs.messages.isEmpty());
    QVERIFY(!QFile::exists(QString::fromLatin1(kReceivedLedgerFile)));
}

// A QSO confirmed by LoTW, by the download or by the report chosen in the
// DXCC window, shows so; its paper card is still to come, so it can be
// ticked, and it calls for no reply.
void TestCardsWindow::lotwConfirmationsAreNoPaperCards()
{
    Fixture f;
    const QString report = work_->filePath(QStringLiteral("lotwreport.adi"));
    QVERIFY(WriteAll(report, LotwReportFile({Field("CALL", "Q3CC") + Field("BAND", "20M") + Field("MODE", "FT8")
                                             + Field("APP_LoTW_MODEGROUP", "DATA") + Field("QSO_DATE", "20240402")
                                             + Field("TIME_ON", "130512") + Field("QSL_RCVD", "Y") + "<eor>"})));
    f.click("BtDxcc");
    QWidget* dxcc = f.form.findChild<QWidget*>(QStringLiteral("DxccWindow"));
    QVERIFY(dxcc);
    f.dialogs.openNames.push_back(report);
    QTest::mouseClick(child<QPushButton>(dxcc, "BtDxccLotw"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(dxcc, "LbDxccLotw")->text(),
             QStringLiteral("LoTW report: 1 confirmation, 1 matched, 0 already confirmed by the download, "
                            "0 without a QSO in the file, 0 ambiguous"));

    f.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window()));
    f.in<QLineEdit>("EdCardCall")->setFocus();
    f.type(QStringLiteral("Q3CC"));
    QCOMPARE(f.rows(), QStringList({"[ ] 2024-04-02 1300 LoTW", "[ ] 2024-04-01 1200 LoTW"}));
    QCOMPARE(f.counts(), QStringLiteral("marked in this window: 0 QSOs \u00b7 replies due in the file: 1"));

    // A paper card for the one LoTW confirmed by the report: now a reply is due.
    QTest::keyClick(f.table(), Qt::Key_Space);
    QTest::keyClick(f.table(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(Ledger(), QStringList({"1000007 B"}));
    QCOMPARE(f.rows().first(), "[-] 2024-04-02 1300 received " + QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate)
                                   + " (bureau), LoTW, reply due");
    QCOMPARE(f.counts(), QStringLiteral("marked in this window: 1 QSO \u00b7 replies due in the file: 2"));
    QVERIFY(f.dialogs.errors.isEmpty());
}

MORVEL_TEST_UNIT(TestCardsWindow)

} // namespace tst_cardswindow

#include "tst_cardswindow.moc"
