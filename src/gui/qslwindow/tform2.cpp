// SPDX-License-Identifier: GPL-3.0-or-later
// The QSL window: its controls, the settings file, the card text and the
// collection of composed eQSL lines.

#include "qslwindow/tform2.h"

#include "widgets/controls.h"
#include "dialogs.h"
#include "filenames.h"
#include "eqsl.h"
#include "widgets/fonts.h"
#include "widgets/listbox.h"
#include "qslcard.h"
#include "readfile.h"
#include "savefile.h"
#include "savemessages.h"
#include "userfolder.h"
#include "widgets/showntext.h"
#include "widgets/windowplace.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QStyledItemDelegate>
#include <QTextBlock>

#include <algorithm>
#include <stdexcept>

namespace morvel {

// The stored composed lines, kept as the bytes that were written, so that a
// double click encodes exactly those; decoded only to be drawn.
class QslLinesModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(lines_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
            return {};
        return ShownText(lines_[static_cast<std::size_t>(index.row())]);
    }

    void setLines(std::vector<std::string> lines)
    {
        beginResetModel();
        lines_ = std::move(lines);
        endResetModel();
    }

    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

namespace {

constexpr int kWidth = 555, kMinHeight = 240, kMaxHeight = 440;
// The list scrolls sideways over a fixed width, however long its lines.
constexpr int kListScrollWidth = 1000;
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kLightGrey(0xE8, 0xE8, 0xE8);
// Windows' default colour of an inactive caption's gradient; Qt's palette has
// no role for it.
const QColor kGradientInactiveCaption(0xD7, 0xE4, 0xF2);

// Every row of the stored lines is as wide as the list's scroll extent, so
// that the list's own geometry update gives the sideways scroll range. Setting
// the range from outside fights that update: the bar comes and goes for ever.
class WideRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(kListScrollWidth);
        return size;
    }
};

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* box = Make<QCheckBox>(parent, name, geometry);
    box->setText(caption);
    // The boxes stand close together, some overlapping the next; a caption
    // near its own box leaves a gap before the next one.
    box->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));
    return box;
}

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* memo = Make<QPlainTextEdit>(parent, name, geometry);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setTabChangesFocus(true);
    return memo;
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

// A memo line is a block of the memo's document, taken as it stands:
// toPlainText() would turn a no-break space into a blank and a line or
// paragraph separator into a line break, shifting the lines after it. A
// block cannot hold U+2029, the paragraph separator, at all; a line that
// holds one shows U+2028 in its place and keeps its own text beside the
// block, which the memo gives back for as long as nobody edits that line.
class KeptLine final : public QTextBlockUserData {
public:
    KeptLine(QString shown, QString line) : shown(std::move(shown)), line(std::move(line)) {}
    const QString shown;
    const QString line;
};

QString Shown(QString line)
{
    return line.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
}

void KeepLine(QTextBlock block, const QString& line)
{
    if (block.isValid() && line.contains(QChar::ParagraphSeparator))
        block.setUserData(new KeptLine(Shown(line), line));
}

// A memo's lines; an empty memo has none, so that adding a line to it gives
// one line and not two.
QStringList MemoLines(const QPlainTextEdit* memo)
{
    QStringList lines;
    if (memo->document()->isEmpty())
        return lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        const auto* kept = static_cast<const KeptLine*>(block.userData());
        const QString text = block.text();
        lines << (kept && kept->shown == text ? kept->line : text);
    }
    return lines;
}

void SetMemoLines(QPlainTextEdit* memo, const QStringList& lines)
{
    QStringList shown;
    for (const QString& line : lines)
        shown << Shown(line);
    memo->setPlainText(shown.join(QLatin1Char('\n')));
    QTextBlock block = memo->document()->begin();
    for (const QString& line : lines) {
        KeepLine(block, line);
        block = block.next();
    }
}

void AppendMemoLine(QPlainTextEdit* memo, const QString& line)
{
    memo->appendPlainText(Shown(line));
    KeepLine(memo->document()->lastBlock(), line);
}

// Caret at the start with nothing selected, so the memo shows its first line.
void CaretToStart(QPlainTextEdit* memo)
{
    QTextCursor cursor = memo->textCursor();
    cursor.movePosition(QTextCursor::Start);
    memo->setTextCursor(cursor);
}

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

QString FromBytes(const std::string& bytes)
{
    return ShownText(bytes);
}

QStringList FromBytes(const std::array<std::string, 5>& lines)
{
    QStringList list;
    for (const std::string& line : lines)
        list << FromBytes(line);
    return list;
}

std::string LineOf(const QStringList& lines, int number)
{
    return number <= lines.size() ? Utf8(lines[number - 1]) : std::string();
}

// Settings typed on another system may be in a one-byte code page; reading
// such a file as Latin-1 keeps every character instead of replacing it, and
// the end writes it back as UTF-8.
QString SettingsText(const QByteArray& line)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(line);
    return utf8.hasError() ? QString::fromLatin1(line) : text;
}

