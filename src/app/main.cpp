// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"
#include "endonsignal.h"
#include "mainwindow/tform1.h"
#include "qslwindow/tform2.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

namespace {

QIcon WindowIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The display name defaults to this name. Setting it as well would make
    // Qt add " — Morvel" to every window's caption.
    QApplication::setApplicationName(QStringLiteral("Morvel"));
    morvel::EndOnSignals(app);
    QApplication::setApplicationVersion(QStringLiteral(MORVEL_VERSION));
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(MORVEL_APP_ID));
    QApplication::setWindowIcon(WindowIcon());

    const morvel::StartRequest request = morvel::ParseCommandLine(QApplication::arguments());
    if (request.exitCode >= 0) {
        std::fputs(request.output.toLocal8Bit().constData(), stdout);
        if (!request.error.isEmpty())
            std::fprintf(stderr, "%s\n", request.error.toLocal8Bit().constData());
        return request.exitCode;
    }

    morvel::TForm1 form1;
    // Created right after the main window and kept hidden until a QSO is handed over.
    morvel::TForm2 form2;
    form2.setAttribute(Qt::WA_QuitOnClose, false);
    form1.setQslWindow(&form2);
    form1.show();
    if (!request.file.isEmpty())
        form1.chooseInputFile(request.file);
    return morvel::EndRequested() ? 0 : app.exec();
}
