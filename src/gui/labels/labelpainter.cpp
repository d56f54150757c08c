// SPDX-License-Identifier: GPL-3.0-or-later
#include "labels/labelpainter.h"

#include "labels/labelfitter.h"

#include "utils/showntext.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <map>

namespace morvel {

namespace {

constexpr double kOutlineMm = 0.1;

void Outline(QPainter& painter, const RectMm& cell, double perMm)
{
    painter.save();
    painter.setPen(QPen(Qt::gray, kOutlineMm * perMm));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(cell.x * perMm, cell.y * perMm, cell.width * perMm, cell.height * perMm));
    painter.restore();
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

std::vector<FittedLabel> FitLabels(const LabelRun& run, QPaintDevice& device)
{
    const LabelFitter fitter(device, run);
    std::vector<FittedLabel> fitted;
    fitted.reserve(run.labels.size());
    for (const Label& label : run.labels)
        fitted.push_back(fitter.fit(label));
    return fitted;
}

bool PaintLabels(QPagedPaintDevice& device, const LabelRun& run, const LabelOptions& options, bool outlines)
{
    // Each label is fitted as it is drawn, so that a long run holds one at a time.
    const LabelFitter fitter(device, run);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    const double perMm = device.logicalDpiX() / 25.4;
    PlacedTextPainter texts(painter, device);
    std::size_t next = 0;
    for (int page = 0; page < run.pages; ++page) {
        if (page > 0 && !device.newPage())
            return false;
        if (outlines) {
            for (int cell = 0; cell < options.sheet.cells(); ++cell)
                Outline(painter, LabelCellRect(options.sheet, cell, options.offsetX, options.offsetY), perMm);
        }
        for (; next < run.labels.size() && run.labels[next].page == page; ++next) {
            const RectMm& area = run.labels[next].textRect;
            painter.save();
            painter.setClipRect(QRectF(area.x * perMm, area.y * perMm, area.width * perMm, area.height * perMm));
            painter.setPen(Qt::black);
            const FittedLabel fitted = fitter.fit(run.labels[next]);
            if (!fitted.rule.isEmpty()) {
                const QRectF& rule = fitted.rule;
                painter.fillRect(QRectF(rule.x() * perMm, rule.y() * perMm, rule.width() * perMm, rule.height() * perMm),
                                 Qt::black);
            }
            texts.draw(fitted.texts);
            painter.restore();
        }
    }
    return painter.end();
}

PlacedTextPainter::PlacedTextPainter(QPainter& painter, QPaintDevice& device)
    : painter_(painter), device_(device), perMm_(device.logicalDpiX() / 25.4)
{
}

void PlacedTextPainter::draw(const std::vector<PlacedText>& texts)
{
    // restore() brings back the painter's font of before: the first text
    // sets it again.
    std::pair<double, bool> current{0.0, false};
    double ascent = 0;
    for (const PlacedText& text : texts) {
        // A label holds two or three sizes; the font changes only between them.
        const std::pair<double, bool> key{text.points, text.bold};
        if (key != current) {
            current = key;
            QFont font = LabelFont();
            font.setPointSizeF(text.points);
            font.setBold(text.bold);
            painter_.setFont(font);
            auto found = ascents_.find(key);
            if (found == ascents_.end())
                found = ascents_.emplace(key, QFontMetricsF(font, &device_).ascent()).first;
            ascent = found->second;
        }
        painter_.drawText(QPointF(text.mm.left() * perMm_, text.mm.top() * perMm_ + ascent), text.text);
    }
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
