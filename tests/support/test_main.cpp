/*
 * Gathers the tests that register themselves during static initialisation and runs one of them.
 * main() picks it by name, or takes the only one, and moves the state aside before the test's
 * entry runs.
 */
#include "support/test_main.h"

#include "support/isolate_state.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Registered {
    std::string name;
    TestMain::Entry entry;
};

// A local static is built on first use, so add() works from other files' static initialisers in
// whatever order they run.
std::vector<Registered> &registry()
{
    static std::vector<Registered> tests;
    return tests;
}

std::string current;

// Cuts the folders and all from the first dot: "core/test_foo.cpp" gives "test_foo".
std::string baseName(const char *file)
{
    std::string name(file);
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

bool TestMain::add(const char *file, Entry entry)
{
    registry().push_back({baseName(file), entry});
    return true;
}

const char *TestMain::currentTest()
{
    return current.c_str();
}

void TestMain::finishDeferredDeletes()
{
    // Without an application there is nothing to deliver the deletions through.
    if (!QCoreApplication::instance())
        return;
    // A deletion can leave more deleteLater() calls behind; a few rounds settle every chain seen.
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int main(int argc, char **argv)
{
    const std::vector<Registered> &tests = registry();
    const Registered *chosen = nullptr;
    if (argc > 1) {
        for (const Registered &test : tests)
            if (test.name == argv[1])
                chosen = &test;
    }
    if (chosen) {
        // The test sees its arguments without its own name.
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        // "prog test_foo -v2" becomes "prog -v2": argc drops from 3 to 2 and argv[2] is the
        // closing null.
        argv[--argc] = nullptr;
    } else if (tests.size() == 1) {
        chosen = &tests.front();
    } else {
        std::fprintf(stderr, "usage: %s <test> [QtTest options]\ntests:", argv[0]);
        for (const Registered &test : tests)
            std::fprintf(stderr, " %s", test.name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    current = chosen->name;
    isolateState(chosen->name.c_str());
    return chosen->entry(argc, argv);
}
