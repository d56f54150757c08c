// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/samecall.h"
#include "testhelpers.h"
#include "testunits.h"

#include <QTest>

namespace tst_samecall {

using namespace morvel;

class TestSameCall : public QObject {
    Q_OBJECT

private slots:
    void sameCall_data();
    void sameCall();
};

void TestSameCall::sameCall_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("case is ignored") << QByteArray("Q1AAA") << QByteArray("q1aaa") << true;
    QTest::newRow("suffix /P") << QByteArray("Q1AAA") << QByteArray("Q1AAA/P") << true;
    QTest::newRow("prefix QQ/") << QByteArray("QQ/Q1AAA") << QByteArray("Q1AAA") << true;
    QTest::newRow("prefix and suffix both cut") << QByteArray("QQ/Q1AAA") << QByteArray("Q1AAA/P") << true;
    QTest::newRow("prefix and suffix on one call") << QByteArray("QQ/Q1AAA/P") << QByteArray("Q1AAA") << false;
    QTest::newRow("slash in the middle is a suffix mark") << QByteArray("AB/CD") << QByteArray("AB") << true;
    QTest::newRow("prefix one shorter than the call") << QByteArray("QQ/Q1A") << QByteArray("Q1A") << false;
    QTest::newRow("prefix one shorter cuts to the prefix") << QByteArray("QQ/Q1A") << QByteArray("QQ") << true;
    QTest::newRow("two empty texts") << QByteArray() << QByteArray() << true;
    QTest::newRow("different calls") << QByteArray("Q1AAA") << QByteArray("Q1AAB") << false;
    QTest::newRow("empty and a call") << QByteArray() << QByteArray("Q1AAA") << false;
    QTest::newRow("only letters a to z change") << QByteArray("\xc3\xa4") << QByteArray("\xc3\x84") << false;
}

void TestSameCall::sameCall()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, same);
    QCOMPARE(SameCall(a.toStdString(), b.toStdString()), same);
    QCOMPARE(SameCall(b.toStdString(), a.toStdString()), same);
}

MORVEL_TEST_UNIT(TestSameCall)

} // namespace tst_samecall

#include "tst_samecall.moc"
