// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing label sheets on paper or into a PDF. Where each label goes and what
// it says comes from LayOutLabels; this only fits the text and draws it.

#include "labels.h"

#include <QByteArray>
#include <QFont>

class QPagedPaintDevice;

namespace morvel {

// The labels' face: a zero that stays a plain 0 (never slashed), Latin and
// Cyrillic letters.
QFont LabelFont();

// The sheet's paper with no margins of its own, so that millimetres count
// from the paper's corner.
void SetUpLabelPage(QPagedPaintDevice& device, const LabelSheet& sheet);

// Draws the run page after page; outlines adds every cell's border, for a
// test sheet. False when the device cannot be painted on.
bool PaintLabels(QPagedPaintDevice& device, const LabelRun& run, const LabelOptions& options, bool outlines);

// The whole PDF document with its fonts embedded; empty when it cannot be made.
QByteArray LabelsPdf(const LabelRun& run, const LabelOptions& options, bool outlines);

} // namespace morvel
