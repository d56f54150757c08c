// SPDX-License-Identifier: GPL-3.0-or-later
// The main of an executable of test units: "tst_core fields -v2" runs the
// unit of tst_fields.cpp with QtTest's own options; with no unit named, every
// unit runs in turn and the status says whether any failed.

#include "testunits.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace morvel::test {
namespace {

std::map<std::string, UnitRun>& Units()
{
    static std::map<std::string, UnitRun> units;
    return units;
}

// "…/tests/core/tst_fields.cpp" → "fields"
std::string UnitName(const char* sourceFile)
{
    std::string name = sourceFile;
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.rfind("tst_", 0) == 0)
        name.erase(0, 4);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

bool RegisterUnit(const char* sourceFile, UnitRun run)
{
    Units()[UnitName(sourceFile)] = run;
    return true;
}

} // namespace morvel::test

int main(int argc, char* argv[])
{
    using morvel::test::Units;
#ifdef MORVEL_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    app.setAttribute(Qt::AA_Use96Dpi, true);

    if (argc > 1 && argv[1][0] != '-') {
        const auto unit = Units().find(argv[1]);
        if (unit == Units().end()) {
            std::fprintf(stderr, "%s: no test unit \"%s\"; the units are:\n", argv[0], argv[1]);
            for (const auto& [name, run] : Units())
                std::fprintf(stderr, "  %s\n", name.c_str());
            return 2;
        }
        // QtTest sees the program's name and the options after the unit's.
        std::vector<char*> args{argv[0]};
        args.insert(args.end(), argv + 2, argv + argc);
        return unit->second(int(args.size()), args.data());
    }
    int failed = 0;
    for (const auto& [name, run] : Units())
        failed += run(argc, argv) != 0 ? 1 : 0;
    return failed == 0 ? 0 : 1;
}
