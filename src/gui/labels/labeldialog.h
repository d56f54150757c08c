// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The label sheet dialog: address labels or QSO labels for every QSO of the
// main list, saved as PDF or printed.
//
// How data flows: it is not modal, and the user may filter and read again
// while it is open, so each button asks for the main list's entries as they
// are at that moment. The core's label rules (labels.h, leaveout.h) take them
// with the options the controls hold and give the labels of a run;
// LabelPainter draws the run's pages, into a PDF that SaveFile writes or onto
// the printer the Dialogs seam offers. The settings are kept between runs.

#include "labels.h"
#include "leaveout.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace morvel {

// The main list's entries in list order; valid until the list changes.
using ListedEntries = std::function<std::vector<std::string_view>()>;

class LabelDialog : public QDialog {
    Q_OBJECT

public:
    explicit LabelDialog(ListedEntries entries, QWidget* parent = nullptr);

    // What the controls ask for.
    LabelOptions options() const;
    LabelSheet sheet() const;
    bool outlines() const;

protected:
    bool event(QEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void loadSettings();
    void saveSettings() const;

    void CbSheetChange();
    void CustomChange();
    void KindChange();
    void RuleChange();
    void BtLeftOutClick();
    void BtPdfClick();
    void BtPrintClick();

    // The labels for the list as it is now; false, with a message, when
    // there is nothing to print or the sheet cannot take labels.
    bool layOut(LabelOptions& options, LabelRun& run);
    // The counts line and the stations left out, for the list as it is now.
    void showSelection();
    void showSheet(const LabelSheet& sheet);
    bool isCustom() const;
    // The boxes of the sheet's figures in millimetres.
    std::array<QDoubleSpinBox*, 8> figureBoxes() const;

    ListedEntries entries_;
    LabelSheet custom_;
    QString lastPdf_;
    bool loading_ = false;

    QRadioButton* RbQsoLabels = nullptr;
    QRadioButton* RbAddressLabels = nullptr;
    QComboBox* CbSheet = nullptr;
    QDoubleSpinBox* SbPageWidth = nullptr;
    QDoubleSpinBox* SbPageHeight = nullptr;
    QSpinBox* SbColumns = nullptr;
    QSpinBox* SbRows = nullptr;
    QDoubleSpinBox* SbLabelWidth = nullptr;
    QDoubleSpinBox* SbLabelHeight = nullptr;
    QDoubleSpinBox* SbLeft = nullptr;
    QDoubleSpinBox* SbTop = nullptr;
    QDoubleSpinBox* SbPitchX = nullptr;
    QDoubleSpinBox* SbPitchY = nullptr;
    QSpinBox* SbStart = nullptr;
    QSpinBox* SbPerLabel = nullptr;
    QComboBox* CbSort = nullptr;
    QDoubleSpinBox* SbOffsetX = nullptr;
    QDoubleSpinBox* SbOffsetY = nullptr;
    QCheckBox* CbOutline = nullptr;
    QComboBox* CbRoute = nullptr;
    QCheckBox* CbSkipRefused = nullptr;
    QCheckBox* CbAddressCall = nullptr;
    QLabel* LbCounts = nullptr;
    QPushButton* BtLeftOut = nullptr;
    QPlainTextEdit* MemoLeftOut = nullptr;
    QPushButton* BtPdf = nullptr;
    QPushButton* BtPrint = nullptr;
    QPushButton* BtClose = nullptr;
};

} // namespace morvel
