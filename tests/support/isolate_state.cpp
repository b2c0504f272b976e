/*
 * Fills in only those environment variables that are still unset, so values handed down by a
 * parent process stay, and processes started later inherit the result.
 */
#include "support/isolate_state.h"

#include "core/storage/app_locations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

void isolateState(const char *name)
{
    if (!qEnvironmentVariableIsSet(AppLocations::kKeychainServiceVariable))
        qputenv(AppLocations::kKeychainServiceVariable, QByteArray("QuintaroTest/") + name);
    if (!qEnvironmentVariableIsSet(AppLocations::kDataDirVariable)) {
        // Static, so the folder outlasts this call and goes when the process destroys its statics.
        static QTemporaryDir data(QDir::tempPath() + QStringLiteral("/quintaro-test-XXXXXX"));
        if (!data.isValid()) {
            std::fprintf(stderr, "no temporary folder for the test's data\n");
            std::exit(2);
        }
        // Has to come before the sound server's address below, which is built from this variable.
        qputenv(AppLocations::kDataDirVariable, QFile::encodeName(data.path()));
    }
    // The machine's volume stays the user's: no sound server unless a test starts one of its own
    // (SystemVolume::kServerVariable).
    if (!qEnvironmentVariableIsSet("QUINTARO_SOUND_SERVER"))
        qputenv("QUINTARO_SOUND_SERVER", QFile::encodeName(QStringLiteral("unix:") + qEnvironmentVariable(AppLocations::kDataDirVariable) + QStringLiteral("/no-sound-server")));
}
