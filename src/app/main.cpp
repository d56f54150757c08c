// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"
#include "endonsignal.h"
#include "windowplaces.h"
#include "windowsstart.h"
#include "utils/filenames.h"
#include "logbook.h"
#include "mainwindow/tform1.h"
#include "qslwindow/tform2.h"

#include <QApplication>
#include <QIcon>
#include <QStandardPaths>

#include <cstdio>

namespace {

QIcon WindowIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

void SetNames()
{
    // The display name defaults to this name. Setting it as well would make
    // Qt add " — Morvel" to every window's caption.
    QCoreApplication::setApplicationName(QStringLiteral("Morvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MORVEL_VERSION));
}

// $XDG_DATA_HOME/Morvel, by default ~/.local/share/Morvel.
std::string UserDataFolder()
{
    return morvel::FileNameBytes(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                 + QStringLiteral("/Morvel"));
}

int Answer(const morvel::StartRequest& request)
{
    morvel::AnswerInParentConsole();
    std::fputs(request.output.toLocal8Bit().constData(), stdout);
    if (!request.error.isEmpty())
        std::fprintf(stderr, "%s\n", request.error.toLocal8Bit().constData());
    return request.exitCode;
}

} // namespace

int main(int argc, char* argv[])
{
    morvel::UseFreeTypeFonts(argc, argv);
    // Help, version and wrong usage are answered before the window system is
    // started, so that they need no display (over ssh, in a package build).
    {
        QCoreApplication early(argc, argv);
        SetNames();
        const morvel::StartRequest request =
            morvel::ParseCommandLine(morvel::WithoutToolkitOptions(QCoreApplication::arguments()));
        if (request.exitCode >= 0)
            return Answer(request);
        // Without a display Qt would end the program with a message of its own.
        const QString noDisplay =
            morvel::NoDisplayError(QCoreApplication::arguments(), qEnvironmentVariable("QT_QPA_PLATFORM"),
                                   qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"));
        if (!noDisplay.isEmpty()) {
            std::fprintf(stderr, "%s\n", noDisplay.toLocal8Bit().constData());
            return 1;
        }
    }

    QApplication app(argc, argv);
    SetNames();
    morvel::AddShippedFonts();
    morvel::EndOnSignals(app);
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(MORVEL_APP_ID));
    QApplication::setWindowIcon(WindowIcon());

    // Qt has now taken its own options: what is left is ours.
    const morvel::StartRequest request = morvel::ParseCommandLine(QApplication::arguments());
    if (request.exitCode >= 0)
        return Answer(request);

    // Started from a terminal, the QSL window keeps its files in the working
    // folder; the desktop entry asks for the user's data folder instead.
    morvel::Logbook logbook(request.userFolder ? UserDataFolder() : std::string());
    // A newer country file in the user's data folder goes before the system's.
    logbook.setCountryFilePlaces(morvel::CountryFilePlaces());
    morvel::TForm1 form1(logbook);
    // Created right after the main window and kept hidden until a QSO is handed over.
    morvel::TForm2 form2(logbook);
    form2.setAttribute(Qt::WA_QuitOnClose, false);
    form1.setQslWindow(&form2);
    // Closing the main window saves the QSL window's settings; so does an
    // end asked for by a signal, while the windows are still there.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &form2, [&form2] { form2.saveAtEnd(); });
    morvel::RememberWindowPlaces(form1, form2);
    form1.show();
    if (!request.file.isEmpty())
        form1.startWithFile(request.file);
    return morvel::EndRequested() ? 0 : app.exec();
}
