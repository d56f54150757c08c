// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/eqsl.h"
#include "faults.h"
#include "qslfixture.h"
#include "qsl/qslledger.h"
#include "testunits.h"
#include "widgets/listbox.h"
#include "workfolder.h"

#include <QScopeGuard>

#include <QCheckBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QToolTip>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QApplication>
#include <QTest>

#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace tst_qslwindow {

using namespace morvel;
using namespace morvel::test;

namespace {

const QByteArray kAddress = "https://www.eqsl.cc/qslcard/importADIF.cfm?ADIFData=";

const QByteArray kExampleQslLine = " <call:6>N0CALL <band:3>20m <mode:4>JT65 <qso_date:8>20201017 <time_on:4>1234"
                                   "<rst_sent:5>-12dB <qslmsg:33>Tnx fer the kind QSO, (nb 50W) 73 <EOR>";
const QByteArray kExampleQslEncoded =
    "%20%3Ccall%3A6%3EN0CALL%20%3Cband%3A3%3E20m%20%3Cmode%3A4%3EJT65%20%3Cqso%5Fdate%3A8%3E20201017"
    "%20%3Ctime%5Fon%3A4%3E1234%3Crst%5Fsent%3A5%3E%2D12dB%20%3Cqslmsg%3A33%3ETnx%20fer%20the%20kind"
    "%20QSO%2C%20%28nb%2050W%29%2073%20%3CEOR%3E";

QStringList Lines(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QString LastLine(const QPlainTextEdit* memo)
{
    const QStringList lines = Lines(memo);
    return lines.isEmpty() ? QString() : lines.last();
}

int Permissions(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 0777);
}

// Types text as key presses; QTest::keyClicks takes ASCII only.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QStringList BuiltInSettings()
{
    QStringList lines;
    for (const std::string& line : BuiltInQslSettings())
        lines << QString::fromStdString(line);
    return lines;
}

// A window on the given settings, holding the example QSO, with a first line
// and a QSL line composed.
bool ComposeLines(QslFixture& f, const QByteArray& settings = kQslSettings)
{
    if (!f.open(settings))
        return false;
    f.click("Bt1st");
    f.click("BtQSL");
    return true;
}

QStringList StoredLines(const TForm2& form)
{
    QStringList lines;
    for (const std::string& line : form.storedLines())
        lines << QString::fromStdString(line);
    return lines;
}

} // namespace

class TestQslWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowForm();
    void fontsAndColours();
    void tabOrder();
    void memoCTakesNoLineBreak();

    void startUp_data();
    void startUp();
    void endWritesTheSettings();
    void settingsKeepEveryCharacter();
    void endWriteFailure_data();
    void endWriteFailure();
    void filesInTheGivenFolder();
    void folderThatTakesNoFileIsNamed();
    void folderThatCannotBeMade();

    void cardExample();
    void logEntryFillsLikeTheRecord();
    void emptyRecordFillsEmptyValues();
    void addressLabelTipShowsQslVia();
    void fillKeepsCollectedLinesAndTicks();
    void addressTooltipTellsTheSentMark();

    void qslLineExample();
    void firstLine_data();
    void firstLine();
    void refusedWithoutLogin_data();
    void refusedWithoutLogin();
    void settingsEditsTakeEffect();
    void noteFromTicks_data();
    void noteFromTicks();
    void messageFollowsEditedCardLine();
    void ctestIsOneShot();
    void ctestStaysForFirstLine();

    void firstLineTwice();
    void linesFileReloaded();
    void linesFileKeptPrivate();
    void linesFileFaults_data();
    void linesFileFaults();
    void doubleClickEncodesStoredLine();
    void doubleClickEncodesStoredBytes();
    void doubleClickWithoutSelection();
    void storedLineStaysSelected();

private:
    std::unique_ptr<WorkFolder> work_;
};

void TestQslWindow::init()
{
    work_ = std::make_unique<WorkFolder>();
    QVERIFY(work_->isValid());
}

void TestQslWindow::cleanup()
{
    work_.reset();
}

// --- the window ------------------------------------------------------------

void TestQslWindow::windowForm()
{
    QVERIFY(WriteAll(kQslDefaultsFile, kQslSettings));
    FakeDialogs dialogs;
    QslProgram program;
    TForm2& form = program.qsl;
    QCOMPARE(form.windowTitle(), QStringLiteral("address label + eQSL"));
    QVERIFY(!form.isVisible());
    QCOMPARE(form.minimumSize(), QSize(555, 240));
    QCOMPARE(form.maximumSize(), QSize(555, 440));
    QCOMPARE(form.size(), QSize(555, 440));
    QCOMPARE(form.pos(), QPoint(314, 177));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags & Qt::Window);
    QVERIFY(flags & Qt::WindowTitleHint);
    for (const Qt::WindowType absent : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                        Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        QVERIFY(!(flags & absent));

    // Every memo is the user's to edit, and no line wraps.
    for (const char* name : {"MemoA", "Memo0", "MemoB", "MemoC"}) {
        auto* memo = child<QPlainTextEdit>(&form, name);
        QCOMPARE(memo->parentWidget(), &form);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(!memo->isReadOnly());
    }
    auto* memoA = child<QPlainTextEdit>(&form, "MemoA");
    QCOMPARE(memoA->minimumHeight(), 76);
    QCOMPARE(memoA->maximumHeight(), 96);
    QCOMPARE(memoA->minimumWidth(), memoA->maximumWidth());
    QCOMPARE(child<QPlainTextEdit>(&form, "MemoB")->maximumHeight(), 104);
    auto* memoC = child<QPlainTextEdit>(&form, "MemoC");
    QCOMPARE(memoC->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memoC->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    form.showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* list = child<ListBox>(&form, "ListBox1");
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    // A stored line scrolls sideways over the list's extent of 1000 pixels.
    QTest::mouseClick(child<QWidget>(&form, "Bt1st"), Qt::LeftButton);
    QTRY_COMPARE(list->horizontalScrollBar()->maximum() + list->viewport()->width(), 1000);
    QVERIFY(list->horizontalScrollBar()->isVisible());
}

void TestQslWindow::fontsAndColours()
{
    FakeDialogs dialogs;
    QslProgram program;
    TForm2& form = program.qsl;
    const struct {
        const char* name;
        const char* family;
        int pixelSize;
    } fonts[] = {{"Form2", "Consolas", 17},         {"EdMailadr", "Courier New", 13}, {"MemoB", "Lucida Console", 12},
                 {"ListBox1", "Lucida Console", 11}, {"MemoA", "Consolas", 17},       {"MemoC", "Consolas", 17}};
    for (const auto& font : fonts) {
        QWidget* widget = font.name == QByteArray("Form2") ? &form : child<QWidget>(&form, font.name);
        QCOMPARE(widget->font().family(), QString::fromLatin1(font.family));
        QVERIFY2(widget->font().fixedPitch(), font.name);
        // A substitute for a face that is not installed may come smaller.
        if (QFontDatabase::hasFamily(QString::fromLatin1(font.family)))
            QCOMPARE(widget->font().pixelSize(), font.pixelSize);
        else
            QVERIFY2(widget->font().pixelSize() <= font.pixelSize, font.name);
    }

    const QColor navy(0x00, 0x00, 0x80);
    QCOMPARE(child<QWidget>(&form, "Memo0")->palette().color(QPalette::Text), navy);
    QCOMPARE(child<QWidget>(&form, "ListBox1")->palette().color(QPalette::Text), navy);
    QCOMPARE(child<QWidget>(&form, "MemoB")->palette().color(QPalette::Base), QColor(0xE8, 0xE8, 0xE8));
}

void TestQslWindow::tabOrder()
{
    FakeDialogs dialogs;
    QslProgram program;
    TForm2& form = program.qsl;
    QStringList order;
    QWidget* widget = child<QWidget>(&form, "MemoA");
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget && widget->objectName() != QLatin1String("MemoA"));
    // Children of the controls (viewports, scroll bars) take no tab focus.
    QCOMPARE(order, (QStringList{"MemoA", "EdMailadr", "BtQSL", "MemoB", "Cnb", "Cnm", "Clotw", "Cwatt", "Ctest",
                                 "Bt1st", "MemoC", "BtLabels"}));
}

