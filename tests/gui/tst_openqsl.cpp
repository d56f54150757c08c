// Handing a QSO from the main window to the QSL window: "adr" and a right click.

#include "form1fixture.h"
#include "listbox.h"
#include "tform2.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>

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

private:
    struct Windows {
        Form1Fixture main;
        TForm2 qsl;
        Windows() { main.form.setQslWindow(&qsl); }
        QString call() const { return QString::fromStdString(FieldValue(qsl.currentQso(), "<call:")); }
    };
    void readInto(Windows& w)
    {
        const QString path = dir_.filePath(QStringLiteral("log.adi"));
        WriteAll(path, QrzFile({QrzRecord("1000001", "Q1A", "20200101", "1200"),
                                QrzRecord("1000002", "Q2B", "20200102", "1200"),
                                QrzRecord("1000003", "Q1A", "20200103", "1200")}));
        w.main.readFile(path);
    }
    QTemporaryDir dir_;
    QString previousDir_;
};

void TestOpenQsl::init()
{
    // The QSL window keeps its files in the working folder.
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    WriteAll(QStringLiteral("QSLdefaults.txt"), "N0CALL QSL\r\nRIG: x\r\nTnx fer the kind QSO, 73\r\n\r\nN0CALL\r\npw\r\nTown\r\n");
}

void TestOpenQsl::cleanup()
{
    QDir::setCurrent(previousDir_);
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
    QCOMPARE(w.qsl.findChild<QPlainTextEdit*>(QStringLiteral("MemoA"))->toPlainText(), QStringLiteral("\n\n\n\n"));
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

QTEST_MAIN(TestOpenQsl)
#include "tst_openqsl.moc"
