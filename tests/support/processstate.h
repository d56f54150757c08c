// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a test unit may change in the process and must leave as it found it,
// so that the units give the same result alone or together, in any order.
// The units' main takes it before and after each unit and fails a unit that
// left any of it changed.

#include <QMap>
#include <QString>
#include <QStringList>

namespace morvel::test {

// What (a name) and its state (a text that differs when it changed).
using ProcessState = QMap<QString, QString>;

// The working folder, the settings folder and file, and every variable of
// the environment.
ProcessState CoreProcessState();

// Each thing whose state differs, as "what: before -> after".
QStringList Changes(const ProcessState& before, const ProcessState& after);

} // namespace morvel::test
