// SPDX-License-Identifier: GPL-3.0-or-later
// The label dialog's controls, row by row in the order of the form, which
// is also the order of the Tab key.
#include "labels/labeldialog.h"

#include "addresses/callbook.h"
#include "qsl/qslledger.h"
#include "widgets/controls.h"
#include "widgets/elidedlabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace morvel {

namespace {

const char* const kSortNames[] = {"list order", "call", "QSL route"};
// In the order of CardRoute.
const char* const kRouteNames[] = {"via the bureau", "direct"};
constexpr int kMaxPerLabel = 6;
constexpr double kMaxOffsetMm = 20.0;
constexpr double kMaxPageMm = 1000.0;

QDoubleSpinBox* MillimetreBox(QWidget* parent, const char* name, double minimum, double maximum, int decimals)
{
    auto* box = Named<QDoubleSpinBox>(parent, name);
    box->setRange(minimum, maximum);
    box->setDecimals(decimals);
    box->setSingleStep(decimals > 1 ? 0.01 : 0.1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

QSpinBox* CountBox(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* box = Named<QSpinBox>(parent, name);
    box->setRange(minimum, maximum);
    return box;
}

QWidget* Pair(QWidget* first, const QString& between, QWidget* second)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(first);
    layout->addWidget(new QLabel(between));
    layout->addWidget(second);
    layout->addStretch();
    return row;
}

QCheckBox* Switch(QWidget* parent, const char* name, const QString& caption, bool checked, const QString& hint = {})
{
    auto* box = Named<QCheckBox>(parent, name);
    box->setText(caption);
    box->setChecked(checked);
    if (!hint.isEmpty())
        box->setToolTip(hint);
    return box;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* button = Named<QPushButton>(parent, name);
    button->setText(caption);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

} // namespace

void LabelDialog::buildControls()
{
    // One form, so that the captions of every row line up.
    auto* form = new QFormLayout;
    buildKindRows(form);
    buildSheetRows(form);
    buildRuleRows(form);
    buildCountRows(form);
    buildPrintRows(form);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    BtPdf = Button(this, "BtPdf", QStringLiteral("PDF\u2026"));
    BtPrint = Button(this, "BtPrint", QStringLiteral("Print\u2026"));
    BtClose = Button(this, "BtClose", QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtPdf);
    buttons->addWidget(BtPrint);
    buttons->addWidget(BtClose);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    showSheet(LabelSheetPresets().front());
}

void LabelDialog::buildKindRows(QFormLayout* form)
{
    RbQsoLabels = Named<QRadioButton>(this, "RbQsoLabels");
    RbQsoLabels->setText(QStringLiteral("QSO labels"));
    RbAddressLabels = Named<QRadioButton>(this, "RbAddressLabels");
    RbAddressLabels->setText(QStringLiteral("address labels"));
    RbQsoLabels->setChecked(true);
    auto* kinds = new QWidget;
    auto* kindRow = new QHBoxLayout(kinds);
    kindRow->setContentsMargins(0, 0, 0, 0);
    kindRow->addWidget(RbQsoLabels);
    kindRow->addWidget(RbAddressLabels);
    kindRow->addStretch();
    form->addRow(QStringLiteral("labels:"), kinds);
    CbAddressCall = Switch(this, "CbAddressCall", QStringLiteral("call on address labels"), false,
                           QStringLiteral("Off by default: a call on an envelope marks post that may hold money"));
    form->addRow(QString(), CbAddressCall);
    CbSlashedZero = Switch(this, "CbSlashedZero", QStringLiteral("slashed zero in calls"), false,
                           QStringLiteral("Prints a zero in a call as \u00D8, as many cards do, so that it is no O"));
    form->addRow(QString(), CbSlashedZero);
    CbNoStreet = Switch(this, "CbNoStreet", QStringLiteral("also stations without a street address"), false,
                        QStringLiteral("Address labels leave out a station whose street address the address book "
                                       "does not hold (nor its manager's), since no post office delivers such an "
                                       "envelope; ticked, they print what the log has"));
    form->addRow(QString(), CbNoStreet);
}

void LabelDialog::buildSheetRows(QFormLayout* form)
{
    CbSheet = Named<QComboBox>(this, "CbSheet");
    for (const LabelSheet& sheet : LabelSheetPresets()) {
        CbSheet->addItem(QString::fromStdString(LabelSheetName(sheet)));
        if (!sheet.alsoSold.empty())
            CbSheet->setItemData(CbSheet->count() - 1,
                                 QStringLiteral("also sold as %1").arg(QString::fromStdString(sheet.alsoSold)),
                                 Qt::ToolTipRole);
    }
    CbSheet->addItem(QStringLiteral("custom"));
    form->addRow(QStringLiteral("sheet:"), CbSheet);

    SbPageWidth = MillimetreBox(this, "SbPageWidth", 0, kMaxPageMm, 2);
    SbPageHeight = MillimetreBox(this, "SbPageHeight", 0, kMaxPageMm, 2);
    SbColumns = CountBox(this, "SbColumns", 1, 20);
    SbRows = CountBox(this, "SbRows", 1, 50);
    SbLabelWidth = MillimetreBox(this, "SbLabelWidth", 0, kMaxPageMm, 2);
    SbLabelHeight = MillimetreBox(this, "SbLabelHeight", 0, kMaxPageMm, 2);
    SbLeft = MillimetreBox(this, "SbLeft", 0, kMaxPageMm, 2);
    SbTop = MillimetreBox(this, "SbTop", 0, kMaxPageMm, 2);
    SbPitchX = MillimetreBox(this, "SbPitchX", 0, kMaxPageMm, 2);
    SbPitchY = MillimetreBox(this, "SbPitchY", 0, kMaxPageMm, 2);
    const QString times = QStringLiteral("\u00D7");
    form->addRow(QStringLiteral("page width \u00D7 height:"), Pair(SbPageWidth, times, SbPageHeight));
    form->addRow(QStringLiteral("columns \u00D7 rows:"), Pair(SbColumns, times, SbRows));
    form->addRow(QStringLiteral("label width \u00D7 height:"), Pair(SbLabelWidth, times, SbLabelHeight));
    form->addRow(QStringLiteral("left / top to the first label:"), Pair(SbLeft, QStringLiteral("/"), SbTop));
    form->addRow(QStringLiteral("horizontal / vertical pitch:"), Pair(SbPitchX, QStringLiteral("/"), SbPitchY));

    SbStart = CountBox(this, "SbStart", 1, LabelSheetPresets().front().cells());
    SbStart->setToolTip(QStringLiteral("The first free label of a sheet already in use, counted across and then down; "
                                       "on the first page only"));
    form->addRow(QStringLiteral("start label:"), SbStart);
    SbPerLabel = CountBox(this, "SbPerLabel", 1, kMaxPerLabel);
    SbPerLabel->setValue(4);
    form->addRow(QStringLiteral("QSOs per label:"), SbPerLabel);
}

void LabelDialog::buildRuleRows(QFormLayout* form)
{
    CbSort = Named<QComboBox>(this, "CbSort");
    for (const char* name : kSortNames)
        CbSort->addItem(QString::fromLatin1(name));
    CbSort->setCurrentIndex(static_cast<int>(LabelSort::Call));
    CbSort->setToolTip(QStringLiteral("QSL route: in bundles by the DXCC entity of the QSL manager or the station, in "
                                      "the order of their main prefixes (the USA by call area), for bureau batches"));
    form->addRow(QStringLiteral("sort:"), CbSort);
    CbBundleLabels = Switch(this, "CbBundleLabels", QStringLiteral("a label before each bundle"), true,
                            QStringLiteral("QSO labels via the bureau sorted by QSL route: a label with the bundle's "
                                           "prefix, its entity and its number of cards begins each bundle"));
    form->addRow(QString(), CbBundleLabels);
    CbRoute = Named<QComboBox>(this, "CbRoute");
    for (const char* name : kRouteNames)
        CbRoute->addItem(QString::fromLatin1(name));
    CbRoute->setToolTip(QStringLiteral("How the cards of QSO labels travel; address labels are for direct envelopes"));
    form->addRow(QStringLiteral("cards go:"), CbRoute);
    CbSkipRefused = Switch(this, "CbSkipRefused", QStringLiteral("leave out stations that do not take these cards"), true,
                           QStringLiteral("Read from the station's qsl_via text: no paper card at all (\"NO QSL\", "
                                          "\"LOTW ONLY\"), or by the bureau no card for a station that takes "
                                          "direct cards only (\"NO BUREAU\", \"DIRECT ONLY\")"));
    form->addRow(QString(), CbSkipRefused);
    CbSkipSent = Switch(this, "CbSkipSent", QStringLiteral("leave out QSOs already marked as sent"), true);
    form->addRow(QString(), CbSkipSent);
    CbRepliesOnly = Switch(this, "CbRepliesOnly", QStringLiteral("only replies to cards received"), false,
                           QStringLiteral("Only the QSOs whose card came in (the download's qsl_rcvd or %1) and whose "
                                          "own card has not gone out (qsl_sent or %2)")
                               .arg(QString::fromLatin1(kReceivedLedgerFile), QString::fromLatin1(kQslLedgerFile)));
    form->addRow(QString(), CbRepliesOnly);
    CbNeeded = Switch(this, "CbNeeded", QStringLiteral("only QSOs of unconfirmed DXCC band slots"), false,
                      QStringLiteral("Leaves out the QSOs whose DXCC entity is confirmed on their band, in the whole "
                                     "file that the main window names, as the DXCC window counts (all modes, LoTW "
                                     "and paper until that window is opened)"));
    form->addRow(QString(), CbNeeded);
    CbCallbook = Named<QComboBox>(this, "CbCallbook");
    for (const CallbookService& service : CallbookServices())
        CbCallbook->addItem(service.title);
    EdCallbookUser = Named<QLineEdit>(this, "EdCallbookUser");
    EdCallbookUser->setPlaceholderText(QStringLiteral("user"));
    EdCallbookUser->setToolTip(QStringLiteral("Your user name at the callbook; the password is asked for once and "
                                              "kept in the desktop's keyring"));
    BtForgetAddresses = Button(this, "BtForgetAddresses", QStringLiteral("forget addresses\u2026"),
                               QStringLiteral("Empties the address book and its backup"));
    auto* callbook = new QWidget;
    auto* callbookRow = new QHBoxLayout(callbook);
    callbookRow->setContentsMargins(0, 0, 0, 0);
    callbookRow->addWidget(CbCallbook);
    callbookRow->addWidget(EdCallbookUser, 1);
    callbookRow->addWidget(BtForgetAddresses);
    form->addRow(QStringLiteral("callbook:"), callbook);
}

void LabelDialog::buildCountRows(QFormLayout* form)
{
    // The line of counts wraps onto three lines and is shortened beyond
    // them rather than widen the dialog, so that the buttons stay where
    // they are.
    LbCounts = Named<ElidedLabel>(this, "LbCounts");
    LbCounts->setLines(3);
    BtLeftOut = Button(this, "BtLeftOut", QStringLiteral("stations left out\u2026"),
                       QStringLiteral("Lists the stations left out with their qsl_via text"));
    BtLeftOut->setCheckable(true);
    BtBundles = Button(this, "BtBundles", QStringLiteral("bundles\u2026"),
                       QStringLiteral("Saves the bundles of the labels, in their order, as CSV: bundle, entity, cards"));
    BtLookup = Button(this, "BtLookup", QStringLiteral("look up\u2026"),
                      QStringLiteral("Asks the callbook for the postal addresses of the stations on the address "
                                     "labels (and of their managers) that the address book lacks or has held "
                                     "for a year; addresses typed by hand are never asked again"));
    BtAddressImport = Button(this, "BtAddressImport", QStringLiteral("import addresses\u2026"),
                             QStringLiteral("Takes the postal addresses (ADDRESS fields) of another logger's ADIF "
                                            "export into the address book"));
    // What the last action did (a look-up, an import, a marking) shows
    // whole below the counts: the line wraps and the dialog grows in
    // height, never in width.
    LbResult = Named<QLabel>(this, "LbResult");
    LbResult->setWordWrap(true);
    LbResult->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LbResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LbResult->setVisible(false);
    auto* counts = new QWidget;
    auto* countsRow = new QHBoxLayout(counts);
    countsRow->setContentsMargins(0, 0, 0, 0);
    auto* countsColumn = new QVBoxLayout;
    countsColumn->addWidget(LbCounts);
    countsColumn->addWidget(LbResult);
    countsColumn->addStretch();
    countsRow->addLayout(countsColumn, 1);
    auto* countButtons = new QVBoxLayout;
    for (QPushButton* button : {BtLeftOut, BtBundles, BtLookup, BtAddressImport})
        countButtons->addWidget(button);
    countButtons->addStretch();
    countsRow->addLayout(countButtons);
    form->addRow(QString(), counts);
    MemoLeftOut = Named<QPlainTextEdit>(this, "MemoLeftOut");
    MemoLeftOut->setReadOnly(true);
    MemoLeftOut->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoLeftOut->setVisible(false);
    form->addRow(MemoLeftOut);
}

void LabelDialog::buildPrintRows(QFormLayout* form)
{
    SbOffsetX = MillimetreBox(this, "SbOffsetX", -kMaxOffsetMm, kMaxOffsetMm, 1);
    SbOffsetY = MillimetreBox(this, "SbOffsetY", -kMaxOffsetMm, kMaxOffsetMm, 1);
    SbOffsetX->setToolTip(QStringLiteral("Moves everything to the right (or left, when negative)"));
    SbOffsetY->setToolTip(QStringLiteral("Moves everything down (or up, when negative)"));
    form->addRow(QStringLiteral("offset across / down:"), Pair(SbOffsetX, QStringLiteral("/"), SbOffsetY));
    CbOutline = Switch(this, "CbOutline", QStringLiteral("print outlines"), false,
                       QStringLiteral("Draws the border of every label, to check the alignment on plain paper"));
    form->addRow(QString(), CbOutline);
}

} // namespace morvel
