// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows show as they come up: the captions, hints and start
// states that the program's texts fix, in one table; and everything fits
// with the fonts this machine has: every caption of a label, button, check
// box and radio button lies inside its control and clear of its neighbours,
// no control covers another or leaves its window, the date edits show their
// placeholder, and the address memo shows its five lines.

#include "controls.h"
#include "dxccwindow/dxccwindow.h"
#include "testunits.h"
#include "widgets/elidedlabel.h"
#include "fakedialogs.h"
#include "workfolder.h"
#include "labels/labeldialog.h"
#include "logbook.h"
#include "testhelpers.h"
#include "mainwindow/tform1.h"
#include "qslwindow/tform2.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <cmath>
#include <memory>

namespace tst_captions {

using namespace morvel;
using morvel::test::FakeDialogs;
using morvel::test::Field;
using morvel::test::child;
using morvel::test::WorkFolder;

namespace {

// The box that text takes in a font, as Qt lays it out: whole pixels, never
// less than the exact advance.
QSize TextSize(const QFont& font, const QString& text)
{
    const QSizeF size = QFontMetricsF(font).size(Qt::TextShowMnemonic, text);
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

// Where a control's caption stands, in the control's own coordinates.
QRect CaptionBox(QWidget* control, const QString& text)
{
    QStyle* style = control->style();
    const QSize size = TextSize(control->font(), text);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                    -label->margin());
        // A label's indent keeps its text off the edge it is aligned to.
        const int indent = label->indent() >= 0 ? label->indent()
                           : label->frameWidth() > 0 ? QFontMetrics(label->font()).horizontalAdvance(QLatin1Char('x')) / 2
                                                     : 0;
        if (label->alignment() & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        else if (label->alignment() & Qt::AlignRight)
            room.setRight(room.right() - indent);
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, room);
    }
    QStyleOptionButton option;
    option.initFrom(control);
    option.text = text;
    if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
        const QStyle::SubElement contents = qobject_cast<QCheckBox*>(control) ? QStyle::SE_CheckBoxContents
                                                                                : QStyle::SE_RadioButtonContents;
        const QRect room = style->subElementRect(contents, &option, control);
        return QStyle::alignedRect(control->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, size, room);
    }
    const QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, control);
    return QStyle::alignedRect(control->layoutDirection(), Qt::AlignCenter, size, room);
}

// The room a control has for its caption: a button's text must keep off the
// bevel, so it gets the contents only.
QRect CaptionRoom(QWidget* control)
{
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    return control->rect();
}

QString CaptionOf(const QWidget* control)
{
    if (auto* elided = qobject_cast<const ElidedLabel*>(control))
        return elided->shownText();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return QString();
}

// What a control paints over its neighbours, in its parent's coordinates.
// Labels, check boxes and radio buttons leave the rest of their box
// transparent, so the boxes of a confirmation group may overlap, and so does
// a panel without frame or background (its buttons paint for it); everything
// else covers its whole box.
QList<QRect> Painted(QWidget* control)
{
    if (auto* frame = qobject_cast<QFrame*>(control);
        frame && frame->frameShape() == QFrame::NoFrame && !frame->autoFillBackground() && !qobject_cast<QLabel*>(frame))
        return {};
    const bool box = qobject_cast<QCheckBox*>(control) != nullptr;
    if (!box && !qobject_cast<QRadioButton*>(control) && !qobject_cast<QLabel*>(control))
        return {control->geometry()};
    QList<QRect> painted;
    if (!CaptionOf(control).isEmpty())
        painted << CaptionBox(control, CaptionOf(control)).translated(control->pos());
    if (!qobject_cast<QLabel*>(control)) {
        QStyleOptionButton option;
        option.initFrom(control);
        const QStyle::SubElement indicator = box ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator;
        painted << control->style()->subElementRect(indicator, &option, control).translated(control->pos());
    }
    return painted;
}

QString Span(const QRect& rect)
{
    return QStringLiteral("x %1 to %2, y %3 to %4").arg(rect.left()).arg(rect.right()).arg(rect.top()).arg(rect.bottom());
}

