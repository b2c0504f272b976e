#pragma once

// An error box over real parts in a folder of the test's choosing: storage (preferences and the
// spool) under it, a client pointed at the stand-in, and time that moves only when told.

#include "support/client_rig.h"

#include "core/telemetry/error_box.h"
#include "core/telemetry/scheduler.h"
#include "core/utils/clock.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

struct BoxRig {
    QString root;
    TestClock clock;
    ManualScheduler scheduler{clock};
    AppStorage storage;
    SecureStore secure{testKeychainService()};
    CookieJar jar{secure, storage, clock};
    ApiClient client;
    ErrorBox box;

    BoxRig(const QString &rootFolder, const QString &origin)
        : root(rootFolder),
          storage(storageIn(rootFolder)),
          client(ApiClient::Config{origin, {}, testLimits()}, jar, clock),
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
