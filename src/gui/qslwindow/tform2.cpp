// SPDX-License-Identifier: GPL-3.0-or-later
// The QSL window: its controls, its settings and the collection of composed
// lines. The rules of its two files are in QslFiles; the card text and the
// lines it composes are in tform2_card.cpp.

#include "qslwindow/tform2.h"

#include "utils/dialogs.h"
#include "qsl/eqsl.h"
#include "log/fields.h"
#include "utils/filemessages.h"
#include "labels/labeldialog.h"
#include "qslwindow/addressdialog.h"
#include "logbook.h"
#include "qslwindow/qsllines.h"
#include "files/userfolder.h"
#include "widgets/controls.h"
#include "widgets/fonts.h"
#include "widgets/listbox.h"
#include "widgets/memo.h"
#include "utils/showntext.h"
#include "widgets/windowplace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace morvel {

namespace {

constexpr int kQslWindowWidth = 555, kQslWindowMinHeight = 240, kQslWindowMaxHeight = 440;

} // namespace

TForm2::TForm2(Logbook& logbook, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), logbook_(logbook),
      files_(logbook.qslFolder())
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("address label + eQSL"));
    setFont(FixedFont(QStringLiteral("Consolas"), 17));
    setMinimumSize(kQslWindowWidth, kQslWindowMinHeight);
    setMaximumSize(kQslWindowWidth, kQslWindowMaxHeight);
    move(314, 177);
    resize(kQslWindowWidth, kQslWindowMaxHeight);
    buildControls();
    connectHandlers();
    RunGuarded(this, [this] { FormCreate(); });
}

TForm2::~TForm2() = default;

void TForm2::saveAtEnd()
{
    if (saved_)
        return;
    saved_ = true;
    RunGuarded(this, [this] { FormDestroy(); });
}

