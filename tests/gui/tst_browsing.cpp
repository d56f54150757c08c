// SPDX-License-Identifier: GPL-3.0-or-later
// Detail panel, same-station list, call search and clearing, through the real main window.

#include "form1fixture.h"
#include "testunits.h"
#include "widgets/listbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace tst_browsing {

using namespace morvel;
using namespace morvel::test;

class TestBrowsing : public QObject {
    Q_OBJECT

private slots:
    void detailPanelShowsEveryField();
    void detailTagsWithoutBracket_data();
    void detailTagsWithoutBracket();
    void detailClearsMissingFields();
    void everyByteShowsAsACharacter_data();
    void everyByteShowsAsACharacter();
    void sameCallList();
    void sameCallListLineShowsThatQso();
    void readShowsTheSelectedEntry();
    void callSearch_data();
    void callSearch();
    void searchSteps();
    void clearAsksWhileUnwritten_data();
    void clearAsksWhileUnwritten();
    void clearQuestionButtonsInOrder();
    void userCannotUnselect_data();
    void userCannotUnselect();
    void rightDoubleClickIsNoDoubleClick();

private:
    QString write(const QList<QByteArray>& records)
    {
        const QString path = dir_.filePath(QStringLiteral("log%1.adi").arg(++files_));
        WriteAll(path, QrzFile(records));
        return path;
    }
    ListBox* list1(Form1Fixture& f) { return static_cast<ListBox*>(f.list()); }
    QTemporaryDir dir_;
    int files_ = 0;
};

void TestBrowsing::detailPanelShowsEveryField()
{
    const QList<QPair<const char*, const char*>> fields = {
        {"cont", "EU"}, {"dxcc", "230"}, {"country", "Fed. Rep. of Germany"}, {"gridsquare", "JO62"},
        {"distance", "812"}, {"qth", "Town"}, {"freq", "14.074"}, {"name", "Pat"}, {"rst_sent", "-05"},
        {"rst_rcvd", "-12"}, {"lotw_qslsdate", "20200102"}, {"lotw_qslrdate", "20200103"},
        {"eqsl_qslsdate", "20200104"}, {"eqsl_qslrdate", "20200105"}, {"qslsdate", "20200106"},
        {"qslrdate", "20200107"}, {"tx_pwr", "100"}, {"comment", "tnx"}, {"mode", "FT8"}};
    QByteArray more;
    for (const auto& [tag, value] : fields)
        more += Field(tag, value) + "\n";
    Form1Fixture f;
    f.readFile(write({Downloaded(1, "Q1A", "20200101", "1200", more)}));
    f.clickRow(0);
    const QList<QPair<const char*, QString>> shown = {
        {"EDcall", "Q1A"}, {"Edqso_date", "20200101"}, {"Edtime_on", "1200"}, {"Edmode", "FT8"}, {"Edband", "20m"},
        {"Edcont", "EU"}, {"EdDXCC", "230"}, {"EdCountry", "Fed. Rep. of Germany"}, {"EdGridsquare", "JO62"},
        {"EdDistance", "812"}, {"Edqth", "Town"}, {"Edfreq", "14.074"}, {"Edname", "Pat"}, {"Edrst_sent", "-05"},
        {"Edrst_rcvd", "-12"}, {"Edlotw_qslsdate", "20200102"}, {"Edlotw_qslrdate", "20200103"},
        {"Edeqsl_qslsdate", "20200104"}, {"Edeqsl_qslrdate", "20200105"}, {"Edqslsdate", "20200106"},
        {"Edqslrdate", "20200107"}, {"Edtx_pwr", "100"}, {"Edcomment", "tnx"}};
    for (const auto& [edit, value] : shown)
        QCOMPARE(f.text(edit), value);
    QCOMPARE(QByteArray::fromStdString(f.form.selectedRecord()), f.entries()[0]);
}

