// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "DXCC and bands" window: which DXCC entities the logbook has worked and
// confirmed on which band, and so which cards are still worth sending.
//
// Data flow: the main window's "dxcc" button reads the chosen file into a
// DxccMatrix (core), which the label sheets share, and hands it over with
// setMatrix(). The mode class and
// the confirmation kinds chosen here make a DxccView; MakeDxccTable turns
// matrix and view into the table that DxccModel shows and that the CSV and
// the picture are made of. The window only reads the main list: it counts
// the listed QSOs whose slot is confirmed (whole entries, as the label sheets
// read them, so that both count the same), and a double click on a cell hands
// the slot's most recent listed QSO to the main window, which selects it.

#include "dxccmatrix.h"
#include "loglist.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace morvel {

class DxccModel;

class DxccWindow : public QWidget {
    Q_OBJECT

public:
    // list: the main list, read when its QSOs are counted or searched.
    explicit DxccWindow(const LogList& list, QWidget* parent = nullptr);

    // The matrix of the file named fileName (bytes). The first matrix sets
    // the window's size, unless one was kept from an earlier run: about 20
    // entities and every band.
    void setMatrix(std::shared_ptr<const DxccMatrix> matrix, const std::string& fileName);
    const DxccMatrix& matrix() const { return *matrix_; }
    DxccView view() const;

    // Selects a main list index in the main window.
    void setEntrySelector(std::function<void(std::size_t index)> select) { select_ = std::move(select); }
    // The main list has changed: its count follows.
    void listChanged();

    // The whole table as a picture, every row and column.
    QImage picture() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void ViewChange();
    void HeaderClick(int column);
    void TableDblClick(const QModelIndex& index);
    void BtDxccCsvClick();
    void BtDxccPictureClick();
    void showTotals();
    void countList();
    QSize openingSize() const;
    // Saves bytes under a name the user chooses; false when cancelled or failed.
    bool save(const QString& title, QString& lastName, const QString& filter, const QString& suffix,
              const std::string& bytes);

    const LogList& list_;
    std::shared_ptr<const DxccMatrix> matrix_ = std::make_shared<DxccMatrix>();
    std::string fileName_;
    bool hasMatrix_ = false;
    bool listCounted_ = false;
    std::function<void(std::size_t)> select_;
    QString lastCsv_ = QStringLiteral("dxcc.csv");
    QString lastPicture_ = QStringLiteral("dxcc.png");

    DxccModel* model_ = nullptr;
    QComboBox* CbModeClass = nullptr;
    QCheckBox* CbLotw = nullptr;
    QCheckBox* CbPaper = nullptr;
    QCheckBox* CbEqsl = nullptr;
    QPushButton* BtDxccCsv = nullptr;
    QPushButton* BtDxccPicture = nullptr;
    QLabel* LbDxccFile = nullptr;
    QTableView* TvDxcc = nullptr;
    QLabel* LbDxccTotals = nullptr;
    QLabel* LbDxccList = nullptr;
    QLabel* LbDxccNote = nullptr;
};

} // namespace morvel