[[noreturn]] void FileError(const char* what, const std::string& file, const QString& reason)
{
    throw std::runtime_error(std::string(what) + " \"" + file + "\": " + Utf8(reason));
}

// Both files carry the eQSL password: nobody but the owner may read them.
void SaveOrThrow(const std::string& file, const std::string& bytes)
{
    const SaveResult saved = SaveFile(file, bytes, {false, 0600});
    if (!saved.ok())
        throw std::runtime_error(Utf8(SaveErrorText(ShownFileName(file), saved)));
}

} // namespace

TForm2::TForm2(std::string folder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), folder_(std::move(folder))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("address label + eQSL"));
    setFont(FixedFont(QStringLiteral("Consolas"), 17));
    setMinimumSize(kWidth, kMinHeight);
    setMaximumSize(kWidth, kMaxHeight);
    move(314, 177);
    resize(kWidth, kMaxHeight);
    buildControls();
    connectHandlers();
    RunGuarded(this, [this] { FormCreate(); });
}

TForm2::~TForm2()
{
    RunGuarded(this, [this] { FormDestroy(); });
}

QStringList TForm2::BuiltInSettings()
{
    return {
        QStringLiteral("N0CALL QSL confirmation to radio"),
        QStringLiteral("RIG: HF transceiver 100W, ANT: dipole and vertical"),
        QStringLiteral("Tnx fer the kind QSO, 73 de Pat"),
        QStringLiteral("this line is unused"),
        QStringLiteral("N0CALL"),
        QStringLiteral("eQSL-password"),
        QStringLiteral("Springfield"),
        QString(),
    };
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

    MemoA = MakeMemo(this, "MemoA", QRect(8, 24, 342, 96));
    MemoA->setFixedWidth(342);
    MemoA->setMinimumHeight(76);
    MemoA->setMaximumHeight(96);
    MemoA->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemoA->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label's five lines fill the memo; the document's usual margin of
    // 4 pixels above and below them would leave no room for the fifth.
    MemoA->document()->setDocumentMargin(1);

    Memo0 = MakeMemo(this, "Memo0", QRect(352, 24, 200, 72));
    SetColours(Memo0, kNavy, QColor());
    Memo0->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo0->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo0->setFocusPolicy(Qt::ClickFocus);
    Memo0->setToolTip(QStringLiteral("If you edit here, it will be saved at close\n"
                                     "of Morvel to QSLdefaults.txt and loaded\n"
                                     "at the next starts."));
    // The designed content; the settings file replaces it when it can be read.
    SetMemoLines(Memo0, BuiltInSettings());

    MemoB = MakeMemo(this, "MemoB", QRect(8, 122, 342, 104));
    MemoB->setFont(FixedFont(QStringLiteral("Lucida Console"), 12));
    SetColours(MemoB, QColor(), kLightGrey);
    MemoB->setMaximumHeight(104);
    MemoB->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemoB->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    ListBox1 = Make<ListBox>(this, "ListBox1", QRect(352, 96, 192, 130));
    ListBox1->setItemDelegate(new WideRowDelegate(ListBox1));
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

    MemoC = MakeMemo(this, "MemoC", QRect(46, 228, 499, 203));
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
    const auto guarded = [this](void (TForm2::*handler)()) {
        return [this, handler] { RunGuarded(this, [&] { (this->*handler)(); }); };
    };
    connect(Bt1st, &QPushButton::clicked, this, guarded(&TForm2::Bt1stClick));
    connect(BtQSL, &QPushButton::clicked, this, guarded(&TForm2::BteQSLClick));
    connect(ListBox1, &ListBox::click, this, guarded(&TForm2::ListBox1Click));
    connect(BtLabels, &QPushButton::clicked, this, guarded(&TForm2::BtLabelsClick));
    // A double click of the left button anywhere in the list counts, as in
    // the list box it stands for; the handler itself looks at the selected line.
    ListBox1->viewport()->installEventFilter(this);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MemoC && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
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

    std::string reason;
    if (!folder_.empty() && !MakeOwnerOnlyFolder(folder_, reason))
        FileError("Cannot make folder", folder_, QString::fromLocal8Bit(reason.c_str()));

    const std::string settingsFile = InFolder(folder_, kQslDefaultsFile);
    std::string bytes;
    bool missing = false;
    if (!ReadWholeFile(settingsFile, bytes, reason, &missing)) {
        // A first start finds no settings file: the built-in lines stand
        // without a word, and the end writes them for the next start.
        if (missing)
            return;
        // A file that is there holds the user's eQSL login: the built-in
        // lines must not replace it at the end.
        keepSettingsFile_ = true;
        throw std::runtime_error(Utf8(QStringLiteral("Cannot read file \"%1\": %2.\nThe file is left as it is: the "
                                                     "settings shown now are not saved to it at the end.")
                                          .arg(ShownFileName(settingsFile), QString::fromLocal8Bit(reason.c_str()))));
    }
    QStringList lines;
    for (const std::string& line : SplitTextLines(bytes))
        lines << SettingsText(QByteArray::fromStdString(line));
    while (lines.size() < 7)
        lines << QString();
    SetMemoLines(Memo0, lines);
}

