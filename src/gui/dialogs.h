#pragma once
// Every modal dialog of the program goes through Dialogs, so that tests can
// answer them without blocking. The real implementation uses Qt's standard
// dialogs; Dialogs::setInstance() swaps in another one.

#include <QString>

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

    static Dialogs& instance();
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
        Dialogs::instance().errorReport(window, QString::fromUtf8(error.what()));
    }
}

} // namespace morvel
