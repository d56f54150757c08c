// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder of the QSL window's files (its settings, the composed lines and
// the sent QSOs). An empty folder is the working folder, as when Morvel is
// started from a terminal; the desktop entry names the user's data folder.

#include <string>
#include <string_view>

namespace morvel {

// The path of a file of that folder.
std::string InFolder(const std::string& folder, std::string_view name);

// Makes the folder and every missing folder above it, each readable by the
// owner only (0700); folders that are there already stay as they are. False,
// with the system's reason, when the path cannot be a folder.
bool MakeOwnerOnlyFolder(const std::string& folder, std::string& reason);

} // namespace morvel
