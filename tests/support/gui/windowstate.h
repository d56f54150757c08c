// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a window test unit may change in the process beyond a core unit's
// (see processstate.h) and must leave as it found it.

#include "processstate.h"

namespace morvel::test {

// The dialogs and the keyring the program asks, the windows left open and
// the text cursor's flash time.
ProcessState WindowProcessState();

} // namespace morvel::test
