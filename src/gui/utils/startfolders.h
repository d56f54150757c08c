// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the file dialogs start. The open dialog starts in the folder of the
// file chosen last, also after a restart. Every save dialog starts in the
// folder of the last save of any kind; until the first save, in the folder
// of the input file. Kept in the program's settings; only folders.

#include <QString>

#include <string>

namespace morvel {

// Empty when nothing was chosen yet or the folder is gone: the dialog then
// starts where the platform starts it.
QString OpenDialogFolder();
void RememberChosenFile(const QString& path);

// inputFile: the chosen logbook file (bytes), whose folder serves until the
// first save; without one, the open dialog's folder.
QString SaveDialogFolder(const std::string& inputFile);
void RememberSavedFile(const QString& path);

} // namespace morvel
