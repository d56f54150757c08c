// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line: at most one file, chosen at start as if with the
// "filename" button, --user-folder for the files of the QSL window, and the
// usual --help and --version.

#include <QString>
#include <QStringList>

namespace morvel {

struct StartRequest {
    QString file;      // absolute path of the file to choose; empty for none
    bool userFolder = false; // the QSL window's files go to the user's data folder
    int exitCode = -1; // 0 or more: end at once with this status
    QString output;    // for standard output: the help or the version
    QString error;     // one line for standard error
};

// Takes the arguments as QCoreApplication::arguments() gives them, after Qt
// has removed its own options (-platform, -style...).
StartRequest ParseCommandLine(const QStringList& arguments);

// The arguments without the options that QGuiApplication and QApplication
// take for themselves (-platform NAME, -style NAME, -reverse...), so that the
// command line can be answered before the window system is started: help,
// version and wrong usage then need no display.
QStringList WithoutToolkitOptions(const QStringList& arguments);

// The line that ends a start which would need a display when there is none
// ("morvel: no display: ..."), from the arguments (-platform NAME), the
// variable QT_QPA_PLATFORM and the variables DISPLAY and WAYLAND_DISPLAY;
// empty when the windows can come up.
QString NoDisplayError(const QStringList& arguments, const QString& platformVariable, const QString& display,
                       const QString& waylandDisplay);

} // namespace morvel
