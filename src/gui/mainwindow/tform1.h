// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the input file row and the filters (Panel1), the detail
// panel, the main list and the writers' row (Panel2), and the same-station
// list below.
//
// Data flow: "read" has the core read the chosen file into the logbook's
// list: record texts that are new and pass the filter controls become log
// entries in date-and-time order, and the logbook tells every window that
// the list changed. Every change of the main list's selection, by the user
// or by the program, shows the entry in the detail panel and refills the
// same-station list, except while a read runs. Handlers stay thin: the
// rules live in the core library, the shared state in the logbook.

#include "utils/dialogs.h"

#include <QWidget>

#include <memory>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvel {

class DetailPanel;
class FilterControls;
class CardsWindow;
class DxccWindow;
class ListBox;
class Logbook;
class LogListModel;
class TForm2;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(Logbook& logbook, QWidget* parent = nullptr);
    ~TForm1() override;

    // The QSL window that "adr" and a right click on the main list fill and
    // show, and whose settings are saved when this window closes.
    void setQslWindow(TForm2* form2) { form2_ = form2; }

    // How often a running read brings its counters and the list on screen;
    // 0 repaints after every record.
    void setProgressInterval(int milliseconds) { progressIntervalMs_ = milliseconds; }

    // The file choice after the dialog, also taken for a file named on the
    // command line: shows the name and arms the read, which opens the file.
    void chooseInputFile(const QString& path);
    // A file named on the command line: chosen as above when it can be read;
    // otherwise one message names it and why, and nothing is chosen.
    void startWithFile(const QString& path);

    bool readArmed() const { return readArmed_; }
    bool reading() const { return reading_; }
    const std::string& selectedRecord() const { return selectedRecord_; }

    // The DXCC window, once "dxcc" has opened it.
    DxccWindow* dxccWindow() const { return dxccWindow_; }
    // The DXCC window keeps its size and place between runs.
    void rememberDxccWindowPlace() { rememberDxccWindowPlace_ = true; }
    // The cards window, once "cards" has opened it; it keeps its place too.
    CardsWindow* cardsWindow() const { return cardsWindow_; }
    void rememberCardsWindowPlace() { rememberCardsWindowPlace_ = true; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window, one function a panel.
    void buildFilePanel();
    void buildFilterControls();
    void buildDetailPanel();
    void buildWriterRow();
    void connectHandlers();

    // Log loading.
    void FormCreate();
    void FormChangeBounds();
    void BtInFileNameClick();
    void setInputFileName(const std::string& bytes);
    void BtReadClick();
    // Selection.
    void FilterChange();
    void FilterKeyDown(int key);
    // Browsing.
    void ShowDetail(std::string_view entry);
    void FillSameCallList(std::string_view call, long index, long& position);
    void ListBox1Click();
    void ListBox1SelectionChange();
    void ListBox1MouseDown(Qt::MouseButton button);
    void ListBox2DblClick();
    void ListBox2SelectionChange();
    void EScallKeyDown(int key);
    void BtClearListsClick();
    void BtDetailClick();
    void BtDxccClick();
    void BtCardsClick();
    void selectListed(std::size_t index);
    // Output.
    void BtFwriteClick();
    void BtFwtextClick();
    std::int64_t writeTextList(const ByteSink& put);

    void setStatusText(const std::string& text);
    std::string searchText() const;

    Logbook& logbook_;
    // Private state.
    std::int64_t recordNo_ = 0;
    bool readArmed_ = false;
    bool reading_ = false;
    std::string selectedRecord_;
    TForm2* form2_ = nullptr;

    // How often a running read shows its progress.
    int progressIntervalMs_ = 40;

    FileDialogOptions openDialog1_;
    FileDialogOptions saveDialog1_;
    FileDialogOptions saveDialog2_;
    // The first ADIF file of a run is offered under the input file's name.
    bool adifNameOffered_ = false;

    // Controls, named as in the form.
    QFrame* Panel1 = nullptr;
    QPushButton* BtInFileName = nullptr;
    QLineEdit* EdInFileNm = nullptr;
    QLabel* Lbok1 = nullptr;
    QPushButton* BtRead = nullptr;
    QLabel* LbRead = nullptr;
    QPushButton* BtDxcc = nullptr;
    DxccWindow* dxccWindow_ = nullptr;
    bool rememberDxccWindowPlace_ = false;
    QPushButton* BtCards = nullptr;
    CardsWindow* cardsWindow_ = nullptr;
    bool rememberCardsWindowPlace_ = false;
    std::unique_ptr<FilterControls> filters_;

    QFrame* Panel2 = nullptr;
    std::unique_ptr<DetailPanel> detail_;
    QLineEdit* EDcall = nullptr;
    QLineEdit* EScall = nullptr;
    QLabel* LbLines = nullptr;
    QPushButton* BtDetail = nullptr;
    QPushButton* BtClearLists = nullptr;
    ListBox* ListBox1 = nullptr;
    LogListModel* model1_ = nullptr;
    QPushButton* BtFwrite = nullptr;
    QLineEdit* EdFwrite = nullptr;
    QLabel* LwOK = nullptr;
    QPushButton* BtFwtext = nullptr;
    QCheckBox* CBff = nullptr;
    QCheckBox* CBmult = nullptr;
    ListBox* ListBox2 = nullptr;
};

} // namespace morvel
