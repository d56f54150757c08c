// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The label sheet dialog: address labels or QSO labels for every QSO of the
// main list, saved as PDF or printed.
//
// How data flows: it is not modal, and the user may filter and read again
// while it is open, so each button takes the logbook's main list as it is at
// that moment, and the line of counts follows the logbook's "list changed".
// The core's label rules (labels.h, leaveout.h) take the entries with the
// options the controls hold and give the labels of a run; LabelPainter draws
// the run's pages, into a PDF that SaveAs writes or onto the printer the
// Dialogs seam offers. The settings are kept between runs.
//
// The logbook's QSL ledger (QSLsent.adi) says which QSOs got a card already:
// it is read again when the logbook says it has changed, and before each PDF
// or print; those QSOs are left out by default, and
// after a PDF is written or a print job sent the dialog asks whether to mark
// the QSOs on the labels as sent. "needed only" reads the logbook's DXCC
// matrix with the view the DXCC window chose. The sort "QSL route" puts the
// labels in the bundles of the logbook's country file, which "bundles…"
// lists as CSV.
//
// Address labels take the logbook's address book (QSLaddresses.adi): a
// station without a street address there is left out unless CbNoStreet is
// ticked. The book is filled by a look-up in a callbook (addresslookup.h),
// an import from another logger's ADIF file, or the QSL window's address
// editor, and emptied by BtForgetAddresses (addressactions.h).

#include "utils/dialogs.h"
#include "qsl/labels.h"
#include "qsl/leaveout.h"

#include <QDialog>

#include <array>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace morvel {

class ElidedLabel;
class Logbook;

class LabelDialog : public QDialog {
    Q_OBJECT

public:
    explicit LabelDialog(Logbook& logbook, QWidget* parent = nullptr);

    // What the controls ask for.
    LabelOptions options() const;
    LabelSheet sheet() const;
    bool outlines() const;


protected:
    void showEvent(QShowEvent* event) override;

private:
    // The selection for the list, the files and the controls as they are
    // now, made once for each action.
    struct Pick {
        std::vector<std::string_view> entries; // the main list, valid until it changes
        LabelOptions options;
        LabelPick labels;
        QString neededProblem; // why "needed only" could not be applied
    };

    void buildControls();
    void buildKindRows(QFormLayout* form);
    void buildSheetRows(QFormLayout* form);
    void buildRuleRows(QFormLayout* form);
    void buildCountRows(QFormLayout* form);
    void buildPrintRows(QFormLayout* form);
    void connectHandlers();
    void loadSettings();
    void saveSettings() const;

    // The main list, the ledger or the DXCC view changed: the counts follow.
    void logbookChanged();
    void CbSheetChange();
    void CustomChange();
    void KindChange();
    // A setting that the line of counts or the bundle controls follow.
    void RuleChange();
    void BtLeftOutClick();
    void BtBundlesClick();
    void BtPdfClick();
    void BtPrintClick();
    void BtLookupClick();
    void BtAddressImportClick();
    void BtForgetAddressesClick();
    void CallbookChange();

    Pick pick(const LabelOptions& options, bool noStreet) const;
    // The labels for the list as it is now, and the QSOs on them; false, with
    // a message, when there is nothing to print or the sheet cannot take labels.
    bool layOut(LabelOptions& options, LabelRun& run, std::vector<std::string>& onLabels);
    // Reads the ledger when the file has changed since it was last read. A
    // file that is there but cannot be read is reported when a read finds it
    // so, and every time when asked (before labels go out).
    void readLedger(bool reportAlways);
    // The same for the address book, which is reported also the first time
    // the dialog looks at it.
    void readAddresses(bool reportAlways);
    // After labels went out: asks whether to mark their QSOs as sent.
    void offerToMark(const std::vector<std::string>& onLabels, const LabelOptions& options);
    // The counts line and the stations left out, for the list as it is now.
    void showSelection();
    void showPick(const Pick& pick);
    // What the last action did, whole, below the counts.
    void showResult(const QString& text);
    void showSheet(const LabelSheet& sheet);
    bool isCustom() const;
    // The boxes of the sheet's figures in millimetres.
    std::array<QDoubleSpinBox*, 8> figureBoxes() const;

    Logbook& logbook_;
    LabelSheet custom_;
    FileDialogOptions pdfDialog_;
    FileDialogOptions bundlesDialog_;
    // "149 records added to QSLsent.adi", after a marking.
    QString markedNote_;
    // What the last look-up, import or forgetting did.
    QString addressNote_;
    // Whether the dialog has looked at the address book once: a book that
    // cannot be read is reported then, even when another window read it first.
    bool addressesChecked_ = false;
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
    QCheckBox* CbBundleLabels = nullptr;
    QDoubleSpinBox* SbOffsetX = nullptr;
    QDoubleSpinBox* SbOffsetY = nullptr;
    QCheckBox* CbOutline = nullptr;
    QComboBox* CbRoute = nullptr;
    QCheckBox* CbSkipRefused = nullptr;
    QCheckBox* CbSkipSent = nullptr;
    QCheckBox* CbAddressCall = nullptr;
    QCheckBox* CbSlashedZero = nullptr;
    QCheckBox* CbNeeded = nullptr;
    QCheckBox* CbRepliesOnly = nullptr;
    QCheckBox* CbNoStreet = nullptr;
    QComboBox* CbCallbook = nullptr;
    QLineEdit* EdCallbookUser = nullptr;
    QPushButton* BtLookup = nullptr;
    QPushButton* BtAddressImport = nullptr;
    QPushButton* BtForgetAddresses = nullptr;
    ElidedLabel* LbCounts = nullptr;
    QLabel* LbResult = nullptr;
    QPushButton* BtLeftOut = nullptr;
    QPushButton* BtBundles = nullptr;
    QPlainTextEdit* MemoLeftOut = nullptr;
    QPushButton* BtPdf = nullptr;
    QPushButton* BtPrint = nullptr;
    QPushButton* BtClose = nullptr;
};

} // namespace morvel