void TestQslWindow::memoCTakesNoLineBreak()
{
    QslFixture f;
    QVERIFY(f.open(kQslSettings, {}));
    auto* memoC = f.get<QPlainTextEdit>("MemoC");
    auto* memoB = f.get<QPlainTextEdit>("MemoB");
    QTest::keyClicks(memoC, "ab");
    QTest::keyClick(memoC, Qt::Key_Return);
    QTest::keyClick(memoC, Qt::Key_Enter);
    QTest::keyClicks(memoC, "cd");
    QCOMPARE(memoC->toPlainText(), QStringLiteral("abcd"));
    // Other memos take line breaks as usual.
    QTest::keyClicks(memoB, "ab");
    QTest::keyClick(memoB, Qt::Key_Return);
    QCOMPARE(memoB->toPlainText(), QStringLiteral("ab\n"));
}

// --- settings file -----------------------------------------------------------

void TestQslWindow::startUp_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("memo0");
    QTest::addColumn<bool>("reported");
    QTest::newRow("no file: built-in lines without a word")
        << "none" << QByteArray() << BuiltInSettings() << false;
    QTest::newRow("file is a folder: built-in lines and a report")
        << "folder" << QByteArray() << BuiltInSettings() << true;
    QTest::newRow("file is a named pipe: no wait, a report")
        << "fifo" << QByteArray() << BuiltInSettings() << true;
    QTest::newRow("three lines padded to seven")
        << "file" << QByteArray("a\r\nb\r\nc\r\n") << QStringList{"a", "b", "c", "", "", "", ""} << false;
    QTest::newRow("nine lines all kept") << "file" << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n")
                                         << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"} << false;
    QTest::newRow("empty file gives seven empty lines") << "file" << QByteArray()
                                                        << QStringList{"", "", "", "", "", "", ""} << false;
    QTest::newRow("LF, lone CR and no final line end")
        << "file" << QByteArray("a\nb\rc\r\nd\r\ne\r\nf\r\ng") << QStringList{"a", "b", "c", "d", "e", "f", "g"} << false;
    QTest::newRow("UTF-8 text") << "file" << QByteArray("73 de J\xC3\xB6rg\r\n")
                                << QStringList{QStringLiteral("73 de J\u00F6rg"), "", "", "", "", "", ""} << false;
    QTest::newRow("line not in UTF-8 read as Latin-1")
        << "file" << QByteArray("73 de J\xF6rg\r\nG\xC3\xBCnter\r\n")
        << QStringList{QStringLiteral("73 de J\u00F6rg"), QStringLiteral("G\u00FCnter"), "", "", "", "", ""} << false;
}

void TestQslWindow::startUp()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, memo0);
    QFETCH(bool, reported);
    if (setup == "folder")
        QVERIFY(QDir().mkdir(kQslDefaultsFile));
    if (setup == "fifo")
        QCOMPARE(::mkfifo(kQslDefaultsFile, 0600), 0);
    if (setup == "file")
        QVERIFY(WriteAll(kQslDefaultsFile, file));

    FakeDialogs dialogs;
    auto program = std::make_unique<QslProgram>();
    TForm2* form = &program->qsl;
    QCOMPARE(Lines(child<QPlainTextEdit>(form, "Memo0")), memo0);
    QCOMPARE(dialogs.errors.size(), reported ? 1 : 0);
    if (reported) {
        QVERIFY2(dialogs.errors.first().contains('"' + QDir::current().absoluteFilePath(kQslDefaultsFile) + '"'),
                 qPrintable(dialogs.errors.first()));
        QVERIFY2(dialogs.errors.first().contains(QLatin1String("not saved to it at the end")), qPrintable(dialogs.errors.first()));
    }
    for (const char* memo : {"MemoA", "MemoB", "MemoC"})
        QCOMPARE(child<QPlainTextEdit>(form, memo)->toPlainText(), QString());
    QCOMPARE(child<QLineEdit>(form, "EdMailadr")->text(), QString());
    QCOMPARE(form->currentQso(), std::string());
    QCOMPARE(form->storedLines().size(), std::size_t(0));
    QCOMPARE(dialogs.messages, QStringList());
    // A settings file that is there but could not be read is left as it is at the end.
    program.reset();
    QCOMPARE(dialogs.errors.size(), reported ? 1 : 0);
    struct stat info;
    QCOMPARE(::lstat(kQslDefaultsFile, &info), 0);
    if (setup == "folder")
        QVERIFY(S_ISDIR(info.st_mode));
    if (setup == "fifo")
        QVERIFY(S_ISFIFO(info.st_mode));
}

