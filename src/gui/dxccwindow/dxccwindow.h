// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "DXCC and bands" window: which DXCC entities the logbook has worked and
// confirmed on which band, and so which cards are still worth sending.
//
// Data flow: the logbook holds the DxccMatrix (core) of the chosen file,
// which the label sheets share; showMatrix() takes it as it is now, and the
// window takes it again when the logbook's file changes. The mode class and
// the confirmation kinds chosen here make a DxccView, which the logbook
// keeps for "needed only" labels; MakeDxccTable turns matrix and view into
// the table that DxccModel shows and that the CSV and the picture are made
// of. The window only reads the main list: it counts the listed QSOs whose
// slot is confirmed (whole entries, as the label sheets read them, so that
// both count the same) whenever the list changes, and a double click on a
// cell asks for the slot's most recent listed QSO to be selected. With the
// logbook's country file the entities bear its names, records without an
// entity number take the one of their call, and "show entities not worked"
// adds a row for each entity of the file that the view lacks.

#include "utils/dialogs.h"
#include "awards/dxccmatrix.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace morvel {

class DxccModel;
class Logbook;

class DxccWindow : public QWidget {
    Q_OBJECT

public:
    explicit DxccWindow(Logbook& logbook, QWidget* parent = nullptr);

    // Shows the matrix of the logbook's file as it is now; false, with the
    // reason in the window's note, when the file cannot be read. The first
    // matrix sets the window's size, unless one was kept from an earlier
    // run: about 20 entities and every band.
    bool showMatrix();
    const DxccMatrix& matrix() const { return *matrix_; }
    DxccView view() const;

    // The whole table as a picture, every row and column.
    QImage picture() const;

signals:
    // A double click asks for this entry of the main list to be selected.
    void listedEntryChosen(std::size_t index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    // A table view as the window shows it: no row numbers, rows one line high.
    static void SetUpTable(QTableView* table);
    void connectHandlers();
    void ViewChange();
    void HeaderClick(int column);
    void TableDblClick(const QModelIndex& index);
    void BtDxccCsvClick();
    void BtDxccPictureClick();
    void BtDxccLotwClick();
    void BtDxccUnmatchedClick();
    // The line of the LoTW report's counts.
    void showLotw();
    void confirmationsChanged();
    void showTotals();
    void listChanged();
    void fileChanged();
    void countList();
    QSize openingSize() const;
    // Saves bytes under a name the user chooses; the note tells where.
    void save(FileDialogOptions& dialog, std::string_view bytes);

    Logbook& logbook_;
    std::shared_ptr<const DxccMatrix> matrix_ = std::make_shared<DxccMatrix>();
    std::string fileName_;
    bool hasMatrix_ = false;
    bool listCounted_ = false;
    FileDialogOptions csvDialog_;
    FileDialogOptions pictureDialog_;
    FileDialogOptions lotwDialog_;
    FileDialogOptions unmatchedDialog_;
    // Cleared by Qt when the window closes (it deletes itself then).
    QPointer<QWidget> unmatched_;

    DxccModel* model_ = nullptr;
    QComboBox* CbModeClass = nullptr;
    QCheckBox* CbLotw = nullptr;
    QCheckBox* CbPaper = nullptr;
    QCheckBox* CbEqsl = nullptr;
    QCheckBox* CbAllEntities = nullptr;
    QPushButton* BtDxccCsv = nullptr;
    QPushButton* BtDxccPicture = nullptr;
    QLabel* LbDxccFile = nullptr;
    QTableView* TvDxcc = nullptr;
    QLabel* LbDxccTotals = nullptr;
    QLabel* LbDxccList = nullptr;
    QLabel* LbDxccNote = nullptr;
    QPushButton* BtDxccLotw = nullptr;
    QLabel* LbDxccLotw = nullptr;
    QPushButton* BtDxccUnmatched = nullptr;
};

} // namespace morvel
