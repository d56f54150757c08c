// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the program ends when the system asks it to. Each system has its own
// implementation beside this header.

class QCoreApplication;

namespace morvel {

// SIGTERM, SIGINT and SIGHUP end the event loop as closing the main window
// does, so that the windows are destroyed and the QSL window writes its
// settings back, instead of the process dying on the spot.
void EndOnSignals(QCoreApplication& app);

// True once such a signal came. One that comes before the event loop runs
// (while a start-up message is open) cannot end a loop that has not begun;
// main() asks here before it starts the loop.
bool EndRequested();

} // namespace morvel
