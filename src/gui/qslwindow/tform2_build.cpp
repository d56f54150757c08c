// SPDX-License-Identifier: GPL-3.0-or-later
// The QSL window's controls at their places in the form.
#include "qslwindow/tform2.h"

#include "qsl/qslfiles.h"
#include "qslwindow/qsllines.h"
#include "widgets/controls.h"
#include "widgets/fonts.h"
#include "widgets/listbox.h"
#include "widgets/memo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace morvel {

namespace {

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

void TForm2::buildControls()
{
    buildTopRow();
    buildMemos();
    buildLists();
    const QList<QWidget*> tabOrder{MemoA, EdMailadr, BtQSL, MemoB, Cnb, Cnm, Clotw, Cwatt, Ctest, Bt1st, MemoC, BtLabels};
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TForm2::buildTopRow()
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
}

void TForm2::buildMemos()
{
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
}

void TForm2::buildLists()
{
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
}

} // namespace morvel
