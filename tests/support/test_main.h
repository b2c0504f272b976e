#pragma once

// Test programs. The tests of one folder share one program (one link instead of one per test);
// each test file registers itself under its file name ("test_foo" for test_foo.cpp) and the
// program runs the test its first argument names, as CTest starts it, or its only test:
//
//   build/debug/tests/core/api/tests_core_api test_cookie_jar -v2
//
// The program's main() (test_main.cpp) first moves the client's own state aside: see
// TestMain::isolateState. A test file therefore ends with one of the QUINTARO_TEST_* macros
// below, never with QTEST_MAIN or a main() of its own (which would not link: main is taken).

#include <QtTest/QTest>

namespace TestMain {

using Entry = int (*)(int argc, char **argv);

// Registers a test under the base name of `file` (its __FILE__). Returns true, for a static.
bool add(const char *file, Entry entry);

// The name of the test this program runs ("test_foo"), once main() has picked it.
const char *currentTest();

// Deletes what was left to deleteLater() when the test ended, as the application's own event loop
// does on its way out: a test ends inside nested waits, whose deferred deletes no loop ever runs.
void finishDeferredDeletes();

} // namespace TestMain

// A test's own main body: QUINTARO_TEST_ENTRY(argc, argv) { ...; return QTest::qExec(...); }
// The names carry a counter: the build compiles several test files as one (a unity batch).
#define QUINTARO_TEST_ENTRY(argc, argv) QUINTARO_TEST_ENTRY_NAMED(argc, argv, __COUNTER__)
#define QUINTARO_TEST_ENTRY_NAMED(argc, argv, n) QUINTARO_TEST_ENTRY_NUMBERED(argc, argv, n)
#define QUINTARO_TEST_ENTRY_NUMBERED(argc, argv, n) QUINTARO_TEST_ENTRY_AS(argc, argv, quintaroTestEntry##n, quintaroTestAdded##n)
#define QUINTARO_TEST_ENTRY_AS(argc, argv, entry, added)                                                     \
    static int entry(int argc, char **argv);                                                                  \
    [[maybe_unused]] static const bool added = TestMain::add(__FILE__, &entry);                               \
    static int entry(int argc, char **argv)

#define QUINTARO_TEST_WRAPPER(TestObject, ...)                                                                \
    QUINTARO_TEST_ENTRY(argc, argv)                                                                           \
    {                                                                                                         \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                    \
        __VA_ARGS__                                                                                           \
        int result = 0;                                                                                       \
        {                                                                                                     \
            TestObject tc;                                                                                    \
            QTEST_SET_MAIN_SOURCE_PATH                                                                        \
            result = QTest::qExec(&tc, argc, argv);                                                           \
        }                                                                                                     \
        TestMain::finishDeferredDeletes();                                                                    \
        return result;                                                                                        \
    }

// As QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN.
#define QUINTARO_TEST_MAIN(TestObject) QUINTARO_TEST_WRAPPER(TestObject, QTEST_MAIN_SETUP())
#define QUINTARO_TEST_GUILESS_MAIN(TestObject)                                                                \
    QUINTARO_TEST_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define QUINTARO_TEST_APPLESS_MAIN(TestObject) QUINTARO_TEST_WRAPPER(TestObject)
