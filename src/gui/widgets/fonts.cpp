// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

namespace morvel {

namespace {

// Character width of the windows' fixed-pitch faces in ems, from the faces'
// own metrics (advance in font units over units per em).
struct FaceWidth {
    const char* family;
    double em;
};
constexpr FaceWidth kFaceWidths[] = {
    {"Consolas", 1126.0 / 2048},
    {"Courier New", 1229.0 / 2048},
    {"Lucida Console", 1234.0 / 2048},
};

// Monospace faces of the usual width differ by a few thousandths of an em
// (0.600 Courier New, 0.602 DejaVu Sans Mono, 0.603 Lucida Console); a
// substitute that much wider takes the same size, as no column notices it.
constexpr double kSameWidth = 1.01;

double DesignWidth(const QString& family, int pixelSize)
{
    for (const FaceWidth& face : kFaceWidths) {
        if (family.compare(QLatin1String(face.family), Qt::CaseInsensitive) == 0)
            return face.em * pixelSize;
    }
    return 0.0;
}

} // namespace

QFont FixedFont(const QString& family, int pixelSize)
{
    QFont font(family);
    QStringList families;
    families << family << QStringLiteral("Consolas") << QStringLiteral("DejaVu Sans Mono")
             << QFontDatabase::systemFont(QFontDatabase::FixedFont).family() << QStringLiteral("monospace");
    font.setFamilies(families);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    const double width = DesignWidth(family, pixelSize);
    if (width <= 0.0 || QFontDatabase::hasFamily(family))
        return font;
    // Consolas is narrow: a usual monospace face at its size would run the QSL
    // window's check boxes into each other and cut the address memo's lines.
    while (font.pixelSize() > 1 && QFontMetricsF(font).horizontalAdvance(QLatin1Char('0')) > width * kSameWidth)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

} // namespace morvel
