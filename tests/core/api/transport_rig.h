#pragma once

// What every transport test builds: its own clock, storage in a temporary folder, a cookie jar
// over the real secure store (under a test service name) and a client pointed at a stand-in.

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/api/catalogue_cache.h"
#include "core/api/catalogue_updates.h"
#include "core/api/cookie_jar.h"
#include "core/storage/app_storage.h"
#include "core/storage/secure_store.h"
#include "core/utils/clock.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <exception>
#include <memory>
#include <optional>

// QCoro::waitFor never returns when the task throws; tests run tasks through this instead.
template<typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;

    bool ok() const { return !error; }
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

inline QCoro::Task<bool> capturedVoid(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

inline void settle(QCoro::Task<void> task)
{
    QCoro::waitFor(capturedVoid(std::move(task)));
}

inline constexpr char kTestKeychainService[] = "QuintaroTest";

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

// Limits short enough that a failing test ends quickly, long enough for a loaded machine.
inline ApiClient::Limits testLimits()
{
    ApiClient::Limits l;
    l.connect = std::chrono::seconds(5);
    l.head = std::chrono::seconds(5);
    l.body = std::chrono::seconds(5);
    l.upload = std::chrono::seconds(5);
    return l;
}

struct TransportRig {
    QTemporaryDir dir;
    TestClock clock;
    AppStorage storage{storageIn(dir.path())};
    SecureStore secure{QString::fromLatin1(kTestKeychainService)};
    CookieJar jar{secure, storage, clock};
    CatalogueUpdates updates;
    std::unique_ptr<CatalogueCache> cache;
    std::unique_ptr<ApiClient> client;

    struct Options {
        ApiClient::Limits limits = testLimits();
        QList<QSslCertificate> cas{};
        bool catalogue = false;
    };

    explicit TransportRig(const QString &origin) : TransportRig(origin, Options{}) {}
    TransportRig(const QString &origin, Options options)
    {
        if (options.catalogue)
            cache = std::make_unique<CatalogueCache>(storage, clock, ApiClient::appVersion());
        client = std::make_unique<ApiClient>(
            ApiClient::Config{origin, options.cas, options.limits}, jar, clock, cache.get(),
            options.catalogue ? &updates : nullptr);
    }
    ~TransportRig()
    {
        // Writes of the jar still on their way to the keychain finish before it goes.
        settle(jar.flush());
    }

    ApiClient &api() { return *client; }
};
