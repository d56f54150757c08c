// SPDX-License-Identifier: GPL-3.0-or-later
// Every window takes each value from the field of exactly its name, on a real
// download whose LoTW confirmations carry the owner's own call in
// <app_lotw_owncall: before the worked station's <call:.

#include "form1fixture.h"
#include "testunits.h"
#include "workfolder.h"
#include "labels/labeldialog.h"
#include "pdftext.h"
#include "qslwindow/tform2.h"

#include <QListView>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

namespace tst_ownfield {

using namespace morvel;
using namespace morvel::test;

namespace {

struct OwnCallQso {
    QByteArray logId;
    QByteArray call;
};

// The records in which the owner's call stands before the worked station's.
QList<OwnCallQso> OwnCallFirst(const QByteArray& file)
{
    QList<OwnCallQso> found;
    static const QRegularExpression eor(QStringLiteral("<eor>"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& piece : QString::fromLatin1(file).split(eor)) {
        const std::string record = piece.toLatin1().toStdString();
        const std::size_t own = record.find("<app_lotw_owncall:");
        const std::size_t call = record.find("<call:");
        if (own != std::string::npos && call != std::string::npos && own < call)
            found.push_back({QByteArray::fromStdString(FieldValue(record, "<app_qrzlog_logid:")),
                             QByteArray::fromStdString(FieldValue(record, "<call:"))});
    }
    return found;
}

} // namespace

class TestOwnField : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void worksOnTheWorkedStationsCall();

private:
    std::unique_ptr<WorkFolder> work_;
};

void TestOwnField::init()
{
    work_ = std::make_unique<WorkFolder>();
    QVERIFY(work_->isValid());
    QVERIFY(WriteAll(QStringLiteral("QSLdefaults.txt"), "N0CALL QSL\r\nRIG: x\r\n73\r\n\r\nN0CALL\r\npw\r\nTown\r\n"));
}

void TestOwnField::cleanup()
{
    work_.reset();
}

void TestOwnField::worksOnTheWorkedStationsCall()
{
    const QString real = RealFixturesDir();
    if (real.isEmpty())
        QSKIP("no real downloads in this checkout");
    const QString path = real + QStringLiteral("/qrz_iu4pra_sample_log.adi");
    const QList<OwnCallQso> qsos = OwnCallFirst(ReadAll(path));
    QCOMPARE(qsos.size(), 9);
    const QByteArray owner = "IU4PRA";

    Form1Fixture main;
    TForm2 qsl(main.logbook);
    main.form.setQslWindow(&qsl);
    main.readFile(path);
    const QList<QByteArray> ids = main.column("<app_qrzlog_logid:");
    const auto* memoA = child<QPlainTextEdit>(&qsl, "MemoA");
    QVERIFY(memoA);
    for (const OwnCallQso& qso : qsos) {
        const int row = static_cast<int>(ids.indexOf(qso.logId));
        QVERIFY2(row >= 0, qso.logId.constData());
        main.clickRow(row);
        QCOMPARE(main.text("EDcall"), QString::fromLatin1(qso.call));
        // The same-station list holds this QSO among the station's.
        const QList<QByteArray> sameIds = main.column("<app_qrzlog_logid:", "ListBox2");
        QVERIFY2(sameIds.contains(qso.logId), qso.call.constData());
        for (const QByteArray& call : main.column("<call:", "ListBox2"))
            QCOMPARE(call, qso.call);
        main.click("BtDetail");
        QCOMPARE(memoA->toPlainText().split(QLatin1Char('\n')).value(1), QString::fromLatin1(qso.call));
    }

    // The QSO labels of the whole list name the worked stations, never the owner.
    MORVEL_SKIP_IF(Pdf::missingTools());
    QTest::mouseClick(child<QPushButton>(&qsl, "BtLabels"), Qt::LeftButton);
    auto* dialog = child<LabelDialog>(&qsl, "LabelDialog");
    QVERIFY(dialog);
    const QString pdf = QDir::current().filePath(QStringLiteral("labels.pdf"));
    main.dialogs.saveNames.push_back(pdf);
    QTest::mouseClick(child<QPushButton>(dialog, "BtPdf"), Qt::LeftButton);
    const QString labels = Pdf{pdf}.text().simplified();
    for (const OwnCallQso& qso : qsos)
        QVERIFY2(labels.contains(QStringLiteral("To Radio ") + QString::fromLatin1(qso.call)), qso.call.constData());
    QVERIFY(!labels.contains(QStringLiteral("To Radio ") + QString::fromLatin1(owner)));
}

MORVEL_TEST_UNIT(TestOwnField)

} // namespace tst_ownfield

#include "tst_ownfield.moc"
