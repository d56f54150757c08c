// SPDX-License-Identifier: GPL-3.0-or-later
// Where the windows open: beside each other the first time, where the user
// left them after that, always within their size limits.

#include "form1fixture.h"
#include "testunits.h"
#include "workfolder.h"
#include "dxccwindow/dxccwindow.h"
#include "qslwindow/tform2.h"
#include "widgets/windowplace.h"
#include "windowplaces.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>

namespace tst_windowplaces {

using namespace morvel;
using namespace morvel::test;

namespace {

// The program's windows as main() makes them.
struct Run {
    Form1Fixture main;
    TForm2 qsl{main.logbook};
    Run()
    {
        main.form.setQslWindow(&qsl);
        RememberWindowPlaces(main.form, qsl);
    }
    bool showMain()
    {
        main.form.show();
        return QTest::qWaitForWindowExposed(&main.form);
    }
    bool showQsl()
    {
        qsl.showWindow();
        return QTest::qWaitForWindowExposed(&qsl);
    }
    QDialog* showLabels()
    {
        QTest::mouseClick(qsl.findChild<QPushButton*>(QStringLiteral("BtLabels")), Qt::LeftButton);
        auto* dialog = qsl.findChild<QDialog*>(QStringLiteral("LabelDialog"));
        return dialog && QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
    }
};

} // namespace

class TestWindowPlaces : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstUseBeside_data();
    void firstUseBeside();
    void keptBetweenRuns();
    void keptWithinSizeLimits();
    void freePlace_data();
    void freePlace();
    void dxccWindowCoversNone();

private:
    std::unique_ptr<WorkFolder> work_;
};

// The windows fit side by side only on a screen as large as a desktop's,
// which the test's environment sets up (QT_QPA_PLATFORM=offscreen:configfile=
// tests/fixtures/screens/wide.json). Each test skips without it: a skip in
// initTestCase() would leave QtTest 6.4 skipping the units after this one.
void TestWindowPlaces::init()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (screen.width() < 1920 || screen.height() < 1080)
        QSKIP("needs a screen of 1920 x 1080: QT_QPA_PLATFORM=offscreen:configfile=tests/fixtures/screens/wide.json");
    // The QSL window's files and the places stay in a folder of the test.
    work_ = std::make_unique<WorkFolder>();
    QVERIFY(work_->isValid());
}

void TestWindowPlaces::cleanup()
{
    work_.reset();
}

void TestWindowPlaces::firstUseBeside_data()
{
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<bool>("toTheRight");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("room on the right") << screen.topLeft() + QPoint(10, 20) << true;
    QTest::newRow("room on the left only") << QPoint(screen.right() - 700, screen.top() + 20) << false;
}

// Neither covers the list it serves, and each opens at the top of its neighbour.
void TestWindowPlaces::firstUseBeside()
{
    QFETCH(QPoint, mainAt);
    QFETCH(bool, toTheRight);
    Run run;
    run.main.form.move(mainAt);
    QVERIFY(run.showMain());
    QVERIFY(run.showQsl());
    const QRect main = run.main.form.frameGeometry();
    const QRect qsl = run.qsl.frameGeometry();
    QVERIFY2(!qsl.intersects(main), qPrintable(QStringLiteral("main %1,%2 %3x%4; QSL %5,%6 %7x%8")
                                                   .arg(main.x()).arg(main.y()).arg(main.width()).arg(main.height())
                                                   .arg(qsl.x()).arg(qsl.y()).arg(qsl.width()).arg(qsl.height())));
    QCOMPARE(qsl.left() > main.left(), toTheRight);
    QCOMPARE(qsl.top(), main.top());
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(qsl));

    QDialog* labels = run.showLabels();
    QVERIFY(labels);
    QVERIFY(!labels->frameGeometry().intersects(qsl));
    QVERIFY(!labels->frameGeometry().intersects(main));
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(labels->frameGeometry()));
}

// Size and place as the user left them, for each of the three windows.
void TestWindowPlaces::keptBetweenRuns()
{
    QRect main, qsl, labels;
    {
        Run run;
        QVERIFY(run.showMain());
        run.main.form.setGeometry(120, 90, 900, 600);
        QVERIFY(run.showQsl());
        run.qsl.setGeometry(1100, 300, 555, 300);
        QDialog* dialog = run.showLabels();
        QVERIFY(dialog);
        dialog->move(200, 500);
        main = run.main.form.geometry();
        qsl = run.qsl.geometry();
        labels = dialog->geometry();
        // The QSL window is hidden by the main window only at the end.
        run.qsl.hide();
    }
    QCOMPARE(main.size(), QSize(900, 600));
    QCOMPARE(qsl.size(), QSize(555, 300));

    Run run;
    QVERIFY(run.showMain());
    QCOMPARE(run.main.form.geometry(), main);
    // The main window's layout follows its remembered size.
    QCOMPARE(run.main.get<QWidget>("ListBox1")->width(), 900 - 16);
    QVERIFY(run.showQsl());
    QCOMPARE(run.qsl.geometry(), qsl);
    QDialog* dialog = run.showLabels();
    QVERIFY(dialog);
    QCOMPARE(dialog->geometry(), labels);
}

