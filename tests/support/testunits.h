// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Many test units in one executable: each unit registers its test object
// under the name of its file (tst_fields.cpp is "fields"), and the
// executable's main runs the unit named on its command line.

#include <QTest>

namespace morvel::test {

using UnitRun = int (*)(int argc, char** argv);

// Registers the unit of that source file; returns true so that a static
// initialiser can call it.
bool RegisterUnit(const char* sourceFile, UnitRun run);

} // namespace morvel::test

// In place of QTEST_MAIN: the executable provides the application object.
#define MORVEL_TEST_UNIT(TestObject)                                                       \
    static const bool morvelTestUnitRegistered = ::morvel::test::RegisterUnit(            \
        __FILE__, [](int argc, char** argv) {                                             \
            TestObject test;                                                              \
            QTEST_SET_MAIN_SOURCE_PATH                                                    \
            return QTest::qExec(&test, argc, argv);                                       \
        });
