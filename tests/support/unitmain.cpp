// SPDX-License-Identifier: GPL-3.0-or-later
// The main of an executable of test units: "tst_gui startup captions" runs
// those units in that order, "tst_core fields -v2 someTest" the unit of
// tst_fields.cpp with QtTest's own options and test functions (the
// arguments after the units go to each unit); with no unit named, every
// unit runs, in the order of their names. A unit fails when a test of it
// fails or when it leaves the process changed (see processstate.h), so
// that the units give the same result alone or together, in any order.

#include "processstate.h"
#include "testunits.h"

#ifdef MORVEL_TEST_WIDGETS
#include "windowstate.h"

#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include <cstdio>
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

// QtTest 6.4 keeps the skip of an initTestCase() for every unit after it in
// the process, which then runs nothing; the probe, run after each unit,
// shows whether QtTest still runs tests.
class Probe final : public QObject {
    Q_OBJECT

public:
    bool ran = false;

private slots:
    void runs() { ran = true; }
};

bool QtTestStillRuns(char* program)
{
    Probe probe;
    char output[] = "-o";
#ifdef _WIN32
    char nowhere[] = "NUL,txt";
#else
    char nowhere[] = "/dev/null,txt";
#endif
    char* arguments[] = {program, output, nowhere};
    QTest::qExec(&probe, 3, arguments);
    return probe.ran;
}

ProcessState State()
{
    ProcessState state = CoreProcessState();
#ifdef MORVEL_TEST_WIDGETS
    state.insert(WindowProcessState());
#endif
    return state;
}

// Runs the unit; false when it failed or left the process changed, which
// it then names.
bool Run(const std::string& name, std::vector<char*>& arguments)
{
    const ProcessState before = State();
    const bool passed = Units().at(name)(int(arguments.size()), arguments.data()) == 0;
    const QStringList changes = Changes(before, State());
    for (const QString& change : changes)
        std::printf("FAIL!  : the unit %s left the process changed: %s\n", name.c_str(), qPrintable(change));
    return passed && changes.isEmpty();
}

int Main(int argc, char* argv[])
{
    // The leading arguments that name units; the rest is QtTest's.
    std::vector<std::string> chosen;
    int rest = 1;
    for (; rest < argc && Units().count(argv[rest]) != 0; ++rest)
        chosen.emplace_back(argv[rest]);
    if (chosen.empty() && rest < argc && argv[rest][0] != '-') {
        std::fprintf(stderr, "%s: no test unit \"%s\"; the units are:\n", argv[0], argv[rest]);
        for (const auto& [name, run] : Units())
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    if (chosen.empty()) {
        for (const auto& [name, run] : Units())
            chosen.push_back(name);
    }
    // QtTest sees the program's name and the arguments after the units.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + rest, argv + argc);
    std::vector<std::string> failed;
    for (std::size_t next = 0; next < chosen.size(); ++next) {
        const bool passed = Run(chosen[next], arguments);
        if (next + 1 < chosen.size() && !QtTestStillRuns(arguments[0])) {
            std::printf("FAIL!  : after the unit %s QtTest skips every test (a skip in its initTestCase()?): the units "
                        "after it are not run\n", chosen[next].c_str());
            failed.insert(failed.end(), chosen.begin() + std::ptrdiff_t(next), chosen.end());
            break;
        }
        if (!passed)
            failed.push_back(chosen[next]);
    }
    if (chosen.size() > 1) {
        std::printf("%s: %zu units, %zu failed", argv[0], chosen.size(), failed.size());
        for (std::size_t i = 0; i < failed.size(); ++i)
            std::printf("%s %s", i == 0 ? ":" : ",", failed[i].c_str());
        std::printf("\n");
    }
    return failed.empty() ? 0 : 1;
}

} // namespace

bool RegisterUnit(const char* sourceFile, UnitRun run)
{
    Units()[UnitName(sourceFile)] = run;
    return true;
}

} // namespace morvel::test

#include "unitmain.moc"

int main(int argc, char* argv[])
{
#ifdef MORVEL_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    app.setAttribute(Qt::AA_Use96Dpi, true);
    return morvel::test::Main(argc, argv);
}
