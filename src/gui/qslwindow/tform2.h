// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The QSL window: address label, QSL card text and eQSL upload lines for one
// QSO handed over by the main window.
//
// How data flows: QslFiles loads the settings from QSLdefaults.txt into the
// memo Memo0 when the window is created, and writes them back when the main
// window closes. FillQslWindow puts a QSO's address label (MemoA, EdMailadr)
// and card text (MemoB) from the core's card rules; the address label's
// tooltip tells whether the QSO's card was marked as sent in the logbook's
// QSL ledger (QSLsent.adi beside the two files) and shows the station's
// postal address from the logbook's address book (QSLaddresses.adi), which
// "postal address…" in MemoA's context menu (ActAddressEdit) edits in an
// AddressDialog.
// Bt1st and BtQSL compose a
// line in the core's eQSL unit from the QSO, Memo0, card line 5 and the
// check boxes; the plain line goes below the card text, the encoded one into
// MemoC for the browser, and QslFiles appends the plain one to
// QSLlines.adif.txt, whose lines ListBox1 shows (QslLinesModel); a double
// click there encodes a stored line into MemoC again. Lines are composed and
// kept as bytes; the memos decode them only to show them.

#include "qsl/qslfiles.h"

#include <QWidget>

#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace morvel {

class LabelDialog;
class ListBox;
class Logbook;
class Memo;
class QslLinesModel;

class TForm2 : public QWidget {
    Q_OBJECT

public:
    // The logbook's QSL folder holds the window's two files.
    explicit TForm2(Logbook& logbook, QWidget* parent = nullptr);
    ~TForm2() override;

    // Puts one QSO (a record text or a whole log entry) into the window.
    void FillQslWindow(const std::string& record);
    // Shows the window, not modally, and brings it to the front.
    void showWindow();
    // The label dialog keeps its size and place between runs and first
    // opens beside this window.
    void rememberLabelDialogPlace() { rememberLabelDialogPlace_ = true; }
    // The end of the program, while every window is still up: the settings
    // memo goes back to QSLdefaults.txt (once, however often asked).
    void saveAtEnd();

    const std::string& currentQso() const { return CurrentQso; }
    // The lines ListBox1 holds, as bytes.
    const std::vector<std::string>& storedLines() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildTopRow();
    void buildMemos();
    void buildLists();
    void connectHandlers();

    void FormCreate();
    void FormDestroy();
    void Bt1stClick();
    void BteQSLClick();
    void AddEqslLine();
    // False, after one message, while settings lines 5 and 6 hold no login.
    bool EqslLoginReady();
    void ListBox1DblClick();
    void BtLabelsClick();
    // Opens the address editor for the station of CurrentQso.
    void ActAddressEditClick();
    void MemoAContextMenu(const QPoint& at);
    // The address label's tooltip for CurrentQso: the station's qsl_via text
    // and whether the ledger, as the file holds it now, has its card as sent.
    void showAddressTip();
    // The plain line of the kind QslLineMode names, from the QSO, the
    // settings, card line 5 and the check boxes; may untick Ctest.
    std::string ComposeEqslLine();

    QLineEdit* EdMailadr = nullptr;
    QPushButton* Bt1st = nullptr;
    QPushButton* BtQSL = nullptr;
    QCheckBox* Cnb = nullptr;
    QCheckBox* Cnm = nullptr;
    QCheckBox* Clotw = nullptr;
    QCheckBox* Cwatt = nullptr;
    QCheckBox* Ctest = nullptr;
    Memo* MemoA = nullptr;
    Memo* Memo0 = nullptr;
    Memo* MemoB = nullptr;
    ListBox* ListBox1 = nullptr;
    Memo* MemoC = nullptr;
    QPushButton* BtLabels = nullptr;
    QAction* ActAddressEdit = nullptr;
    QslLinesModel* lines_ = nullptr;
    LabelDialog* labelDialog_ = nullptr;

    Logbook& logbook_;
    int QslLineMode = 0;
    std::string CurrentQso;
    QslFiles files_;
    bool rememberLabelDialogPlace_ = false;
    bool saved_ = false;
    bool folderChecked_ = false;
};

} // namespace morvel
