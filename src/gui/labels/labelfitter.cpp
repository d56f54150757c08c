// SPDX-License-Identifier: GPL-3.0-or-later
#include "labels/labelfitter.h"

#include "utils/showntext.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <map>

namespace morvel {

namespace {

// Point sizes: the largest body of either kind of label, and the least that
// still reads.
constexpr double kLargestPt = 11.0;
constexpr double kLeastPt = 6.0;
// A label that does not fit tries sizes this far apart.
constexpr double kStepPt = 0.25;
constexpr double kHeadingScale = 1.2;
constexpr double kColumnGapEm = 0.45;
// The rule of a separator label, and its distance from the text above.
constexpr double kRuleMm = 1.2;
constexpr double kRuleGapMm = 1.0;
// Text is measured once at this size; without kerning and hinting its width
// grows in step with the size.
constexpr double kMeasurePt = 100.0;
// Room kept for rounding between the measure and the drawing.
constexpr double kSlack = 0.995;

const std::array<const char*, 6> kColumnNames{"Date", "UTC", "Band", "Mode", "RST", "QSL"};

QFont Sized(QFont font, double points, bool bold = false)
{
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A line of a label, its words measured at kMeasurePt in device pixels. A
// word glued to the one before it follows it without a blank: the second
// part of a word broken after a hyphen.
struct Words {
    QStringList words;
    std::vector<double> widths;
    std::vector<bool> glued;
    bool heading = false;
};

// Whether a word is a postcode: four digits or more, with a hyphen between
// them ("07987", "01310-060", "796-0010").
bool IsPostcode(const QString& word)
{
    int digits = 0;
    for (const QChar c : word) {
        if (c.isDigit())
            ++digits;
        else if (c != QLatin1Char('-'))
            return false;
    }
    return digits >= 4 && word.front().isDigit() && word.back().isDigit();
}

// The words of a line, as the line may wrap: at blanks, but never right
// after a postcode, so that the postcode stays with its town ("07987
// Mohlsdorf-Teichwolframsdorf"), and after a hyphen between letters.
std::vector<std::pair<QString, bool>> WrapWords(const QString& line)
{
    std::vector<std::pair<QString, bool>> words;
    QString joined;
    const QStringList blanks = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < blanks.size(); ++i) {
        joined += joined.isEmpty() ? blanks[i] : QStringLiteral(" %1").arg(blanks[i]);
        if (IsPostcode(blanks[i]) && i + 1 < blanks.size())
            continue;
        qsizetype from = 0;
        for (qsizetype at = 1; at + 1 < joined.size(); ++at) {
            if (joined[at] == QLatin1Char('-') && joined[at + 1].isLetter() && joined[at - 1].isLetter()) {
                words.emplace_back(joined.mid(from, at + 1 - from), from > 0);
                from = at + 1;
            }
        }
        words.emplace_back(joined.mid(from), from > 0);
        joined.clear();
    }
    return words;
}

// What one size makes of a label: its lines wrapped, and whether all of it fits.
struct Shape {
    struct Line {
        QString text;
        double width = 0; // at kMeasurePt
        bool heading = false;
    };
    std::vector<Line> lines;
    bool fits = true;
};

} // namespace

class LabelFitter::Impl {
public:
    // A QSO label takes the body at which its heading, header row and own
    // number of QSO rows fit its cell; address labels start from the largest.
    Impl(QPaintDevice& device, const LabelRun& run)
        : perMm_(device.logicalDpiY() / 25.4),
          regular_(Sized(LabelFont(), kMeasurePt), &device),
          bold_(Sized(LabelFont(), kMeasurePt, true), &device),
          device_(device)
    {
        space_ = regular_.horizontalAdvance(QLatin1Char(' '));
        boldSpace_ = bold_.horizontalAdvance(QLatin1Char(' '));
        gap_ = kColumnGapEm * kMeasurePt * device.logicalDpiX() / 72.0;
        measureColumns(run);
    }

    // The widest cell of each column over the run and the header row, at kMeasurePt.
    void measureColumns(const LabelRun& run)
    {
        columns_.assign(kColumnNames.size(), 0.0);
        for (std::size_t c = 0; c < kColumnNames.size(); ++c)
            columns_[c] = bold_.horizontalAdvance(QLatin1String(kColumnNames[c]));
        for (const Label& label : run.labels) {
            for (const QsoRow& row : label.rows) {
                for (std::size_t c = 0; c < row.size(); ++c)
                    columns_[c] = std::max(columns_[c], width(ShownText(row[c]), false));
            }
        }
    }

    double tableWidth() const
    {
        double total = 0;
        for (const double w : columns_)
            total += w;
        return total + gap_ * static_cast<double>(columns_.size() - 1);
    }

