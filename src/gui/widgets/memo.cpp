// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/memo.h"

#include "utils/showntext.h"

#include <QTextBlock>

namespace morvel {

namespace {

class KeptLine final : public QTextBlockUserData {
public:
    KeptLine(QString shown, QString line) : shown(std::move(shown)), line(std::move(line)) {}
    const QString shown;
    const QString line;
};

QString Shown(QString line)
{
    return line.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
}

void KeepLine(QTextBlock block, const QString& line)
{
    if (block.isValid() && line.contains(QChar::ParagraphSeparator))
        block.setUserData(new KeptLine(Shown(line), line));
}

QString LineOf(const QTextBlock& block)
{
    const auto* kept = static_cast<const KeptLine*>(block.userData());
    const QString text = block.text();
    return kept && kept->shown == text ? kept->line : text;
}

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
}

std::vector<std::string> Memo::lines() const
{
    std::vector<std::string> lines;
    if (document()->isEmpty())
        return lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines.push_back(Utf8(LineOf(block)));
    return lines;
}

std::string Memo::line(int number) const
{
    if (number < 1 || document()->isEmpty())
        return {};
    const QTextBlock block = document()->findBlockByNumber(number - 1);
    return block.isValid() ? Utf8(LineOf(block)) : std::string();
}

void Memo::setLines(const std::vector<std::string>& lines)
{
    QStringList text;
    QStringList shown;
    for (const std::string& line : lines) {
        text << ShownText(line);
        shown << Shown(text.constLast());
    }
    setPlainText(shown.join(QLatin1Char('\n')));
    QTextBlock block = document()->begin();
    for (const QString& line : text) {
        KeepLine(block, line);
        block = block.next();
    }
}

void Memo::appendLine(std::string_view line)
{
    const QString text = ShownText(line);
    appendPlainText(Shown(text));
    KeepLine(document()->lastBlock(), text);
}

void Memo::caretToStart()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}

} // namespace morvel

// The class's meta-object code, compiled with the unit that has read its headers.
#include "moc_memo.cpp"
