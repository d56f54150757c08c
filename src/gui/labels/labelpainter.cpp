// SPDX-License-Identifier: GPL-3.0-or-later
#include "labels/labelpainter.h"

#include "widgets/showntext.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace morvel {

namespace {

// Point sizes: the body of a QSO label, of an address label, and the least
// that still reads.
constexpr double kQsoBodyPt = 9.0;
constexpr double kAddressBodyPt = 11.0;
constexpr double kMinPt = 4.0;
constexpr double kHeadingScale = 1.2;
// An address line may shrink this far before it is shortened; a heading
// down to the body size.
constexpr double kShrinkFloor = 0.8;
constexpr double kColumnGapEm = 0.5;
constexpr double kOutlineMm = 0.1;
// A QSO row a little wider than most: the body size is chosen so that it fits.
const char* const kWideRow[] = {"2020-10-17", "2359", "160m", "PSK31", "-12", "PSE QSL"};

QFont Sized(QFont font, double points)
{
    font.setPointSizeF(points);
    return font;
}

struct Line {
    QFont font;
    QStringList cells; // several for a QSO row, one otherwise
};

class LabelPainter {
public:
    LabelPainter(QPainter& painter, QPaintDevice& device)
        : painter_(painter), device_(device), perMm_(device.logicalDpiX() / 25.4)
    {
    }

    QRectF pixels(const RectMm& r) const
    {
        return {r.x * perMm_, r.y * perMm_, r.width * perMm_, r.height * perMm_};
    }

    // The body size at which lineUnits lines (a heading counts a little more)
    // fill the height and, on QSO labels, a wide row fills the width; no
    // larger than the kind of label reads best at.
    double bodyPoints(const QSizeF& textMm, double lineUnits, bool qsoRows, double largest) const
    {
        const QFont probe = Sized(LabelFont(), 100);
        const QFontMetricsF metrics(probe, &device_);
        const double pointPixels = perMm_ * 25.4 / 72;
        double fitting = textMm.height() * perMm_ / (lineUnits * metrics.lineSpacing()) * 100;
        if (qsoRows) {
            double wide = 0;
            for (const char* cell : kWideRow)
                wide += metrics.horizontalAdvance(QLatin1String(cell)) + kColumnGapEm * 100 * pointPixels;
            wide -= kColumnGapEm * 100 * pointPixels;
            fitting = std::min(fitting, textMm.width() * perMm_ / wide * 100);
        }
        return std::clamp(fitting, kMinPt, largest);
    }

    void outline(const RectMm& cell)
    {
        painter_.save();
        painter_.setPen(QPen(Qt::gray, kOutlineMm * perMm_));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(pixels(cell));
        painter_.restore();
    }

    void label(const RectMm& textRect, std::vector<Line> lines)
    {
        const QRectF area = pixels(textRect);
        // Lines that do not fit below each other are left out; the last one
        // shown then ends in an ellipsis.
        std::size_t fitting = 0;
        double bottom = area.top();
        for (const Line& line : lines) {
            const QFontMetricsF metrics(line.font, &device_);
            if (bottom + metrics.height() > area.bottom() + 0.5)
                break;
            bottom += metrics.lineSpacing();
            ++fitting;
        }
        if (fitting < lines.size() && fitting > 0) {
            Line& last = lines[fitting - 1];
            last.cells = QStringList{last.cells.join(QLatin1Char(' ')) + QChar(0x2026)};
        }
        lines.resize(fitting);

        painter_.save();
        painter_.setClipRect(area);
        painter_.setPen(Qt::black);
        double top = area.top();
        std::size_t i = 0;
        while (i < lines.size()) {
            if (lines[i].cells.size() > 1) {
                std::size_t end = i;
                while (end < lines.size() && lines[end].cells.size() > 1)
                    ++end;
                top = rows(area, top, lines, i, end);
                i = end;
            } else {
                top = text(area, top, lines[i]);
                ++i;
            }
        }
        painter_.restore();
    }

private:
    // One line of text, shrunk a little and then shortened visibly when it is too wide.
    double text(const QRectF& area, double top, Line line)
    {
        // The heading may shrink to the body size, other lines a little.
        QString shown = line.cells.value(0);
        QFontMetricsF metrics(line.font, &device_);
        const double wide = metrics.horizontalAdvance(shown);
        if (wide > area.width()) {
            const double points = line.font.pointSizeF();
            const double floor = line.font.bold() ? points / kHeadingScale : points * kShrinkFloor;
            line.font.setPointSizeF(std::max(floor, points * area.width() / wide));
            metrics = QFontMetricsF(line.font, &device_);
            shown = metrics.elidedText(shown, Qt::ElideRight, area.width());
        }
        painter_.setFont(line.font);
        painter_.drawText(QPointF(area.left(), top + metrics.ascent()), shown);
        return top + QFontMetricsF(line.font, &device_).lineSpacing();
    }