void TestBrowsing::detailTagsWithoutBracket_data()
{
    QTest::addColumn<QByteArray>("more");
    QTest::addColumn<QByteArray>("edit");
    QTest::addColumn<QString>("shown");
    // Each edit shows the field of exactly its name, whatever longer tag
    // ending in that name stands before it.
    QTest::newRow("submode before mode") << QByteArray("<submode:3>FT4<mode:4>MFSK") << QByteArray("Edmode") << "MFSK";
    QTest::newRow("prop_mode before mode") << QByteArray("<prop_mode:2>ES<mode:2>CW") << QByteArray("Edmode") << "CW";
    QTest::newRow("my band before band") << QByteArray("<my_band:3>40m") << QByteArray("Edband") << "20m";
    QTest::newRow("a longer tag ending in cont:") << QByteArray("<app_x_cont:2>AS<cont:2>EU") << QByteArray("Edcont") << "EU";
    QTest::newRow("the owner's call before call")
        << QByteArray("<app_lotw_owncall:6>IU4PRA") << QByteArray("EDcall") << "Q1A";
    QTest::newRow("time_on: inside a comment")
        << QByteArray("<comment:17>sked time_on:4>0001<time_on:4>1234") << QByteArray("Edtime_on") << "1234";
    QTest::newRow("<dxcc: needs the whole tag") << QByteArray("<my_dxcc:3>230<dxcc:3>291") << QByteArray("EdDXCC") << "291";
    QTest::newRow("a value over 255 characters") << Field("comment", QByteArray(300, 'c')) << QByteArray("Edcomment")
                                                 << QString(255, 'c');
}

void TestBrowsing::detailTagsWithoutBracket()
{
    QFETCH(QByteArray, more);
    QFETCH(QByteArray, edit);
    Form1Fixture f;
    // The extra fields come before the record's own (the download sorts fields by name).
    const QByteArray record = Field("app_qrzlog_logid", "1000001") + more + Field("band", "20m") + Field("call", "Q1A")
        + Field("qso_date", "20200101");
    f.readFile(write({record}));
    f.clickRow(0);
    QTEST(f.text(edit.constData()), "shown");
}

void TestBrowsing::detailClearsMissingFields()
{
    Form1Fixture f;
    f.readFile(write({Downloaded(1, "Q1A", "20200101", "1200", Field("gridsquare", "JO62") + Field("name", "Pat")),
                      Downloaded(2, "Q1B", "20200102")}));
    f.clickRow(0);
    QCOMPARE(f.text("EdGridsquare"), QStringLiteral("JO62"));
    QTest::keyClick(f.list(), Qt::Key_Down);
    QCOMPARE(f.text("EDcall"), QStringLiteral("Q1B"));
    QCOMPARE(f.text("EdGridsquare"), QString());
    QCOMPARE(f.text("Edname"), QString());
}

void TestBrowsing::everyByteShowsAsACharacter_data()
{
    QTest::addColumn<QByteArray>("qth");
    QTest::addColumn<QString>("shown");
    QTest::newRow("UTF-8") << QByteArray("J\xC3\xB6rgensen") << QStringLiteral("J\u00F6rgensen");
    QTest::newRow("a Latin-1 byte") << QByteArray("RAN\xD3N") << QStringLiteral("RAN\u00D3N");
    QTest::newRow("U+FFFD as the file holds it") << QByteArray("SILJANSN\xEF\xBF\xBDS") << QStringLiteral("SILJANSN\uFFFDS");
}

// A value shows as UTF-8 when it is UTF-8 and byte by byte as Latin-1 when
// it is not; in the list rows too. A value wider than its edit shows its start.
void TestBrowsing::everyByteShowsAsACharacter()
{
    QFETCH(QByteArray, qth);
    QFETCH(QString, shown);
    const QByteArray name = "CESAR LLAMAS DE LA TORRE " + QByteArray(40, 'X') + " 33069";
    Form1Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    f.readFile(write({Downloaded(1, "Q1A", "20200101", "1200", Field("qth", qth) + Field("name", name))}));
    f.clickRow(0);
    QCOMPARE(f.text("Edqth"), shown);
    auto* edit = f.get<QLineEdit>("Edname");
    QCOMPARE(edit->text(), QString::fromLatin1(name));
    QCOMPARE(edit->cursorPosition(), 0);
    const QString row = f.list()->model()->index(0, 0).data().toString();
    QVERIFY2(row.contains(shown), qPrintable(row));
}

