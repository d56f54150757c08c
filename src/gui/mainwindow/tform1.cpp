// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's construction, layout rules and wiring.

#include "mainwindow/tform1.h"

#include "log/fields.h"
#include "logbook.h"
#include "mainwindow/detailpanel.h"
#include "mainwindow/entrymodels.h"
#include "mainwindow/filtercontrols.h"
#include "qslwindow/tform2.h"
#include "widgets/controls.h"
#include "widgets/fonts.h"
#include "widgets/listbox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace morvel {

namespace {

const QString kCaption = QStringLiteral("Morvel 2020-10-17");
// Two filters, as the file dialog reads ";;".
const QString kOpenDialogFilter = QStringLiteral("ADIF files (*.adi *.adif);;All files (*)");
constexpr int kMinWidth = 640, kMaxWidth = 1200, kMinHeight = 480, kMaxHeight = 700;
constexpr int kMinPanelWidth = 632, kMaxPanelWidth = 1192;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QPoint at, int width = 0)
{
    auto* label = Make<QLabel>(parent, name, QRect(at, QSize(width, 16)));
    label->setText(caption);
    if (width == 0)
        label->adjustSize();
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = Make<QPushButton>(parent, name, geometry);
    button->setText(caption);
    return button;
}

QFrame* MakePanel(QWidget* parent, const char* name, const QRect& geometry, const QColor& colour)
{
    auto* panel = Make<QFrame>(parent, name, geometry);
    panel->setFrameShape(QFrame::StyledPanel);
    if (colour.isValid()) {
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, colour);
        panel->setPalette(palette);
    }
    return panel;
}

void SetWidthWithin(QWidget* widget, int width, int minimum, int maximum)
{
    widget->resize(std::clamp(width, minimum, maximum), widget->height());
}

} // namespace

TForm1::TForm1(Logbook& logbook, QWidget* parent)
    : QWidget(parent), logbook_(logbook), filters_(std::make_unique<FilterControls>())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    setMinimumSize(kMinWidth, kMinHeight);
    setMaximumSize(kMaxWidth, kMaxHeight);
    buildFilePanel();
    buildFilterControls();
    buildDetailPanel();
    buildWriterRow();
    connectHandlers();
    FormCreate();
    resize(640, 520);
    FormChangeBounds();
}

TForm1::~TForm1() = default;

void TForm1::buildFilePanel()
{
    Panel1 = MakePanel(this, "Panel1", QRect(4, 0, 632, 88), QColor(0xA6, 0xCA, 0xF0));
    BtInFileName = MakeButton(Panel1, "BtInFileName", QStringLiteral("filename"), QRect(4, 4, 72, 24));
    BtInFileName->setToolTip(QStringLiteral("Select the .adi file that you downloaded\nfrom the log service to this computer."));
    EdInFileNm = Make<QLineEdit>(Panel1, "EdInFileNm", QRect(80, 6, 400, 20));
    EdInFileNm->setReadOnly(true);
    EdInFileNm->setFocusPolicy(Qt::NoFocus);
    EdInFileNm->setToolTip(QStringLiteral("For display only.\nUse the [filename] button left to select a .adi file to read."));
    Lbok1 = MakeLabel(Panel1, "Lbok1", QStringLiteral("L   "), QPoint(484, 8), 28);
    Lbok1->setToolTip(QStringLiteral("File selected ok for read"));
    BtRead = MakeButton(Panel1, "BtRead", QStringLiteral("read"), QRect(514, 4, 48, 24));
    BtRead->setEnabled(false);
    BtRead->setToolTip(QStringLiteral("Read the chosen file into the list.\nIf disabled: select a file with [filename]\nor change a filter."));
    // In the window's own face, as the other captions: "      read" in the
    // fixed-pitch face would not fit the room right of the read button.
    LbRead = MakeLabel(Panel1, "LbRead", QStringLiteral("      read"), QPoint(566, 8), 62);
}

