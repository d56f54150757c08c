// SPDX-License-Identifier: GPL-3.0-or-later
// The DXCC window with the country file: entities named by the file, the
// entities not worked, and records placed by their call.

#include "dxccwindow/dxccmodel.h"
#include "dxccwindow/dxccwindow.h"
#include "form1fixture.h"
#include "testunits.h"
#include "workfolder.h"

#include <QCheckBox>
#include <QTableView>

#include <memory>

namespace tst_dxccentities {

using namespace morvel;
using namespace morvel::test;

namespace {

const std::string kCountryFile = MORVEL_TEST_FIXTURES "/countryfile/cty.csv";

// Two spellings of Russia's name, and two records without a number.
QList<QByteArray> Log()
{
    return {
        DxccQso(1, "UA9ABC", "20200101", "15", "Asiatic Russia ", "20m", "CW"),
        DxccQso(2, "UA3ABC", "20200101", "54", "Russia", "20m", "CW") + Field("qsl_rcvd", "Y") + "\n",
        DxccQso(3, "K1ABC", "20200101", QByteArray(), QByteArray(), "20m", "CW"),
        DxccQso(4, "G4ABC/MM", "20200101", QByteArray(), QByteArray(), "20m", "CW"),
    };
}

struct Fixture : Form1Fixture {
    Fixture(const QString& path, std::vector<std::string> places)
    {
        logbook.setCountryFilePlaces(std::move(places));
        form.show();
        readFile(path);
        click("BtDxcc");
        if (!window() || !QTest::qWaitForWindowExposed(window()))
            qWarning("the DXCC window does not come up");
    }
    DxccWindow* window() const { return form.dxccWindow(); }
    template <typename T>
    T* in(const char* name) const
    {
        return child<T>(window(), name);
    }
    const QAbstractItemModel* model() const { return in<QTableView>("TvDxcc")->model(); }
    QString cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return model()->index(row, column).data(role).toString();
    }
    QStringList rows() const
    {
        QStringList rows;
        for (int row = 0; row < model()->rowCount(); ++row)
            rows << cell(row, DxccModel::kNumberColumn) + QLatin1Char(' ') + cell(row, DxccModel::kNameColumn);
        return rows;
    }
    QString nameHeader() const
    {
        return model()->headerData(DxccModel::kNameColumn, Qt::Horizontal, Qt::DisplayRole).toString();
    }
};

} // namespace

class TestDxccEntities : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void namesAndEntitiesFromTheFile();
    void entitiesNotWorked();
    void withoutCountryFile();

private:
    QString write(const QList<QByteArray>& records)
    {
        const QString path = work_->filePath(QStringLiteral("log.adi"));
        if (!WriteAll(path, QrzFile(records)))
            qFatal("cannot write the log");
        return path;
    }
    std::unique_ptr<WorkFolder> work_;
};

void TestDxccEntities::init()
{
    work_ = std::make_unique<WorkFolder>();
    QVERIFY(work_->isValid());
}

void TestDxccEntities::cleanup()
{
    work_.reset();
}

void TestDxccEntities::namesAndEntitiesFromTheFile()
{
    Fixture f(write(Log()), {kCountryFile});
    QCOMPARE(f.rows(), (QStringList{QStringLiteral("15 Asiatic Russia"), QStringLiteral("54 European Russia"),
                                    QStringLiteral("291 United States")}));
    const QString totals = f.in<QLabel>("LbDxccTotals")->text();
    QVERIFY2(totals.contains(QStringLiteral("; 1 QSO whose entity was taken from the call; 1 without a DXCC entity "
                                            "left out")),
             qPrintable(totals));
    QCOMPARE(f.in<QLabel>("LbDxccNote")->text(), QString());
    QVERIFY(f.in<QCheckBox>("CbAllEntities")->isEnabled());
    QVERIFY(!f.in<QCheckBox>("CbAllEntities")->isChecked());
}

void TestDxccEntities::entitiesNotWorked()
{
    Fixture f(write(Log()), {kCountryFile});
    f.in<QCheckBox>("CbAllEntities")->setChecked(true);
    // 340 entities in the file, three of them worked.
    QCOMPARE(f.model()->rowCount(), 340);
    QCOMPARE(f.nameHeader(), QStringLiteral("name\n3/1, 337 not worked"));
    // Sorted by number with the others: 1 Canada is not worked, 15 is.
    QCOMPARE(f.cell(0, DxccModel::kNumberColumn), QStringLiteral("1"));
    QCOMPARE(f.cell(0, DxccModel::kNameColumn), QStringLiteral("Canada"));
    QCOMPARE(f.model()->index(0, DxccModel::kNameColumn).data(Qt::ForegroundRole).value<QColor>(),
             DxccModel::kNotWorkedText);
    QCOMPARE(f.cell(0, DxccModel::kFirstBandColumn), QString());
    const int worked = static_cast<int>(f.rows().indexOf(QStringLiteral("15 Asiatic Russia")));
    QCOMPARE_GT(worked, 0);
    QVERIFY(f.model()->index(worked, DxccModel::kNameColumn).data(Qt::ForegroundRole).value<QColor>()
            != DxccModel::kNotWorkedText);
    f.in<QCheckBox>("CbAllEntities")->setChecked(false);
    QCOMPARE(f.model()->rowCount(), 3);
    QCOMPARE(f.nameHeader(), QStringLiteral("name\n3/1"));
}

// Without a country file the window works as before and says so once.
void TestDxccEntities::withoutCountryFile()
{
    const QString missing = work_->filePath(QStringLiteral("no/cty.csv"));
    Fixture f(write(Log()), {missing.toStdString()});
    QCOMPARE(f.rows(), (QStringList{QStringLiteral("15 Asiatic Russia "), QStringLiteral("54 Russia")}));
    QCOMPARE(f.in<QLabel>("LbDxccNote")->text(),
             QStringLiteral("Entities are named by the log's country field. No country file (cty.csv) is found: Morvel "
                            "looks for %1; the package hamradio-files installs one.")
                 .arg(missing));
    QVERIFY(!f.in<QCheckBox>("CbAllEntities")->isEnabled());
    QVERIFY(!f.in<QLabel>("LbDxccTotals")->text().contains(QStringLiteral("taken from the call")));
}

MORVEL_TEST_UNIT(TestDxccEntities)

} // namespace tst_dxccentities

#include "tst_dxccentities.moc"
