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
        QStringLiteral("Selects and lists the QSOs of an ADIF logbook download, writes them as ADIF or\n"
                       "as a text list for printing, and composes QSL card text and eQSL lines."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("The ADIF file to read, chosen as with the [filename] button;\n"
                                                "the read starts with the [read] button."),
                                 QStringLiteral("[file]"));
    const QCommandLineOption userFolder(
        QStringLiteral("user-folder"),
        QStringLiteral("Keep QSLdefaults.txt, QSLlines.adif.txt and QSLsent.adi in $XDG_DATA_HOME/Morvel\n"
                       "(~/.local/share/Morvel) rather than in the working folder; the menu entry\n"
                       "starts Morvel so."));
    parser.addOption(userFolder);
    if (!parser.parse(arguments))
        return UsageError(arguments, parser.errorText());

    StartRequest request;
    if (parser.isSet(help) || parser.isSet(version)) {
        request.exitCode = 0;
        request.output = parser.isSet(help) ? parser.helpText()
                                            : QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                                           QCoreApplication::applicationVersion());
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

} // namespace morvel