QString FontOf(const QWidget* control)
{
    const QFontInfo info(control->font());
    return QStringLiteral("%1 %2 px").arg(info.family()).arg(info.pixelSize());
}

QString Describe(const QWidget* control)
{
    if (!control->objectName().isEmpty())
        return control->objectName();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return QStringLiteral("label \"%1\"").arg(label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return QStringLiteral("button \"%1\"").arg(button->text());
    return QString::fromLatin1(control->metaObject()->className());
}

// What a control is at the start, in words: "on" or "off" for a check box
// or radio button, "disabled", "read-only", a combo box's choice, a spin
// box's value and range, an edit's placeholder.
QString StateOf(const QWidget* control)
{
    QStringList state;
    if (auto* button = qobject_cast<const QAbstractButton*>(control); button && button->isCheckable())
        state << (button->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) {
        if (edit->isReadOnly())
            state << QStringLiteral("read-only");
        if (!edit->placeholderText().isEmpty())
            state << QStringLiteral("placeholder %1").arg(edit->placeholderText());
    }
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        state << combo->currentText();
    if (auto* box = qobject_cast<const QSpinBox*>(control))
        state << QStringLiteral("%1 (%2 to %3)").arg(box->value()).arg(box->minimum()).arg(box->maximum());
    if (auto* box = qobject_cast<const QDoubleSpinBox*>(control))
        state << QString::number(box->value());
    if (!control->isEnabled())
        state << QStringLiteral("disabled");
    return state.join(QStringLiteral(", "));
}

// The controls of a window that stand side by side: those of the window
// itself and of its panels, as far as the window shows them.
QList<QWidget*> PlacedControls(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        QWidget* parent = control->parentWidget();
        const bool inPanel = parent != window && qobject_cast<QFrame*>(parent)
            && parent->objectName().startsWith(QLatin1String("Panel"));
        if ((parent == window || inPanel) && !control->isWindow() && control->isVisibleTo(window))
            controls << control;
    }
    return controls;
}

// The QSO whose address label fills all five lines of the memo.
std::string AddressRecord()
{
    return (Field("call", "DL0ABC/P") + Field("name", "Johanna Beispielfrau") + Field("qth", "Niederkirchen")
            + Field("country", "Federal Republic of Germany") + Field("email", "dl0abc@example.org") + "<eor>")
        .toStdString();
}

} // namespace

class TestCaptions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startState_data();
    void startState();
    void controlsStayApart_data();
    void controlsStayApart();
    void captionFits_data();
    void captionFits();
    void placeholderFits_data();
    void placeholderFits();
    void addressMemoShowsFiveLines();

private:
    void addCaptionRows(QWidget* window, const char* windowName);

    std::unique_ptr<FakeDialogs> dialogs_;
    std::unique_ptr<WorkFolder> work_;
    std::unique_ptr<Logbook> logbook_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<LabelDialog> labels_;
    std::unique_ptr<DxccWindow> dxcc_;
};