// A kept size beyond a window's limits, as an older or hand-edited settings
// file may hold, comes back within them.
void TestWindowPlaces::keptWithinSizeLimits()
{
    {
        // Windows of the same names without limits keep sizes no window of
        // the program could have.
        QWidget big;
        big.setObjectName(QStringLiteral("Form1"));
        QWidget tall;
        tall.setObjectName(QStringLiteral("Form2"));
        RememberWindowPlace(&big);
        RememberWindowPlace(&tall);
        big.setGeometry(10, 10, 1500, 900);
        tall.setGeometry(10, 10, 700, 1000);
        big.show();
        tall.show();
        QVERIFY(QTest::qWaitForWindowExposed(&big));
        QVERIFY(QTest::qWaitForWindowExposed(&tall));
    }
    Run run;
    QVERIFY(run.showMain());
    QCOMPARE(run.main.form.size(), QSize(1200, 700));
    QVERIFY(run.showQsl());
    QCOMPARE(run.qsl.size(), QSize(555, 440));
}

void TestWindowPlaces::freePlace_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QList<QRect>>("open");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QRect>("expected");
    const QRect desktop(0, 0, 1920, 1080);
    const QRect main(10, 20, 644, 524);
    const QRect qsl(654, 20, 559, 444);
    QTest::newRow("beside the neighbour, right") << desktop << QList<QRect>{main} << QSize(559, 444)
                                                 << QRect(654, 20, 559, 444);
    QTest::newRow("beside the neighbour, right of two") << desktop << QList<QRect>{main, qsl} << QSize(524, 574)
                                                        << QRect(1213, 20, 524, 574);
    QTest::newRow("right and left of the neighbour taken: below it")
        << desktop << QList<QRect>{main, qsl, QRect(1213, 20, 700, 1000)} << QSize(500, 500)
        << QRect(654, 464, 500, 500);
    QTest::newRow("free only where the edges of two windows meet")
        << QRect(0, 0, 1000, 800)
        << QList<QRect>{QRect(300, 300, 250, 150), QRect(500, 50, 250, 450), QRect(100, 150, 100, 400)}
        << QSize(300, 350) << QRect(200, 450, 300, 350);
    QTest::newRow("a laptop screen with no free place: the least covered")
        << QRect(0, 0, 1366, 768) << QList<QRect>{main, qsl} << QSize(524, 574) << QRect(842, 194, 524, 574);
    QTest::newRow("larger than the screen: from its corner") << QRect(0, 0, 800, 600) << QList<QRect>{main}
                                                             << QSize(1000, 700) << QRect(0, 0, 1000, 700);
}

// The rule by which a window first opens, on screens of a few sizes.
void TestWindowPlaces::freePlace()
{
    QFETCH(QRect, screen);
    QFETCH(QList<QRect>, open);
    QFETCH(QSize, outer);
    QFETCH(QRect, expected);
    const QRect neighbour = open.value(1, open.value(0));
    QCOMPARE(QRect(FreePlace(outer, screen, open, neighbour), outer), expected);
}

// The DXCC window, opened after the main and the QSL window, covers neither.
void TestWindowPlaces::dxccWindowCoversNone()
{
    Run run;
    run.main.form.move(10, 20);
    QVERIFY(run.showMain());
    QVERIFY(run.showQsl());
    const QString log = work_->filePath(QStringLiteral("log.adi"));
    QVERIFY(WriteAll(log, QrzFile({QrzRecord("1000001", "Q1AA", "20200101", "1200", Field("dxcc", "1") + "\n")})));
    run.main.chooseFile(log);
    QTest::mouseClick(run.main.form.findChild<QPushButton*>(QStringLiteral("BtDxcc")), Qt::LeftButton);
    QWidget* dxcc = run.main.form.dxccWindow();
    QVERIFY(dxcc && QTest::qWaitForWindowExposed(dxcc));
    for (const QWidget* other : std::initializer_list<const QWidget*>{&run.main.form, &run.qsl})
        QVERIFY2(!dxcc->frameGeometry().intersects(other->frameGeometry()), qPrintable(other->objectName()));

    // The cards window after them covers none of the three.
    QTest::mouseClick(run.main.form.findChild<QPushButton*>(QStringLiteral("BtCards")), Qt::LeftButton);
    QWidget* cards = run.main.form.findChild<QWidget*>(QStringLiteral("CardsWindow"));
    QVERIFY(cards && QTest::qWaitForWindowExposed(cards));
    for (const QWidget* other : std::initializer_list<const QWidget*>{&run.main.form, &run.qsl, dxcc})
        QVERIFY2(!cards->frameGeometry().intersects(other->frameGeometry()), qPrintable(other->objectName()));
}

MORVEL_TEST_UNIT(TestWindowPlaces)

} // namespace tst_windowplaces

#include "tst_windowplaces.moc"
