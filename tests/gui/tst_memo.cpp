// SPDX-License-Identifier: GPL-3.0-or-later
// The memo: lines numbered from 1, set and read as bytes, every character
// kept as its line holds it.

#include "testhelpers.h"
#include "testunits.h"
#include "widgets/memo.h"

#include <QTest>
#include <QTextBlock>

namespace tst_memo {

using namespace morvel;

namespace {

using Lines = std::vector<std::string>;

} // namespace

class TestMemo : public QObject {
    Q_OBJECT

private slots:
    void linesComeBackAsSet_data();
    void linesComeBackAsSet();
    void numberedFromOne();
    void appendToEmptyGivesOneLine();
    void editedSeparatorLineShowsWhatItHolds();
};

void TestMemo::linesComeBackAsSet_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<int>("blocks");
    QTest::newRow("plain lines") << Lines{"a", "", "c"} << 3;
    QTest::newRow("no-break space") << Lines{"pw\xC2\xA0x", "y"} << 2;
    QTest::newRow("line separator stays in its line") << Lines{"RIG: x\xE2\x80\xA8" "ANT: y", "z"} << 2;
    QTest::newRow("paragraph separator stays in its line") << Lines{"QSO,\xE2\x80\xA9" "73", "z"} << 2;
    QTest::newRow("empty lines between") << Lines{"a", "", "", "d"} << 4;
}

void TestMemo::linesComeBackAsSet()
{
    QFETCH(Lines, lines);
    QFETCH(int, blocks);
    Memo memo;
    memo.setLines(lines);
    QCOMPARE(memo.document()->blockCount(), blocks);
    QCOMPARE(memo.lines(), lines);

    // Appended one by one, the same.
    Memo appended;
    for (const std::string& line : lines)
        appended.appendLine(line);
    QCOMPARE(appended.lines(), memo.lines());
}

void TestMemo::numberedFromOne()
{
    Memo memo;
    QCOMPARE(memo.line(1), std::string());
    memo.setLines({"first", "second"});
    QCOMPARE(memo.line(1), std::string("first"));
    QCOMPARE(memo.line(2), std::string("second"));
    QCOMPARE(memo.line(0), std::string());
    QCOMPARE(memo.line(3), std::string());
}

void TestMemo::appendToEmptyGivesOneLine()
{
    Memo memo;
    QCOMPARE(memo.lines(), Lines());
    memo.appendLine("x");
    QCOMPARE(memo.lines(), Lines{"x"});
    memo.appendLine("");
    QCOMPARE(memo.lines(), (Lines{"x", ""}));
}

// Once the user edits a line that held a paragraph separator, the line is
// what the memo shows.
void TestMemo::editedSeparatorLineShowsWhatItHolds()
{
    Memo memo;
    memo.setLines({"a\xE2\x80\xA9" "b", "c"});
    QTextCursor cursor(memo.document()->findBlockByNumber(0));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("!"));
    QCOMPARE(memo.lines(), (Lines{"a\xE2\x80\xA8" "b!", "c"}));
}

MORVEL_TEST_UNIT(TestMemo)

} // namespace tst_memo

#include "tst_memo.moc"
