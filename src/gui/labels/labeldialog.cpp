// SPDX-License-Identifier: GPL-3.0-or-later
#include "labels/labeldialog.h"

#include "utils/filemessages.h"

#include "addresses/addressactions.h"
#include "addresses/addresslookup.h"
#include "labels/labelpainter.h"
#include "labels/sentmarks.h"
#include "logbook.h"
#include "utils/settings.h"
#include "widgets/controls.h"
#include "utils/showntext.h"
#include "utils/counted.h"
#include "widgets/elidedlabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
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

// Settings of the dialog, in their own group of the program's settings.
class Settings {
public:
    Settings() : settings_(AppSettings()) { settings_.beginGroup(QStringLiteral("labels")); }
    QSettings* operator->() { return &settings_; }

private:
    QSettings settings_;
};

struct SheetField {
    const char* key;
    double LabelSheet::*value;
};
const std::array<SheetField, 8> kSheetFields{{
    {"pageWidth", &LabelSheet::pageWidth}, {"pageHeight", &LabelSheet::pageHeight},
    {"labelWidth", &LabelSheet::labelWidth}, {"labelHeight", &LabelSheet::labelHeight},
    {"left", &LabelSheet::left}, {"top", &LabelSheet::top},
    {"pitchX", &LabelSheet::pitchX}, {"pitchY", &LabelSheet::pitchY},
}};

// The reason of address labels without a postal address comes last, so that
// a QSO left out for another reason counts there.
void AddAddressReason(std::vector<LeaveOutReason>& reasons, const LabelOptions& options, bool noStreet)
{
    if (options.kind == LabelKind::Address && !noStreet && options.addresses)
        reasons.push_back(NoPostalAddressReason(*options.addresses));
}

} // namespace

