// SPDX-License-Identifier: GPL-3.0-or-later
// The DXCC window's controls and their handlers.
#include "dxccwindow/dxccwindow.h"

#include "dxccwindow/dxccmodel.h"
#include "widgets/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace morvel {

namespace {

QCheckBox* KindBox(QWidget* parent, const char* name, const QString& caption, bool checked, const QString& hint)
{
    auto* box = Named<QCheckBox>(parent, name);
    box->setText(caption);
    box->setChecked(checked);
    box->setToolTip(hint);
    return box;
}

} // namespace

// A table view as the window shows it: no row numbers, rows one line high.
void DxccWindow::SetUpTable(QTableView* table)
{
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table->horizontalHeader()->setSectionsClickable(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
}

void DxccWindow::buildControls()
{
    CbModeClass = Named<QComboBox>(this, "CbModeClass");
    CbModeClass->addItems({QStringLiteral("all"), QStringLiteral("CW"), QStringLiteral("phone"), QStringLiteral("digital")});
    CbModeClass->setToolTip(QStringLiteral("Phone: SSB, USB, LSB, AM, FM, DIGITALVOICE and the image modes SSTV, FAX, ATV.\n"
                                           "Digital: every other mode but CW."));
    CbLotw = KindBox(this, "CbLotw", QStringLiteral("LoTW"), true, QStringLiteral("A LoTW confirmation counts (L)"));
    CbPaper = KindBox(this, "CbPaper", QStringLiteral("paper"), true, QStringLiteral("A paper QSL card counts (Q)"));
    CbEqsl = KindBox(this, "CbEqsl", QStringLiteral("eQSL"), false,
                     QStringLiteral("An eQSL counts (E); the DXCC award does not count eQSL"));
    CbAllEntities = KindBox(this, "CbAllEntities", QStringLiteral("show entities not worked"), false,
                            QStringLiteral("Adds a grey row for each current DXCC entity of the country file with "
                                           "which the view has no QSO"));
    BtDxccCsv = Named<QPushButton>(this, "BtDxccCsv");
    BtDxccCsv->setText(QStringLiteral("CSV\u2026"));
    BtDxccCsv->setToolTip(QStringLiteral("Saves the table as shown as a CSV file"));
    BtDxccPicture = Named<QPushButton>(this, "BtDxccPicture");
    BtDxccPicture->setText(QStringLiteral("picture\u2026"));
    BtDxccPicture->setToolTip(QStringLiteral("Saves the whole table as a PNG picture"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("modes:"), this));
    controls->addWidget(CbModeClass);
    controls->addSpacing(12);
    controls->addWidget(new QLabel(QStringLiteral("confirmed by:"), this));
    controls->addWidget(CbLotw);
    controls->addWidget(CbPaper);
    controls->addWidget(CbEqsl);
    controls->addSpacing(12);
    controls->addWidget(CbAllEntities);
    controls->addStretch();
    controls->addWidget(BtDxccCsv);
    controls->addWidget(BtDxccPicture);

    LbDxccFile = Named<QLabel>(this, "LbDxccFile");
    LbDxccFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    model_ = new DxccModel(this);
    TvDxcc = Named<QTableView>(this, "TvDxcc");
    TvDxcc->setModel(model_);
    SetUpTable(TvDxcc);
    TvDxcc->horizontalHeader()->setSortIndicatorShown(true);
    TvDxcc->horizontalHeader()->setSortIndicator(DxccModel::kNumberColumn, Qt::AscendingOrder);
    TvDxcc->setToolTip(QString());
    LbDxccTotals = Named<QLabel>(this, "LbDxccTotals");
    LbDxccList = Named<QLabel>(this, "LbDxccList");
    LbDxccList->setToolTip(QStringLiteral("QSOs of the main list whose entity-band slot is confirmed; "
                                          "\"needed only\" labels leave them out"));
    LbDxccNote = Named<QLabel>(this, "LbDxccNote");
    BtDxccLotw = Named<QPushButton>(this, "BtDxccLotw");
    BtDxccLotw->setText(QStringLiteral("LoTW report\u2026"));
    BtDxccLotw->setToolTip(QStringLiteral("Chooses a LoTW report (lotwreport.adi): its confirmations count as L,\n"
                                          "each for the one QSO of the file that LoTW's rule matches"));
    LbDxccLotw = Named<QLabel>(this, "LbDxccLotw");
    LbDxccLotw->setWordWrap(true);
    BtDxccUnmatched = Named<QPushButton>(this, "BtDxccUnmatched");
    BtDxccUnmatched->setText(QStringLiteral("unmatched\u2026"));
    BtDxccUnmatched->setToolTip(QStringLiteral("Lists the report's confirmations without a QSO in the file or with two "
                                               "equally near, to be saved as ADIF for your logger"));
    BtDxccUnmatched->setEnabled(false);
    auto* lotw = new QHBoxLayout;
    lotw->addWidget(BtDxccLotw);
    lotw->addWidget(LbDxccLotw, 1);
    lotw->addWidget(BtDxccUnmatched);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(LbDxccFile);
    layout->addWidget(TvDxcc, 1);
    layout->addWidget(LbDxccTotals);
    layout->addWidget(LbDxccList);
    layout->addLayout(lotw);
    layout->addWidget(LbDxccNote);
}

void DxccWindow::connectHandlers()
{
    connect(CbModeClass, &QComboBox::currentIndexChanged, this, Guarded(this, &DxccWindow::ViewChange));
    for (QCheckBox* box : {CbLotw, CbPaper, CbEqsl, CbAllEntities})
        connect(box, &QCheckBox::toggled, this, Guarded(this, &DxccWindow::ViewChange));
    connect(TvDxcc->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { RunGuarded(this, [&] { HeaderClick(column); }); });
    connect(TvDxcc, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { RunGuarded(this, [&] { TableDblClick(index); }); });
    connect(BtDxccCsv, &QPushButton::clicked, this, Guarded(this, &DxccWindow::BtDxccCsvClick));
    connect(BtDxccPicture, &QPushButton::clicked, this, Guarded(this, &DxccWindow::BtDxccPictureClick));
    connect(BtDxccLotw, &QPushButton::clicked, this, Guarded(this, &DxccWindow::BtDxccLotwClick));
    connect(BtDxccUnmatched, &QPushButton::clicked, this, Guarded(this, &DxccWindow::BtDxccUnmatchedClick));
}

} // namespace morvel