    // QSO rows [from, to) in columns; too wide, they shrink down to the
    // least size, and then each row is shortened as one text.
    double rows(const QRectF& area, double top, const std::vector<Line>& lines, std::size_t from, std::size_t to)
    {
        QFont font = lines[from].font;
        std::vector<double> widths;
        double gap = 0;
        const auto measure = [&] {
            const QFontMetricsF metrics(font, &device_);
            gap = kColumnGapEm * font.pointSizeF() * perMm_ * 25.4 / 72;
            widths.assign(static_cast<std::size_t>(lines[from].cells.size()), 0.0);
            for (std::size_t r = from; r < to; ++r) {
                for (qsizetype c = 0; c < lines[r].cells.size() && static_cast<std::size_t>(c) < widths.size(); ++c)
                    widths[static_cast<std::size_t>(c)] = std::max(widths[static_cast<std::size_t>(c)],
                                                                   metrics.horizontalAdvance(lines[r].cells[c]));
            }
            double total = 0;
            for (double w : widths)
                total += w > 0 ? w + gap : 0;
            return std::max(0.0, total - gap);
        };
        double total = measure();
        if (total > area.width()) {
            font.setPointSizeF(std::max(kMinPt, font.pointSizeF() * area.width() / total));
            total = measure();
        }
        const QFontMetricsF metrics(font, &device_);
        painter_.setFont(font);
        for (std::size_t r = from; r < to; ++r) {
            const double baseline = top + metrics.ascent();
            if (total > area.width()) {
                const QString row = lines[r].cells.join(QLatin1Char(' '));
                painter_.drawText(QPointF(area.left(), baseline), metrics.elidedText(row, Qt::ElideRight, area.width()));
            } else {
                double x = area.left();
                for (qsizetype c = 0; c < lines[r].cells.size(); ++c) {
                    const double w = widths[static_cast<std::size_t>(c)];
                    painter_.drawText(QPointF(x, baseline), lines[r].cells[c]);
                    x += w > 0 ? w + gap : 0;
                }
            }
            top += metrics.lineSpacing();
        }
        return top;
    }

    QPainter& painter_;
    QPaintDevice& device_;
    double perMm_;
};

// The smallest text width and height of any cell, so that one size serves
// the whole sheet, also the cells whose text keeps off the paper's edge.
QSizeF SmallestTextArea(const LabelOptions& options)
{
    QSizeF smallest(options.sheet.labelWidth, options.sheet.labelHeight);
    for (int cell = 0; cell < options.sheet.cells(); ++cell) {
        const RectMm rect = LabelTextRect(options.sheet, LabelCellRect(options.sheet, cell, options.offsetX, options.offsetY));
        smallest = smallest.boundedTo(QSizeF(rect.width, rect.height));
    }
    return smallest;
}

std::vector<Line> LinesOf(const Label& label, const QFont& body)
{
    std::vector<Line> lines;
    if (!label.heading.empty()) {
        QFont heading = Sized(body, body.pointSizeF() * kHeadingScale);
        heading.setBold(true);
        lines.push_back({heading, {ShownText(label.heading)}});
    }
    for (const QsoRow& row : label.rows) {
        QStringList cells;
        for (const std::string& cell : row)
            cells << ShownText(cell);
        lines.push_back({body, cells});
    }
    for (const std::string& line : label.lines)
        lines.push_back({body, {ShownText(line)}});
    return lines;
}

} // namespace

QFont LabelFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans")});
    font.setStyleHint(QFont::SansSerif);
    // Kerning and hinting would move the columns from one label to the next.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void SetUpLabelPage(QPagedPaintDevice& device, const LabelSheet& sheet)
{
    QPageSize size(QSizeF(sheet.pageWidth, sheet.pageHeight), QPageSize::Millimeter, QString(),
                   QPageSize::ExactMatch);
    if (sheet.paper == "A4")
        size = QPageSize(QPageSize::A4);
    else if (sheet.paper == "Letter")
        size = QPageSize(QPageSize::Letter);
    device.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
}

bool PaintLabels(QPagedPaintDevice& device, const LabelRun& run, const LabelOptions& options, bool outlines)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    LabelPainter labels(painter, device);

    std::size_t lineCount = 0;
    bool headings = false;
    for (const Label& label : run.labels) {
        lineCount = std::max(lineCount, label.rows.size() + label.lines.size());
        headings = headings || !label.heading.empty();
    }
    const double units = static_cast<double>(lineCount) + (headings ? kHeadingScale : 0.0);
    const double largest = headings ? kQsoBodyPt : kAddressBodyPt;
    const QFont body = Sized(LabelFont(), labels.bodyPoints(SmallestTextArea(options), units, headings, largest));

    std::size_t next = 0;
    for (int page = 0; page < run.pages; ++page) {
        if (page > 0 && !device.newPage())
            return false;
        if (outlines) {
            for (int cell = 0; cell < options.sheet.cells(); ++cell)
                labels.outline(LabelCellRect(options.sheet, cell, options.offsetX, options.offsetY));
        }
        for (; next < run.labels.size() && run.labels[next].page == page; ++next)
            labels.label(run.labels[next].textRect, LinesOf(run.labels[next], body));
    }
    return painter.end();
}

QByteArray LabelsPdf(const LabelRun& run, const LabelOptions& options, bool outlines)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Morvel"));
        writer.setTitle(QStringLiteral("QSL labels"));
        SetUpLabelPage(writer, options.sheet);
        if (!PaintLabels(writer, run, options, outlines))
            return {};
    }
    return buffer.data();
}

} // namespace morvel
