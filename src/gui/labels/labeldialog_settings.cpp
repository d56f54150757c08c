// SPDX-License-Identifier: GPL-3.0-or-later
// The label dialog's settings: the sheet, the options the controls hold, and
// what is kept from run to run.
#include "labels/labeldialog.h"

#include "addresses/callbook.h"
#include "logbook.h"
#include "utils/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace morvel {

namespace {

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

} // namespace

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

} // namespace morvel
