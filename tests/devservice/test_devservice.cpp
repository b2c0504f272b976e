#include "support/test_main.h"

#include <QGuiApplication>

int runControlTests(int argc, char *argv[]);
int runCdnTests(int argc, char *argv[]);
int runMediaTests(int argc, char *argv[]);
int runTlsTests(int argc, char *argv[]);
int runLogCaptureTests(int argc, char *argv[]);
int runDemoTests(int argc, char *argv[]);

QUINTARO_TEST_ENTRY(argc, argv)
{
    QGuiApplication app(argc, argv);
    int failures = 0;
    for (auto run : {runControlTests, runCdnTests, runMediaTests, runTlsTests, runLogCaptureTests, runDemoTests})
        failures += run(argc, argv);
    return failures;
}
