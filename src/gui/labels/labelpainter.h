// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing label sheets on paper or into a PDF. Where each label goes and what
// it says comes from LayOutLabels; this only fits the text and draws it.
//
// A label line that is too wide wraps at a blank onto the next line while the
// label has room below. When the label's text does not fit at the body size,
// the whole label takes the largest smaller size, down to 6 pt, at which it
// does; only what still does not fit is shortened with "…". QSO labels show a
// header row above their QSO rows, in columns of the same proportions on
// every label; each takes the largest body, up to 11 pt, at which its own
// rows fit, and stands in the middle of the label's height. A separator
// label, which begins a bundle, shows its heading and count like an address
// label and a heavy rule below them.

#include "qsl/labels.h"

#include <QByteArray>
#include <QFont>
#include <QRectF>
#include <QString>

#include <map>
#include <utility>
#include <vector>

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;

namespace morvel {

// The labels' face: a zero that stays a plain 0 (never slashed), Latin and
// Cyrillic letters.
QFont LabelFont();

// The captions of the header row of QSO labels, one a column of QsoRow.
const std::array<const char*, 6>& QsoColumnNames();

// One piece of text as it is drawn: a line, or a cell of a QSO row.
struct PlacedText {
    QString text;
    QRectF mm;          // its advance and line height, from the paper's corner
    double points = 0;  // its size
    bool bold = false;
    bool shortened = false; // ends in "…" because it did not fit
};

struct FittedLabel {
    double points = 0; // the body size the label took
    std::vector<PlacedText> texts;
    // The heavy rule of a separator label, below its text; empty for others.
    QRectF rule;
};

// Draws placed texts in the labels' face, each at its size, the fonts
// changed only between sizes and measured once.
class PlacedTextPainter {
public:
    PlacedTextPainter(QPainter& painter, QPaintDevice& device);
    void draw(const std::vector<PlacedText>& texts);

private:
    QPainter& painter_;
    QPaintDevice& device_;
    double perMm_;
    std::map<std::pair<double, bool>, double> ascents_;
};

// The sheet's paper with no margins of its own, so that millimetres count
// from the paper's corner.
void SetUpLabelPage(QPagedPaintDevice& device, const LabelSheet& sheet);

// The text of every label of the run as it is drawn on the device, in the
// order of the run's labels.
std::vector<FittedLabel> FitLabels(const LabelRun& run, QPaintDevice& device);

// Draws the run page after page; outlines adds every cell's border, for a
// test sheet. False when the device cannot be painted on.
bool PaintLabels(QPagedPaintDevice& device, const LabelRun& run, const LabelOptions& options, bool outlines);

// The whole PDF document with its fonts embedded; empty when it cannot be made.
QByteArray LabelsPdf(const LabelRun& run, const LabelOptions& options, bool outlines);

} // namespace morvel
