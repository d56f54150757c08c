// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdftext.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace morvel::test {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

QString Run(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString Pdf::missingTools()
{
    for (const char* tool : {"pdfinfo", "pdftotext", "pdffonts"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QStringLiteral("%1 not found (Debian package poppler-utils)").arg(QLatin1String(tool));
    }
    return {};
}

QString Pdf::info(const QString& key) const
{
    for (const QString& line : Run(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

int Pdf::pages() const
{
    return info(QStringLiteral("Pages")).toInt();
}

QString Pdf::pageSize() const
{
    return info(QStringLiteral("Page size"));
}

QString Pdf::text() const
{
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

QString Pdf::text(int page, const QRectF& mm) const
{
    const auto points = [](double v) { return QString::number(qRound(v * kPointsPerMm)); };
    const QString out = Run(QStringLiteral("pdftotext"),
                            {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                             QStringLiteral("-x"), points(mm.x()), QStringLiteral("-y"), points(mm.y()),
                             QStringLiteral("-W"), points(mm.width()), QStringLiteral("-H"), points(mm.height()),
                             QStringLiteral("-layout"), path, QStringLiteral("-")});
    QStringList lines;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        const QString simplified = line.simplified().remove(QChar(0x0C));
        if (!simplified.isEmpty())
            lines << simplified;
    }
    return lines.join(QLatin1Char('|'));
}

QList<Pdf::Word> Pdf::words(int page) const
{
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const QString html = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                            QStringLiteral("-l"), QString::number(page), path,
                                                            QStringLiteral("-")});
    QList<Word> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        const auto mm = [&](int i) { return m.captured(i).toDouble() / kPointsPerMm; };
        words.push_back({m.captured(5), QRectF(QPointF(mm(1), mm(2)), QPointF(mm(3), mm(4)))});
    }
    return words;
}

QStringList Pdf::fonts() const
{
    const QStringList lines = Run(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(2);
}

} // namespace morvel::test