void TestQslWindow::endWritesTheSettings()
{
    // First start: built-in lines, quietly; the end writes them so that the next start finds them.
    {
        FakeDialogs dialogs;
        QslProgram program;
        QCOMPARE(dialogs.errors, QStringList());
    }
    QCOMPARE(ReadAll(kQslDefaultsFile), BuiltInSettings().join("\r\n").toUtf8() + "\r\n");
    QCOMPARE(Permissions(kQslDefaultsFile), 0600);
    for (const QString& line : BuiltInSettings())
        QVERIFY2(!line.contains(QLatin1String("@")), "no real person's data");

    // An existing readable file is replaced owner-only too, with the user's edits.
    QVERIFY(WriteAll(kQslDefaultsFile, "a\r\nb\r\nc\r\n"));
    QVERIFY(QFile::setPermissions(kQslDefaultsFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    {
        FakeDialogs dialogs;
        QslProgram program;
        TForm2& form = program.qsl;
        auto* memo0 = child<QPlainTextEdit>(&form, "Memo0");
        form.showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        memo0->setFocus();
        memo0->moveCursor(QTextCursor::Start);
        Type(memo0, QStringLiteral("\u00E9"));
        QCOMPARE(dialogs.errors, QStringList());
    }
    QCOMPARE(ReadAll(kQslDefaultsFile), QByteArray("\xC3\xA9" "a\r\nb\r\nc\r\n\r\n\r\n\r\n\r\n"));
    QCOMPARE(Permissions(kQslDefaultsFile), 0600);
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{kQslDefaultsFile});
}

// Separators and no-break spaces are characters of their line: the lines
// after them do not shift, the password goes out as typed, and the file is
// written back byte for byte.
void TestQslWindow::settingsKeepEveryCharacter()
{
    const QByteArray file = "N0CALL QSL\r\n"
                            "RIG: x\xE2\x80\xA8" "ANT: y\r\n"
                            "Tnx fer the kind QSO,\xE2\x80\xA9" "73\r\n"
                            "\r\n"
                            "N1ME\r\n"
                            "pw\xC2\xA0x\r\n"
                            "Town\r\n";
    {
        QslFixture f;
        QVERIFY(ComposeLines(f, file));
        QCOMPARE(f.get<QPlainTextEdit>("Memo0")->document()->blockCount(), 7);
        // Five card lines and the two composed lines.
        QCOMPARE(f.get<QPlainTextEdit>("MemoB")->document()->blockCount(), 7);
        QCOMPARE(f.dialogs.errors, QStringList());
        QCOMPARE(f.form->storedLines().size(), std::size_t(2));
        QCOMPARE(f.form->storedLines()[0],
                 (kAddress + "<adif_ver:4>1.00 <eqsl_user:4>N1ME <eqsl_pswd:5>pw\xC2\xA0x "
                             "<app_eqsl_qth_nickname:4>Town <EOH>").toStdString());
        QVERIFY(QByteArray::fromStdString(f.form->storedLines()[1]).contains("<qslmsg:26>Tnx fer the kind QSO,\xE2\x80\xA9" "73 <EOR>"));
        QVERIFY(LastLine(f.get<QPlainTextEdit>("MemoC")).contains(QStringLiteral("QSO%2C%E2%80%A973%20")));
    }
    QCOMPARE(ReadAll(kQslDefaultsFile), file);
}

void TestQslWindow::endWriteFailure_data()
{
    QTest::addColumn<QString>("setup");
    // The names given to the save dialog each time it comes, empty for
    // cancelled, and the answers to "End Morvel without saving?".
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<bool>>("endAnyway");
    // A folder cannot be replaced by a file, not even by root.
    QTest::newRow("settings name taken by a folder meanwhile, saved elsewhere")
        << "folder" << QStringList{"kept/settings.txt"} << QList<bool>{};
    QTest::newRow("settings name taken by a folder meanwhile, dialog cancelled, ended without saving")
        << "folder" << QStringList{""} << QList<bool>{true};
    QTest::newRow("cancelled, then saved at the second offer")
        << "folder" << QStringList{"", "kept/settings.txt"} << QList<bool>{false};
    QTest::newRow("cancelled twice: the second time ends without a question")
        << "folder" << QStringList{"", ""} << QList<bool>{false};
    // Nothing can be created in a folder that no longer exists.
    QTest::newRow("working folder removed, saved elsewhere") << "gone" << QStringList{"kept/settings.txt"} << QList<bool>{};
}

// The end cannot write the settings: it says so while the windows are still
// up and offers to save them elsewhere, so that nothing typed is lost; a
// cancelled dialog asks once more before the settings are given up.
void TestQslWindow::endWriteFailure()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, names);
    QFETCH(QList<bool>, endAnyway);
    QVERIFY(WriteAll(kQslDefaultsFile, kQslSettings));
    const QString kept = work_->filePath(QStringLiteral("kept"));
    QVERIFY(QDir().mkpath(kept));
    FakeDialogs dialogs;
    {
        auto program = std::make_unique<QslProgram>();
        if (setup == "folder") {
            QVERIFY(QFile::remove(kQslDefaultsFile));
            QVERIFY(QDir().mkdir(kQslDefaultsFile));
        }
        if (setup == "gone") {
            QVERIFY(QDir().mkdir("sub"));
            QVERIFY(QDir::setCurrent("sub"));
            QVERIFY(QDir(work_->path()).rmdir("sub"));
        }
        for (const QString& name : names)
            dialogs.saveNames.push_back(name.isEmpty() ? QString() : work_->filePath(name));
        dialogs.yesNoAnswers.assign(endAnyway.begin(), endAnyway.end());
        program->end();
    }
    QCOMPARE(dialogs.errors.size(), 1);
    // The whole path, where the working folder still has one.
    QVERIFY2(dialogs.errors.last().startsWith(QLatin1String("Cannot write file \""))
                 && dialogs.errors.last().contains(QLatin1String("QSLdefaults.txt\": "))
                 && dialogs.errors.last().endsWith(QLatin1String("so that nothing you typed is lost.")),
             qPrintable(dialogs.errors.last()));
    QCOMPARE(dialogs.fileDialogs.size(), names.size());
    QCOMPARE(dialogs.fileDialogs.last().selectFile, QStringLiteral("QSLdefaults.txt"));
    QCOMPARE(dialogs.questions.size(), endAnyway.size());
    if (!endAnyway.isEmpty())
        QCOMPARE(dialogs.questions.first(), QStringLiteral("End without saving|End Morvel without saving the QSL "
                                                           "settings? What the settings memo holds is lost."));
    QCOMPARE(dialogs.unexpected, 0);
    if (names.last().isEmpty())
        return;
    QCOMPARE(ReadAll(work_->filePath(names.last())), kQslSettings);
    QCOMPARE(Permissions(work_->filePath(names.last())), 0600);
}

