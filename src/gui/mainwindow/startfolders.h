// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the file dialogs start. The open dialog starts in the folder of the
// file chosen last, also after a restart. Each save dialog starts in the
// folder of the input file until the user saves somewhere else, and from
// then on where the user saved last; saving into the input file's folder
// again makes it follow the input file once more. Kept with QSettings
// (~/.config/Morvel/Morvel.conf on Linux); only folders, nothing secret.

#include <QString>

namespace morvel {

enum class SaveKind { Adif, TextList };

// Empty when nothing was chosen yet or the folder is gone: the dialog then
// starts where the platform starts it.
QString OpenDialogFolder();
void RememberChosenFile(const QString& path);

QString SaveDialogFolder(SaveKind kind);
void RememberSavedFile(SaveKind kind, const QString& path);

} // namespace morvel