void TestBrowsing::sameCallList()
{
    Form1Fixture f;
    f.readFile(write({Downloaded(1, "Q1AAA", "20200101"), Downloaded(2, "q1aaa", "20200102"),
                      Downloaded(3, "Q1AAA/P", "20200103"), Downloaded(4, "QQ/Q1AAA", "20200104"),
                      Downloaded(5, "QQ/Q1AAA/P", "20200105"), Downloaded(6, "Q2BB", "20200106"),
                      Downloaded(7, "QQ/Q1A", "20200107"), Downloaded(8, "Q1A", "20200108")}));
    list1(f)->setItemIndex(1);
    QCOMPARE(f.column("<call:", "ListBox2"), (QList<QByteArray>{"Q1AAA", "q1aaa", "Q1AAA/P", "QQ/Q1AAA"}));
    QCOMPARE(f.selectedRow("ListBox2"), 1);
    // A call with prefix and suffix is listed only for calls that cut to the same text.
    list1(f)->setItemIndex(4);
    QCOMPARE(f.column("<call:", "ListBox2"), (QList<QByteArray>{"QQ/Q1AAA/P"}));
    QCOMPARE(f.selectedRow("ListBox2"), -1);
    // A prefix one character shorter than the call: the "/" counts as a suffix mark.
    list1(f)->setItemIndex(7);
    QCOMPARE(f.column("<call:", "ListBox2"), (QList<QByteArray>{"Q1A"}));
}

void TestBrowsing::sameCallListLineShowsThatQso()
{
    Form1Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    f.readFile(
        write({Downloaded(1, "Q1A", "20200101"), Downloaded(2, "Q2B", "20200102"), Downloaded(3, "Q1A", "20200103")}));
    f.clickRow(2);
    QCOMPARE(f.entries("ListBox2").size(), 2);
    QCOMPARE(f.selectedRow("ListBox2"), 1);
    f.clickRow(0, "ListBox2");
    QCOMPARE(f.text("Edqso_date"), QStringLiteral("20200101"));
    QCOMPARE(QByteArray::fromStdString(f.form.selectedRecord()), f.entries()[0]);
    // The main list keeps its selection.
    QCOMPARE(f.selectedRow(), 2);
    QTest::keyClick(f.list("ListBox2"), Qt::Key_Down);
    QCOMPARE(f.text("Edqso_date"), QStringLiteral("20200103"));
}

// After a read the detail panel and the same-station list show the entry
// selected at its end, so that no field of another QSO stays beside it.
void TestBrowsing::readShowsTheSelectedEntry()
{
    Form1Fixture f;
    f.readFile(write({Downloaded(1, "Q1A", "20200101", "1200", Field("name", "Pat")),
                      Downloaded(2, "Q1A", "20200102", "1200", Field("name", "Pat"))}));
    list1(f)->setItemIndex(0);
    f.readFile(write({Downloaded(3, "Q2B", "20200103")}));
    QCOMPARE(f.selectedRow(), 2);
    QCOMPARE(f.column("<call:", "ListBox2"), (QList<QByteArray>{"Q2B"}));
    QCOMPARE(f.text("EDcall"), QStringLiteral("Q2B"));
    QCOMPARE(f.text("Edqso_date"), QStringLiteral("20200103"));
    QCOMPARE(f.text("Edname"), QString());
}

void TestBrowsing::callSearch_data()
{
    QTest::addColumn<QList<QByteArray>>("calls"); // the list, in date order
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("hits"); // selected line after each Enter
    using C = QList<QByteArray>;
    using H = QList<int>;
    QTest::newRow("only QSO of its station, already selected") << C{"Q1A", "Q2B"} << 1 << "Q2B" << H{1, 1};
    QTest::newRow("steps back, then stops") << C{"Q2B", "Q2B", "Q2B", "Q1A", "Q2B", "Q2B", "Q2B", "Q1A"} << 7 << "Q1A"
                                            << H{3, 3};
    QTest::newRow("down to the first entry") << C{"Q1A", "Q1A", "Q2B"} << 1 << "Q1A" << H{0, 0};
    QTest::newRow("other station selected: from the last entry") << C{"Q1A", "Q2B", "Q3C", "Q1A"} << 1 << "q1a" << H{3, 0, 0};
    QTest::newRow("only at index 0") << C{"Q1A", "Q2B", "Q3C"} << 2 << "Q1A" << H{0};
    QTest::newRow("suffix and prefix forms are found") << C{"Q1AA/P", "Q2B", "QQ/Q1AA"} << 1 << "Q1AA" << H{2, 0};
    QTest::newRow("nothing found changes nothing") << C{"Q1A", "Q2B"} << 0 << "Q9Z" << H{0};
}