void TestCaptions::initTestCase()
{
    // The QSL window reads and writes its settings in the working folder.
    work_ = std::make_unique<WorkFolder>();
    QVERIFY(work_->isValid());
    dialogs_ = std::make_unique<FakeDialogs>();
    logbook_ = std::make_unique<Logbook>();
    form1_ = std::make_unique<TForm1>(*logbook_);
    form2_ = std::make_unique<TForm2>(*logbook_);
    labels_ = std::make_unique<LabelDialog>(*logbook_);
    dxcc_ = std::make_unique<DxccWindow>(*logbook_);
    for (QWidget* window : std::initializer_list<QWidget*>{form1_.get(), form2_.get(), labels_.get()}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    QCOMPARE(form1_->size(), QSize(640, 520));
    QCOMPARE(form2_->size(), QSize(555, 440));
}

void TestCaptions::cleanupTestCase()
{
    dxcc_.reset();
    labels_.reset();
    form2_.reset();
    form1_.reset();
    logbook_.reset();
    dialogs_.reset();
    work_.reset();
}

void TestCaptions::startState_data()
{
    QTest::addColumn<QWidget*>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption"); // null: not fixed
    QTest::addColumn<QString>("hint");    // null: not fixed
    QTest::addColumn<QString>("state");   // as StateOf tells it
    const QString none;
    const struct Row {
        QWidget* window;
        const char* name;
        const char* caption;
        const char* hint;
        const char* state;
    } rows[] = {
        // The main window.
        {form1_.get(), "BtInFileName", "filename", nullptr, ""},
        {form1_.get(), "EdInFileNm", nullptr, "For display only.\nUse the [filename] button left to select a .adi file to read.",
         "read-only"},
        {form1_.get(), "Lbok1", "L   ", "File selected ok for read", ""},
        {form1_.get(), "BtRead", "read", nullptr, "disabled"},
        {form1_.get(), "LbRead", "      read", nullptr, ""},
        {form1_.get(), "BtDxcc", "dxcc", nullptr, ""},
        {form1_.get(), "BtCards", "cards", nullptr, ""},
        {form1_.get(), "EdFvon", nullptr, nullptr, "placeholder YYYYMMDD"},
        {form1_.get(), "EdFtil", nullptr, nullptr, "placeholder YYYYMMDD"},
        {form1_.get(), "LcMode", "<mode:", nullptr, ""},
        {form1_.get(), "Lbftime", "<qso_date:", nullptr, ""},
        {form1_.get(), "RBlotw_qsl_rcvd0", "L", nullptr, "on"},
        {form1_.get(), "RBeqsl_qsl_sent0", "s", nullptr, "on"},
        {form1_.get(), "RBeqsl_qsl_rcvd0", "e", nullptr, "on"},
        {form1_.get(), "RBqsl_sent0", "q", nullptr, "on"},
        {form1_.get(), "RBqsl_rcvd0", "r", nullptr, "on"},
        {form1_.get(), "RBqsl_rcvdN", "N", nullptr, "off"},
        {form1_.get(), "RBqsl_rcvdY", "Y", nullptr, "off"},
        {form1_.get(), "EDcall", nullptr, "", "read-only"},
        {form1_.get(), "Edtime_on", nullptr, "time_on", "read-only"},
        {form1_.get(), "Edfreq", nullptr, "QRZ is limited by x.nnn MHz", "read-only"},
        {form1_.get(), "Edqslrdate", nullptr, "QSL card received", "read-only"},
        {form1_.get(), "Edcomment", nullptr, "comment line", "read-only"},
        {form1_.get(), "EScall", nullptr, "search for call\nfull call, no / (enter key)", ""},
        {form1_.get(), "LbLines", "     kb      lines", nullptr, ""},
        {form1_.get(), "BtDetail", "adr", nullptr, ""},
        {form1_.get(), "BtClearLists", "clr", nullptr, ""},
        {form1_.get(), "ListBox1", nullptr, "right mouseclick on selected line\nwill open QSL window", ""},
        {form1_.get(), "BtFwrite", "write.ADI", nullptr, "disabled"},
        {form1_.get(), "EdFwrite", nullptr, nullptr, "read-only"},
        {form1_.get(), "LwOK", "_", nullptr, ""},
        {form1_.get(), "BtFwtext", "write Textfile", nullptr, ""},
        {form1_.get(), "CBff", "FF", "Optional FormFeed and Page number\nevery 64 lines.", "off"},
        {form1_.get(), "CBmult", "mult", "List multiple QSOs.\nMay take more lines.", "on"},
        // The QSL window.
        {form2_.get(), "EdMailadr", nullptr, "", ""},
        {form2_.get(), "Bt1st", "1st",
         "This will generate the top line\nfor 1-3 following eQSL on the\neQSLlines.\n"
         "The top line contains only data\nabout the station and the password\nas defined in\n"
         "QSLdefaults.txt lines 5,6,7\nThey can be edited in the right\nmemo window.",
         ""},
        {form2_.get(), "BtQSL", "QSL",
         "This will generate a QSL to print on a file\nand an eQSL line to send on internet.\n"
         "eQSL expects a 1st line to identify the\nsender, then up to 3 QSL- lines are possible.",
         ""},
        {form2_.get(), "Cnb", "nb", "include new band message", "off"},
        {form2_.get(), "Cnm", "nm", "include new mode message", "off"},
        {form2_.get(), "Clotw", "L", "", "off"},
        {form2_.get(), "Cwatt", "W", "", "off"},
        {form2_.get(), "Ctest", "t", "Test send eQSL myself", "off"},
        {form2_.get(), "Memo0", nullptr,
         "If you edit here, it will be saved at close\nof Morvel to QSLdefaults.txt and loaded\nat the next starts.", ""},
        {form2_.get(), "ListBox1", nullptr,
         "Display the QSLlines.adif.txt file contents.\nYou can read the file with a text editor\n"
         "and erase/rename it with the windows\ntools. It is appended by Morvel only,\nnot used,",
         ""},
        {form2_.get(), "MemoC", nullptr,
         "Here are the 1st line and the following\n3 QSL lines collected. They can be selected\n"
         "^C with the mouse and ^V on a URL line\non the browser with a final [Enter]\n\n"
         "You can collect and save on disk the lines\non the Notepad or another simple editor\n"
         "for later transmission to eQSL.",
         ""},
        {form2_.get(), "BtLabels", "lbl", "Labels for all QSOs listed in the main window", ""},
        // The label sheets.
        {labels_.get(), "RbQsoLabels", "QSO labels", nullptr, "on"},
        {labels_.get(), "RbAddressLabels", "address labels", nullptr, "off"},
        {labels_.get(), "CbAddressCall", "call on address labels", nullptr, "off, disabled"},
        {labels_.get(), "CbSlashedZero", "slashed zero in calls", nullptr, "off"},
        {labels_.get(), "CbSheet", nullptr, nullptr, "Avery L7160 (A4, 3 × 7)"},
        {labels_.get(), "SbStart", nullptr, nullptr, "1 (1 to 21)"},
        {labels_.get(), "SbPerLabel", nullptr, nullptr, "4 (1 to 6)"},
        {labels_.get(), "CbSort", nullptr, nullptr, "call"},
        {labels_.get(), "CbRoute", nullptr, nullptr, "via the bureau"},
        {labels_.get(), "CbSkipRefused", "leave out stations that do not take these cards", nullptr, "on"},
        {labels_.get(), "CbSkipSent", "leave out QSOs already marked as sent", nullptr, "on"},
        {labels_.get(), "CbNeeded", "only QSOs of unconfirmed DXCC band slots", nullptr, "off"},
        {labels_.get(), "SbOffsetX", nullptr, nullptr, "0"},
        {labels_.get(), "SbOffsetY", nullptr, nullptr, "0"},
        {labels_.get(), "CbOutline", "print outlines", nullptr, "off"},
        {labels_.get(), "BtLeftOut", "stations left out…", nullptr, "off, disabled"},
        {labels_.get(), "BtPdf", "PDF…", nullptr, ""},
        {labels_.get(), "BtPrint", "Print…", nullptr, ""},
        {labels_.get(), "BtClose", "Close", nullptr, ""},
        // DXCC and bands.
        {dxcc_.get(), "CbModeClass", nullptr, nullptr, "all"},
        {dxcc_.get(), "CbLotw", "LoTW", nullptr, "on"},
        {dxcc_.get(), "CbPaper", "paper", nullptr, "on"},
        {dxcc_.get(), "CbEqsl", "eQSL", nullptr, "off"},
        {dxcc_.get(), "BtDxccCsv", "CSV…", nullptr, ""},
        {dxcc_.get(), "BtDxccPicture", "picture…", nullptr, ""},
    };
    for (const Row& row : rows) {
        QTest::addRow("%s %s", qPrintable(row.window->objectName()), row.name)
            << row.window << QString::fromLatin1(row.name) << (row.caption ? QString::fromUtf8(row.caption) : none)
            << (row.hint ? QString::fromUtf8(row.hint) : none) << QString::fromUtf8(row.state);
    }
}

void TestCaptions::startState()
{
    QFETCH(QWidget*, window);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QString, state);
    QWidget* control = child<QWidget>(window, name.toLatin1().constData());
    QVERIFY(control);
    if (!caption.isNull())
        QCOMPARE(CaptionOf(control), caption);
    if (!hint.isNull())
        QCOMPARE(control->toolTip(), hint);
    QCOMPARE(StateOf(control), state);
}

