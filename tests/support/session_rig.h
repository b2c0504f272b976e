#pragma once

// A client with the sign-in service over it (and the continue-watching list it clears), pointed
// at a stand-in, signed in as one of the stand-in's test accounts when asked. Nothing of its
// session outlives it in the keychain.

#include "support/client_rig.h"
#include "support/stand_in.h"

#include "core/session/auth_service.h"
#include "core/session/continue_watching.h"

#include <QSignalSpy>

struct AuthRig : ClientRig {
    ContinueWatching continueWatching{storage, clock};
    AuthService auth{client, jar, *cache, continueWatching};

    explicit AuthRig(const QString &origin) : ClientRig(origin, Options{.catalogue = true}) {}
    ~AuthRig() { settle(jar.clear()); }

    bool signIn(const TestAccount &account) { return settle(signInTask(account)).ok(); }
    void signOut() { settle(auth.signOut()); }
    QCoro::Task<bool> signInTask(TestAccount account)
    {
        co_await auth.signIn(QString::fromLatin1(account.email), QString::fromLatin1(account.password));
        co_return true;
    }
};
