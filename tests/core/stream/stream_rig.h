#pragma once

// What the stream tests build: the transport and the sign-in service over their own storage and
// keychain entries, pointed at a stand-in, with the stand-in's test accounts.

#include "core/api/transport_rig.h"

#include "core/session/auth_service.h"
#include "core/session/continue_watching.h"

#include "support/stand_in.h"

#include <QSignalSpy>

// Apart from other tests' entries: test processes run side by side.
inline constexpr char kStreamKeychainService[] = "QuintaroStreamTest";

struct StreamAccount {
    const char *email;
    const char *password;
};
inline constexpr StreamAccount kAda{"ada@quintaro.test", "ada-pass-1"};    // Premium
inline constexpr StreamAccount kBen{"ben@quintaro.test", "ben-pass-2"};    // not Premium
inline constexpr StreamAccount kCleo{"cleo@quintaro.test", "cleo-pass-3"}; // Premium, Telegram linked

struct StreamRig {
    QTemporaryDir dir;
    TestClock clock;
    AppStorage storage{storageIn(dir.path())};
    SecureStore secure{QString::fromLatin1(kStreamKeychainService)};
    CookieJar jar{secure, storage, clock};
    CatalogueUpdates updates;
    CatalogueCache cache{storage, clock, ApiClient::appVersion()};
    ApiClient client;
    ContinueWatching continueWatching{storage, clock};
    AuthService auth{client, jar, cache, continueWatching};

    explicit StreamRig(const QString &origin)
        : client(ApiClient::Config{origin, {}, testLimits()}, jar, clock, &cache, &updates)
    {
    }
    ~StreamRig()
    {
        settle(jar.clear());
        settle(jar.flush());
    }

    bool signIn(const StreamAccount &account)
    {
        return settle(signInTask(account)).ok();
    }
    void signOut() { settle(auth.signOut()); }

private:
    QCoro::Task<bool> signInTask(StreamAccount account)
    {
        co_await auth.signIn(QString::fromLatin1(account.email), QString::fromLatin1(account.password));
        co_return true;
    }
};

// The exception a task ended with, as text, or "" when it ended otherwise.
template<typename T>
QString failureText(const Outcome<T> &outcome)
{
    if (!outcome.error)
        return {};
    try {
        std::rethrow_exception(outcome.error);
    } catch (const ApiException &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

template<typename T>
bool failedReading(const Outcome<T> &outcome)
{
    if (!outcome.error)
        return false;
    try {
        std::rethrow_exception(outcome.error);
    } catch (const FormatError &) {
        return true;
    } catch (...) {
        return false;
    }
}