void TestCaptions::controlsStayApart_data()
{
    QTest::addColumn<QWidget*>("window");
    // The places that the program's texts give these controls: the QSL
    // button one pixel above the window, the writers' row right of the
    // panel until the window is made wider, the Y buttons of the
    // confirmation groups reaching below their panels of 50 pixels, and
    // check boxes of the QSL window that reach into the next one's box.
    QTest::addColumn<QStringList>("outside");
    QTest::addColumn<QStringList>("overlapping"); // "A B": A and B may overlap
    QTest::newRow("main") << static_cast<QWidget*>(form1_.get())
                          << QStringList{"BtFwtext", "CBff", "CBmult", "RBlotw_qsl_rcvdY", "RBeqsl_qsl_sentY",
                                         "RBeqsl_qsl_rcvdY", "RBqsl_sentY", "RBqsl_rcvdY"}
                          << QStringList();
    QTest::newRow("QSL") << static_cast<QWidget*>(form2_.get()) << QStringList{"BtQSL"}
                         << QStringList{"Cnb Cnm", "Cnm Clotw"};
    QTest::newRow("labels") << static_cast<QWidget*>(labels_.get()) << QStringList() << QStringList();
}

// No control covers another or runs out of its window or panel, except where
// the texts place it so.
void TestCaptions::controlsStayApart()
{
    QFETCH(QWidget*, window);
    QFETCH(QStringList, outside);
    QFETCH(QStringList, overlapping);
    const QList<QWidget*> controls = PlacedControls(window);
    QCOMPARE_GT(controls.size(), 5);
    for (QWidget* control : controls) {
        if (!outside.contains(control->objectName()))
            QVERIFY2(control->parentWidget()->rect().contains(control->geometry()),
                     qPrintable(QStringLiteral("%1 at %2 leaves %3 (%4)")
                                    .arg(Describe(control), Span(control->geometry()),
                                         Describe(control->parentWidget()), Span(control->parentWidget()->rect()))));
        for (QWidget* other : controls) {
            if (other <= control || other->parentWidget() != control->parentWidget())
                continue;
            if (overlapping.contains(control->objectName() + ' ' + other->objectName())
                || overlapping.contains(other->objectName() + ' ' + control->objectName()))
                continue;
            for (const QRect& a : Painted(control)) {
                for (const QRect& b : Painted(other))
                    QVERIFY2(!a.intersects(b), qPrintable(QStringLiteral("%1 at %2 covers %3 at %4")
                                                              .arg(Describe(control), Span(a), Describe(other), Span(b))));
            }
        }
    }
}

