#pragma once

// These tests sign in, and a session lives in the real secure store: the Secret Service on the
// session bus, with an unlocked keyring (scripts/test gives every test both). Run without them, a
// sign-in waits on the store until the test's time runs out; the check says why at once instead.

#include "core/storage/secure_store.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <memory>

// Empty when the secure store answers; otherwise what is missing and how to run the tests.
inline QString secureStoreUnavailable(int waitMs = 15'000)
{
    const QString how = QStringLiteral(
        " These tests sign in through the real secure store: run them with scripts/test, or under "
        "dbus-run-session with gnome-keyring-daemon --unlock.");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("No session bus (DBUS_SESSION_BUS_ADDRESS is not set).") + how;
    struct Probe {
        bool done = false;
        SecureStore::Write written;
        QEventLoop loop;
    };
    // Shared with the write, which may still be waiting when this gives up.
    auto probe = std::make_shared<Probe>();
    [](std::shared_ptr<Probe> state) -> QCoro::Task<void> {
        const QString key = QStringLiteral("qn:test:secure-store-probe");
        state->written = co_await SecureStore::instance().write(key, QStringLiteral("probe"));
        if (state->written.ok)
            co_await SecureStore::instance().remove(key);
        state->done = true;
        state->loop.quit();
    }(probe);
    if (!probe->done) {
        QTimer::singleShot(waitMs, &probe->loop, &QEventLoop::quit);
        probe->loop.exec();
    }
    if (!probe->done)
        return QStringLiteral("The secure store did not answer within %1 s (no Secret Service on the session bus, "
                              "or a locked keyring waiting for a password).")
                   .arg(waitMs / 1000)
               + how;
    if (!probe->written.ok)
        return QStringLiteral("The secure store refused a test entry: ") + probe->written.error + QLatin1Char('.') + how;
    return {};
}
