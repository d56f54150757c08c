// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "savefile.h"

#include <QString>

namespace morvel {

// The message for a failed save, naming the file and the system's reason.
QString SaveErrorText(const QString& path, const SaveResult& result);

} // namespace morvel
