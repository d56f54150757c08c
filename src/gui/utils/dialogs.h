// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every modal dialog of the program goes through Dialogs, so that tests can
// answer them without blocking. The real implementation uses Qt's standard
// dialogs; Dialogs::setInstance() swaps in another one.

#include "files/savefile.h"
#include "utils/showntext.h"

#include <QString>

#include <functional>
#include <string>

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
    // Asks for a password, shown as dots; empty when the user cancelled.
    virtual QString askPassword(QWidget* parent, const QString& title, const QString& text) = 0;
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

// What SaveAs did: the name chosen (empty when the user cancelled), its
// bytes, and how the save went.
struct SavedAs {
    QString name;
    std::string path;
    SaveResult result;

    bool saved() const { return !name.isEmpty() && result.ok(); }
};

// The one way the windows save a file: asks for a name with dialog, starting
// in the folder of the last save of any kind (the first time, the folder of
// inputFile, the chosen logbook file), then saves what produce hands to its
// sink, all or nothing, and on failure runs undo (when produce changed what
// a window shows) and reports the failure with the window as parent. The
// dialog offers the chosen name again next time.
SavedAs SaveAs(QWidget* parent, FileDialogOptions& dialog, const std::string& inputFile,
               const std::function<void(const ByteSink&)>& produce, const SaveOptions& options = {},
               const std::function<void()>& undo = {});
SavedAs SaveAs(QWidget* parent, FileDialogOptions& dialog, const std::string& inputFile, std::string_view bytes,
               const SaveOptions& options = {});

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
