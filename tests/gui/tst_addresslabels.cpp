// SPDX-License-Identifier: GPL-3.0-or-later
// Address labels for the post: the address book's addresses on the labels
// (the manager's under "QSL for CALL"), stations without a street address
// left out and counted, the import and the forgetting of addresses, and the
// QSL window's address editor and tooltip.

#include "adifreader.h"
#include "qsl/addressbook.h"
#include "form1fixture.h"
#include "qsl/labels.h"
#include "labels/labeldialog.h"
#include "pdftext.h"
#include "qsl/qslledger.h"
#include "qslwindow/addressdialog.h"
#include "qslwindow/tform2.h"
#include "testunits.h"
#include "widgets/memo.h"
#include "workfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace tst_addresslabels {

using namespace morvel;
using namespace morvel::test;

namespace {

AddressEntry Entry(const char* call, std::vector<std::string> lines, const char* country = "",
                   const char* qslVia = "")
{
    AddressEntry entry;
    entry.call = call;
    entry.lines = std::move(lines);
    entry.country = country;
    entry.qslVia = qslVia;
    entry.source = std::string(kSourceHamQth);
    entry.date = "20261201";
    return entry;
}

QByteArray Joined(const std::vector<std::string>& lines)
{
    QByteArray joined;
    for (const std::string& line : lines)
        joined += (joined.isEmpty() ? "" : " | ") + QByteArray::fromStdString(line);
    return joined;
}

void Click(const QWidget* window, const char* name)
{
    QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
}

} // namespace

class TestAddressLabels : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void labelLinesFromTheBook_data();
    void labelLinesFromTheBook();
    void stationsWithoutStreetAreLeftOut();
    void importFromAnotherLogger();
    void forgetAsksFirst();
    void unreadableBookIsReportedAndKept();
    void editorAndTooltip();
    void pageOfAddressLabels();

private:
    std::unique_ptr<WorkFolder> folder_;
    std::unique_ptr<FakeDialogs> dialogs_;
    std::unique_ptr<Logbook> logbook_;

    void saveBook(const std::vector<AddressEntry>& entries)
    {
        AddressBook book;
        for (const AddressEntry& entry : entries)
            book.put(entry);
        QVERIFY(logbook_->addressBook().save(book).ok());
    }
    LabelDialog* openDialog(TForm2& form)
    {
        Click(&form, "BtLabels");
        auto* dialog = form.findChild<LabelDialog*>(QStringLiteral("LabelDialog"));
        child<QRadioButton>(dialog, "RbAddressLabels")->setChecked(true);
        return dialog;
    }
};

void TestAddressLabels::init()
{
    folder_ = std::make_unique<WorkFolder>();
    QVERIFY(folder_->isValid());
    dialogs_ = std::make_unique<FakeDialogs>();
    logbook_ = std::make_unique<Logbook>();
}

void TestAddressLabels::cleanup()
{
    logbook_.reset();
    dialogs_.reset();
    folder_.reset();
}

void TestAddressLabels::labelLinesFromTheBook_data()
{
    QTest::addColumn<QByteArray>("qso");
    QTest::addColumn<bool>("addressCall");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("postal");

    QTest::newRow("station") << Worked("K1ABC/P", Field("name", "Jo")) << false
                             << QByteArray("Jo Doe | 1 Main St | Torrance, CA 90501 | USA") << true;
    QTest::newRow("station with its call") << Worked("K1ABC") << true
                                           << QByteArray("Jo Doe | K1ABC | 1 Main St | Torrance, CA 90501 | USA") << true;
    QTest::newRow("manager of the log") << Worked("DL1XYZ", Field("qsl_via", "via W1MGR")) << false
                                        << QByteArray("QSL for DL1XYZ | Max Mgr | 9 Box Rd | Boston, MA 02101 | USA")
                                        << true;
    QTest::newRow("manager of the callbook") << Worked("EA1ABC") << false
                                             << QByteArray("QSL for EA1ABC | Max Mgr | 9 Box Rd | Boston, MA 02101 | USA")
                                             << true;
    QTest::newRow("manager without an address")
        << Worked("K1ABC", Field("qsl_via", "N0MGR")) << false
        << QByteArray("Jo Doe | 1 Main St | Torrance, CA 90501 | USA | via N0MGR") << false;
    QTest::newRow("town only") << Worked("SV1ABC", Field("qth", "Sometown")) << false
                               << QByteArray("Peter | Sometown | GREECE") << false;
    QTest::newRow("not in the book") << Worked("JA1ABC", Field("name", "Taro") + Field("country", "Japan")) << false
                                     << QByteArray("Taro | JAPAN") << false;
}