// --- address label and card --------------------------------------------------

// Started from the desktop, the files go to the user's data folder, which is
// made for the owner alone with whatever is missing above it.
void TestQslWindow::filesInTheGivenFolder()
{
    const QString folder = QDir::current().filePath(QStringLiteral("share/Morvel"));
    QVERIFY(WriteAll(kQslDefaultsFile, "left in the working folder\r\n"));
    FakeDialogs dialogs;
    {
        QslProgram program(folder.toStdString());
        TForm2& form = program.qsl;
        QCOMPARE(Permissions(QDir::current().filePath(QStringLiteral("share"))), 0700);
        QCOMPARE(Permissions(folder), 0700);
        // A first start there: the built-in lines, not the working folder's file.
        QCOMPARE(Lines(child<QPlainTextEdit>(&form, "Memo0")), BuiltInSettings());
        child<QPlainTextEdit>(&form, "Memo0")->setPlainText(QString::fromUtf8(kQslSettings).remove(QLatin1Char('\r')));
        form.showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.FillQslWindow(EqslExampleQso().toStdString());
        QTest::mouseClick(child<QWidget>(&form, "Bt1st"), Qt::LeftButton);
        QCOMPARE(Permissions(folder + '/' + kQslLinesFile), 0600);
    }
    QCOMPARE(dialogs.errors, QStringList());
    QVERIFY(ReadAll(folder + '/' + kQslDefaultsFile).startsWith(kQslSettings));
    QCOMPARE(Permissions(folder + '/' + kQslDefaultsFile), 0600);
    QCOMPARE(ReadAll(kQslDefaultsFile), QByteArray("left in the working folder\r\n"));
    QVERIFY(!QFileInfo::exists(kQslLinesFile));

    // The next start there reads what the last one wrote.
    QslProgram again(folder.toStdString());
    QCOMPARE(Lines(child<QPlainTextEdit>(&again.qsl, "Memo0")).value(4), QStringLiteral("N1ME"));
    QCOMPARE(dialogs.errors, QStringList());
}

// A folder where no file can be made is found when the window first opens
// and named, whole, before each line is composed; the line still reaches the
// memos for the browser.
void TestQslWindow::folderThatTakesNoFileIsNamed()
{
    const QString folder = QDir::current().filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(WriteAll(folder + '/' + kQslDefaultsFile, kQslSettings));
    const QString unavailable = MakeFolderUnwritable(folder);
    const auto undo = qScopeGuard([&] { MakeFolderWritable(folder); });
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    FakeDialogs dialogs;
    QslProgram program(folder.toStdString());
    program.qsl.showWindow();
    QCOMPARE(dialogs.messages.size(), 1);
    const QString said = dialogs.messages.first();
    QVERIFY2(said.startsWith("Morvel cannot make files in the folder \"" + folder + "\": "), qPrintable(said));
    // Once a run.
    program.qsl.showWindow();
    QCOMPARE(dialogs.messages.size(), 1);

    program.qsl.FillQslWindow(EqslExampleQso().toStdString());
    QTest::mouseClick(child<QWidget>(&program.qsl, "Bt1st"), Qt::LeftButton);
    QCOMPARE(dialogs.messages, (QStringList{said, said}));
    QCOMPARE(dialogs.errors, QStringList());
    QVERIFY(LastLine(child<QPlainTextEdit>(&program.qsl, "MemoC")).contains(QLatin1String("%3Cadif%5Fver")));
    QVERIFY(!QFileInfo::exists(folder + '/' + kQslLinesFile));
    // The end offers to save the settings elsewhere; cancelled, it asks
    // whether to end without saving them.
    dialogs.saveNames.push_back(QString());
    dialogs.yesNoAnswers.push_back(true);
}

// A name taken by a file cannot become the folder: one message names it, and
// the window works on with its built-in lines.
void TestQslWindow::folderThatCannotBeMade()
{
    QVERIFY(WriteAll(QStringLiteral("taken"), "a file\n"));
    const QString folder = QDir::current().filePath(QStringLiteral("taken/Morvel"));
    FakeDialogs dialogs;
    auto program = std::make_unique<QslProgram>(folder.toStdString());
    QCOMPARE(dialogs.errors, QStringList{QStringLiteral("Cannot make folder \"%1\": Not a directory.").arg(folder)});
    QCOMPARE(Lines(child<QPlainTextEdit>(&program->qsl, "Memo0")), BuiltInSettings());
    program.reset();
    // The end cannot write there either, and says so once more.
    QCOMPARE(dialogs.errors.size(), 2);
    QVERIFY2(dialogs.errors[1].contains(folder + '/' + kQslDefaultsFile), qPrintable(dialogs.errors[1]));
    QCOMPARE(ReadAll(QStringLiteral("taken")), QByteArray("a file\n"));
}

void TestQslWindow::cardExample()
{
    QslFixture f;
    QVERIFY(f.open());
    auto* memoA = f.get<QPlainTextEdit>("MemoA");
    auto* memoB = f.get<QPlainTextEdit>("MemoB");
    QCOMPARE(Lines(memoA), (QStringList{"Ann Example", "N0CALL", "", "Springfield", "Utopia"}));
    QCOMPARE(f.get<QLineEdit>("EdMailadr")->text(), QStringLiteral("n0call@example.org"));
    // JT65B is not JT65, but it begins with JT and so the card report gets its unit.
    QCOMPARE(memoB->toPlainText().toUtf8(), QByteArray("N0CALL QSL confirmation to radio N0CALL\n"
                                                       "UTC 2020-10-17 12:34-12:36  mode: JT65B\n"
                                                       "Band/f: 20m 14.076  RST(q): -12dB  Watt: 50\n"
                                                       "RIG: test rig\n"
                                                       "Tnx fer the kind QSO, 73"));
    for (QPlainTextEdit* memo : {memoA, memoB}) {
        QCOMPARE(memo->textCursor().position(), 0);
        QVERIFY(!memo->textCursor().hasSelection());
    }
    QCOMPARE(f.form->currentQso(), EqslExampleQso().toStdString());
}

