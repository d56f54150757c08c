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
// The address label's tooltip tells whether the QSO's card was marked as
// sent in the QSL ledger, QSLsent.adi, which lies beside the two files.

#include "labels/labeldialog.h"
#include "qslledger.h"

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

// Both in the current working directory.
inline constexpr const char* kQslDefaultsFile = "QSLdefaults.txt";
inline constexpr const char* kQslLinesFile = "QSLlines.adif.txt";

class TForm2 : public QWidget {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // Puts one QSO (a record text or a whole log entry) into the window.
    void FillQslWindow(const std::string& record);
    // Shows the window, not modally, and brings it to the front.
    void showWindow();
    // Where the label sheets take the main list's entries from.
    void setListedEntries(ListedEntries entries) { listedEntries_ = std::move(entries); }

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
    void ListBox1Click();
    void ListBox1DblClick();
    void BtLabelsClick();
    // The address label's tooltip for CurrentQso, from the ledger as the
    // file holds it now.
    void showSentMark();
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
    QslLedgerFile ledger_{kQslLedgerFile};

    int QslLineMode = 0;
    std::string CurrentQso;
    // QSLdefaults.txt is there but could not be read at start.
    bool keepSettingsFile_ = false;
};

} // namespace morvel