void TestCaptions::addCaptionRows(QWidget* window, const char* windowName)
{
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(control) && !qobject_cast<QAbstractButton*>(control))
            continue;
        if (!control->isVisibleTo(window) || CaptionOf(control).isEmpty())
            continue;
        const QByteArray row = QByteArray(windowName) + ' ' + Describe(control).toUtf8();
        QTest::newRow(row.constData()) << control << QString();
    }
}

void TestCaptions::captionFits_data()
{
    QTest::addColumn<QWidget*>("control");
    QTest::addColumn<QString>("text"); // null: the caption as built
    addCaptionRows(form1_.get(), "main");
    addCaptionRows(form2_.get(), "QSL");
    addCaptionRows(labels_.get(), "labels");

    // What the labels say later on, at its widest.
    const struct {
        const char* name;
        const char* text;
    } later[] = {
        {"LbRead", "99999"},
        {"LbLines", "99999 kb 99999 lines"},
        {"Lbok1", "ok"},
        {"LwOK", "ok"},
    };
    for (const auto& shown : later) {
        auto* label = form1_->findChild<QLabel*>(QLatin1String(shown.name));
        QVERIFY(label);
        QTest::addRow("main %s \"%s\"", shown.name, shown.text) << static_cast<QWidget*>(label)
                                                                  << QString::fromLatin1(shown.text);
    }
}