void TestQslWindow::logEntryFillsLikeTheRecord()
{
    QVERIFY(WriteAll(kQslDefaultsFile, kQslSettings));
    FakeDialogs dialogs;
    QslProgram program;
    TForm2& form = program.qsl;
    const std::string record = EqslExampleQso().toStdString();
    const std::string entry = "    1 L   N0CALL    2020-10-17 20m   JT65B             " + record;
    QCOMPARE(entry.size(), record.size() + 55);
    const auto texts = [&form] {
        QStringList all;
        for (const char* name : {"MemoA", "MemoB"})
            all << child<QPlainTextEdit>(&form, name)->toPlainText();
        all << child<QLineEdit>(&form, "EdMailadr")->text();
        return all;
    };
    form.FillQslWindow(record);
    const QStringList fromRecord = texts();
    form.FillQslWindow(entry);
    QCOMPARE(texts(), fromRecord);
    QCOMPARE(form.currentQso(), entry);

    // The eQSL line is the same too.
    QTest::mouseClick(child<QWidget>(&form, "BtQSL"), Qt::LeftButton);
    form.FillQslWindow(record);
    QTest::mouseClick(child<QWidget>(&form, "BtQSL"), Qt::LeftButton);
    QCOMPARE(form.storedLines().size(), std::size_t(2));
    QCOMPARE(form.storedLines()[0], form.storedLines()[1]);
}

void TestQslWindow::emptyRecordFillsEmptyValues()
{
    QVERIFY(WriteAll(kQslDefaultsFile, "L1\r\nL2\r\nL3\r\n"));
    FakeDialogs dialogs;
    QslProgram program;
    TForm2& form = program.qsl;
    form.FillQslWindow(EqslExampleQso().toStdString());
    form.FillQslWindow("");
    QCOMPARE(Lines(child<QPlainTextEdit>(&form, "MemoA")), (QStringList{"", "", "", "", ""}));
    QCOMPARE(child<QLineEdit>(&form, "EdMailadr")->text(), QString());
    QCOMPARE(Lines(child<QPlainTextEdit>(&form, "MemoB")),
             (QStringList{"L1 ", "UTC -- :-:  mode: ", "Band/f:    RST(q):   Watt: ", "L2", "L3"}));
}

void TestQslWindow::addressLabelTipShowsQslVia()
{
    QVERIFY(WriteAll(kQslDefaultsFile, kQslSettings));
    FakeDialogs dialogs;
    QslProgram program;
    TForm2& form = program.qsl;
    auto* memoA = child<QPlainTextEdit>(&form, "MemoA");
    const QRect place = memoA->geometry();
    form.FillQslWindow((EqslExampleQso() + Field("qsl_via", "Direct & LoTW (NOT Bureau Member)")).toStdString());
    QCOMPARE(memoA->toolTip(), QStringLiteral("qsl_via: Direct & LoTW (NOT Bureau Member)"));
    QCOMPARE(Lines(memoA), (QStringList{"Ann Example", "N0CALL", "", "Springfield", "Utopia"}));
    QCOMPARE(memoA->geometry(), place);
    // The next QSO's station says nothing: its label has no tip.
    form.FillQslWindow(EqslExampleQso().toStdString());
    QCOMPARE(memoA->toolTip(), QString());
}

void TestQslWindow::fillKeepsCollectedLinesAndTicks()
{
    QslFixture f;
    QVERIFY(f.open());
    f.click("Bt1st");
    f.click("Cnm");
    const QString memoC = f.get<QPlainTextEdit>("MemoC")->toPlainText();
    f.form->FillQslWindow((Field("call", "K1AA") + Field("email", "k1aa@example.org")).toStdString());
    QCOMPARE(f.get<QPlainTextEdit>("MemoC")->toPlainText(), memoC);
    QCOMPARE(f.form->storedLines().size(), std::size_t(1));
    QVERIFY(f.get<QCheckBox>("Cnm")->isChecked());
    QCOMPARE(f.get<QLineEdit>("EdMailadr")->text(), QStringLiteral("k1aa@example.org"));
    QCOMPARE(Lines(f.get<QPlainTextEdit>("MemoB")).size(), 5);
    QCOMPARE(Lines(f.get<QPlainTextEdit>("MemoA"))[1], QStringLiteral("K1AA"));
}

// --- composing -----------------------------------------------------------------

// The tooltip of the address label tells whether the card went out, from
// the ledger as it is when the tooltip shows.
void TestQslWindow::addressTooltipTellsTheSentMark()
{
    QslFixture f;
    QVERIFY(f.open(kQslSettings, {}));
    auto* memoA = f.get<QPlainTextEdit>("MemoA");
    const std::string qso = (Field("app_qrzlog_logid", "123456789") + EqslExampleQso()).toStdString();
    const std::string other =
        (Field("app_qrzlog_logid", "987654321") + Field("qsl_via", "DIRECT ONLY") + EqslExampleQso()).toStdString();
    f.form->FillQslWindow(qso);
    QCOMPARE(memoA->toolTip(), QStringLiteral("QSL card not marked as sent"));

    const auto hover = [&] {
        QHelpEvent event(QEvent::ToolTip, QPoint(10, 10), memoA->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(memoA->viewport(), &event);
        return memoA->toolTip();
    };
    QVERIFY(MarkAsSent(kQslLedgerFile, {qso}, "20261216", kViaDirect).file.ok());
    QCOMPARE(hover(), QStringLiteral("QSL card marked as sent 2026-12-16 direct"));
    // Below the station's own words on cards.
    f.form->FillQslWindow(other);
    QCOMPARE(memoA->toolTip(), QStringLiteral("qsl_via: DIRECT ONLY\nQSL card not marked as sent"));

    QVERIFY(QFile::remove(kQslLedgerFile));
    QVERIFY(QDir().mkdir(kQslLedgerFile));
    QCOMPARE(hover(), QStringLiteral("qsl_via: DIRECT ONLY\nCannot read file \"%1\": %2.")
                          .arg(QDir::current().absoluteFilePath(kQslLedgerFile), QString::fromLocal8Bit(std::strerror(EISDIR))));
    QToolTip::hideText();
}

void TestQslWindow::qslLineExample()
{
    QslFixture f;
    QVERIFY(f.open());
    f.click("Cnb");
    f.click("Cwatt");
    f.click("BtQSL");

    auto* memoB = f.get<QPlainTextEdit>("MemoB");
    QCOMPARE(Lines(memoB).size(), 6);
    QCOMPARE(LastLine(memoB).toUtf8(), kExampleQslLine);
    QCOMPARE(f.get<QPlainTextEdit>("MemoC")->toPlainText().toUtf8(), kExampleQslEncoded);
    QCOMPARE(StoredLines(*f.form), QStringList{QString::fromUtf8(kExampleQslLine)});
    QCOMPARE(ReadAll(kQslLinesFile), kExampleQslLine + "\r\n");
    QCOMPARE(Permissions(kQslLinesFile), 0600);
    QCOMPARE(f.get<ListBox>("ListBox1")->itemIndex(), 0);
    // The ticks stay for the next QSO.
    QVERIFY(f.get<QCheckBox>("Cnb")->isChecked());
    QVERIFY(f.get<QCheckBox>("Cwatt")->isChecked());
    QCOMPARE(f.dialogs.errors, QStringList());
}

void TestQslWindow::firstLine_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("user, password, nickname")
        << "a\nb\nc\nd\nN1ME\nsecret\nSpringfield"
        << QByteArray(" <eqsl_user:4>N1ME <eqsl_pswd:6>secret <app_eqsl_qth_nickname:11>Springfield");
    QTest::newRow("nickname with blanks") << "a\nb\nc\nd\nN1ME\npw\nHome QTH"
                                          << QByteArray(" <eqsl_user:4>N1ME <eqsl_pswd:2>pw <app_eqsl_qth_nickname:8>Home QTH");
}

