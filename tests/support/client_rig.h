#pragma once

// The base of every test of the client's parts: its own clock, storage in a temporary folder, a
// cookie jar over the real secure store (under the test's own service name, see test_main.h) and
// a client pointed at a stand-in. The session, stream and sign-in rigs build on it.

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/api/catalogue_cache.h"
#include "core/api/catalogue_updates.h"
#include "core/api/cookie_jar.h"
#include "core/storage/app_locations.h"
#include "core/storage/app_storage.h"
#include "core/storage/secure_store.h"
#include "core/utils/clock.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

// QCoro::waitFor never returns when the task throws; tests run tasks through these instead.
template<typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;

    bool ok() const { return !error; }
    // What the task ended with, for a failed check's message.
    QString why() const
    {
        if (!error)
            return QStringLiteral("no error");
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        } catch (...) {
            return QStringLiteral("an exception of an unknown type");
        }
    }
    // The ApiException the task ended with, if that is how it ended.
    std::optional<ApiException> apiError() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const ApiException &e) {
            return e;
        } catch (...) {
            return std::nullopt;
        }
    }
};

// The task ended with a FormatError: a reader refused what the service sent.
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

// The preference store of a storage, opened now.
inline PrefStore &storeOf(AppStorage &storage)
{
    PrefStore *store = QCoro::waitFor(storage.prefs());
    Q_ASSERT(store);
    return *store;
}

template<typename T>
QCoro::Task<Outcome<T>> captured(QCoro::Task<T> task)
{
    Outcome<T> out;
    try {
        out.value.emplace(co_await std::move(task));
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

template<typename T>
Outcome<T> settle(QCoro::Task<T> task)
{
    return QCoro::waitFor(captured(std::move(task)));
}

// A task without a value, run to its end: true unless it threw.
inline QCoro::Task<bool> finished(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

// Runs a task without a value to its end; settleVoid keeps what it threw, this only says so.
inline void settle(QCoro::Task<void> task)
{
    if (!QCoro::waitFor(captured(finished(std::move(task)))).ok())
        qWarning("settle: a task without a value ended with an exception");
}

inline Outcome<bool> settleVoid(QCoro::Task<void> task)
{
    return settle(finished(std::move(task)));
}

// The sync point of a check that nothing was sent: returns once a request sent now through
// `client` has been answered. A client's requests reach the service in the order it sent them,
// so whatever it had sent before is in the stand-in's log by then. False when the stand-in did
// not answer.
inline bool syncRequests(ApiClient &client, const QString &route = QStringLiteral("/api/health"))
{
    static int serial = 0;
    const QString path = route + QStringLiteral("?sync=%1").arg(++serial); // never from a cache
    return settle(client.getJson(path)).ok();
}

// The service name this test's keychain entries go under (set by the test program's main;
// "QuintaroTest" in a program without it, never the client's own), with `part` appended for a
// test that keeps a second set of entries apart.
inline QString testKeychainService(const QString &part = {})
{
    const QString service = qEnvironmentVariableIsSet(AppLocations::kKeychainServiceVariable)
                                ? AppLocations::keychainService()
                                : QStringLiteral("QuintaroTest");
    return part.isEmpty() ? service : service + QLatin1Char('/') + part;
}

inline AppStorage::Config storageIn(const QString &dir)
{
    AppStorage::Config c;
    c.prefsFile = dir + QStringLiteral("/support/preferences.sqlite");
    const auto root = [dir](const QString &name) {
        return [path = dir + QLatin1Char('/') + name]() -> std::optional<QString> { return path; };
    };
    c.support = root(QStringLiteral("support"));
    c.temporary = root(QStringLiteral("temporary"));
    c.documents = root(QStringLiteral("documents"));
    c.downloads = root(QStringLiteral("downloads"));
    return c;
}

// The step between retries in tests: short, so that a test of a failure does not wait out the
// real 400 ms and 800 ms (one test keeps those: productionRetries()).
inline constexpr std::chrono::milliseconds kTestRetryStep{20};

// Limits short enough that a failing test ends quickly, long enough for a loaded machine.
inline ApiClient::Limits testLimits()
{
    ApiClient::Limits l;
    l.connect = std::chrono::seconds(5);
    l.head = std::chrono::seconds(5);
    l.body = std::chrono::seconds(5);
    l.upload = std::chrono::seconds(5);
    l.retryStep = kTestRetryStep;
    return l;
}

// The test limits with the program's own spacing of retries.
inline ApiClient::Limits productionRetries()
{
    ApiClient::Limits l = testLimits();
    l.retryStep = ApiClient::Limits{}.retryStep;
    return l;
}

struct ClientRig {
    struct Options {
        ApiClient::Limits limits = testLimits();
        QList<QSslCertificate> cas{};
        bool catalogue = false; // a persistent catalogue cache and its update signals
    };

    QTemporaryDir dir;
    TestClock clock;
    AppStorage storage{storageIn(dir.path())};
    SecureStore secure{testKeychainService()};
    CookieJar jar{secure, storage, clock};
    CatalogueUpdates updates;
    std::unique_ptr<CatalogueCache> cache;
    ApiClient client;

    explicit ClientRig(const QString &origin) : ClientRig(origin, Options{}) {}
    ClientRig(const QString &origin, Options options)
        : cache(options.catalogue ? std::make_unique<CatalogueCache>(storage, clock, ApiClient::appVersion())
                                  : nullptr),
          client(ApiClient::Config{origin, options.cas, options.limits}, jar, clock, cache.get(),
                 options.catalogue ? &updates : nullptr)
    {
    }
    ~ClientRig()
    {
        // Writes of the jar still on their way to the keychain finish before it goes.
        settle(jar.flush());
    }
    ClientRig(const ClientRig &) = delete;
    ClientRig &operator=(const ClientRig &) = delete;

    ApiClient &api() { return client; }
};
