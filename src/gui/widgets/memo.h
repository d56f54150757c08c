// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A memo: plain text in lines numbered from 1, read and set as bytes, as
// ListBox does for lists. Lines are not wrapped, and Tab moves on to the next
// control.
//
// A line is a block of the memo's document, taken as it stands: a no-break
// space or a line separator stays what it is and shifts no line after it. A
// block cannot hold U+2029, the paragraph separator, at all; a line that
// holds one shows U+2028 in its place and keeps its own text beside the
// block, which the memo gives back for as long as nobody edits that line.

#include <QPlainTextEdit>

#include <string>
#include <string_view>
#include <vector>

namespace morvel {

class Memo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit Memo(QWidget* parent = nullptr);

    // Every line, in UTF-8; an empty memo has none, so that adding a line to
    // it gives one line and not two.
    std::vector<std::string> lines() const;
    // Line number (from 1), or empty where the memo has no such line.
    std::string line(int number) const;
    // Each line shows as ShownText shows its bytes.
    void setLines(const std::vector<std::string>& lines);
    void appendLine(std::string_view line);
    // Caret at the start with nothing selected, so the memo shows its first line.
    void caretToStart();
};

} // namespace morvel
