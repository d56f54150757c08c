// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers the program's modal dialogs from presets and records what was
// asked, in the place of the dialogs it found, which come back when it ends.
// One at a time (see StandIn).

#include "standin.h"
#include "utils/dialogs.h"

#include <QStringList>

#include <deque>

namespace morvel::test {

class FakeDialogs final : public Dialogs {
public:
    // Next answers; an empty name cancels the dialog. A dialog asked with no
    // answer left is cancelled and counted in unexpected.
    std::deque<QString> openNames;
    std::deque<QString> saveNames;
    std::deque<bool> yesNoAnswers;
    // The PDF file that the printer of the next print dialog writes to; an
    // empty name cancels the dialog.
    std::deque<QString> printFiles;
    // Next passwords; an empty one cancels the prompt.
    std::deque<QString> passwords;

    // What the program showed.
    QList<FileDialogOptions> fileDialogs;
    QStringList messages;
    QStringList errors;
    QStringList questions; // "title|text"
    QStringList passwordPrompts; // "title|text"
    int printDialogs = 0;
    int unexpected = 0;

    QString openFileName(QWidget*, const FileDialogOptions& options) override;
    QString saveFileName(QWidget*, const FileDialogOptions& options) override;
    void message(QWidget*, const QString& text) override { messages << text; }
    bool askYesNo(QWidget*, const QString& title, const QString& text) override;
    QString askPassword(QWidget*, const QString& title, const QString& text) override;
    void errorReport(QWidget*, const QString& text) override { errors << text; }
    bool printWithPreview(QWidget*, QPrinter& printer, const std::function<void(QPrinter*)>& paint) override;

private:
    StandIn<Dialogs> inPlace_{this, "FakeDialogs"};
};

} // namespace morvel::test
