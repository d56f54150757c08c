// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The messages for a file that cannot be read or written: one wording for
// each, naming the file and the system's reason.

#include "base/results.h"

#include <QString>

#include <string>

namespace morvel {

// A file's whole path as messages name it: a relative one from the working
// folder.
QString ShownPath(const std::string& path);

// 'Cannot read file "PATH": REASON.' The std::string forms name the whole path.
QString ReadErrorText(const QString& path, const ReadResult& result);
QString ReadErrorText(const std::string& path, const ReadResult& result);

// The message for a failed save, naming the file and the system's reason,
// and what became of the files there.
QString SaveErrorText(const QString& path, const SaveResult& result);
QString SaveErrorText(const std::string& path, const SaveResult& result);

} // namespace morvel