void TForm2::FormDestroy()
{
    if (keepSettingsFile_)
        return;
    std::vector<std::string> lines;
    for (const QString& line : MemoLines(Memo0))
        lines.push_back(Utf8(line));
    SaveOrThrow(InFolder(folder_, kQslDefaultsFile), JoinTextLines(lines));
}

void TForm2::FillQslWindow(const std::string& record)
{
    MemoA->clear();
    MemoB->clear();
    EdMailadr->clear();
    CurrentQso = record;

    SetMemoLines(MemoA, FromBytes(AddressLabelLines(record)));
    CaretToStart(MemoA);
    EdMailadr->setText(FromBytes(MailAddress(record)));

    const QStringList settings = MemoLines(Memo0);
    SetMemoLines(MemoB, FromBytes(CardLines(record, LineOf(settings, 1), LineOf(settings, 2), LineOf(settings, 3))));
    CaretToStart(MemoB);
}

void TForm2::showWindow()
{
    show();
    raise();
    activateWindow();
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

bool TForm2::EqslLoginReady()
{
    std::vector<std::string> settings;
    for (const QString& line : MemoLines(Memo0))
        settings.push_back(Utf8(line));
    if (EqslLoginIsSet(settings))
        return true;
    // Lines with the built-in user or password can only be refused by the service.
    Dialogs::instance().message(
        this, QStringLiteral("No eQSL line was composed: enter your eQSL login in lines 5 to 7 of the settings memo "
                             "(upper right) first. Line 5: your callsign at eQSL, line 6: your eQSL password, "
                             "line 7: your QTH nickname there."));
    return false;
}

std::string TForm2::ComposeEqslLine()
{
    EqslInput input;
    input.mode = QslLineMode;
    input.record = CurrentQso;
    for (const QString& line : MemoLines(Memo0))
        input.settings.push_back(Utf8(line));
    input.cardLine5 = LineOf(MemoLines(MemoB), 5);
    input.ctest = Ctest->isChecked();
    input.cnb = Cnb->isChecked();
    input.cnm = Cnm->isChecked();
    input.clotw = Clotw->isChecked();
    input.cwatt = Cwatt->isChecked();
    EqslLine line = morvel::ComposeEqslLine(input);
    if (line.ctestConsumed)
        Ctest->setChecked(false);
    return std::move(line.text);
}

void TForm2::AddEqslLine()
{
    const std::string line = ComposeEqslLine();
    const std::string encoded = EncodeEqslLine(line);
    AppendMemoLine(MemoB, FromBytes(line));
    AppendMemoLine(MemoC, FromBytes(encoded));

    // The file is the record of every line ever sent; a file that is there
    // but cannot be read must not be replaced by the new line alone. The new
    // line then stays only in the two memos.
    const std::string linesFile = InFolder(folder_, kQslLinesFile);
    std::string bytes;
    std::string reason;
    bool missing = false;
    std::vector<std::string> stored;
    if (ReadWholeFile(linesFile, bytes, reason, &missing))
        stored = SplitTextLines(bytes);
    else if (!missing)
        FileError("Cannot read file", linesFile, QString::fromLocal8Bit(reason.c_str()));

    stored.push_back(line);
    lines_->setLines(stored);
    SaveOrThrow(linesFile, JoinTextLines(stored));
    ListBox1->setItemIndex(ListBox1->count() - 1);
}

void TForm2::ListBox1Click()
{
    // The list's own selection is all a click does.
}

void TForm2::ListBox1DblClick()
{
    const int index = ListBox1->itemIndex();
    const std::vector<std::string>& stored = lines_->lines();
    if (index < 0 || static_cast<std::size_t>(index) >= stored.size())
        return;
    AppendMemoLine(MemoC, FromBytes(EncodeEqslLine(stored[static_cast<std::size_t>(index)])));
    MemoC->setFocus();
}

void TForm2::BtLabelsClick()
{
    // The entries are asked for at each press, so the dialog follows the
    // main list through later reads; the provider may be set after the
    // dialog was made.
    if (!labelDialog_) {
        labelDialog_ = new LabelDialog(
            [this] { return listedEntries_ ? listedEntries_() : std::vector<std::string_view>(); }, this);
        if (rememberLabelDialogPlace_)
            RememberWindowPlace(labelDialog_, this);
    }
    labelDialog_->show();
    labelDialog_->raise();
    labelDialog_->activateWindow();
}

} // namespace morvel
