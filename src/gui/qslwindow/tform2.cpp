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
// The list scrolls sideways over a fixed width, however long its lines.
constexpr int kListScrollWidth = 1000;
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kLightGrey(0xE8, 0xE8, 0xE8);
// Windows' default colour of an inactive caption's gradient; Qt's palette has
// no role for it.
const QColor kGradientInactiveCaption(0xD7, 0xE4, 0xF2);

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* box = Make<QCheckBox>(parent, name, geometry);
    box->setText(caption);
    // The boxes stand close together, some overlapping the next; a caption
    // near its own box leaves a gap before the next one.
    box->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));
    return box;
}

void SetColours(QWidget* widget, const QColor& text, const QColor& base)
{
    QPalette palette = widget->palette();
    if (text.isValid())
        palette.setColor(QPalette::Text, text);
    if (base.isValid())
        palette.setColor(QPalette::Base, base);
    widget->setPalette(palette);
}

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

void TForm2::buildControls()
{
    EdMailadr = Make<QLineEdit>(this, "EdMailadr", QRect(8, 0, 280, 24));
    EdMailadr->setFont(FixedFont(QStringLiteral("Courier New"), 13));

    Bt1st = Make<QPushButton>(this, "Bt1st", QRect(292, 0, 36, 23));
    Bt1st->setText(QStringLiteral("1st"));
    Bt1st->setToolTip(QStringLiteral("This will generate the top line\n"
                                     "for 1-3 following eQSL on the\n"
                                     "eQSLlines.\n"
                                     "The top line contains only data\n"
                                     "about the station and the password\n"
                                     "as defined in\n"
                                     "QSLdefaults.txt lines 5,6,7\n"
                                     "They can be edited in the right\n"
                                     "memo window."));

    BtQSL = Make<QPushButton>(this, "BtQSL", QRect(330, -1, 37, 25));
    BtQSL->setText(QStringLiteral("QSL"));
    BtQSL->setToolTip(QStringLiteral("This will generate a QSL to print on a file\n"
                                     "and an eQSL line to send on internet.\n"
                                     "eQSL expects a 1st line to identify the\n"
                                     "sender, then up to 3 QSL- lines are possible."));

    Cnb = MakeCheckBox(this, "Cnb", QStringLiteral("nb"), QRect(373, 0, 42, 24));
    Cnb->setToolTip(QStringLiteral("include new band message"));
    Cnm = MakeCheckBox(this, "Cnm", QStringLiteral("nm"), QRect(412, 0, 42, 24));
    Cnm->setToolTip(QStringLiteral("include new mode message"));
    Clotw = MakeCheckBox(this, "Clotw", QStringLiteral("L"), QRect(453, 0, 33, 24));
    Cwatt = MakeCheckBox(this, "Cwatt", QStringLiteral("W"), QRect(486, 0, 33, 24));
    Ctest = MakeCheckBox(this, "Ctest", QStringLiteral("t"), QRect(522, 0, 33, 24));
    Ctest->setToolTip(QStringLiteral("Test send eQSL myself"));

    MemoA = Make<Memo>(this, "MemoA", QRect(8, 24, 342, 96));
    MemoA->setFixedWidth(342);
    MemoA->setMinimumHeight(76);
    MemoA->setMaximumHeight(96);
    MemoA->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemoA->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label's five lines fill the memo; the document's usual margin of
    // 4 pixels above and below them would leave no room for the fifth.
    MemoA->document()->setDocumentMargin(1);
    // The memo's own menu, with the station's postal address below it.
    MemoA->setContextMenuPolicy(Qt::CustomContextMenu);
    ActAddressEdit = new QAction(QStringLiteral("postal address\u2026"), this);
    ActAddressEdit->setObjectName(QStringLiteral("ActAddressEdit"));
    ActAddressEdit->setToolTip(QStringLiteral("The station's postal address in the address book, for envelopes"));

    Memo0 = Make<Memo>(this, "Memo0", QRect(352, 24, 200, 72));
    SetColours(Memo0, kNavy, QColor());
    Memo0->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo0->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo0->setFocusPolicy(Qt::ClickFocus);
    Memo0->setToolTip(QStringLiteral("If you edit here, it will be saved at close\n"
                                     "of Morvel to QSLdefaults.txt and loaded\n"
                                     "at the next starts."));
    // The designed content; the settings file replaces it when it can be read.
    Memo0->setLines(BuiltInQslSettings());

    MemoB = Make<Memo>(this, "MemoB", QRect(8, 122, 342, 104));
    MemoB->setFont(FixedFont(QStringLiteral("Lucida Console"), 12));
    SetColours(MemoB, QColor(), kLightGrey);
    MemoB->setMaximumHeight(104);
    MemoB->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemoB->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    ListBox1 = Make<ListBox>(this, "ListBox1", QRect(352, 96, 192, 130));
    ListBox1->setItemDelegate(new WideRowDelegate(kListScrollWidth, ListBox1));
    lines_ = new QslLinesModel(ListBox1);
    ListBox1->setModel(lines_);
    ListBox1->setFont(FixedFont(QStringLiteral("Lucida Console"), 11));
    SetColours(ListBox1, kNavy, QApplication::palette("QMenuBar").color(QPalette::Window));
    ListBox1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setFocusPolicy(Qt::ClickFocus);
    ListBox1->setToolTip(QStringLiteral("Display the QSLlines.adif.txt file contents.\n"
                                        "You can read the file with a text editor\n"
                                        "and erase/rename it with the windows\n"
                                        "tools. It is appended by Morvel only,\n"
                                        "not used,"));

    MemoC = Make<Memo>(this, "MemoC", QRect(46, 228, 499, 203));
    SetColours(MemoC, QColor(), kGradientInactiveCaption);
    MemoC->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoC->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoC->setToolTip(QStringLiteral("Here are the 1st line and the following\n"
                                     "3 QSL lines collected. They can be selected\n"
                                     "^C with the mouse and ^V on a URL line\n"
                                     "on the browser with a final [Enter]\n"
                                     "\n"
                                     "You can collect and save on disk the lines\n"
                                     "on the Notepad or another simple editor\n"
                                     "for later transmission to eQSL."));
    // A pasted line must stay one line for the browser.
    MemoC->installEventFilter(this);

    BtLabels = Make<QPushButton>(this, "BtLabels", QRect(8, 228, 36, 23));
    BtLabels->setText(QStringLiteral("lbl"));
    BtLabels->setToolTip(QStringLiteral("Labels for all QSOs listed in the main window"));

    const QList<QWidget*> tabOrder{MemoA, EdMailadr, BtQSL, MemoB, Cnb, Cnm, Clotw, Cwatt, Ctest, Bt1st, MemoC, BtLabels};
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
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
        Dialogs::instance().errorReport(this, ReadErrorText(files_.settingsPath(), settings)
                                                  + QStringLiteral("\nThe file is left as it is: the settings shown "
                                                                   "now are not saved to it at the end."));
}

void TForm2::FormDestroy()
{
    const std::vector<std::string> lines = Memo0->lines();
    const SaveResult saved = files_.saveSettings(lines);
    if (saved.ok())
        return;
    // The windows are still up: what was typed into the memo can go elsewhere.
    Dialogs::instance().errorReport(this, SaveErrorText(files_.settingsPath(), saved)
                                              + QStringLiteral("\nChoose another place for the settings, so that "
                                                               "nothing you typed is lost."));
    FileDialogOptions dialog{QStringLiteral("Save the QSL settings elsewhere"), QString::fromLatin1(kQslDefaultsFile),
                             QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"), QString()};
    SaveAs(this, dialog, logbook_.fileName(), JoinTextLines(lines), {false, kQslFileMode});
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
