#pragma once

// What the session tests build: the transport over its own storage and keychain entries, and the
// session's services over it, pointed at a stand-in.

#include "../api/transport_rig.h"

#include "core/session/auth_service.h"
#include "core/session/continue_watching.h"
#include "core/session/interaction_events.h"
#include "core/session/interactions_store.h"
#include "core/session/playback_progress_sync.h"

#include "support/stand_in.h"

#include <QCoreApplication>
#include <QSignalSpy>

// One keychain entry per test program: test programs run side by side.
inline QString sessionKeychainService()
{
    return QStringLiteral("QuintaroSessionTest/") + QCoreApplication::applicationName();
}

// The stand-in's test accounts.
struct TestAccount {
    const char *id;
    const char *email;
    const char *password;
};
inline constexpr TestAccount kAda{"u-ada", "ada@quintaro.test", "ada-pass-1"};     // Premium
inline constexpr TestAccount kBen{"u-ben", "ben@quintaro.test", "ben-pass-2"};     // not Premium

struct SessionRig {
    QTemporaryDir dir;
    TestClock clock;
    AppStorage storage{storageIn(dir.path())};
    SecureStore secure{sessionKeychainService()};
    CookieJar jar{secure, storage, clock};
    CatalogueUpdates updates;
    CatalogueCache cache{storage, clock, ApiClient::appVersion()};
    ApiClient client;
    ContinueWatching continueWatching{storage, clock};
    AuthService auth{client, jar, cache, continueWatching};
    InteractionEvents events;
    InteractionsStore interactions{client, auth, events};
    PlaybackProgressSync sync{client, auth, continueWatching};

    explicit SessionRig(const QString &origin)
        : client(ApiClient::Config{origin, {}, testLimits()}, jar, clock, &cache, &updates)
    {
    }
    ~SessionRig()
    {
        // Nothing of this rig's session outlives it in the keychain.
        settle(jar.clear());
        settle(jar.flush());
    }

    bool signIn(const TestAccount &account) { return settle(signInTask(account)).ok(); }
    QCoro::Task<bool> signInTask(const TestAccount &account)
    {
        co_await auth.signIn(QString::fromLatin1(account.email), QString::fromLatin1(account.password));
        co_return true;
    }
};

inline QCoro::Task<bool> succeeded(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

// Outcome of a task without a value.
inline Outcome<bool> settleVoid(QCoro::Task<void> task)
{
    return settle(succeeded(std::move(task)));
}
