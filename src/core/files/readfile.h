// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/results.h"

#include <string>

namespace morvel {

// The whole of a regular file (or of a link to one). It never waits: a
// folder, a named pipe or a device is refused at once. bytes is empty after
// a failure.
ReadResult ReadWholeFile(const std::string& path, std::string& bytes);

} // namespace morvel
