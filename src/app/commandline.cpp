// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace morvel {

namespace {

// Wrong usage ends with status 2, as with most command-line tools.
StartRequest UsageError(const QStringList& arguments, const QString& text)
{
    StartRequest request;
    request.exitCode = 2;
    request.error = QStringLiteral("%1: %2").arg(QFileInfo(arguments.value(0)).fileName(), text);
    return request;
}

// Qt's documented options of every GUI program; the first kind takes the
// next argument as its value.
const QStringList kToolkitOptionsWithValue{
    QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"), QStringLiteral("session"), QStringLiteral("display"),
    QStringLiteral("geometry"), QStringLiteral("style"), QStringLiteral("stylesheet")};
const QStringList kToolkitFlags{QStringLiteral("reverse"), QStringLiteral("widgetcount")};

// The options of the window system that every Qt program takes, for
// --help-all, one whole sentence a line.
const char* const kToolkitHelp =
    "\nOptions of the Qt toolkit, taken before Morvel reads its own:\n"
    "  -platform NAME      The window system to use (xcb, wayland, offscreen).\n"
    "  -display NAME       The X display to open.\n"
    "  -style NAME         The look of the controls.\n"
    "  -stylesheet FILE    A Qt style sheet for the controls.\n"
    "  -reverse            Right-to-left layout of the windows.\n"
    "  -qwindowgeometry G  Size and place of the first window, as WxH+X+Y.\n"
    "  -qwindowtitle TITLE The caption of the first window.\n";

} // namespace

QStringList WithoutToolkitOptions(const QStringList& arguments)
{
    QStringList kept = arguments.mid(0, 1);
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            kept += arguments.mid(i);
            break;
        }
        // Qt takes its options with one dash or two.
        const QString name = argument.startsWith(QLatin1String("--")) ? argument.mid(2)
                       : argument.startsWith(QLatin1Char('-'))  ? argument.mid(1)
                                                                : QString();
        const bool toolkitFlag = kToolkitFlags.contains(name) || name.startsWith(QLatin1String("qmljsdebugger="))
                                 || name.startsWith(QLatin1String("style="))
                                 || name.startsWith(QLatin1String("stylesheet="));
        if (toolkitFlag)
            continue;
        if (kToolkitOptionsWithValue.contains(name) && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        kept += argument;
    }
    return kept;
}

StartRequest ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Selects and lists the QSOs of an ADIF logbook download.\n"
                       "Writes them as ADIF or as a text list for printing.\n"
                       "Prints QSO and address labels for paper QSL cards.\n"
                       "Composes QSL card text and eQSL upload lines."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("The ADIF file to read, as if chosen with [filename].\n"
                                                "The read starts with the [read] button."),
                                 QStringLiteral("[file]"));
#ifdef Q_OS_WIN
    const QString userFolderPlace = QStringLiteral("Keeps the QSL files in %LOCALAPPDATA%\\Morvel.\n");
#else
    const QString userFolderPlace = QStringLiteral("Keeps the QSL files in ~/.local/share/Morvel.\n"
                                                   "That is $XDG_DATA_HOME/Morvel, made for you alone.\n");
#endif
    const QCommandLineOption userFolder(
        QStringLiteral("user-folder"),
        userFolderPlace
            + QStringLiteral("Without it they stay in the working folder.\n"
                             "They are the settings, the eQSL lines and the ledgers.\n"
                             "The menu entry starts Morvel with this option."));
    parser.addOption(userFolder);
    if (!parser.parse(arguments))
        return UsageError(arguments, parser.errorText());

    StartRequest request;
    const bool helpAll = parser.isSet(QStringLiteral("help-all"));
    if (parser.isSet(help) || helpAll || parser.isSet(version)) {
        request.exitCode = 0;
        if (parser.isSet(version))
            request.output = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                           QCoreApplication::applicationVersion());
        else
            request.output = parser.helpText() + (helpAll ? QString::fromLatin1(kToolkitHelp) : QString());
        return request;
    }
    request.userFolder = parser.isSet(userFolder);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return UsageError(arguments, QStringLiteral("Only one file can be given, not %1.").arg(files.size()));
    if (files.size() == 1) {
        if (files[0].isEmpty())
            return UsageError(arguments, QStringLiteral("The file name is empty."));
        // As the file dialog gives it: the start folders are taken from it.
        request.file = QFileInfo(files[0]).absoluteFilePath();
    }
    return request;
}

QString NoDisplayError(const QStringList& arguments, const QString& platformVariable, const QString& display,
                       const QString& waylandDisplay)
{
    // The platform Qt takes: -platform NAME first, then QT_QPA_PLATFORM,
    // else the window system of the desktop, which needs a display.
    QString platform = platformVariable;
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--"))
            break;
        if (arguments[i] == QLatin1String("-platform") || arguments[i] == QLatin1String("--platform"))
            platform = arguments[i + 1];
    }
#ifdef Q_OS_WIN
    // Windows' own platform draws on the desktop, which is always there.
    const bool defaultNeedsDisplay = false;
#else
    const bool defaultNeedsDisplay = true;
#endif
    const bool needsDisplay = (platform.isEmpty() && defaultNeedsDisplay) || platform.startsWith(QLatin1String("xcb"))
        || platform.startsWith(QLatin1String("wayland"));
    if (!needsDisplay || !display.isEmpty() || !waylandDisplay.isEmpty())
        return {};
    return QStringLiteral("%1: no display: Morvel is a desktop program; DISPLAY or WAYLAND_DISPLAY must name one.")
        .arg(QFileInfo(arguments.value(0)).fileName());
}

} // namespace morvel
