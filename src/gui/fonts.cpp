#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace morvel {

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
    return font;
}

} // namespace morvel