    // Line heights at kMeasurePt.
    double bodySpacing() const { return regular_.lineSpacing(); }
    double headingSpacing() const { return bold_.lineSpacing() * kHeadingScale; }

    // The largest body, up to kLargestPt, at which a heading of one line and
    // tableRows rows of the widest cells fit the area; no less than kLeastPt.
    double bodyPoints(const QSizeF& areaMm, int tableRows, bool heading) const
    {
        double points = kLargestPt;
        if (tableRows > 0) {
            const double height = (heading ? headingSpacing() : 0) + tableRows * bodySpacing();
            points = std::min(points, kMeasurePt * kSlack * areaMm.height() * perMm_ / height);
            points = std::min(points, kMeasurePt * kSlack * areaMm.width() * perMm_ / tableWidth());
        }
        return std::max(kLeastPt, std::floor(points / kStepPt) * kStepPt);
    }

    std::vector<Words> measure(const Label& label) const
    {
        std::vector<Words> lines;
        const auto add = [&](const std::string& text, bool heading) {
            Words line;
            line.heading = heading;
            for (const auto& [word, glued] : WrapWords(ShownText(text))) {
                line.words << word;
                line.glued.push_back(glued);
                line.widths.push_back(width(word, heading) * (heading ? kHeadingScale : 1.0));
            }
            lines.push_back(std::move(line));
        };
        if (!label.heading.empty())
            add(label.heading, true);
        for (const std::string& line : label.lines)
            add(line, false);
        return lines;
    }

    // The lines at a body size: each wrapped at blanks to the width.
    Shape shape(const std::vector<Words>& lines, int tableRows, double points, const QSizeF& areaMm) const
    {
        const double scale = points / kMeasurePt;
        const double widest = areaMm.width() * perMm_ * kSlack / scale;
        Shape shape;
        double height = tableRows * bodySpacing();
        for (const Words& line : lines) {
            const double space = line.heading ? boldSpace_ * kHeadingScale : space_;
            Shape::Line current{QString(), 0, line.heading};
            const auto flush = [&] {
                shape.lines.push_back(current);
                height += line.heading ? headingSpacing() : bodySpacing();
                current = Shape::Line{QString(), 0, line.heading};
            };
            for (qsizetype w = 0; w < line.words.size(); ++w) {
                const double width = line.widths[static_cast<std::size_t>(w)];
                const double blank = line.glued[static_cast<std::size_t>(w)] ? 0.0 : space;
                if (!current.text.isEmpty() && current.width + blank + width > widest)
                    flush();
                if (!current.text.isEmpty() && blank > 0) {
                    current.text += QLatin1Char(' ');
                    current.width += blank;
                }
                current.text += line.words[w];
                current.width += width;
                if (width > widest)
                    shape.fits = false;
            }
            if (!current.text.isEmpty())
                flush();
        }
        if (tableRows > 0 && tableWidth() > widest)
            shape.fits = false;
        if (height * scale > areaMm.height() * perMm_ * kSlack)
            shape.fits = false;
        return shape;
    }

    FittedLabel fit(const Label& label) const
    {
        const QSizeF area(label.textRect.width, label.textRect.height);
        const std::vector<Words> lines = measure(label);
        const int tableRows = label.rows.empty() ? 0 : static_cast<int>(label.rows.size()) + 1;
        double points = tableRows > 0 ? bodyPoints(area, tableRows, !label.heading.empty()) : kLargestPt;
        Shape shape = this->shape(lines, tableRows, points, area);
        while (!shape.fits && points - kStepPt >= kLeastPt - 1e-9) {
            points -= kStepPt;
            shape = this->shape(lines, tableRows, points, area);
        }
        FittedLabel fitted = place(label, shape, points);
        if (label.separator) {
            // Below the text, and never out of the label.
            const double top = fitted.texts.empty() ? label.textRect.y : fitted.texts.back().mm.bottom() + kRuleGapMm;
            const double lowest = label.textRect.y + label.textRect.height - kRuleMm;
            fitted.rule = QRectF(label.textRect.x, std::max(label.textRect.y, std::min(top, lowest)),
                                 label.textRect.width, std::min(kRuleMm, label.textRect.height));
        }
        return fitted;
    }

private:
    // The advance of a word at kMeasurePt; labels repeat many words.
    double width(const QString& word, bool bold) const
    {
        QHash<QString, double>& known = bold ? boldWidths_ : widths_;
        auto found = known.constFind(word);
        if (found == known.constEnd())
            found = known.insert(word, (bold ? bold_ : regular_).horizontalAdvance(word));
        return found.value();
    }