void TForm2::connectHandlers()
{
    connect(Bt1st, &QPushButton::clicked, this, Guarded(this, &TForm2::Bt1stClick));
    connect(BtQSL, &QPushButton::clicked, this, Guarded(this, &TForm2::BteQSLClick));
    connect(BtLabels, &QPushButton::clicked, this, Guarded(this, &TForm2::BtLabelsClick));
    connect(ActAddressEdit, &QAction::triggered, this, Guarded(this, &TForm2::ActAddressEditClick));
    connect(MemoA, &QWidget::customContextMenuRequested, this, &TForm2::MemoAContextMenu);
    // A double click of the left button anywhere in the list counts, as in
    // the list box it stands for; the handler itself looks at the selected line.
    ListBox1->viewport()->installEventFilter(this);
    MemoA->viewport()->installEventFilter(this);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MemoC && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    // The card may have been marked since the QSO was shown.
    if (watched == MemoA->viewport() && event->type() == QEvent::ToolTip)
        showAddressTip();
    if (watched == ListBox1->viewport() && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        RunGuarded(this, [this] { ListBox1DblClick(); });
    return QWidget::eventFilter(watched, event);
}

const std::vector<std::string>& TForm2::storedLines() const
{
    return lines_->lines();
}

void TForm2::FormCreate()
{
    MemoA->clear();
    MemoB->clear();
    MemoC->clear();
    EdMailadr->clear();

    // Started from the desktop, the files have a folder of their own.
    std::string reason;
    const std::string& folder = logbook_.qslFolder();
    if (!folder.empty() && !MakeOwnerOnlyFolder(folder, reason)) {
        Dialogs::instance().errorReport(this, QStringLiteral("Cannot make folder \"%1\": %2.")
                                                  .arg(ShownText(folder), QString::fromLocal8Bit(reason.c_str())));
        return;
    }

    // A first start finds no file: the built-in lines stand without a word,
    // and the end writes them for the next start.
    std::vector<std::string> lines;
    const ReadResult settings = files_.loadSettings(lines);
    if (settings.ok())
        Memo0->setLines(lines);
    else if (settings.unreadable())
        Dialogs::instance().errorReport(this, QStringLiteral("%1\nThe file is left as it is: the settings shown now "
                                                             "are not saved to it at the end.")
                                                  .arg(ReadErrorText(files_.settingsPath(), settings)));
}

void TForm2::FormDestroy()
{
    const std::vector<std::string> lines = Memo0->lines();
    const SaveResult saved = files_.saveSettings(lines);
    if (saved.ok())
        return;
    // The windows are still up: what was typed into the memo can go elsewhere.
    Dialogs::instance().errorReport(this, QStringLiteral("%1\nChoose another place for the settings, so that nothing "
                                                         "you typed is lost.")
                                              .arg(SaveErrorText(files_.settingsPath(), saved)));
    FileDialogOptions dialog{QStringLiteral("Save the QSL settings elsewhere"), QString::fromLatin1(kQslDefaultsFile),
                             QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"), QString()};
    // A cancelled dialog is asked about once more, so that the memo is not
    // lost by a slip: No, the default, offers the dialog a second time.
    const auto saveElsewhere = [&] {
        return SaveAs(this, dialog, logbook_.fileName(), JoinTextLines(lines), {false, kQslFileMode}).saved();
    };
    if (saveElsewhere())
        return;
    if (!Dialogs::instance().askYesNo(this, QStringLiteral("End without saving"),
                                      QStringLiteral("End Morvel without saving the QSL settings? What the settings "
                                                     "memo holds is lost.")))
        saveElsewhere();
}

void TForm2::showWindow()
{
    show();
    raise();
    activateWindow();
    // Said once a run, when the user first meets the window whose files it concerns.
    if (!folderChecked_) {
        folderChecked_ = true;
        const QString problem = logbook_.qslFolderProblem();
        if (!problem.isEmpty())
            Dialogs::instance().message(this, problem);
    }
}

void TForm2::Bt1stClick()
{
    if (!EqslLoginReady())
        return;
    QslLineMode = 0;
    AddEqslLine();
}

void TForm2::BteQSLClick()
{
    if (!EqslLoginReady())
        return;
    QslLineMode = 1;
    AddEqslLine();
}

void TForm2::AddEqslLine()
{
    // A folder that takes no file is named before the line is made: the line
    // still goes to the memos, for the browser, but not to the lines file.
    const QString folderProblem = logbook_.qslFolderProblem();
    if (!folderProblem.isEmpty())
        Dialogs::instance().message(this, folderProblem);
    const std::string line = ComposeEqslLine();
    MemoB->appendLine(line);
    MemoC->appendLine(EncodeEqslLine(line));
    if (!folderProblem.isEmpty())
        return;

    // A lines file that cannot be read is not replaced: the new line then
    // stays only in the two memos.
    QslFiles::Appended appended = files_.appendLine(line);
    if (appended.read.unreadable()) {
        Dialogs::instance().errorReport(this, ReadErrorText(files_.linesPath(), appended.read));
        return;
    }
    lines_->setLines(std::move(appended.lines));
    if (!appended.saved.ok()) {
        Dialogs::instance().errorReport(this, SaveErrorText(files_.linesPath(), appended.saved));
        return;
    }
    ListBox1->setItemIndex(ListBox1->count() - 1);
}

void TForm2::ListBox1DblClick()
{
    const int index = ListBox1->itemIndex();
    const std::vector<std::string>& stored = lines_->lines();
    if (index < 0 || static_cast<std::size_t>(index) >= stored.size())
        return;
    MemoC->appendLine(EncodeEqslLine(stored[static_cast<std::size_t>(index)]));
    MemoC->setFocus();
}

void TForm2::MemoAContextMenu(const QPoint& at)
{
    QMenu* menu = MemoA->createStandardContextMenu(at);
    menu->addSeparator();
    menu->addAction(ActAddressEdit);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(MemoA->viewport()->mapToGlobal(at));
}

void TForm2::ActAddressEditClick()
{
    if (FieldView(CurrentQso, "<call:").empty()) {
        Dialogs::instance().message(this, QStringLiteral("No QSO is shown: choose one in the main window and press "
                                                         "[adr] first."));
        return;
    }
    auto* dialog = new AddressDialog(logbook_, CurrentQso, this);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TForm2::BtLabelsClick()
{
    if (!labelDialog_) {
        labelDialog_ = new LabelDialog(logbook_, this);
        if (rememberLabelDialogPlace_)
            RememberWindowPlace(labelDialog_, this);
    }
    labelDialog_->show();
    labelDialog_->raise();
    labelDialog_->activateWindow();
}

} // namespace morvel

// The class's meta-object code, compiled with the unit that has read its headers.
#include "moc_tform2.cpp"
