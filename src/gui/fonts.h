#pragma once

#include <QFont>
#include <QString>

namespace morvel {

// A fixed-pitch face; families missing on the machine fall back to the
// system's monospace font, so that columns still line up.
QFont FixedFont(const QString& family, int pixelSize);

} // namespace morvel
