// SPDX-License-Identifier: GPL-3.0-or-later
#include "labels/labeldialog.h"

#include "addresses/addressactions.h"
#include "addresses/addresslookup.h"
#include "labels/labelpainter.h"
#include "labels/sentmarks.h"
#include "logbook.h"
#include "utils/counted.h"
#include "utils/filemessages.h"
#include "utils/showntext.h"
#include "widgets/elidedlabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace morvel {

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
    connect(&logbook_, &Logbook::fileChanged, this, &LabelDialog::logbookChanged);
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

void LabelDialog::logbookChanged()
{
    // The files as they are now; a file that cannot be read is said once.
    readLedger(false);
    readAddresses(false);
    if (isVisible())
        showSelection();
}

void LabelDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // What changed while the dialog was hidden.
    showSelection();
}

LabelDialog::Pick LabelDialog::pick(const LabelOptions& options, bool noStreet) const
{
    Pick pick;
    pick.entries = logbook_.entries();
    pick.options = options;
    SelectionRules rules;
    rules.sent = &logbook_.sentLedger().ledger();
    rules.received = &logbook_.receivedLedger().ledger();
    rules.noStreet = noStreet;
    if (CbNeeded->isChecked()) {
        rules.neededMatrix = logbook_.dxccMatrix();
        rules.neededView = logbook_.dxccView();
        if (!rules.neededMatrix)
            pick.neededProblem = logbook_.dxccProblem();
    }
    pick.labels = PickForLabels(pick.entries, options, rules);
    return pick;
}

void LabelDialog::showResult(const QString& text)
{
    if (text == LbResult->text() && LbResult->isVisible() != text.isEmpty())
        return;
    LbResult->setText(text);
    LbResult->setVisible(!text.isEmpty());
    // The height follows the lines of the result at the dialog's width.
    if (isVisible())
        adjustSize();
}

void LabelDialog::showSelection()
{
    if (!loading_)
        showPick(pick(options(), CbNoStreet->isChecked()));
}

void LabelDialog::showPick(const Pick& pick)
{
    const LabelOptions& options = pick.options;
    const LabelSelection& selection = pick.labels.selection;
    QString counts = ShownText(SelectionCounts(selection, pick.labels.reasons));
    if (options.kind == LabelKind::Address && CbNoStreet->isChecked() && !selection.kept.empty())
        counts += QStringLiteral(", %1").arg(NoStreetCount(pick.entries, selection, logbook_.addressBook().book()));
    if (!pick.neededProblem.isEmpty())
        counts += QStringLiteral("; \"needed only\": %1").arg(pick.neededProblem);
    const bool byRoute = options.sort == LabelSort::QslRoute;
    if (byRoute && !options.countries && !logbook_.countryFileProblem().isEmpty())
        counts += QStringLiteral("; \"QSL route\" sorts by the country field: %1").arg(logbook_.countryFileProblem());
    LbCounts->setFullText(counts);
    QStringList results;
    for (const QString& note : {markedNote_, addressNote_}) {
        if (!note.isEmpty())
            results << note;
    }
    showResult(results.join(QLatin1Char('\n')));
    BtBundles->setEnabled(byRoute);
    CbBundleLabels->setEnabled(byRoute && options.kind == LabelKind::Qso && options.route == CardRoute::Bureau);
    // How many the ledger holds, whether or not they are left out.
    const QslLedgerFile& ledger = logbook_.sentLedger();
    std::size_t sent = 0;
    for (const std::string_view entry : pick.entries)
        sent += ledger.ledger().markOf(entry) != nullptr;
    CbSkipSent->setToolTip(QStringLiteral("%1 holds %2 of the %3 as sent")
                               .arg(ShownText(ledger.path()), QString::number(sent),
                                    Counted(static_cast<std::int64_t>(pick.entries.size()), "listed QSO", "listed QSOs")));
    BtLeftOut->setEnabled(!selection.leftOut.empty() || BtLeftOut->isChecked());
    if (!MemoLeftOut->isHidden()) {
        QStringList lines;
        for (const std::string& line : LeftOutStations(pick.entries, selection, pick.labels.reasons))
            lines << ShownText(line);
        MemoLeftOut->setPlainText(lines.join(QLatin1Char('\n')));
    }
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
        Dialogs::instance().errorReport(this, QStringLiteral("%1\nThe file is left as it is: the cards in it count as "
                                                             "not received.")
                                                  .arg(ReadErrorText(received.path(), receivedRead)));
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
    // The windows follow the ledger, this dialog's counts among them.
    logbook_.ledgerHasChanged();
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
    if (logbook_.list().empty()) {
        Dialogs::instance().message(this, QStringLiteral("The main window lists no QSOs: there is nothing to print."));
        return false;
    }
    const Pick labels = pick(options, CbNoStreet->isChecked());
    if (!labels.neededProblem.isEmpty()) {
        Dialogs::instance().errorReport(this, labels.neededProblem);
        return false;
    }
    showPick(labels);
    if (labels.labels.kept.empty()) {
        Dialogs::instance().message(this, QStringLiteral("Every listed QSO is left out: there is nothing to print.\n%1")
                                              .arg(ShownText(SelectionCounts(labels.labels.selection, labels.labels.reasons))));
        return false;
    }
    run = LayOutLabels(labels.labels.kept, options);
    // Copies: the list may change while the save or print dialog is open.
    onLabels.assign(labels.labels.kept.begin(), labels.labels.kept.end());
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
