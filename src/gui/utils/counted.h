// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A number with its word in agreement, for the windows' own texts.

#include "base/wording.h"

#include <QString>

#include <cstdint>

namespace morvel {

inline QString Counted(std::int64_t n, const char* one, const char* many)
{
    return QString::fromStdString(Quantity(n, one, many));
}

} // namespace morvel
