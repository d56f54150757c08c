// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/elidedlabel.h"

#include <QPainter>
#include <QStyle>

namespace morvel {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setLines(int lines)
{
    lines_ = std::max(1, lines);
    updateGeometry();
}

void ElidedLabel::setFullText(const QString& text)
{
    setText(text);
    setToolTip(text);
}

QStringList ElidedLabel::shownLines() const
{
    const QFontMetrics metrics = fontMetrics();
    const int width = contentsRect().width();
    QStringList lines;
    QString rest = text();
    while (!rest.isEmpty() && lines.size() + 1 < lines_) {
        // As many whole words as the width takes; a word longer than the
        // width on a line of its own.
        qsizetype end = rest.size();
        while (metrics.horizontalAdvance(rest.left(end)) > width) {
            const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), end - 1);
            if (blank <= 0)
                break;
            end = blank;
        }
        lines << rest.left(end);
        rest = rest.mid(end).trimmed();
    }
    if (!rest.isEmpty())
        lines << metrics.elidedText(rest, Qt::ElideRight, width);
    return lines;
}

QSize ElidedLabel::sizeHint() const
{
    // The width is the layout's to give; the height that of its lines.
    const QMargins margins = contentsMargins();
    return {0, lines_ * fontMetrics().lineSpacing() + margins.top() + margins.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return sizeHint();
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignTop, palette(), isEnabled(), shownText(),
                          foregroundRole());
}

} // namespace morvel

// The class's meta-object code, compiled with the unit that has read its headers.
#include "moc_elidedlabel.cpp"
