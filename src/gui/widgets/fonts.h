// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

namespace morvel {

// A fixed-pitch face; families missing on the machine fall back to the
// system's monospace font, so that columns still line up. A substitute is
// never wider than the named face: it comes in the largest size whose
// characters take no more room than the named face's would, so every caption
// and column made for that face still fits.
QFont FixedFont(const QString& family, int pixelSize);

} // namespace morvel
