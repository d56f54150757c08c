// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder that the QSL window keeps its files in when Morvel is started
// from the desktop, rather than the working folder.

#include "base/results.h"

#include <string>

namespace morvel {

// Makes the folder and every missing folder above it, each for the owner
// only (0700); folders that are there already stay as they are. False, with
// the system's reason, when the path cannot be a folder.
bool MakeOwnerOnlyFolder(const std::string& folder, std::string& reason);

// Whether a new file can be made in the folder ("" for the working
// directory): a file is made and removed again. Stage Write, with the
// system's reason, when it cannot.
SaveResult FolderTakesFiles(const std::string& folder);

// The path of a file of that name in the folder ("" for the working directory).
std::string PathInFolder(const std::string& folder, const char* name);

} // namespace morvel