void TestAddressLabels::labelLinesFromTheBook()
{
    QFETCH(QByteArray, qso);
    QFETCH(bool, addressCall);
    QFETCH(QByteArray, lines);
    QFETCH(bool, postal);
    AddressBook book;
    AddressEntry jo = Entry("K1ABC", {"1 Main St", "Torrance, CA 90501"}, "United States");
    jo.name = "Jo Doe";
    book.put(jo);
    AddressEntry manager = Entry("W1MGR", {"Max Mgr", "9 Box Rd", "Boston, MA 02101", "USA"}, "United States");
    book.put(manager);
    book.put(Entry("EA1ABC", {"Ana", "Calle 1", "28001 Madrid"}, "Spain", "W1MGR"));
    AddressEntry town = Entry("SV1ABC", {"Sometown"}, "Greece");
    town.name = "Peter";
    book.put(town);

    LabelOptions options;
    options.kind = LabelKind::Address;
    options.addressCall = addressCall;
    options.addresses = &book;
    options.sheet = LabelSheetPresets().front();
    const std::string entry = qso.toStdString();
    const LabelRun run = LayOutLabels({entry}, options);
    QCOMPARE(run.labels.size(), std::size_t(1));
    QCOMPARE(Joined(run.labels[0].lines), lines);
    QCOMPARE(HasPostalAddress(entry, book), postal);
}

void TestAddressLabels::stationsWithoutStreetAreLeftOut()
{
    AddressEntry jo = Entry("K1ABC", {"Jo Doe", "1 Main St", "Torrance, CA 90501"}, "USA");
    saveBook({jo, Entry("SV1ABC", {"Sometown"}, "Greece")});
    TForm2 form(*logbook_);
    List(*logbook_, {Worked("K1ABC"), Worked("SV1ABC"), Worked("SV1ABC"), Worked("JA1ABC")});
    LabelDialog* dialog = openDialog(form);
    auto* noStreet = child<QCheckBox>(dialog, "CbNoStreet");
    QVERIFY(!noStreet->isChecked());
    auto* counts = child<QLabel>(dialog, "LbCounts");
    QCOMPARE(counts->toolTip(), QStringLiteral("4 QSOs listed, 3 left out (no postal address: 3), 1 on labels"));
    noStreet->setChecked(true);
    QCOMPARE(counts->toolTip(), QStringLiteral("4 QSOs listed, 0 left out, 4 on labels, 2 labels without a street address"));

    // Ticked, it stays so only for this run.
    TForm2 again(*logbook_);
    QVERIFY(!child<QCheckBox>(openDialog(again), "CbNoStreet")->isChecked());
}