void TForm1::buildFilterControls()
{
    filters_->buildEdits(Panel1, this);
    // In the free room right of the filters.
    BtDxcc = MakeButton(Panel1, "BtDxcc", QStringLiteral("dxcc"), QRect(572, 32, 52, 24));
    BtDxcc->setToolTip(QStringLiteral("DXCC entities and bands of the chosen file:\nwhich are worked, which confirmed,\n"
                                      "so which cards are worth sending."));
    BtCards = MakeButton(Panel1, "BtCards", QStringLiteral("cards"), QRect(572, 58, 52, 24));
    BtCards->setToolTip(QStringLiteral("Cards received: enter a bundle of paper cards\nfrom the keyboard, card by card."));
    filters_->buildGroups(Panel1);
}

void TForm1::buildDetailPanel()
{
    Panel2 = MakePanel(this, "Panel2", QRect(8, 88, 632, 346), QColor());
    const QFont fixed = FixedFont(QStringLiteral("Lucida Console"), 12);
    detail_ = std::make_unique<DetailPanel>(Panel2, logbook_.list());
    EDcall = detail_->callEdit();

    EScall = Make<QLineEdit>(Panel2, "EScall", QRect(526, 46, 100, 20));
    EScall->setFont(fixed);
    EScall->setToolTip(QStringLiteral("search for call\nfull call, no / (enter key)"));
    QPalette yellow = EScall->palette();
    yellow.setColor(QPalette::Base, Qt::yellow);
    EScall->setPalette(yellow);
    EScall->installEventFilter(this);

    LbLines = MakeLabel(Panel2, "LbLines", QStringLiteral("     kb      lines"), QPoint(352, 70), 180);
    LbLines->setFont(fixed);
    BtDetail = MakeButton(Panel2, "BtDetail", QStringLiteral("adr"), QRect(540, 66, 40, 22));
    BtDetail->setToolTip(QStringLiteral(
        "Shows the address in a small window,\ntogether with the e-mail address.\nThe download holds no street.\n"
        "The text can be copied from there.\nIt also gives a line to send to eQSL\nfor each QSO with your browser."));
    BtClearLists = MakeButton(Panel2, "BtClearLists", QStringLiteral("clr"), QRect(584, 66, 40, 22));

    model1_ = new LogListModel(logbook_.list(), this);
    ListBox1 = Make<ListBox>(Panel2, "ListBox1", QRect(4, 88, 624, 230));
    ListBox1->setModel(model1_);
    ListBox1->setFont(fixed);
    ListBox1->setToolTip(QStringLiteral("right mouseclick on selected line\nwill open QSL window"));

    detail_->addSameStationList(this);
    ListBox2 = detail_->sameStationList();
}

void TForm1::buildWriterRow()
{
    BtFwrite = MakeButton(Panel2, "BtFwrite", QStringLiteral("write.ADI"), QRect(4, 320, 72, 24));
    BtFwrite->setEnabled(false);
    BtFwrite->setToolTip(QStringLiteral(
        "Writes the listed QSOs to a .adi file\nwith long lines: one line for each QSO.\n"
        "Suggestion: take the input file name\nand change its last six characters\n"
        "to sorted, or to a code for the\nfilter you used."));
    EdFwrite = Make<QLineEdit>(Panel2, "EdFwrite", QRect(80, 322, 420, 20));
    EdFwrite->setReadOnly(true);
    EdFwrite->setFont(FixedFont(QStringLiteral("Lucida Console"), 11));
    EdFwrite->setToolTip(QStringLiteral("For display only.\nThe dialog comes with the [write.ADI] button."));
    LwOK = MakeLabel(Panel2, "LwOK", QStringLiteral("_"), QPoint(504, 324), 24);
    BtFwtext = MakeButton(Panel2, "BtFwtext", QStringLiteral("write Textfile"), QRect(640, 320, 96, 24));
    BtFwtext->setToolTip(QStringLiteral(
        "Writes a list to a simple text file,\nto be printed from a text editor.\nPlain text only,\nno formatting."));
    CBff = Make<QCheckBox>(Panel2, "CBff", QRect(740, 322, 44, 20));
    CBff->setText(QStringLiteral("FF"));
    CBff->setToolTip(QStringLiteral("Optional FormFeed and Page number\nevery 64 lines."));
    CBmult = Make<QCheckBox>(Panel2, "CBmult", QRect(786, 322, 56, 20));
    CBmult->setText(QStringLiteral("mult"));
    CBmult->setChecked(true);
    CBmult->setToolTip(QStringLiteral("List multiple QSOs.\nMay take more lines."));

    // The desktop offers Morvel for .adif files as well.
    openDialog1_ = {QStringLiteral("Select file to read"), QStringLiteral("*.adi"), kOpenDialogFilter,
                    QStringLiteral("adi"), QString()};
    saveDialog1_ = {QStringLiteral("Sorted lines write to .ADIF"), QString(), QString(), QStringLiteral("adi"), QString()};
    saveDialog2_ = {QStringLiteral("Write list to .txt file for later printing."), QStringLiteral("adif.txt"),
                    QStringLiteral("*.txt (*.txt)"), QStringLiteral("txt"), QString()};
}

