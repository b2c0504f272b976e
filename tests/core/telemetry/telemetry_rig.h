#pragma once

// An error box over real parts in a folder of the test's choosing: storage (preferences and the
// spool) under it, a client pointed at the stand-in, and time that moves only when told.

#include "core/api/api_client.h"
#include "core/api/cookie_jar.h"
#include "core/storage/app_storage.h"
#include "core/storage/secure_store.h"
#include "core/telemetry/error_box.h"
#include "core/telemetry/scheduler.h"
#include "core/utils/clock.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

inline AppStorage::Config telemetryStorageIn(const QString &root)
{
    AppStorage::Config c;
    c.prefsFile = root + QStringLiteral("/support/preferences.sqlite");
    const auto folder = [root](const QString &name) {
        return [path = root + u'/' + name]() -> std::optional<QString> { return path; };
    };
    c.support = folder(QStringLiteral("support"));
    c.temporary = folder(QStringLiteral("temporary"));
    c.documents = folder(QStringLiteral("documents"));
    c.downloads = folder(QStringLiteral("downloads"));
    return c;
}

inline QCoro::Task<bool> finished(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

struct BoxRig {
    QString root;
    TestClock clock;
    ManualScheduler scheduler{clock};
    AppStorage storage;
    SecureStore secure{QStringLiteral("QuintaroTest")};
    CookieJar jar{secure, storage, clock};
    ApiClient client;
    ErrorBox box;

    BoxRig(const QString &rootFolder, const QString &origin)
        : root(rootFolder),
          storage(telemetryStorageIn(rootFolder)),
          client(ApiClient::Config{origin, {}, {}}, jar, clock),
          box(client, storage, scheduler)
    {
    }

    // A send still on its way finishes first: the client must outlive its requests.
    ~BoxRig() { (void)QTest::qWaitFor([this] { return !box.isSending(); }, 10'000); }

    // Starts the box and waits for the last run's spool to be read.
    void start()
    {
        box.start();
        QCoro::waitFor(finished(box.waitForSpoolLoad()));
    }

    QString spoolPath() const { return root + QStringLiteral("/support/error_box/spool.json"); }
    bool spoolExists() const { return QFile::exists(spoolPath()); }
    // The spool's events, or a null value when there is no readable spool.
    Json spoolEvents() const
    {
        QFile file(spoolPath());
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        const Json document = Json::parse(file.readAll().toStdString(), nullptr, false);
        return document.is_object() ? jsonAt(document, "events") : Json(nullptr);
    }
};
