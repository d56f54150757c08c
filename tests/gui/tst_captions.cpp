// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the windows show fits its control with the fonts this machine
// has: every caption of a label, button, check box and radio button lies
// inside its control and clear of its neighbours, the date edits show their
// placeholder, and the address memo shows its five lines.

#include "fakedialogs.h"
#include "workfolder.h"
#include "labels/labeldialog.h"
#include "logbook.h"
#include "testhelpers.h"
#include "mainwindow/tform1.h"
#include "qslwindow/tform2.h"

#include <QAbstractButton>
#include <QCheckBox>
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
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return QString();
}

// What a control paints over its neighbours, in its parent's coordinates.
// Labels, check boxes and radio buttons leave the rest of their box
// transparent, so the boxes of a confirmation group may overlap; everything
// else covers its whole box.
QList<QRect> Painted(QWidget* control)
{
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
    for (QWidget* window : std::initializer_list<QWidget*>{form1_.get(), form2_.get(), labels_.get()}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    QCOMPARE(form1_->size(), QSize(640, 520));
    QCOMPARE(form2_->size(), QSize(555, 440));
}

void TestCaptions::cleanupTestCase()
{
    labels_.reset();
    form2_.reset();
    form1_.reset();
    logbook_.reset();
    dialogs_.reset();
    work_.reset();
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

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
