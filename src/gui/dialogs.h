// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every modal dialog of the program goes through Dialogs, so that tests can
// answer them without blocking. The real implementation uses Qt's standard
// dialogs; Dialogs::setInstance() swaps in another one.

#include "widgets/showntext.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace morvel {

struct FileDialogOptions {
    QString title;
    QString selectFile;    // preset name or path shown in the name field
    QString nameFilter;    // e.g. "*.txt (*.txt)"; empty for none
    QString defaultSuffix; // without the dot
    QString startFolder;   // folder shown first; empty leaves it to the platform
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // An empty result means the user cancelled.
    virtual QString openFileName(QWidget* parent, const FileDialogOptions& options) = 0;
    virtual QString saveFileName(QWidget* parent, const FileDialogOptions& options) = 0;
    virtual void message(QWidget* parent, const QString& text) = 0;
    // Buttons "&No" (the default) and "&Yes"; true only for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text) = 0;
    // The report of an error that ended a command.
    virtual void errorReport(QWidget* parent, const QString& text) = 0;
    // The system's print dialog, with a preview of what paint draws on the
    // printer; true when the user printed.
    virtual bool printWithPreview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter*)>& paint) = 0;

    static Dialogs& instance();
    // Qt's own dialogs, whatever instance() answers with.
    static Dialogs& standard();
    // Takes no ownership; nullptr restores the standard dialogs.
    static void setInstance(Dialogs* dialogs);
};

// Runs a handler body; an exception that escapes it becomes the error report
// with the window as parent, and the program goes on.
template <typename Body>
void RunGuarded(QWidget* window, Body&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        // A conversion error quotes bytes of the file, which need not be UTF-8.
        Dialogs::instance().errorReport(window, ShownText(error.what()));
    }
}

// A slot that runs a handler of window under RunGuarded.
template <typename Window>
auto Guarded(Window* window, void (Window::*handler)())
{
    return [window, handler] { RunGuarded(window, [&] { (window->*handler)(); }); };
}

} // namespace morvel