void TestQslWindow::firstLine()
{
    QFETCH(QString, settings);
    QFETCH(QByteArray, header);
    QslFixture f;
    QVERIFY(f.open());
    f.get<QPlainTextEdit>("Memo0")->setPlainText(settings);
    f.click("Bt1st");

    const QByteArray line = kAddress + "<adif_ver:4>1.00" + header + " <EOH>";
    QCOMPARE(LastLine(f.get<QPlainTextEdit>("MemoB")).toUtf8(), line);
    QCOMPARE(f.get<QPlainTextEdit>("MemoC")->toPlainText().toUtf8(),
             QByteArray::fromStdString(EncodeEqslLine(line.toStdString())));
    QVERIFY(LastLine(f.get<QPlainTextEdit>("MemoC")).startsWith(QString::fromUtf8(kAddress + "%3Cadif%5Fver%3A4%3E1%2E00")));
    QCOMPARE(ReadAll(kQslLinesFile), line + "\r\n");
    QCOMPARE(Permissions(kQslLinesFile), 0600);
}

void TestQslWindow::refusedWithoutLogin_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("button");
    const struct {
        const char* name;
        const char* settings;
    } cases[] = {
        {"the built-in lines", "a\nb\nc\nd\nN0CALL\neQSL-password\nSpringfield"},
        {"the built-in user", "a\nb\nc\nd\nN0CALL\nsecret\nSpringfield"},
        {"the built-in password", "a\nb\nc\nd\nN1ME\neQSL-password\nSpringfield"},
        {"user line empty", "a\nb\nc\nd\n\nsecret\nSpringfield"},
        {"password line empty", "a\nb\nc\nd\nN1ME\n\nSpringfield"},
        {"password line blank", "a\nb\nc\nd\nN1ME\n  \nSpringfield"},
        {"settings cut to four lines", "a\nb\nc\nd"},
        {"settings emptied", ""},
    };
    for (const auto& c : cases) {
        for (const char* button : {"Bt1st", "BtQSL"})
            QTest::addRow("%s, %s", c.name, button) << QString::fromUtf8(c.settings) << QString::fromLatin1(button);
    }
}

// The service can only refuse such lines: none is composed, nothing is
// stored, and one message says what to fill in.
void TestQslWindow::refusedWithoutLogin()
{
    QFETCH(QString, settings);
    QFETCH(QString, button);
    QslFixture f;
    QVERIFY(f.open());
    f.click("Bt1st"); // QslLineMode 0, one line stored
    const QString memoB = f.get<QPlainTextEdit>("MemoB")->toPlainText();
    const QString memoC = f.get<QPlainTextEdit>("MemoC")->toPlainText();
    const QByteArray stored = ReadAll(kQslLinesFile);
    f.get<QCheckBox>("Ctest")->setChecked(true);

    f.get<QPlainTextEdit>("Memo0")->setPlainText(settings);
    f.click(button.toLatin1().constData());
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY2(f.dialogs.messages[0].contains(QLatin1String("lines 5 to 7 of the settings memo")),
             qPrintable(f.dialogs.messages[0]));
    QCOMPARE(f.dialogs.errors, QStringList());
    QCOMPARE(f.get<QPlainTextEdit>("MemoB")->toPlainText(), memoB);
    QCOMPARE(f.get<QPlainTextEdit>("MemoC")->toPlainText(), memoC);
    QCOMPARE(ReadAll(kQslLinesFile), stored);
    QCOMPARE(f.form->storedLines().size(), std::size_t(1));
    QVERIFY(f.get<QCheckBox>("Ctest")->isChecked());
}

void TestQslWindow::settingsEditsTakeEffect()
{
    {
        QslFixture f;
        QVERIFY(f.open(kQslSettings, {}));
        auto* memo0 = f.get<QPlainTextEdit>("Memo0");
        // Type at the end of line 5, the eQSL user.
        memo0->setFocus();
        QTextCursor cursor(memo0->document()->findBlockByNumber(4));
        cursor.movePosition(QTextCursor::EndOfBlock);
        memo0->setTextCursor(cursor);
        QTest::keyClicks(memo0, "X");
        f.click("Bt1st");
        QVERIFY(LastLine(f.get<QPlainTextEdit>("MemoB")).contains(QLatin1String("<eqsl_user:5>N1MEX ")));
    }
    QVERIFY(ReadAll(kQslDefaultsFile).contains("\r\nN1MEX\r\nsecret\r\n"));
}

