// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The QSL window: address label, QSL card text and eQSL upload lines for one
// QSO handed over by the main window.
//
// Settings live in the memo Memo0, loaded from QSLdefaults.txt when the
// window is created and written back when it is destroyed. Composed lines go
// in plain form below the card text (MemoB), encoded into MemoC for the
// browser, and in plain form to QSLlines.adif.txt, which ListBox1 shows.
// Both files hold the eQSL password in plain text, so both are written for
// the owner only. Lines are composed and kept as bytes; memo text is UTF-8.

#include "labels/labeldialog.h"

#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace morvel {

class ListBox;
class QslLinesModel;

// Both in the window's folder: the working folder, or the one the command
// line names.
inline constexpr const char* kQslDefaultsFile = "QSLdefaults.txt";
inline constexpr const char* kQslLinesFile = "QSLlines.adif.txt";

class TForm2 : public QWidget {
    Q_OBJECT

public:
    // folder holds the window's files; empty for the working folder.
    explicit TForm2(std::string folder = std::string(), QWidget* parent = nullptr);
    ~TForm2() override;

    // Puts one QSO (a record text or a whole log entry) into the window.
    void FillQslWindow(const std::string& record);
    // Shows the window, not modally, and brings it to the front.
    void showWindow();
    // The label dialog keeps its size and place between runs and first
    // opens beside this window.
    void rememberLabelDialogPlace() { rememberLabelDialogPlace_ = true; }
    // Where the label sheets take the main list's entries from.
    void setListedEntries(ListedEntries entries) { listedEntries_ = std::move(entries); }

    const std::string& folder() const { return folder_; }
    int qslLineMode() const { return QslLineMode; }
    const std::string& currentQso() const { return CurrentQso; }
    // The lines ListBox1 holds, as bytes.
    const std::vector<std::string>& storedLines() const;

    // The settings shown when QSLdefaults.txt cannot be read.
    static QStringList BuiltInSettings();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectHandlers();

    void FormCreate();
    void FormDestroy();
    void Bt1stClick();
    void BteQSLClick();
    void AddEqslLine();
    // False, after one message, while settings lines 5 and 6 hold no login.
    bool EqslLoginReady();
    void ListBox1Click();
    void ListBox1DblClick();
    void BtLabelsClick();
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
    QPlainTextEdit* MemoA = nullptr;
    QPlainTextEdit* Memo0 = nullptr;
    QPlainTextEdit* MemoB = nullptr;
    ListBox* ListBox1 = nullptr;
    QPlainTextEdit* MemoC = nullptr;
    QPushButton* BtLabels = nullptr;
    QslLinesModel* lines_ = nullptr;
    LabelDialog* labelDialog_ = nullptr;
    ListedEntries listedEntries_;

    const std::string folder_;
    int QslLineMode = 0;
    std::string CurrentQso;
    // QSLdefaults.txt is there but could not be read at start.
    bool keepSettingsFile_ = false;
    bool rememberLabelDialogPlace_ = false;
};

} // namespace morvel
