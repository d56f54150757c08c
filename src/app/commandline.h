// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line: at most one file, chosen at start as if with the
// "filename" button, and the usual --help and --version.

#include <QString>
#include <QStringList>

namespace morvel {

struct StartRequest {
    QString file;      // absolute path of the file to choose; empty for none
    int exitCode = -1; // 0 or more: end at once with this status
    QString output;    // for standard output: the help or the version
    QString error;     // one line for standard error
};

// Takes the arguments as QCoreApplication::arguments() gives them, after Qt
// has removed its own options (-platform, -style...).
StartRequest ParseCommandLine(const QStringList& arguments);

} // namespace morvel
