// SPDX-License-Identifier: GPL-3.0-or-later
#include "dxccwindow/dxccwindow.h"

#include "dxccwindow/dxccmodel.h"
#include "utils/filemessages.h"
#include "logbook.h"
#include "widgets/controls.h"
#include "utils/counted.h"
#include "utils/showntext.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace morvel {

namespace {

constexpr int kOpeningRows = 20;

// Every column as wide as its widest text, measured here rather than by
// asking every cell for its size, which takes long for hundreds of rows.
// The header gives the first three columns room for the sort indicator;
// the band columns, which do not sort, get their text and a margin.
void FitColumns(QTableView* table)
{
    const QAbstractItemModel* model = table->model();
    QHeaderView* header = table->horizontalHeader();
    const QFontMetrics headerFont(header->font());
    const QFontMetrics cellFont(table->font());
    const int margin = 2 * headerFont.horizontalAdvance(QLatin1Char('x'));
    for (int column = 0; column < model->columnCount(); ++column) {
        int width = 0;
        if (column < DxccModel::kFirstBandColumn) {
            for (int row = 0; row < model->rowCount(); ++row)
                width = std::max(width, cellFont.horizontalAdvance(model->index(row, column).data().toString()));
            width = std::max(width + margin, header->sectionSizeHint(column));
        } else {
            width = cellFont.horizontalAdvance(QStringLiteral("LQE"));
            for (const QString& line : model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().split(QLatin1Char('\n')))
                width = std::max(width, headerFont.horizontalAdvance(line));
            width += margin;
        }
        table->setColumnWidth(column, width);
    }
}

} // namespace

DxccWindow::DxccWindow(Logbook& logbook, QWidget* parent) : QWidget(parent, Qt::Window), logbook_(logbook)
{
    setObjectName(QStringLiteral("DxccWindow"));
    setWindowTitle(QStringLiteral("DXCC and bands"));
    csvDialog_ = {QStringLiteral("Save the DXCC table as CSV"), QStringLiteral("dxcc.csv"),
                  QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"), QString()};
    pictureDialog_ = {QStringLiteral("Save the DXCC table as a picture"), QStringLiteral("dxcc.png"),
                      QStringLiteral("PNG pictures (*.png)"), QStringLiteral("png"), QString()};
    lotwDialog_ = {QStringLiteral("Choose a LoTW report"), QStringLiteral("lotwreport.adi"),
                   QStringLiteral("ADIF files (*.adi *.adif);;All files (*)"), QString(), QString()};
    unmatchedDialog_ = {QStringLiteral("Save the unmatched LoTW confirmations as ADIF"),
                        QStringLiteral("lotw-unmatched.adi"), QStringLiteral("ADIF files (*.adi)"), QStringLiteral("adi"),
                        QString()};
    buildControls();
    connectHandlers();
    connect(&logbook_, &Logbook::receivedLedgerChanged, this,
            [this] { RunGuarded(this, [this] { confirmationsChanged(); }); });
    connect(&logbook_, &Logbook::lotwReportChanged, this,
            [this] { RunGuarded(this, [this] { confirmationsChanged(); }); });
    connect(&logbook_, &Logbook::listChanged, this, [this] { RunGuarded(this, [this] { listChanged(); }); });
    connect(&logbook_, &Logbook::fileChanged, this, [this] { RunGuarded(this, [this] { fileChanged(); }); });
}

DxccView DxccWindow::view() const
{
    DxccView view;
    view.modeClass = static_cast<ModeClass>(std::max(0, CbModeClass->currentIndex()));
    view.kinds = (CbLotw->isChecked() ? kConfirmLotw : 0u) | (CbPaper->isChecked() ? kConfirmPaper : 0u)
        | (CbEqsl->isChecked() ? kConfirmEqsl : 0u);
    return view;
}

bool DxccWindow::showMatrix()
{
    std::shared_ptr<const DxccMatrix> matrix = logbook_.dxccMatrix();
    if (!matrix) {
        LbDxccNote->setText(logbook_.dxccProblem());
        return false;
    }
    const bool first = !hasMatrix_;
    matrix_ = std::move(matrix);
    fileName_ = logbook_.fileName();
    hasMatrix_ = true;
    LbDxccFile->setText(ShownText(fileName_));
    // Said once: later notes take its place.
    const QString problem = matrix_->countries() ? QString() : logbook_.countryFileProblem();
    LbDxccNote->setText(problem.isEmpty() ? QString()
                                          : QStringLiteral("Entities are named by the log's country field. %1").arg(problem));
    CbAllEntities->setEnabled(matrix_->countries() != nullptr);
    ViewChange();
    showLotw();
    // A size kept from an earlier run stands.
    if (first && !testAttribute(Qt::WA_Resized))
        resize(openingSize());
    return true;
}

void DxccWindow::fileChanged()
{
    // The window shows the chosen file; while it is closed, "dxcc" shows it anew.
    if (isVisible() && !logbook_.fileName().empty())
        showMatrix();
}

void DxccWindow::ViewChange()
{
    logbook_.setDxccView(view());
    model_->setTable(MakeDxccTable(*matrix_, view(), CbAllEntities->isChecked()));
    FitColumns(TvDxcc);
    showTotals();
    listCounted_ = false;
    if (isVisible())
        countList();
}

void DxccWindow::showTotals()
{
    const DxccTable& table = model_->table();
    QString text = QStringLiteral("%1: %2 worked, %3 confirmed; %4 worked, %5 confirmed, %6 unconfirmed")
                       .arg(Counted(matrix_->admitted(), "QSO", "QSOs"), Counted(table.totalWorked, "entity", "entities"),
                            QString::number(table.totalConfirmed),
                            Counted(table.slotsWorked, "entity-band slot", "entity-band slots"),
                            QString::number(table.slotsConfirmed),
                            QString::number(table.slotsWorked - table.slotsConfirmed));
    if (matrix_->entityFromCall() > 0)
        text += QStringLiteral("; %1 whose entity was taken from the call")
                    .arg(Counted(matrix_->entityFromCall(), "QSO", "QSOs"));
    if (matrix_->withoutEntity() > 0)
        text += QStringLiteral("; %1 without a DXCC entity left out").arg(matrix_->withoutEntity());
    if (matrix_->withoutBand() > 0)
        text += QStringLiteral("; %1 without a band left out").arg(matrix_->withoutBand());
    LbDxccTotals->setText(text);
}

void DxccWindow::listChanged()
{
    listCounted_ = false;
    if (isVisible())
        countList();
}

void DxccWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!listCounted_)
        countList();
}