void TestQslWindow::noteFromTicks_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("message");
    const QByteArray power = EqslExampleQso();
    const QByteArray noPower = Field("call", "N0CALL") + Field("mode", "SSB");
    QTest::newRow("nb") << QStringList{"Cnb"} << power << QByteArray("<qslmsg:29>Tnx fer the kind QSO, (nb) 73");
    QTest::newRow("nm") << QStringList{"Cnm"} << power << QByteArray("<qslmsg:29>Tnx fer the kind QSO, (nm) 73");
    QTest::newRow("nb nm") << QStringList{"Cnb", "Cnm"} << power
                           << QByteArray("<qslmsg:32>Tnx fer the kind QSO, (nb nm) 73");
    QTest::newRow("nm LoTW") << QStringList{"Cnm", "Clotw"} << power
                             << QByteArray("<qslmsg:35>Tnx fer the kind QSO, (nm +LoTW) 73");
    QTest::newRow("watt") << QStringList{"Cwatt"} << power << QByteArray("<qslmsg:30>Tnx fer the kind QSO, (50W) 73");
    QTest::newRow("all four") << QStringList{"Cnb", "Cnm", "Clotw", "Cwatt"} << power
                              << QByteArray("<qslmsg:42>Tnx fer the kind QSO, (nb nm +LoTW 50W) 73");
    QTest::newRow("watt without tx_pwr") << QStringList{"Cwatt"} << noPower
                                         << QByteArray("<qslmsg:24>Tnx fer the kind QSO, 73");
    QTest::newRow("none") << QStringList() << power << QByteArray("<qslmsg:24>Tnx fer the kind QSO, 73");
}

void TestQslWindow::noteFromTicks()
{
    QFETCH(QStringList, ticks);
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, message);
    QslFixture f;
    QVERIFY(f.open(kQslSettings, record));
    for (const QString& box : ticks)
        f.click(box.toLatin1().constData());
    f.click("BtQSL");
    QVERIFY2(LastLine(f.get<QPlainTextEdit>("MemoB")).toUtf8().endsWith(message + " <EOR>"),
             qPrintable(LastLine(f.get<QPlainTextEdit>("MemoB"))));
    for (const QString& box : ticks)
        QVERIFY(f.get<QCheckBox>(box.toLatin1().constData())->isChecked());
}

void TestQslWindow::messageFollowsEditedCardLine()
{
    QslFixture f;
    QVERIFY(f.open());
    auto* memoB = f.get<QPlainTextEdit>("MemoB");
    memoB->setFocus();
    memoB->moveCursor(QTextCursor::End);
    Type(memoB, QStringLiteral(" de J\u00F6rg"));
    f.click("BtQSL");
    // Lengths count bytes: the o with umlaut takes two.
    QCOMPARE(LastLine(memoB).toUtf8().right(50), QByteArray("<qslmsg:33>Tnx fer the kind QSO, 73 de J\xC3\xB6rg <EOR>").right(50));
    QVERIFY(ReadAll(kQslLinesFile).endsWith("<qslmsg:33>Tnx fer the kind QSO, 73 de J\xC3\xB6rg <EOR>\r\n"));
    QVERIFY(LastLine(f.get<QPlainTextEdit>("MemoC")).endsWith(QLatin1String("%20de%20J%C3%B6rg%20%3CEOR%3E")));
}

void TestQslWindow::ctestIsOneShot()
{
    QslFixture f;
    QVERIFY(f.open());
    auto* ctest = f.get<QCheckBox>("Ctest");
    f.click("Ctest");
    QVERIFY(ctest->isChecked());
    f.click("BtQSL");
    QVERIFY(!ctest->isChecked());
    f.click("BtQSL");
    const QStringList stored = StoredLines(*f.form);
    QCOMPARE(stored.size(), 2);
    QVERIFY2(stored[0].startsWith(QLatin1String(" <call:4>N1ME  <band:3>20m")), qPrintable(stored[0]));
    QVERIFY2(stored[1].startsWith(QLatin1String(" <call:6>N0CALL <band:3>20m")), qPrintable(stored[1]));

    // Without an eQSL user nothing is composed, and the tick stays for the next line.
    f.get<QPlainTextEdit>("Memo0")->setPlainText("a\nb\nc\nd\n\nsecret\nSpringfield");
    f.click("Ctest");
    f.click("BtQSL");
    QVERIFY(ctest->isChecked());
    QCOMPARE(StoredLines(*f.form).size(), 2);
}

void TestQslWindow::ctestStaysForFirstLine()
{
    QslFixture f;
    QVERIFY(f.open());
    f.click("Bt1st");
    const QString plain = LastLine(f.get<QPlainTextEdit>("MemoB"));
    f.click("Ctest");
    f.click("Bt1st");
    QVERIFY(f.get<QCheckBox>("Ctest")->isChecked());
    QCOMPARE(LastLine(f.get<QPlainTextEdit>("MemoB")), plain);
}

// --- collecting ------------------------------------------------------------------

void TestQslWindow::firstLineTwice()
{
    QslFixture f;
    QVERIFY(f.open());
    f.click("Bt1st");
    f.click("Bt1st");
    const QStringList memoB = Lines(f.get<QPlainTextEdit>("MemoB"));
    const QStringList memoC = Lines(f.get<QPlainTextEdit>("MemoC"));
    QCOMPARE(memoB.size(), 7);
    QCOMPARE(memoB[5], memoB[6]);
    QCOMPARE(memoC.size(), 2);
    QCOMPARE(memoC[0], memoC[1]);
    QCOMPARE(StoredLines(*f.form), (QStringList{memoB[5], memoB[5]}));
    QCOMPARE(ReadAll(kQslLinesFile), (memoB[5] + "\r\n" + memoB[5] + "\r\n").toUtf8());
    QCOMPARE(f.get<ListBox>("ListBox1")->itemIndex(), 1);
}

void TestQslWindow::linesFileReloaded()
{
    QslFixture f;
    QVERIFY(f.open());
    f.click("Bt1st");
    f.click("BtQSL");
    QCOMPARE(f.form->storedLines().size(), std::size_t(2));

    // Deleted meanwhile: a new file with only the new line.
    QVERIFY(QFile::remove(kQslLinesFile));
    f.click("BtQSL");
    QCOMPARE(StoredLines(*f.form), QStringList{QString::fromUtf8(ReadAll(kQslLinesFile)).chopped(2)});

    // Changed by another program: its lines show, LF ends included.
    QVERIFY(WriteAll(kQslLinesFile, "other 1\nother 2\n"));
    f.click("Bt1st");
    const QStringList stored = StoredLines(*f.form);
    QCOMPARE(stored.size(), 3);
    QCOMPARE(stored.mid(0, 2), (QStringList{"other 1", "other 2"}));
    QCOMPARE(ReadAll(kQslLinesFile), ("other 1\r\nother 2\r\n" + stored[2] + "\r\n").toUtf8());
    QCOMPARE(f.get<ListBox>("ListBox1")->itemIndex(), 2);
    QCOMPARE(Lines(f.get<QPlainTextEdit>("MemoC")).size(), 4);
}

