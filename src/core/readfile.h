// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace morvel {

// The whole of a regular file (or of a link to one). It never waits: a
// folder, a named pipe or a device is refused at once. On failure reason
// holds the system's text, and missing tells that there is no such file.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason, bool* missing = nullptr);

} // namespace morvel