void DxccWindow::countList()
{
    const DxccView shown = view();
    const LogList& list = logbook_.list();
    std::size_t confirmed = 0;
    // Entries are numbered 0 .. size-1 in the order of placing; the order of
    // the list does not matter for a count.
    for (std::uint32_t id = 0; id < list.size(); ++id)
        confirmed += matrix_->slotConfirmed(list.fieldText(EntryId{id}), shown);
    LbDxccList->setText(QStringLiteral("main list: %1; %2 in slots already confirmed, %3 in slots still unconfirmed")
                            .arg(Counted(static_cast<std::int64_t>(list.size()), "QSO", "QSOs"), QString::number(confirmed),
                                 QString::number(list.size() - confirmed)));
    listCounted_ = true;
}

void DxccWindow::HeaderClick(int column)
{
    QHeaderView* header = TvDxcc->horizontalHeader();
    if (column > DxccModel::kBandsColumn) {
        // Band columns keep the rows as they are.
        header->setSortIndicator(model_->sortColumn(), model_->sortOrder());
        return;
    }
    // A first click on the bands column puts the most confirmed first.
    Qt::SortOrder order = column == DxccModel::kBandsColumn ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (column == model_->sortColumn())
        order = model_->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    model_->sort(column, order);
    header->setSortIndicator(column, order);
}

void DxccWindow::TableDblClick(const QModelIndex& index)
{
    if (!index.isValid() || index.column() < DxccModel::kFirstBandColumn)
        return;
    const DxccTable::Row& row = model_->rowAt(index.row());
    const auto column = static_cast<std::size_t>(index.column() - DxccModel::kFirstBandColumn);
    const std::size_t band = model_->table().bandIndexes[column];
    const ModeClass modeClass = view().modeClass;
    // The list is in ascending date-and-time order: the last QSO of the slot
    // is its most recent.
    const LogList& list = logbook_.list();
    for (std::size_t i = list.size(); i-- > 0;) {
        if (matrix_->inSlot(list.fieldTextAt(i), row.entity, band, modeClass)) {
            LbDxccNote->clear();
            emit listedEntryChosen(i);
            return;
        }
    }
    LbDxccNote->setText(QStringLiteral("The main list holds no QSO of %1 (%2) on %3.")
                            .arg(model_->data(model_->index(index.row(), DxccModel::kNameColumn), Qt::DisplayRole).toString(),
                                 QString::number(row.number), QString::fromStdString(model_->table().bands[column])));
}

void DxccWindow::save(FileDialogOptions& dialog, std::string_view bytes)
{
    const SavedAs saved = SaveAs(this, dialog, fileName_, bytes);
    if (saved.saved())
        LbDxccNote->setText(QStringLiteral("Saved as %1.").arg(ShownText(saved.path)));
}

void DxccWindow::BtDxccCsvClick()
{
    save(csvDialog_, DxccCsv(model_->table(), model_->rowOrder()));
}

void DxccWindow::BtDxccPictureClick()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture().save(&buffer, "PNG")) {
        Dialogs::instance().errorReport(this, QStringLiteral("Cannot make the picture of the table."));
        return;
    }
    save(pictureDialog_, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
}

void DxccWindow::confirmationsChanged()
{
    if (isVisible() && !logbook_.fileName().empty())
        showMatrix();
}

QImage DxccWindow::picture() const
{
    // A view of its own, as large as the whole table, drawn off screen.
    QTableView whole;
    whole.setFont(TvDxcc->font());
    whole.setModel(model_);
    SetUpTable(&whole);
    whole.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    whole.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    whole.horizontalHeader()->setSortIndicatorShown(false);
    for (int column = 0; column < model_->columnCount(); ++column)
        whole.setColumnWidth(column, TvDxcc->columnWidth(column));
    const int frame = 2 * whole.frameWidth();
    const QSize size(whole.horizontalHeader()->length() + frame,
                     whole.horizontalHeader()->sizeHint().height() + whole.verticalHeader()->length() + frame);
    whole.resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    whole.render(&image);
    return image;
}

QSize DxccWindow::openingSize() const
{
    const int frame = 2 * TvDxcc->frameWidth();
    const int tableWidth = TvDxcc->horizontalHeader()->length() + frame + TvDxcc->verticalScrollBar()->sizeHint().width();
    const int tableHeight = TvDxcc->horizontalHeader()->sizeHint().height()
        + kOpeningRows * TvDxcc->verticalHeader()->defaultSectionSize() + frame;
    const QMargins margins = layout()->contentsMargins();
    const int others = layout()->sizeHint().height() - TvDxcc->sizeHint().height();
    QSize size(std::max(tableWidth + margins.left() + margins.right(), layout()->sizeHint().width()), tableHeight + others);
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    return size;
}

} // namespace morvel

// The class's meta-object code, compiled with the unit that has read its headers.
#include "moc_dxccwindow.cpp"