    // The shaped lines and the table from the top of the text area down;
    // what runs out of the area is left out or shortened with "…".
    FittedLabel place(const Label& label, const Shape& shape, double points) const
    {
        FittedLabel fitted;
        fitted.points = points;
        const double scale = points / kMeasurePt;
        const QRectF area(label.textRect.x, label.textRect.y, label.textRect.width, label.textRect.height);
        const double bottom = area.bottom() + 1e-6;
        double top = area.top();
        const auto mm = [&](double measured) { return measured * scale / perMm_; };
        // A QSO label stands in the middle of its height, whatever the
        // number of its QSOs.
        if (!label.rows.empty()) {
            double height = static_cast<double>(label.rows.size() + 1) * bodySpacing();
            for (const Shape::Line& line : shape.lines)
                height += line.heading ? headingSpacing() : bodySpacing();
            top += std::max(0.0, (area.height() - mm(height)) / 2);
        }

        const auto addLine = [&](QString text, bool heading, bool bold) {
            const double size = heading ? points * kHeadingScale : points;
            const double height = mm(heading ? headingSpacing() : bodySpacing());
            if (top + height > bottom) {
                // No room below: the line before shows that something is missing.
                if (!fitted.texts.empty())
                    shorten(fitted.texts.back(), fitted.texts.back().text + QChar(0x2026), area.right());
                return false;
            }
            PlacedText placed{text, QRectF(area.left(), top, 0, height), size, bold, false};
            shorten(placed, text, area.right());
            fitted.texts.push_back(placed);
            top += height;
            return true;
        };
        for (const Shape::Line& line : shape.lines) {
            if (!addLine(line.text, line.heading, line.heading))
                return fitted;
        }
        if (label.rows.empty())
            return fitted;

        // The header row and the QSO rows in columns; a table wider than the
        // label at the least size is shown row by row as shortened text.
        const bool columns = mm(tableWidth()) <= area.width() + 1e-6;
        std::vector<QStringList> rows;
        QStringList header;
        for (const char* name : kColumnNames)
            header << QLatin1String(name);
        rows.push_back(header);
        for (const QsoRow& row : label.rows) {
            QStringList cells;
            for (const std::string& cell : row)
                cells << ShownText(cell);
            rows.push_back(cells);
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const bool bold = r == 0;
            if (!columns) {
                if (!addLine(rows[r].join(QLatin1Char(' ')), false, bold))
                    return fitted;
                continue;
            }
            const double height = mm(bodySpacing());
            if (top + height > bottom) {
                if (!fitted.texts.empty())
                    shorten(fitted.texts.back(), fitted.texts.back().text + QChar(0x2026), area.right());
                return fitted;
            }
            double x = area.left();
            for (qsizetype c = 0; c < rows[r].size(); ++c) {
                PlacedText cell{rows[r][c], QRectF(x, top, 0, height), points, bold, false};
                shorten(cell, cell.text, area.right());
                fitted.texts.push_back(cell);
                x += mm(columns_[static_cast<std::size_t>(c)] + gap_);
            }
            top += height;
        }
        return fitted;
    }

    const QFontMetricsF& metricsAt(double points, bool bold) const
    {
        auto found = metrics_.find({points, bold});
        if (found == metrics_.end())
            found = metrics_.emplace(std::make_pair(points, bold), QFontMetricsF(Sized(LabelFont(), points, bold), &device_)).first;
        return found->second;
    }

    // Sets the text and its width, shortened with "…" where it would pass right.
    void shorten(PlacedText& placed, const QString& text, double right) const
    {
        const QFontMetricsF& metrics = metricsAt(placed.points, placed.bold);
        const double room = (right - placed.mm.left()) * perMm_;
        QString shown = text;
        if (metrics.horizontalAdvance(shown) > room || text.endsWith(QChar(0x2026))) {
            const QString whole = text.endsWith(QChar(0x2026)) ? text.chopped(1) : text;
            shown = metrics.elidedText(whole + QChar(0x2026), Qt::ElideRight, room);
            if (!shown.endsWith(QChar(0x2026)))
                shown = metrics.elidedText(whole, Qt::ElideRight, room);
            placed.shortened = true;
        }
        placed.text = shown;
        placed.mm.setWidth(metrics.horizontalAdvance(shown) / perMm_);
    }

    double perMm_;
    QFontMetricsF regular_;
    QFontMetricsF bold_;
    QPaintDevice& device_;
    double space_ = 0, boldSpace_ = 0, gap_ = 0;
    std::vector<double> columns_;
    // The few sizes the labels take, measured once.
    mutable std::map<std::pair<double, bool>, QFontMetricsF> metrics_;
    mutable QHash<QString, double> widths_, boldWidths_;
};

const std::array<const char*, 6>& QsoColumnNames()
{
    return kColumnNames;
}

LabelFitter::LabelFitter(QPaintDevice& device, const LabelRun& run) : impl_(std::make_unique<Impl>(device, run)) {}

LabelFitter::~LabelFitter() = default;

FittedLabel LabelFitter::fit(const Label& label) const
{
    return impl_->fit(label);
}

} // namespace morvel
