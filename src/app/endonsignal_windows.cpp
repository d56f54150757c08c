// SPDX-License-Identifier: GPL-3.0-or-later
// How the program ends when the system asks it to, on Windows: the console's
// control events (Ctrl+C, Ctrl+Break, the console window closed, the user
// logging off, the system shutting down) take the place of the signals.
// Windows calls the handler on a thread of its own, which may not touch the
// windows: it posts the end to the event loop. After a close, log-off or
// shutdown event Windows ends the process as soon as the handler returns,
// so the handler waits until the application is gone (the windows closed,
// the QSL window's settings written), at most 4 s of the 5 that Windows
// grants. A program without a console (started from the Start menu) gets
// the desktop's log-off and shutdown through Qt's session messages instead.

#include "endonsignal.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <atomic>

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

namespace morvel {

namespace {

std::atomic<bool> g_endRequested{false};
QPointer<QCoreApplication> g_app;
HANDLE g_gone = nullptr;

BOOL WINAPI OnControlEvent(DWORD event)
{
    g_endRequested = true;
    if (QCoreApplication* app = g_app.data())
        QMetaObject::invokeMethod(app, [app] { app->exit(0); }, Qt::QueuedConnection);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        ::WaitForSingleObject(g_gone, 4000);
    return TRUE;
}

void SignalGone()
{
    if (g_gone)
        ::SetEvent(g_gone);
}

} // namespace

void EndOnSignals(QCoreApplication& app)
{
    g_app = &app;
    g_gone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Run as the application object goes, after main's windows.
    qAddPostRoutine(SignalGone);
    ::SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

bool EndRequested()
{
    return g_endRequested;
}

} // namespace morvel