void TestBrowsing::callSearch()
{
    QFETCH(QList<QByteArray>, calls);
    QFETCH(int, selected);
    QFETCH(QString, typed);
    QFETCH(QList<int>, hits);
    QList<QByteArray> records;
    for (int i = 0; i < calls.size(); ++i)
        records << Downloaded(i, calls[i], "202001" + QByteArray::number(10 + i));
    Form1Fixture f;
    f.readFile(write(records));
    // Shown by a selection change, as a click would show it.
    list1(f)->setItemIndex(-1);
    list1(f)->setItemIndex(selected);
    auto* search = f.get<QLineEdit>("EScall");
    QTest::keyClicks(search, typed);
    for (int hit : hits) {
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(f.text("EScall"), typed.toUpper());
        QCOMPARE(f.selectedRow(), hit);
        QCOMPARE(f.text("Edqso_date"), QString::fromLatin1("202001" + QByteArray::number(10 + hit)));
    }
}

void TestBrowsing::searchSteps()
{
    Form1Fixture f;
    auto* search = f.get<QLineEdit>("EScall");
    // An empty list: the text stays as typed.
    QTest::keyClicks(search, QStringLiteral("q1a"));
    QTest::keyClick(search, Qt::Key_Enter);
    QCOMPARE(f.text("EScall"), QStringLiteral("q1a"));
    f.readFile(
        write({Downloaded(1, "Q1A", "20200101"), Downloaded(2, "Q1A", "20200102"), Downloaded(3, "Q2B", "20200103")}));
    QTest::keyClick(search, Qt::Key_Enter);
    QCOMPARE(f.selectedRow(), 1);
    QCOMPARE(f.column("<call:", "ListBox2"), (QList<QByteArray>{"Q1A", "Q1A"}));
    QCOMPARE(f.selectedRow("ListBox2"), 1);
    // An empty search text finds only entries without a call.
    search->clear();
    QTest::keyClick(search, Qt::Key_Enter);
    QCOMPARE(f.selectedRow(), 1);
}

void TestBrowsing::clearAsksWhileUnwritten_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("No keeps everything") << false;
    QTest::newRow("Yes empties both lists") << true;
}

void TestBrowsing::clearAsksWhileUnwritten()
{
    QFETCH(bool, answer);
    Form1Fixture f;
    f.readFile(write({Downloaded(1, "Q1A", "20200101"), Downloaded(2, "Q1A", "20200102")}));
    f.clickRow(0);
    f.get<QLineEdit>("EScall")->setText(QStringLiteral("Q1A"));
    const QString status = f.text("LbLines");
    f.dialogs.yesNoAnswers.push_back(answer);
    f.click("BtClearLists");
    QCOMPARE(f.dialogs.questions, QStringList{"CHANGE NOT SAVED TO FILE|Clr anyway?"});
    QCOMPARE(f.entries().isEmpty(), answer);
    QCOMPARE(f.entries("ListBox2").isEmpty(), answer);
    QCOMPARE(f.enabled("BtFwrite"), !answer);
    QCOMPARE(f.text("Lbok1"), answer ? QStringLiteral("L  ") : QStringLiteral("ok"));
    QCOMPARE(f.text("LbLines"), answer ? QStringLiteral("    0 kb     0 lines") : status);
    QCOMPARE(f.text("LwOK"), answer ? QString() : QStringLiteral("_"));
    QVERIFY(!f.enabled("BtRead"));
    // The detail panel, the search text and the remembered entry stay.
    QCOMPARE(f.text("Edqso_date"), QStringLiteral("20200101"));
    QCOMPARE(f.text("EScall"), QStringLiteral("Q1A"));
    QVERIFY(!f.form.selectedRecord().empty());
    // With an empty list "clr" does nothing at all.
    if (answer) {
        f.get<QLabel>("Lbok1")->setText(QStringLiteral("x"));
        f.click("BtClearLists");
        QCOMPARE(f.dialogs.questions.size(), 1);
        QCOMPARE(f.text("Lbok1"), QStringLiteral("x"));
    }
}