LabelDialog::LabelDialog(Logbook& logbook, QWidget* parent) : QDialog(parent), logbook_(logbook)
{
    setObjectName(QStringLiteral("LabelDialog"));
    setWindowTitle(QStringLiteral("Label sheets"));
    setModal(false);
    custom_ = LabelSheetPresets().front();
    custom_.product.clear();
    custom_.alsoSold.clear();
    custom_.paper.clear();
    pdfDialog_ = {QStringLiteral("Save labels as PDF"), QStringLiteral("labels.pdf"), QStringLiteral("PDF files (*.pdf)"),
                  QStringLiteral("pdf"), QString()};
    bundlesDialog_ = {QStringLiteral("Save the bundles as CSV"), QStringLiteral("bundles.csv"),
                      QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"), QString()};
    buildControls();
    loadSettings();
    connectHandlers();
    connect(&logbook_, &Logbook::listChanged, this, &LabelDialog::logbookChanged);
    connect(&logbook_, &Logbook::ledgerChanged, this, &LabelDialog::logbookChanged);
    connect(&logbook_, &Logbook::receivedLedgerChanged, this, &LabelDialog::logbookChanged);
    connect(&logbook_, &Logbook::dxccViewChanged, this, &LabelDialog::logbookChanged);
    connect(&logbook_, &Logbook::addressesChanged, this, &LabelDialog::logbookChanged);
    // The dialog comes up with its line of counts, and so at its size.
    readLedger(false);
    readAddresses(false);
    showSelection();
    adjustSize();
}

void LabelDialog::buildControls()
{
    auto* form = new QFormLayout;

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
    CbAddressCall = Named<QCheckBox>(this, "CbAddressCall");
    CbAddressCall->setText(QStringLiteral("call on address labels"));
    CbAddressCall->setToolTip(QStringLiteral("Off by default: a call on an envelope marks post that may hold money"));
    form->addRow(QString(), CbAddressCall);
    CbSlashedZero = Named<QCheckBox>(this, "CbSlashedZero");
    CbSlashedZero->setText(QStringLiteral("slashed zero in calls"));
    CbSlashedZero->setToolTip(QStringLiteral("Prints a zero in a call as \u00D8, as many cards do, so that it is no O"));
    form->addRow(QString(), CbSlashedZero);
    CbNoStreet = Named<QCheckBox>(this, "CbNoStreet");
    CbNoStreet->setText(QStringLiteral("also stations without a street address"));
    CbNoStreet->setToolTip(QStringLiteral("Address labels leave out a station whose street address the address book "
                                          "does not hold (nor its manager's), since no post office delivers such an "
                                          "envelope; ticked, they print what the log has"));
    form->addRow(QString(), CbNoStreet);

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
    CbSort = Named<QComboBox>(this, "CbSort");
    for (const char* name : kSortNames)
        CbSort->addItem(QString::fromLatin1(name));
    CbSort->setCurrentIndex(static_cast<int>(LabelSort::Call));
    CbSort->setToolTip(QStringLiteral("QSL route: in bundles by the DXCC entity of the QSL manager or the station, in "
                                      "the order of their main prefixes (the USA by call area), for bureau batches"));
    form->addRow(QStringLiteral("sort:"), CbSort);
    CbBundleLabels = Named<QCheckBox>(this, "CbBundleLabels");
    CbBundleLabels->setText(QStringLiteral("a label before each bundle"));
    CbBundleLabels->setChecked(true);
    CbBundleLabels->setToolTip(QStringLiteral("QSO labels via the bureau sorted by QSL route: a label with the bundle's "
                                              "prefix, its entity and its number of cards begins each bundle"));
    form->addRow(QString(), CbBundleLabels);
    CbRoute = Named<QComboBox>(this, "CbRoute");
    for (const char* name : kRouteNames)
        CbRoute->addItem(QString::fromLatin1(name));
    CbRoute->setToolTip(QStringLiteral("How the cards of QSO labels travel; address labels are for direct envelopes"));
    form->addRow(QStringLiteral("cards go:"), CbRoute);
    CbSkipRefused = Named<QCheckBox>(this, "CbSkipRefused");
    CbSkipRefused->setText(QStringLiteral("leave out stations that do not take these cards"));
    CbSkipRefused->setChecked(true);
    CbSkipRefused->setToolTip(QStringLiteral("Read from the station's qsl_via text: no paper card at all (\"NO QSL\", "
                                             "\"LOTW ONLY\"), or by the bureau no card for a station that takes "
                                             "direct cards only (\"NO BUREAU\", \"DIRECT ONLY\")"));
    form->addRow(QString(), CbSkipRefused);
    CbSkipSent = Named<QCheckBox>(this, "CbSkipSent");
    CbSkipSent->setText(QStringLiteral("leave out QSOs already marked as sent"));
    CbSkipSent->setChecked(true);
    form->addRow(QString(), CbSkipSent);
    CbRepliesOnly = Named<QCheckBox>(this, "CbRepliesOnly");
    CbRepliesOnly->setText(QStringLiteral("only replies to cards received"));
    CbRepliesOnly->setToolTip(QStringLiteral("Only the QSOs whose card came in (the download's qsl_rcvd or %1) and whose "
                                             "own card has not gone out (qsl_sent or %2)")
                                  .arg(QString::fromLatin1(kReceivedLedgerFile), QString::fromLatin1(kQslLedgerFile)));
    form->addRow(QString(), CbRepliesOnly);
    CbNeeded = Named<QCheckBox>(this, "CbNeeded");
    CbNeeded->setText(QStringLiteral("only QSOs of unconfirmed DXCC band slots"));
    CbNeeded->setToolTip(QStringLiteral("Leaves out the QSOs whose DXCC entity is confirmed on their band, in the whole "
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
    BtForgetAddresses = Named<QPushButton>(this, "BtForgetAddresses");
    BtForgetAddresses->setText(QStringLiteral("forget addresses\u2026"));
    BtForgetAddresses->setToolTip(QStringLiteral("Empties the address book and its backup"));
    auto* callbook = new QWidget;
    auto* callbookRow = new QHBoxLayout(callbook);
    callbookRow->setContentsMargins(0, 0, 0, 0);
    callbookRow->addWidget(CbCallbook);
    callbookRow->addWidget(EdCallbookUser, 1);
    callbookRow->addWidget(BtForgetAddresses);
    form->addRow(QStringLiteral("callbook:"), callbook);
    // The line of counts wraps onto three lines and is shortened beyond
    // them rather than widen the dialog, so that the buttons stay where
    // they are.
    LbCounts = Named<ElidedLabel>(this, "LbCounts");
    LbCounts->setLines(3);
    BtLeftOut = Named<QPushButton>(this, "BtLeftOut");
    BtLeftOut->setText(QStringLiteral("stations left out\u2026"));
    BtLeftOut->setCheckable(true);
    BtLeftOut->setToolTip(QStringLiteral("Lists the stations left out with their qsl_via text"));
    BtBundles = Named<QPushButton>(this, "BtBundles");
    BtBundles->setText(QStringLiteral("bundles\u2026"));
    BtBundles->setToolTip(QStringLiteral("Saves the bundles of the labels, in their order, as CSV: bundle, entity, cards"));
    BtLookup = Named<QPushButton>(this, "BtLookup");
    BtLookup->setText(QStringLiteral("look up\u2026"));
    BtLookup->setToolTip(QStringLiteral("Asks the callbook for the postal addresses of the stations on the address "
                                        "labels (and of their managers) that the address book lacks or has held "
                                        "for a year; addresses typed by hand are never asked again"));
    BtAddressImport = Named<QPushButton>(this, "BtAddressImport");
    BtAddressImport->setText(QStringLiteral("import addresses\u2026"));
    BtAddressImport->setToolTip(QStringLiteral("Takes the postal addresses (ADDRESS fields) of another logger's ADIF "
                                               "export into the address book"));
    auto* counts = new QWidget;
    auto* countsRow = new QHBoxLayout(counts);
    countsRow->setContentsMargins(0, 0, 0, 0);
    countsRow->addWidget(LbCounts, 1);
    auto* countButtons = new QVBoxLayout;
    countButtons->addWidget(BtLeftOut);
    countButtons->addWidget(BtBundles);
    countButtons->addWidget(BtLookup);
    countButtons->addWidget(BtAddressImport);
    countButtons->addStretch();
    countsRow->addLayout(countButtons);
    form->addRow(QString(), counts);
    MemoLeftOut = Named<QPlainTextEdit>(this, "MemoLeftOut");
    MemoLeftOut->setReadOnly(true);
    MemoLeftOut->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoLeftOut->setVisible(false);
    form->addRow(MemoLeftOut);

    SbOffsetX = MillimetreBox(this, "SbOffsetX", -kMaxOffsetMm, kMaxOffsetMm, 1);
    SbOffsetY = MillimetreBox(this, "SbOffsetY", -kMaxOffsetMm, kMaxOffsetMm, 1);
    SbOffsetX->setToolTip(QStringLiteral("Moves everything to the right (or left, when negative)"));
    SbOffsetY->setToolTip(QStringLiteral("Moves everything down (or up, when negative)"));
    form->addRow(QStringLiteral("offset across / down:"), Pair(SbOffsetX, QStringLiteral("/"), SbOffsetY));
    CbOutline = Named<QCheckBox>(this, "CbOutline");
    CbOutline->setText(QStringLiteral("print outlines"));
    CbOutline->setToolTip(QStringLiteral("Draws the border of every label, to check the alignment on plain paper"));
    form->addRow(QString(), CbOutline);

    BtPdf = Named<QPushButton>(this, "BtPdf");
    BtPdf->setText(QStringLiteral("PDF\u2026"));
    BtPrint = Named<QPushButton>(this, "BtPrint");
    BtPrint->setText(QStringLiteral("Print\u2026"));
    BtClose = Named<QPushButton>(this, "BtClose");
    BtClose->setText(QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtPdf);
    buttons->addWidget(BtPrint);
    buttons->addWidget(BtClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    showSheet(LabelSheetPresets().front());
}

void LabelDialog::connectHandlers()
{
    const auto save = [this] { saveSettings(); };
    connect(RbQsoLabels, &QRadioButton::toggled, this, [this] { KindChange(); });
    connect(CbSheet, &QComboBox::currentIndexChanged, this, [this] { CbSheetChange(); });
    for (QDoubleSpinBox* box : figureBoxes())
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { CustomChange(); });
    for (QSpinBox* box : {SbColumns, SbRows})
        connect(box, &QSpinBox::valueChanged, this, [this] { CustomChange(); });
    for (QSpinBox* box : {SbStart, SbPerLabel})
        connect(box, &QSpinBox::valueChanged, this, save);
    connect(CbSort, &QComboBox::currentIndexChanged, this, [this] { RuleChange(); });
    connect(CbBundleLabels, &QCheckBox::toggled, this, save);
    connect(BtBundles, &QPushButton::clicked, this, Guarded(this, &LabelDialog::BtBundlesClick));
    connect(CbRoute, &QComboBox::currentIndexChanged, this, [this] { RuleChange(); });
    connect(CbSkipRefused, &QCheckBox::toggled, this, [this] { RuleChange(); });
    connect(CbSkipSent, &QCheckBox::toggled, this, [this] { RuleChange(); });
    connect(CbRepliesOnly, &QCheckBox::toggled, this, [this] { RuleChange(); });
    connect(CbNeeded, &QCheckBox::toggled, this, [this] { RunGuarded(this, [this] { RuleChange(); }); });
    connect(BtLeftOut, &QPushButton::toggled, this, [this] { BtLeftOutClick(); });
    connect(CbNoStreet, &QCheckBox::toggled, this, [this] { RuleChange(); });
    connect(BtLookup, &QPushButton::clicked, this, Guarded(this, &LabelDialog::BtLookupClick));
    connect(BtAddressImport, &QPushButton::clicked, this, Guarded(this, &LabelDialog::BtAddressImportClick));
    connect(BtForgetAddresses, &QPushButton::clicked, this, Guarded(this, &LabelDialog::BtForgetAddressesClick));
    connect(CbCallbook, &QComboBox::currentIndexChanged, this, [this] { CallbookChange(); });
    connect(EdCallbookUser, &QLineEdit::editingFinished, this, [this] { CallbookChange(); });
    for (QDoubleSpinBox* box : {SbOffsetX, SbOffsetY})
        connect(box, &QDoubleSpinBox::valueChanged, this, save);
    connect(CbOutline, &QCheckBox::toggled, this, save);
    connect(CbAddressCall, &QCheckBox::toggled, this, save);
    connect(CbSlashedZero, &QCheckBox::toggled, this, save);
    connect(BtPdf, &QPushButton::clicked, this, Guarded(this, &LabelDialog::BtPdfClick));
    connect(BtPrint, &QPushButton::clicked, this, Guarded(this, &LabelDialog::BtPrintClick));
    connect(BtClose, &QPushButton::clicked, this, &QDialog::close);
}

std::array<QDoubleSpinBox*, 8> LabelDialog::figureBoxes() const
{
    // In the order of kSheetFields.
    return {SbPageWidth, SbPageHeight, SbLabelWidth, SbLabelHeight, SbLeft, SbTop, SbPitchX, SbPitchY};
}

bool LabelDialog::isCustom() const
{
    return CbSheet->currentIndex() >= static_cast<int>(LabelSheetPresets().size());
}

LabelSheet LabelDialog::sheet() const
{
    if (!isCustom())
        return LabelSheetPresets()[static_cast<std::size_t>(std::max(0, CbSheet->currentIndex()))];
    return custom_;
}

bool LabelDialog::outlines() const
{
    return CbOutline->isChecked();
}

LabelOptions LabelDialog::options() const
{
    LabelOptions options;
    options.kind = RbAddressLabels->isChecked() ? LabelKind::Address : LabelKind::Qso;
    options.sheet = sheet();
    options.start = SbStart->value();
    options.perLabel = SbPerLabel->value();
    options.sort = static_cast<LabelSort>(std::max(0, CbSort->currentIndex()));
    options.offsetX = SbOffsetX->value();
    options.offsetY = SbOffsetY->value();
    options.route = static_cast<CardRoute>(std::max(0, CbRoute->currentIndex()));
    options.skipRefused = CbSkipRefused->isChecked();
    options.skipSent = CbSkipSent->isChecked();
    options.repliesOnly = CbRepliesOnly->isChecked();
    options.received = &logbook_.receivedLedger().ledger();
    options.addressCall = CbAddressCall->isChecked();
    options.slashedZero = CbSlashedZero->isChecked();
    // Read only for the sort that needs it.
    if (options.sort == LabelSort::QslRoute)
        options.countries = logbook_.countryFile().get();
    options.bundleLabels = CbBundleLabels->isChecked();
    options.addresses = &logbook_.addressBook().book();
    return options;
}

// Shows the figures of a sheet; only a sheet of the user's own can be edited.
void LabelDialog::showSheet(const LabelSheet& sheet)
{
    const bool wasLoading = loading_;
    loading_ = true;
    const bool custom = isCustom();
    const auto boxes = figureBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->setValue(sheet.*kSheetFields[i].value);
        boxes[i]->setEnabled(custom);
    }
    SbColumns->setValue(sheet.columns);
    SbRows->setValue(sheet.rows);
    SbColumns->setEnabled(custom);
    SbRows->setEnabled(custom);
    SbStart->setMaximum(std::max(1, sheet.cells()));
    loading_ = wasLoading;
}

void LabelDialog::CbSheetChange()
{
    showSheet(sheet());
    saveSettings();
}

void LabelDialog::CustomChange()
{
    if (loading_ || !isCustom())
        return;
    const auto boxes = figureBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        custom_.*kSheetFields[i].value = boxes[i]->value();
    custom_.columns = SbColumns->value();
    custom_.rows = SbRows->value();
    SbStart->setMaximum(std::max(1, custom_.cells()));
    saveSettings();
}

void LabelDialog::KindChange()
{
    SbPerLabel->setEnabled(RbQsoLabels->isChecked());
    CbRoute->setEnabled(RbQsoLabels->isChecked());
    CbAddressCall->setEnabled(!RbQsoLabels->isChecked());
    CbNoStreet->setEnabled(!RbQsoLabels->isChecked());
    saveSettings();
    showSelection();
}

void LabelDialog::RuleChange()
{
    saveSettings();
    showSelection();
}

void LabelDialog::BtLeftOutClick()
{
    MemoLeftOut->setVisible(BtLeftOut->isChecked());
    showSelection();
}

bool LabelDialog::event(QEvent* event)
{
    // The ledger may have changed meanwhile, by a second Morvel.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
        readLedger(false);
        readAddresses(false);
        showSelection();
    }
    return QDialog::event(event);
}

void LabelDialog::logbookChanged()
{
    if (isVisible())
        showSelection();
}

bool LabelDialog::leaveOutReasons(const LabelOptions& options, std::vector<LeaveOutReason>& reasons,
                                  QString& problem) const
{
    reasons = LeaveOutReasons(options, &logbook_.sentLedger().ledger(), &logbook_.receivedLedger().ledger());
    if (!CbNeeded->isChecked())
        return true;
    std::shared_ptr<const DxccMatrix> matrix = logbook_.dxccMatrix();
    if (!matrix) {
        problem = logbook_.dxccProblem();
        return false;
    }
    reasons.push_back(SlotConfirmedReason(std::move(matrix), logbook_.dxccView()));
    return true;
}

void LabelDialog::showSelection()
{
    if (loading_)
        return;
    const std::vector<std::string_view> entries = logbook_.entries();
    const LabelOptions options = this->options();
    std::vector<LeaveOutReason> reasons;
    QString problem;
    const bool complete = leaveOutReasons(options, reasons, problem);
    AddAddressReason(reasons, options, CbNoStreet->isChecked());
    const LabelSelection selection = SelectForLabels(entries, reasons, options.kind);
    QString counts = ShownText(SelectionCounts(selection, reasons));
    if (options.kind == LabelKind::Address && CbNoStreet->isChecked() && !selection.kept.empty())
        counts += QStringLiteral(", %1").arg(NoStreetCount(entries, selection, logbook_.addressBook().book()));
    if (!complete)
        counts += QStringLiteral("; \"needed only\": %1").arg(problem);
    const bool byRoute = options.sort == LabelSort::QslRoute;
    if (byRoute && !options.countries && !logbook_.countryFileProblem().isEmpty())
        counts += QStringLiteral("; \"QSL route\" sorts by the country field: %1")
                      .arg(logbook_.countryFileProblem());
    if (!markedNote_.isEmpty())
        counts += QStringLiteral("; ") + markedNote_;
    if (!addressNote_.isEmpty())
        counts += QStringLiteral("; ") + addressNote_;
    LbCounts->setFullText(counts);
    BtBundles->setEnabled(byRoute);
    CbBundleLabels->setEnabled(byRoute && options.kind == LabelKind::Qso && options.route == CardRoute::Bureau);
    // How many the ledger holds, whether or not they are left out.
    const QslLedgerFile& ledger = logbook_.sentLedger();
    std::size_t sent = 0;
    for (const std::string_view entry : entries)
        sent += ledger.ledger().markOf(entry) != nullptr;
    CbSkipSent->setToolTip(QStringLiteral("%1 holds %2 of the %3 as sent")
                               .arg(ShownText(ledger.path()), QString::number(sent),
                                    Counted(static_cast<std::int64_t>(entries.size()), "listed QSO", "listed QSOs")));
    BtLeftOut->setEnabled(!selection.leftOut.empty() || BtLeftOut->isChecked());
    if (!MemoLeftOut->isHidden()) {
        QStringList lines;
        for (const std::string& line : LeftOutStations(entries, selection, reasons))
            lines << ShownText(line);
        MemoLeftOut->setPlainText(lines.join(QLatin1Char('\n')));
    }
}

void LabelDialog::loadSettings()
{
    loading_ = true;
    Settings settings;
    for (const SheetField& field : kSheetFields)
        custom_.*field.value = settings->value(QStringLiteral("custom/%1").arg(QLatin1String(field.key)),
                                               custom_.*field.value).toDouble();
    custom_.columns = settings->value(QStringLiteral("custom/columns"), custom_.columns).toInt();
    custom_.rows = settings->value(QStringLiteral("custom/rows"), custom_.rows).toInt();

    const bool address = settings->value(QStringLiteral("kind")).toString() == QLatin1String("address");
    (address ? RbAddressLabels : RbQsoLabels)->setChecked(true);
    SbPerLabel->setEnabled(!address);
    CbRoute->setEnabled(!address);
    CbAddressCall->setEnabled(address);
    CbNoStreet->setEnabled(address);
    // Not kept, like the switches for cards sent and refused: every run
    // starts with envelopes that the post can deliver.
    CbNoStreet->setChecked(false);
    const CallbookSettings callbookSettings = LoadCallbookSettings();
    CbCallbook->setCurrentIndex(CallbookIndex(callbookSettings.service));
    EdCallbookUser->setText(callbookSettings.user);
    const int sheet = CbSheet->findText(settings->value(QStringLiteral("sheet")).toString());
    CbSheet->setCurrentIndex(std::max(0, sheet));
    showSheet(this->sheet());
    SbStart->setValue(settings->value(QStringLiteral("start"), 1).toInt());
    SbPerLabel->setValue(settings->value(QStringLiteral("perLabel"), 4).toInt());
    const int sort = CbSort->findText(settings->value(QStringLiteral("sort")).toString());
    CbSort->setCurrentIndex(sort >= 0 ? sort : static_cast<int>(LabelSort::Call));
    SbOffsetX->setValue(settings->value(QStringLiteral("offsetX"), 0.0).toDouble());
    SbOffsetY->setValue(settings->value(QStringLiteral("offsetY"), 0.0).toDouble());
    CbOutline->setChecked(settings->value(QStringLiteral("outlines"), false).toBool());
    const int route = CbRoute->findText(settings->value(QStringLiteral("route")).toString());
    CbRoute->setCurrentIndex(std::max(0, route));
    // The switches that keep cards from going out twice or against a
    // station's wish are not kept: every run starts with them on.
    CbAddressCall->setChecked(settings->value(QStringLiteral("addressCall"), false).toBool());
    CbSlashedZero->setChecked(settings->value(QStringLiteral("slashedZero"), false).toBool());
    CbNeeded->setChecked(settings->value(QStringLiteral("neededOnly"), false).toBool());
    CbBundleLabels->setChecked(settings->value(QStringLiteral("bundleLabels"), true).toBool());
    pdfDialog_.selectFile = settings->value(QStringLiteral("pdfFile"), QStringLiteral("labels.pdf")).toString();
    loading_ = false;
}

void LabelDialog::saveSettings() const
{
    if (loading_)
        return;
    Settings settings;
    settings->setValue(QStringLiteral("kind"), RbAddressLabels->isChecked() ? "address" : "qso");
    settings->setValue(QStringLiteral("sheet"), CbSheet->currentText());
    for (const SheetField& field : kSheetFields)
        settings->setValue(QStringLiteral("custom/%1").arg(QLatin1String(field.key)), custom_.*field.value);
    settings->setValue(QStringLiteral("custom/columns"), custom_.columns);
    settings->setValue(QStringLiteral("custom/rows"), custom_.rows);
    settings->setValue(QStringLiteral("start"), SbStart->value());
    settings->setValue(QStringLiteral("perLabel"), SbPerLabel->value());
    settings->setValue(QStringLiteral("sort"), CbSort->currentText());
    settings->setValue(QStringLiteral("offsetX"), SbOffsetX->value());
    settings->setValue(QStringLiteral("offsetY"), SbOffsetY->value());
    settings->setValue(QStringLiteral("outlines"), CbOutline->isChecked());
    settings->setValue(QStringLiteral("route"), CbRoute->currentText());
    settings->setValue(QStringLiteral("addressCall"), CbAddressCall->isChecked());
    settings->setValue(QStringLiteral("slashedZero"), CbSlashedZero->isChecked());
    settings->setValue(QStringLiteral("neededOnly"), CbNeeded->isChecked());
    settings->setValue(QStringLiteral("bundleLabels"), CbBundleLabels->isChecked());
    settings->setValue(QStringLiteral("pdfFile"), pdfDialog_.selectFile);
}

void LabelDialog::readLedger(bool reportAlways)
{
    QslLedgerFile& ledger = logbook_.sentLedger();
    const int reads = ledger.reads();
    const ReadResult& read = ledger.refresh();
    if (read.unreadable() && (reportAlways || ledger.reads() != reads))
        ReportUnreadableLedger(this, ledger.path(), read);
    QslLedgerFile& received = logbook_.receivedLedger();
    const int receivedReads = received.reads();
    const ReadResult& receivedRead = received.refresh();
    if (receivedRead.unreadable() && (reportAlways || received.reads() != receivedReads))
        Dialogs::instance().errorReport(this, ReadErrorText(received.path(), receivedRead)
                                                  + QStringLiteral("\nThe file is left as it is: the cards in it count as not received."));
}

void LabelDialog::readAddresses(bool reportAlways)
{
    AddressBookFile& book = logbook_.addressBook();
    const int reads = book.reads();
    const ReadResult& read = book.refresh();
    if (read.unreadable() && (reportAlways || book.reads() != reads || !addressesChecked_))
        ReportUnreadableAddressBook(this, book.path(), read);
    addressesChecked_ = true;
}

void LabelDialog::CallbookChange()
{
    if (loading_)
        return;
    CallbookSettings settings = LoadCallbookSettings();
    settings.service = CallbookServices()[static_cast<std::size_t>(std::max(0, CbCallbook->currentIndex()))].key;
    settings.user = EdCallbookUser->text().trimmed();
    SaveCallbookSettings(settings);
}

void LabelDialog::BtLookupClick()
{
    CallbookChange();
    readAddresses(true);
    if (logbook_.addressBook().result().unreadable())
        return;
    // The stations that the address labels would print if every one had a
    // street address, whatever the labels' kind.
    LabelOptions options = this->options();
    options.kind = LabelKind::Address;
    std::vector<LeaveOutReason> reasons;
    QString problem;
    if (!leaveOutReasons(options, reasons, problem)) {
        Dialogs::instance().errorReport(this, problem);
        return;
    }
    const std::vector<std::string_view> entries = logbook_.entries();
    const LabelSelection selection = SelectForLabels(entries, reasons, LabelKind::Address);
    const std::vector<std::string_view> kept = KeptEntries(entries, selection);
    if (kept.empty()) {
        Dialogs::instance().message(this, QStringLiteral("No station is on the address labels: there is nothing to "
                                                         "look up."));
        return;
    }
    addressNote_ = LookUpAddresses(this, logbook_, kept, LoadCallbookSettings());
    showSelection();
}

void LabelDialog::BtAddressImportClick()
{
    const QString note = ImportAddressFile(this, logbook_);
    if (!note.isEmpty())
        addressNote_ = note;
    showSelection();
}

void LabelDialog::BtForgetAddressesClick()
{
    const QString note = ForgetAddresses(this, logbook_);
    if (!note.isEmpty())
        addressNote_ = note;
    showSelection();
}

void LabelDialog::offerToMark(const std::vector<std::string>& onLabels, const LabelOptions& options)
{
    // A ledger that cannot be read, as reported before the labels, is left alone.
    if (logbook_.sentLedger().refresh().unreadable())
        return;
    // Only QSOs with a log id can be marked; the read command lists no others.
    std::vector<std::string_view> qsos;
    for (const std::string& qso : onLabels) {
        if (!LedgerLogId(qso).empty())
            qsos.push_back(qso);
    }
    const std::size_t added = OfferToMarkAsSent(this, logbook_, qsos, SentVia(options));
    if (added == 0)
        return;
    markedNote_ = QStringLiteral("%1 added to %2")
                      .arg(Counted(static_cast<std::int64_t>(added), "record", "records"), QString::fromLatin1(kQslLedgerFile));
    readLedger(false);
    logbook_.ledgerHasChanged();
    showSelection();
}

bool LabelDialog::layOut(LabelOptions& options, LabelRun& run, std::vector<std::string>& onLabels)
{
    // The note of the last marking holds until the next labels go out.
    markedNote_.clear();
    readLedger(true);
    options = this->options();
    if (options.kind == LabelKind::Address)
        readAddresses(true);
    const std::string problem = LabelSheetProblem(options.sheet);
    if (!problem.empty()) {
        Dialogs::instance().message(this, QString::fromStdString(problem));
        return false;
    }
    const std::vector<std::string_view> entries = logbook_.entries();
    if (entries.empty()) {
        Dialogs::instance().message(this, QStringLiteral("The main window lists no QSOs: there is nothing to print."));
        return false;
    }
    std::vector<LeaveOutReason> reasons;
    QString unread;
    if (!leaveOutReasons(options, reasons, unread)) {
        Dialogs::instance().errorReport(this, unread);
        return false;
    }
    AddAddressReason(reasons, options, CbNoStreet->isChecked());
    const LabelSelection selection = SelectForLabels(entries, reasons, options.kind);
    showSelection();
    if (selection.kept.empty()) {
        Dialogs::instance().message(this, QStringLiteral("Every listed QSO is left out: there is nothing to print.\n%1")
                                              .arg(ShownText(SelectionCounts(selection, reasons))));
        return false;
    }
    const std::vector<std::string_view> kept = KeptEntries(entries, selection);
    run = LayOutLabels(kept, options);
    // Copies: the list may change while the save or print dialog is open.
    onLabels.assign(kept.begin(), kept.end());
    return true;
}

void LabelDialog::BtPdfClick()
{
    LabelOptions options;
    LabelRun run;
    std::vector<std::string> onLabels;
    if (!layOut(options, run, onLabels))
        return;
    const QByteArray pdf = LabelsPdf(run, options, outlines());
    if (pdf.isEmpty()) {
        Dialogs::instance().errorReport(this, QStringLiteral("Cannot make the PDF document."));
        return;
    }
    const SavedAs saved = SaveAs(this, pdfDialog_, logbook_.fileName(),
                                 std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    if (!saved.name.isEmpty())
        saveSettings();
    if (!saved.saved())
        return;
    // One pass: a "%2" inside the name stays part of the name.
    Dialogs::instance().message(this, QStringLiteral("%1 written:\n%2 on %3.")
                                          .arg(ShownText(saved.path),
                                               Counted(static_cast<std::int64_t>(run.labels.size()), "label", "labels"),
                                               Counted(run.pages, "page", "pages")));
    offerToMark(onLabels, options);
}

void LabelDialog::BtBundlesClick()
{
    if (!logbook_.countryFile()) {
        Dialogs::instance().message(this, QStringLiteral("Without a country file there are no bundles to list.\n%1")
                                              .arg(logbook_.countryFileProblem())
                                              .trimmed());
        return;
    }
    LabelOptions options;
    LabelRun run;
    std::vector<std::string> onLabels;
    if (!layOut(options, run, onLabels))
        return;
    const std::string csv = LabelBundlesCsv(run.bundles);
    const SavedAs saved = SaveAs(this, bundlesDialog_, logbook_.fileName(), csv);
    if (saved.saved())
        Dialogs::instance().message(this, QStringLiteral("%1 written:\n%2 with %3.")
                                              .arg(ShownText(saved.path),
                                                   Counted(static_cast<std::int64_t>(run.bundles.size()), "bundle", "bundles"),
                                                   Counted(static_cast<std::int64_t>(onLabels.size()), "QSO", "QSOs")));
}

void LabelDialog::BtPrintClick()
{
    LabelOptions options;
    LabelRun run;
    std::vector<std::string> onLabels;
    if (!layOut(options, run, onLabels))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("QSL labels"));
    // Millimetres count from the paper's corner, whatever margins the printer has.
    printer.setFullPage(true);
    SetUpLabelPage(printer, options.sheet);
    bool painted = true;
    const bool printed = Dialogs::instance().printWithPreview(this, printer, [&](QPrinter* device) {
        painted = PaintLabels(*device, run, options, outlines()) && painted;
    });
    if (printed && !painted)
        Dialogs::instance().errorReport(this, QStringLiteral("Cannot print on \"%1\".").arg(printer.printerName()));
    else if (printed)
        offerToMark(onLabels, options);
}

} // namespace morvel

// The class's meta-object code, compiled with the unit that has read its headers.
#include "moc_labeldialog.cpp"