void TestAddressLabels::importFromAnotherLogger()
{
    saveBook({[] {
        AddressEntry typed = Entry("DL1XYZ", {"Own", "Typed 1", "999 Town"});
        typed.source = std::string(kSourceEdited);
        return typed;
    }()});
    const QString path = folder_->filePath(QStringLiteral("export of the whole log from another logger for the "
                                                          "address book.adi"));
    QVERIFY(WriteAll(path, "<ADIF_VER:5>3.1.4 <EOH>\n"
                           "<CALL:5>K1ABC <QSO_DATE:8>20250505 <ADDRESS:37>Jo Doe\r\n1 Main St\r\nTorrance, CA 90501 "
                           "<COUNTRY:13>United States <EOR>\n"
                           "<CALL:6>DL1XYZ <ADDRESS:19>Other\r\nStreet\r\nTown <EOR>\n"
                           "<CALL:5>G4ABC <NAME:3>Ann <EOR>\n"));
    TForm2 form(*logbook_);
    List(*logbook_, {Worked("K1ABC")});
    LabelDialog* dialog = openDialog(form);
    dialog->show();
    const QSize before = dialog->size();
    dialogs_->openNames = {path};
    Click(dialog, "BtAddressImport");
    QCOMPARE(dialogs_->errors, QStringList());
    // The result shows whole below the counts: the dialog keeps its width and
    // grows in height as the lines of the result need.
    auto* result = child<QLabel>(dialog, "LbResult");
    QCOMPARE(result->text(), QStringLiteral("1 address imported from export of the whole log from another logger for the "
                                            "address book.adi (1 new, 0 replaced, 1 typed by hand kept)"));
    QTRY_COMPARE(dialog->width(), before.width());
    QTRY_VERIFY(result->height() >= result->heightForWidth(result->width()));
    QVERIFY(result->heightForWidth(result->width()) > result->fontMetrics().lineSpacing());
    QVERIFY(dialog->height() > before.height());
    // The label takes the address at once.
    QVERIFY(child<QLabel>(dialog, "LbCounts")->toolTip().startsWith(QStringLiteral("1 QSO listed, 0 left out")));
    logbook_->addressBook().refresh();
    QCOMPARE(Joined(logbook_->addressBook().book().find("K1ABC")->lines),
             QByteArray("Jo Doe | 1 Main St | Torrance, CA 90501"));
    QCOMPARE(Joined(logbook_->addressBook().book().find("DL1XYZ")->lines), QByteArray("Own | Typed 1 | 999 Town"));

    // A file without addresses imports nothing and says so.
    const QString none = folder_->filePath(QStringLiteral("none.adi"));
    QVERIFY(WriteAll(none, "<call:5>G4ABC <eor>"));
    dialogs_->openNames = {none};
    Click(dialog, "BtAddressImport");
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(dialogs_->messages[0].contains(QStringLiteral("holds no postal address")));
}

void TestAddressLabels::forgetAsksFirst()
{
    saveBook({Entry("K1ABC", {"a", "b", "c"}), Entry("G4ABC", {"d", "e", "f"})});
    saveBook({Entry("K1ABC", {"a", "b", "c"}), Entry("G4ABC", {"d", "e", "f"})});
    QVERIFY(QFile::exists(QStringLiteral("QSLaddresses.adi.bak")));
    TForm2 form(*logbook_);
    LabelDialog* dialog = openDialog(form);
    dialogs_->yesNoAnswers = {false, true};
    Click(dialog, "BtForgetAddresses");
    QCOMPARE(dialogs_->questions,
             QStringList{QStringLiteral("Forget addresses|Forget the 2 postal addresses in the book?")});
    QCOMPARE(logbook_->addressBook().book().size(), std::size_t(2));
    Click(dialog, "BtForgetAddresses");
    QCOMPARE(logbook_->addressBook().book().size(), std::size_t(0));
    const AdifText file = ReadAdifText(ReadAll(QStringLiteral("QSLaddresses.adi")));
    QCOMPARE(file.records.size(), 0);
    QVERIFY(!QFile::exists(QStringLiteral("QSLaddresses.adi.bak")));
}

void TestAddressLabels::unreadableBookIsReportedAndKept()
{
    const QByteArray cut = "<call:5>K1ABC <address:20>1 Mai";
    QVERIFY(WriteAll(QStringLiteral("QSLaddresses.adi"), cut));
    TForm2 form(*logbook_);
    List(*logbook_, {Worked("K1ABC")});
    // The QSL window's tooltip reads the book first and names the problem.
    form.FillQslWindow(Worked("K1ABC").toStdString());
    QVERIFY(child<Memo>(&form, "MemoA")->toolTip().contains(QStringLiteral("QSLaddresses.adi")));
    LabelDialog* dialog = openDialog(form);
    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY(dialogs_->errors[0].contains(QStringLiteral("QSLaddresses.adi")));
    dialogs_->openNames = {QStringLiteral("whatever.adi")};
    QVERIFY(WriteAll(QStringLiteral("whatever.adi"), "<call:5>K1ABC <address:10>1 Main St <eor>"));
    Click(dialog, "BtAddressImport");
    QCOMPARE(dialogs_->errors.size(), 2);
    QCOMPARE(ReadAll(QStringLiteral("QSLaddresses.adi")), cut);
}