void TestQslWindow::linesFileKeptPrivate()
{
    QVERIFY(WriteAll(kQslLinesFile, "old line\r\n"));
    QVERIFY(QFile::setPermissions(kQslLinesFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    QslFixture f;
    QVERIFY(f.open());
    f.click("Bt1st");
    QCOMPARE(Permissions(kQslLinesFile), 0600);
    QVERIFY(ReadAll(kQslLinesFile).startsWith("old line\r\nhttps://www.eqsl.cc/"));
    // No temporary file is left behind.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), (QStringList{kQslDefaultsFile, kQslLinesFile}));
}

void TestQslWindow::linesFileFaults_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("said");
    // A folder in the file's place exists but cannot be read: it must not be
    // replaced. An error.
    QTest::newRow("file cannot be read") << "folder" << "Cannot read file \"";
    // Even root cannot create a file in a folder that is gone; said before
    // the line is made, as a hint.
    QTest::newRow("folder takes no file") << "gone" << "Morvel cannot make files in the folder \".\"";
}

void TestQslWindow::linesFileFaults()
{
    QFETCH(QString, setup);
    QFETCH(QString, said);
    QslFixture f;
    QVERIFY(f.open());
    f.click("Bt1st");
    auto* list = f.get<ListBox>("ListBox1");
    QCOMPARE(list->itemIndex(), 0);

    if (setup == "folder") {
        QVERIFY(QFile::remove(kQslLinesFile));
        QVERIFY(QDir().mkdir(kQslLinesFile));
        QVERIFY(WriteAll(QString(kQslLinesFile) + "/inside", "kept"));
    } else {
        QVERIFY(QDir().mkdir("sub"));
        QVERIFY(QDir::setCurrent("sub"));
        QVERIFY(QDir(work_->path()).rmdir("sub"));
    }
    const std::vector<std::string> before = f.form->storedLines();
    f.click("BtQSL");

    const QStringList told = setup == "folder" ? f.dialogs.errors : f.dialogs.messages;
    QCOMPARE(f.dialogs.errors.size() + f.dialogs.messages.size(), 1);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(said), qPrintable(told.first()));
    // The new line is in both memos either way, and the list as it was.
    QVERIFY(LastLine(f.get<QPlainTextEdit>("MemoB")).startsWith(QLatin1String(" <call:6>N0CALL")));
    QCOMPARE(Lines(f.get<QPlainTextEdit>("MemoC")).size(), 2);
    QVERIFY(LastLine(f.get<QPlainTextEdit>("MemoC")).startsWith(QLatin1String("%20%3Ccall%3A6%3EN0CALL")));
    QCOMPARE(f.form->storedLines(), before);
    if (setup == "folder") {
        QVERIFY(QFileInfo(QString(kQslLinesFile)).isDir());
        QCOMPARE(ReadAll(QString(kQslLinesFile) + "/inside"), QByteArray("kept"));
    }
}

void TestQslWindow::doubleClickEncodesStoredLine()
{
    QslFixture f;
    QVERIFY(ComposeLines(f));
    auto* memoC = f.get<QPlainTextEdit>("MemoC");
    const QStringList composed = Lines(memoC);
    auto* list = f.get<ListBox>("ListBox1");

    for (int row = 0; row < 2; ++row) {
        const QRect item = list->visualRect(list->model()->index(row, 0));
        QVERIFY(item.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(list->itemIndex(), row);
        QCOMPARE(Lines(memoC).size(), 2 + row);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(Lines(memoC).size(), 3 + row);
        QCOMPARE(LastLine(memoC), composed[row]);
    }
    // The first line's address stays plain, the rest is encoded.
    QVERIFY(Lines(memoC)[2].startsWith(QString::fromUtf8(kAddress + "%3Cadif%5Fver")));
    QVERIFY(memoC->hasFocus());
}

void TestQslWindow::doubleClickEncodesStoredBytes()
{
    // A line another program stored in Latin-1, and an empty line.
    QVERIFY(WriteAll(kQslLinesFile, QByteArray("<qslmsg:4>Ren\xE9\r\n\r\n")));
    QslFixture f;
    QVERIFY(f.open());
    f.click("Bt1st");
    QCOMPARE(f.form->storedLines()[0], std::string("<qslmsg:4>Ren\xE9"));
    QVERIFY(ReadAll(kQslLinesFile).startsWith("<qslmsg:4>Ren\xE9\r\n\r\nhttps:"));

    auto* list = f.get<ListBox>("ListBox1");
    auto* memoC = f.get<QPlainTextEdit>("MemoC");
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(LastLine(memoC), QStringLiteral("%3Cqslmsg%3A4%3ERen%E9"));

    // An empty stored line adds an empty line.
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(list->itemIndex(), 1);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(Lines(memoC).size(), 3);
    QCOMPARE(LastLine(memoC), QString());
}

void TestQslWindow::doubleClickWithoutSelection()
{
    QslFixture f;
    QVERIFY(f.open(kQslSettings, {}));
    auto* list = f.get<ListBox>("ListBox1");
    auto* memoC = f.get<QPlainTextEdit>("MemoC");

    // Empty list.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(memoC->toPlainText(), QString());

    // Lines but none selected: a double click below the last line.
    f.form->FillQslWindow(EqslExampleQso().toStdString());
    f.click("Bt1st");
    list->setItemIndex(-1);
    QCOMPARE(list->itemIndex(), -1);
    const QPoint below(10, list->viewport()->height() - 3);
    QVERIFY(!list->indexAt(below).isValid());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(Lines(memoC).size(), 1);
    QCOMPARE(f.dialogs.errors, QStringList());
}

// The user can choose another stored line but never none, and only the left
// button double-clicks.
void TestQslWindow::storedLineStaysSelected()
{
    QslFixture f;
    QVERIFY(ComposeLines(f));
    auto* list = f.get<ListBox>("ListBox1");
    auto* memoC = f.get<QPlainTextEdit>("MemoC");
    QCOMPARE(list->itemIndex(), 1);
    const QPoint last = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, last);
    QCOMPARE(list->itemIndex(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() - 3));
    QCOMPARE(list->itemIndex(), 1);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);

    const QPoint first = list->visualRect(list->model()->index(0, 0)).center();
    QTest::mouseDClick(list->viewport(), Qt::RightButton, {}, first);
    QCOMPARE(Lines(memoC).size(), 2);
    QCOMPARE(list->itemIndex(), 1);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, last);
    QCOMPARE(Lines(memoC).size(), 3);
}

MORVEL_TEST_UNIT(TestQslWindow)

} // namespace tst_qslwindow

#include "tst_qslwindow.moc"