void TForm1::connectHandlers()
{
    connect(BtInFileName, &QPushButton::clicked, this, Guarded(this, &TForm1::BtInFileNameClick));
    connect(BtRead, &QPushButton::clicked, this, Guarded(this, &TForm1::BtReadClick));
    for (QRadioButton* button : filters_->groupButtons())
        connect(button, &QRadioButton::toggled, this, Guarded(this, &TForm1::FilterChange));
    for (QLineEdit* edit : filters_->edits())
        connect(edit, &QLineEdit::textChanged, this, Guarded(this, &TForm1::FilterChange));
    connect(ListBox1, &ListBox::selectionChange, this, Guarded(this, &TForm1::ListBox1SelectionChange));
    connect(ListBox1, &ListBox::click, this, Guarded(this, &TForm1::ListBox1Click));
    connect(ListBox1, &ListBox::doubleClick, this, Guarded(this, &TForm1::ListBox1Click));
    connect(ListBox1, &ListBox::mouseDown, this,
            [this](Qt::MouseButton button) { RunGuarded(this, [&] { ListBox1MouseDown(button); }); });
    connect(ListBox2, &ListBox::selectionChange, this, Guarded(this, &TForm1::ListBox2SelectionChange));
    connect(ListBox2, &ListBox::doubleClick, this, Guarded(this, &TForm1::ListBox2DblClick));
    connect(BtClearLists, &QPushButton::clicked, this, Guarded(this, &TForm1::BtClearListsClick));
    connect(BtDetail, &QPushButton::clicked, this, Guarded(this, &TForm1::BtDetailClick));
    connect(BtDxcc, &QPushButton::clicked, this, Guarded(this, &TForm1::BtDxccClick));
    connect(BtCards, &QPushButton::clicked, this, Guarded(this, &TForm1::BtCardsClick));
    connect(BtFwrite, &QPushButton::clicked, this, Guarded(this, &TForm1::BtFwriteClick));
    connect(BtFwtext, &QPushButton::clicked, this, Guarded(this, &TForm1::BtFwtextClick));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == EScall)
            RunGuarded(this, [&] { EScallKeyDown(key); });
        else if (filters_->isEdit(watched))
            RunGuarded(this, [&] { FilterKeyDown(key); });
    }
    // The edit still receives the key as usual.
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The QSL window's settings are saved while every window is still up,
    // so that a failure can be reported and answered.
    if (form2_)
        form2_->saveAtEnd();
    QWidget::closeEvent(event);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormChangeBounds();
}

void TForm1::FormCreate()
{
    readArmed_ = false;
    reading_ = false;
}

void TForm1::FormChangeBounds()
{
    const int w = width();
    const int h = height();
    SetWidthWithin(Panel1, w - 8, kMinPanelWidth, kMaxPanelWidth);
    SetWidthWithin(Panel2, Panel1->width(), kMinPanelWidth, kMaxPanelWidth);
    ListBox1->resize(Panel2->width() - 8, ListBox1->height());
    ListBox2->resize(w - 16, ListBox2->height());
    Panel2->resize(Panel2->width(), h - 174);
    const int rowTop = Panel2->height() - 26;
    for (QWidget* widget : std::initializer_list<QWidget*>{BtFwrite, EdFwrite, BtFwtext, CBff, CBmult, LwOK})
        widget->move(widget->x(), rowTop);
    ListBox1->resize(ListBox1->width(), Panel2->height() - 116);
    ListBox2->move(ListBox2->x(), h - 80);
}

void TForm1::setStatusText(const std::string& text)
{
    LbLines->setText(QString::fromStdString(text));
}

} // namespace morvel

// The class's meta-object code, compiled with the unit that has read its headers.
#include "moc_tform1.cpp"
