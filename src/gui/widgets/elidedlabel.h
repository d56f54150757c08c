// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label that keeps the size its layout gives it, whatever its text: the
// text wraps at blanks onto a fixed number of lines, and what does not fit
// them is shortened with "…"; the whole text is the label's tooltip. A
// window with a line of counts that grows and shrinks keeps its size, so
// that no button moves under the pointer.

#include <QLabel>
#include <QStringList>

namespace morvel {

class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The number of lines the label has room for (1 at first).
    void setLines(int lines);
    // Sets the whole text, which the tooltip shows.
    void setFullText(const QString& text);
    // The lines as the label draws them in its present width.
    QStringList shownLines() const;
    QString shownText() const { return shownLines().join(QLatin1Char('\n')); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int lines_ = 1;
};

} // namespace morvel
