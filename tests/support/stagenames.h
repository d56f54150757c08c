// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stages of a read or a save as QCOMPARE prints them and as data
// columns carry them.

#include "base/results.h"

#include <QTest>

Q_DECLARE_METATYPE(morvel::ReadResult::Stage)
Q_DECLARE_METATYPE(morvel::SaveResult::Stage)

namespace QTest {
template <>
inline char* toString(const morvel::ReadResult::Stage& stage)
{
    static const char* const kNames[] = {"Done", "Missing", "Open", "Read"};
    return qstrdup(kNames[static_cast<int>(stage)]);
}

template <>
inline char* toString(const morvel::SaveResult::Stage& stage)
{
    static const char* const kNames[] = {"Done", "NotAFile", "Read", "Write", "Backup", "Replace"};
    return qstrdup(kNames[static_cast<int>(stage)]);
}
} // namespace QTest