// The real question dialog: "&No" stands before "&Yes" and is the default,
// so that Enter answers No.
void TestBrowsing::clearQuestionButtonsInOrder()
{
    QWidget parent;
    QStringList order;
    QString defaultButton;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QList<QAbstractButton*> buttons = box->buttons();
        std::sort(buttons.begin(), buttons.end(),
                  [](QAbstractButton* a, QAbstractButton* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
        for (QAbstractButton* button : buttons)
            order << button->text();
        if (box->defaultButton())
            defaultButton = box->defaultButton()->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    const bool yes = Dialogs::standard().askYesNo(&parent, QStringLiteral("CHANGE NOT SAVED TO FILE"), QStringLiteral("Clr anyway?"));
    QCOMPARE(order, (QStringList{"&No", "&Yes"}));
    QCOMPARE(defaultButton, QStringLiteral("&No"));
    QVERIFY(!yes);
}

void TestBrowsing::userCannotUnselect_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("gesture");
    for (const char* list : {"ListBox1", "ListBox2"}) {
        for (const char* gesture : {"ctrl+click on the selected line", "click below the last line", "ctrl+space"})
            QTest::newRow(QByteArray(list).append(": ").append(gesture).constData()) << QByteArray(list) << QByteArray(gesture);
    }
}

// One line stays selected: only the program (a read, clearing) takes the
// selection away, so a right click, the call search and a double click
// still have a line to act on.
void TestBrowsing::userCannotUnselect()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, gesture);
    Form1Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    f.readFile(write({Downloaded(1, "Q1A", "20200101"), Downloaded(2, "Q1A", "20200102")}));
    f.clickRow(1);
    f.clickRow(0, "ListBox2");
    const int selected = f.selectedRow(list);
    QCOMPARE_GE(selected, 0);
    QListView* view = f.list(list);
    if (gesture.startsWith("ctrl+click")) {
        const QPoint at = view->visualRect(view->model()->index(selected, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    } else if (gesture.startsWith("click below")) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, view->viewport()->height() - 2));
    } else {
        // The keyboard search that follows the blank may move to another
        // line; a line stays selected all the same.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE_GE(f.selectedRow(list), 0);
        QCOMPARE(static_cast<ListBox*>(view)->itemIndex(), f.selectedRow(list));
        return;
    }
    QCOMPARE(f.selectedRow(list), selected);
    QCOMPARE(static_cast<ListBox*>(view)->itemIndex(), selected);
    // A click on the main list's selected line shows that line again.
    const bool clickShowsMainLine = list == "ListBox1" && gesture.startsWith("ctrl+click");
    QCOMPARE(f.text("Edqso_date"), clickShowsMainLine ? QStringLiteral("20200102") : QStringLiteral("20200101"));
}

// Only the left button double-clicks: a right double click on another line
// neither moves the selection nor shows that line.
void TestBrowsing::rightDoubleClickIsNoDoubleClick()
{
    Form1Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    f.readFile(write({Downloaded(1, "Q1A", "20200101"), Downloaded(2, "Q2B", "20200102")}));
    f.clickRow(0);
    QListView* view = f.list();
    const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseDClick(view->viewport(), Qt::RightButton, {}, second);
    QCOMPARE(f.selectedRow(), 0);
    QCOMPARE(f.text("EDcall"), QStringLiteral("Q1A"));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(f.selectedRow(), 1);
    QCOMPARE(f.text("EDcall"), QStringLiteral("Q2B"));
}

MORVEL_TEST_UNIT(TestBrowsing)

} // namespace tst_browsing

#include "tst_browsing.moc"