void TestCaptions::captionFits()
{
    QFETCH(QWidget*, control);
    QFETCH(QString, text);
    if (text.isNull())
        text = CaptionOf(control);
    const QRect box = CaptionBox(control, text);
    const QRect room = CaptionRoom(control);
    QVERIFY2(room.contains(box), qPrintable(QStringLiteral("\"%1\" in %2 takes %3; the control has %4")
                                                .arg(text, FontOf(control), Span(box), Span(room))));

    // A control that the window shows at all shows its whole caption: the
    // parent does not cut it off, and no neighbour paints over it.
    QWidget* parent = control->parentWidget();
    if (!parent->rect().intersects(control->geometry()))
        return; // out of sight until the window is made wider
    const QRect inParent = box.translated(control->pos());
    QVERIFY2(parent->rect().contains(inParent),
             qPrintable(QStringLiteral("\"%1\" at %2 is cut off by %3, %4")
                            .arg(text, Span(inParent), parent->objectName(), Span(parent->rect()))));
    for (QObject* object : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(object);
        if (!sibling || sibling == control || !sibling->isVisibleTo(control->window()))
            continue;
        for (const QRect& painted : Painted(sibling))
            QVERIFY2(!painted.intersects(inParent), qPrintable(QStringLiteral("\"%1\" at %2 runs into %3 at %4")
                                                                   .arg(text, Span(inParent), Describe(sibling),
                                                                        Span(painted))));
    }
}

void TestCaptions::placeholderFits_data()
{
    QTest::addColumn<QWidget*>("control");
    for (QLineEdit* edit : form1_->findChildren<QLineEdit*>()) {
        if (!edit->placeholderText().isEmpty())
            QTest::newRow(edit->objectName().toUtf8().constData()) << static_cast<QWidget*>(edit);
    }
}

void TestCaptions::placeholderFits()
{
    QFETCH(QWidget*, control);
    auto* edit = static_cast<QLineEdit*>(control);
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    // A line edit keeps 2 pixels beside its text.
    const QRect room = edit->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                           .marginsRemoved(edit->textMargins())
                           .adjusted(2, 0, -2, 0);
    const QSize text = TextSize(edit->font(), edit->placeholderText());
    QVERIFY2(text.width() <= room.width() && text.height() <= room.height(),
             qPrintable(QStringLiteral("\"%1\" in %2 needs %3 x %4, the edit has %5 x %6")
                            .arg(edit->placeholderText(), FontOf(edit))
                            .arg(text.width())
                            .arg(text.height())
                            .arg(room.width())
                            .arg(room.height())));
}

void TestCaptions::addressMemoShowsFiveLines()
{
    form2_->FillQslWindow(AddressRecord());
    auto* memo = child<QPlainTextEdit>(form2_.get(), "MemoA");
    QVERIFY(memo);
    QCOMPARE(memo->height(), 96);
    QCOMPARE(memo->document()->blockCount(), 5);
    QTextCursor fifth(memo->document()->findBlockByNumber(4));
    const QRect last = memo->cursorRect(fifth);
    const QRect first = memo->cursorRect(QTextCursor(memo->document()->firstBlock()));
    QVERIFY2(first.top() >= 0 && last.bottom() < memo->viewport()->height(),
             qPrintable(QStringLiteral("lines from %1 to %2, the memo shows 0 to %3")
                            .arg(first.top())
                            .arg(last.bottom())
                            .arg(memo->viewport()->height() - 1)));
    QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
}

MORVEL_TEST_UNIT(TestCaptions)

} // namespace tst_captions

#include "tst_captions.moc"