void TestAddressLabels::editorAndTooltip()
{
    TForm2 form(*logbook_);
    form.FillQslWindow(Worked("SV1ABC", Field("name", "Peter") + Field("qth", "Sometown") + Field("country", "Greece"))
                           .toStdString());
    auto* memoA = child<Memo>(&form, "MemoA");
    QVERIFY(!memoA->toolTip().contains(QStringLiteral("postal address")));
    auto* edit = form.findChild<QAction*>(QStringLiteral("ActAddressEdit"));
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("postal address\u2026"));
    edit->trigger();
    auto* dialog = form.findChild<AddressDialog*>(QStringLiteral("AddressDialog"));
    QVERIFY(dialog);
    auto* postal = child<Memo>(dialog, "MemoPostal");
    QCOMPARE(postal->toPlainText(), QStringLiteral("Peter\nSometown\nGREECE"));
    postal->setPlainText(QStringLiteral("Peter Papadopoulos\nOdos 5\n12345 Sometown\nGREECE"));
    Click(dialog, "BtAddressSave");
    QCOMPARE(dialogs_->errors, QStringList());
    const AddressEntry* saved = logbook_->addressBook().book().find("SV1ABC");
    QVERIFY(saved);
    QCOMPARE(saved->source, std::string("edited"));
    QVERIFY(HasStreet(*saved));
    // MemoA stays as it was; its tooltip shows the address.
    QCOMPARE(memoA->lines()[0], std::string("Peter"));
    form.FillQslWindow(Worked("SV1ABC").toStdString());
    QVERIFY(memoA->toolTip().endsWith(
        QStringLiteral("postal address (edited):\n  Peter Papadopoulos\n  Odos 5\n  12345 Sometown\n  GREECE")));

    // Opened again, the editor shows the book's address; cancel keeps it.
    edit->trigger();
    dialog = form.findChild<AddressDialog*>(QStringLiteral("AddressDialog"));
    QCOMPARE(child<Memo>(dialog, "MemoPostal")->lines().size(), std::size_t(4));
    child<Memo>(dialog, "MemoPostal")->setPlainText(QStringLiteral("gone"));
    Click(dialog, "BtAddressCancel");
    logbook_->addressBook().refresh();
    QCOMPARE(logbook_->addressBook().book().find("SV1ABC")->lines.size(), std::size_t(4));
}

void TestAddressLabels::pageOfAddressLabels()
{
    AddressEntry jo = Entry("K1ABC", {"1 Main St", "Apt 2", "Torrance, CA 90501"}, "United States");
    jo.name = "Jo Doe";
    saveBook({jo, Entry("W1MGR", {"Max Mgr", "9 Box Rd", "Boston, MA 02101"}, "USA"),
              Entry("G4ABC", {"Ann Smith", "2 High Street", "Leeds", "LS1 1AA"}, "England")});
    TForm2 form(*logbook_);
    List(*logbook_, {Worked("K1ABC"), Worked("DL1XYZ", Field("qsl_via", "W1MGR")), Worked("G4ABC"), Worked("JA1ABC")});
    LabelDialog* dialog = openDialog(form);
    const QString pdf = folder_->filePath(QStringLiteral("labels.pdf"));
    dialogs_->saveNames = {pdf};
    dialogs_->yesNoAnswers = {false};
    Click(dialog, "BtPdf");
    QVERIFY2(QFile::exists(pdf), qPrintable(dialogs_->errors.join(QLatin1Char('\n'))));
    MORVEL_SKIP_IF(Pdf::missingTools());
    const QString page = Pdf{pdf}.text();
    for (const char* line : {"Jo Doe", "1 Main St", "Apt 2", "Torrance, CA 90501", "USA", "QSL for DL1XYZ", "Max Mgr",
                             "Boston, MA 02101", "Ann Smith", "Leeds", "LS1 1AA", "UNITED KINGDOM"})
        QVERIFY2(page.contains(QLatin1String(line)), line);
    QVERIFY(!page.contains(QStringLiteral("JA1ABC")));
    QVERIFY(child<QLabel>(dialog, "LbCounts")->toolTip().contains(QStringLiteral("no postal address: 1")));
}

MORVEL_TEST_UNIT(TestAddressLabels)

} // namespace tst_addresslabels

#include "tst_addresslabels.moc"
