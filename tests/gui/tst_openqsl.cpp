// SPDX-License-Identifier: GPL-3.0-or-later
// Handing a QSO from the main window to the QSL window: "adr" and a right click.

#include "form1fixture.h"
#include "testunits.h"
#include "workfolder.h"
#include "widgets/listbox.h"
#include "settle.h"
#include "qslwindow/tform2.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace tst_openqsl {

using namespace morvel;
using namespace morvel::test;

class TestOpenQsl : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rightClickNeedsASelectedLine();
    void adrBeforeAnyQso();
    void bothWaysHandOverTheirOwnEntry();
    void adrAfterClearing();
    void bothWindowsSettle_data();
    void bothWindowsSettle();

private:
    struct Windows {
        Form1Fixture main;
        TForm2 qsl{main.logbook};
        Windows() { main.form.setQslWindow(&qsl); }
        QString call() const { return QString::fromStdString(FieldValue(qsl.currentQso(), "<call:")); }
    };
    void readInto(Windows& w)
    {
        const QString path = work_->filePath(QStringLiteral("log.adi"));
        WriteAll(path, QrzFile({QrzRecord("1000001", "Q1A", "20200101", "1200"),
                                QrzRecord("1000002", "Q2B", "20200102", "1200"),
                                QrzRecord("1000003", "Q1A", "20200103", "1200")}));
        w.main.readFile(path);
    }
    std::unique_ptr<WorkFolder> work_;
};

void TestOpenQsl::init()
{
    // The QSL window keeps its files in the working folder.
    work_ = std::make_unique<WorkFolder>();
    QVERIFY(work_->isValid());
    WriteAll(QStringLiteral("QSLdefaults.txt"), "N0CALL QSL\r\nRIG: x\r\nTnx fer the kind QSO, 73\r\n\r\nN1ME\r\npw\r\nTown\r\n");
}

void TestOpenQsl::cleanup()
{
    work_.reset();
}

void TestOpenQsl::rightClickNeedsASelectedLine()
{
    Windows w;
    w.main.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.main.form));
    QTest::mouseClick(w.main.list()->viewport(), Qt::RightButton, {}, QPoint(20, 5));
    QVERIFY(!w.qsl.isVisible());
    readInto(w);
    static_cast<ListBox*>(w.main.list())->setItemIndex(-1);
    w.main.clickRow(0, "ListBox1", Qt::RightButton);
    QVERIFY(!w.qsl.isVisible());
    QCOMPARE(w.main.selectedRow(), -1);
}

void TestOpenQsl::adrBeforeAnyQso()
{
    Windows w;
    w.main.click("BtDetail");
    QVERIFY(w.qsl.isVisible());
    QVERIFY(w.qsl.currentQso().empty());
    QCOMPARE(child<QPlainTextEdit>(&w.qsl, "MemoA")->toPlainText(), QStringLiteral("\n\n\n\n"));
}

void TestOpenQsl::bothWaysHandOverTheirOwnEntry()
{
    Windows w;
    w.main.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.main.form));
    readInto(w);
    w.main.clickRow(2);
    // Show the station's other QSO from the same-station list.
    w.main.clickRow(0, "ListBox2");
    QCOMPARE(w.main.text("Edqso_date"), QStringLiteral("20200101"));
    w.main.click("BtDetail");
    QVERIFY(w.qsl.isVisible());
    QCOMPARE(QByteArray::fromStdString(w.qsl.currentQso()), w.main.entries()[0]);
    // A right click hands over the main list's selected entry, whichever row is under the pointer.
    w.main.clickRow(1, "ListBox1", Qt::RightButton);
    QCOMPARE(QByteArray::fromStdString(w.qsl.currentQso()), w.main.entries()[2]);
    QCOMPARE(w.main.selectedRow(), 2);
    QCOMPARE(w.main.text("Edqso_date"), QStringLiteral("20200101"));
    QCOMPARE(QByteArray::fromStdString(w.main.form.selectedRecord()), w.main.entries()[0]);
}

void TestOpenQsl::adrAfterClearing()
{
    Windows w;
    readInto(w);
    static_cast<ListBox*>(w.main.list())->setItemIndex(1);
    w.main.dialogs.yesNoAnswers.push_back(true);
    w.main.click("BtClearLists");
    QVERIFY(w.main.entries().isEmpty());
    w.main.click("BtDetail");
    QCOMPARE(w.call(), QStringLiteral("Q2B"));
}

void TestOpenQsl::bothWindowsSettle_data()
{
    QTest::addColumn<std::function<void(QWidget*)>>("dialog");
    QTest::newRow("no dialog") << std::function<void(QWidget*)>();
    QTest::newRow("question") << std::function<void(QWidget*)>([](QWidget* parent) {
        Dialogs::standard().askYesNo(parent, QStringLiteral("CHANGE NOT SAVED TO FILE"), QStringLiteral("Clr anyway?"));
    });
    QTest::newRow("message") << std::function<void(QWidget*)>([](QWidget* parent) {
        Dialogs::standard().message(parent, QStringLiteral("x.adi closed.\r\n3 lines written."));
    });
    QTest::newRow("error report") << std::function<void(QWidget*)>([](QWidget* parent) {
        Dialogs::standard().errorReport(parent, QStringLiteral("\"\" is an invalid integer"));
    });
    QTest::newRow("open dialog") << std::function<void(QWidget*)>([](QWidget* parent) {
        Dialogs::standard().openFileName(parent, {QStringLiteral("Select file to read"), QStringLiteral("*.adi"),
                                                  QStringLiteral("ADIF files (*.adi *.adif);;All files (*)"), QStringLiteral("adi"), QString()});
    });
    QTest::newRow("save dialog") << std::function<void(QWidget*)>([](QWidget* parent) {
        Dialogs::standard().saveFileName(parent, {QStringLiteral("Sorted lines write to .ADIF"), QString(), QString(),
                                                  QStringLiteral("adi"), QString()});
    });
}

// With both windows shown and a QSO in the QSL window, and after a real modal
// dialog was opened and closed, the event queue drains and nothing keeps
// asking for layouts or repaints.
void TestOpenQsl::bothWindowsSettle()
{
    QFETCH(std::function<void(QWidget*)>, dialog);
    Windows w;
    w.main.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.main.form));
    readInto(w);
    w.main.clickRow(1);
    w.main.click("BtDetail");
    QVERIFY(QTest::qWaitForWindowExposed(&w.qsl));
    QVERIFY(WindowsSettle());
    // Once with the list of stored lines empty, once with a line wider than the list.
    QTest::mouseClick(child<QWidget>(&w.qsl, "BtQSL"), Qt::LeftButton);
    QVERIFY(!w.qsl.storedLines().empty());
    QVERIFY(WindowsSettle());
    if (dialog) {
        bool closed = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&closed] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
                closed = true;
            }
        });
        closer.start(100);
        dialog(&w.main.form);
        QVERIFY(closed);
        QVERIFY(WindowsSettle());
    }
    // The program still answers.
    w.main.clickRow(2);
    QCOMPARE(w.main.text("Edqso_date"), QStringLiteral("20200103"));
}

MORVEL_TEST_UNIT(TestOpenQsl)

} // namespace tst_openqsl

#include "tst_openqsl.moc"
