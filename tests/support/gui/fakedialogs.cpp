// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakedialogs.h"

#include <QPrinter>

namespace morvel::test {

namespace {
template <typename T>
T TakeNext(std::deque<T>& answers, int& unexpected, T cancel)
{
    if (answers.empty()) {
        ++unexpected;
        return cancel;
    }
    T next = answers.front();
    answers.pop_front();
    return next;
}
} // namespace

QString FakeDialogs::openFileName(QWidget*, const FileDialogOptions& options)
{
    fileDialogs << options;
    return TakeNext(openNames, unexpected, QString());
}

QString FakeDialogs::saveFileName(QWidget*, const FileDialogOptions& options)
{
    fileDialogs << options;
    return TakeNext(saveNames, unexpected, QString());
}

bool FakeDialogs::askYesNo(QWidget*, const QString& title, const QString& text)
{
    questions << title + QLatin1Char('|') + text;
    return TakeNext(yesNoAnswers, unexpected, false);
}

QString FakeDialogs::askPassword(QWidget*, const QString& title, const QString& text)
{
    passwordPrompts << title + QLatin1Char('|') + text;
    return TakeNext(passwords, unexpected, QString());
}

bool FakeDialogs::printWithPreview(QWidget*, QPrinter& printer, const std::function<void(QPrinter*)>& paint)
{
    ++printDialogs;
    const QString file = TakeNext(printFiles, unexpected, QString());
    if (file.isEmpty())
        return false;
    // What the program set up stays; only the output goes to a file instead of a printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    paint(&printer);
    return true;
}

} // namespace morvel::test
