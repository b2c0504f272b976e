#pragma once

// One "run" of the download manager over real parts: storage and the download stores in a data
// folder, the engine, the queue, the side stores, the folder, a claim over a signed-in client
// pointed at the stand-in, time that moves only when told, and the quality faults as the error
// box would receive them.

#include "core/stream/stream_rig.h"

#include "core/telemetry/qoe_fault.h"
#include "core/telemetry/scheduler.h"
#include "features/download/download_manager.h"
#include "features/download/engine/desktop_download_engine.h"
#include "features/download/engine/download_api.h"
#include "features/download/engine/download_location.h"
#include "features/download/engine/download_meta_store.h"
#include "features/download/engine/download_prefs.h"
#include "features/download/engine/download_queue.h"
#include "features/download/engine/download_side_store.h"
#include "features/download/engine/download_store.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

inline constexpr char kClaimRoute[] = "/svc/api/premium/download/claim";

// One signed file of the stand-in, made without a claim.
struct StandInFile {
    QString path; // "/dl/<secret>/<name>"
    QString url;
};

inline StandInFile makeSignedFile(StandIn &service, qint64 size, qint64 seed = 1,
                                  const QString &name = QStringLiteral("film.mkv"))
{
    const Json answer = service.control("POST", "/__control/download/file",
                                        Json{{"size", size}, {"name", name.toStdString()}, {"seed", seed}});
    return {QString::fromStdString(answer["path"].get<std::string>()),
            QString::fromStdString(answer["url"].get<std::string>())};
}

inline void setFileFaults(StandIn &service, const StandInFile &file, const Json &faults)
{
    service.control("POST", "/__control/download/fault", Json{{"path", file.path.toStdString()}, {"faults", faults}});
}

inline QString digestOfFile(StandIn &service, const StandInFile &file)
{
    // The path is a query value here, so its slashes and spaces must be encoded: "/dl/a b" becomes
    // "%2Fdl%2Fa%20b".
    const Json answer = service.control(
        "GET", "/__control/download/digest?path=" + QString::fromLatin1(QUrl::toPercentEncoding(file.path)));
    return QString::fromStdString(answer["sha256"].get<std::string>());
}

// Gives 64 lower-case hex digits, or an empty string when the file cannot be opened, so a missing
// file does not match a real digest.
inline QString sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// A claim answer that hands out the given address.
inline StandIn::Answer claimGiving(const QString &url)
{
    return StandIn::Answer{.json = Json{{"url", url.toStdString()}, {"counted", true}}};
}

struct ManagerRig {
    struct Fault {
        QString error;   // "kind (detail)"
        QString context; // "qoe/download"
    };

    // Members are built in the order they are declared, and later ones take references to earlier
    // ones, so this order must follow the dependencies: storage before store, store before the
    // engine, queue and side stores, and the manager after everything in its Deps.
    QString dataDir;
    TestClock clock;
    ManualScheduler scheduler{clock};
    AppStorage storage;
    DownloadStore store{storage};
    DesktopDownloadEngine engine;
    DownloadQueue queue{store, clock};
    DownloadMetaStore meta{store};
    DownloadSideStore side{store};
    DownloadLocation location;
    DownloadPrefs prefs{store};
    DownloadApi api;
    QList<Fault> faults;
    // The callback appends to faults, which is therefore declared before it; the int argument is
    // dropped.
    QoeFault qoe{&clock, [this](const QString &e, const QString &c, int) { faults.append({e, c}); }};
    DownloadManager manager;
    QList<DownloadProgress> progress;

    static DesktopDownloadEngine::Config engineConfig()
    {
        DesktopDownloadEngine::Config c;
        c.idleLimit = std::chrono::seconds(10);
        return c;
    }

    ManagerRig(const QString &data, ApiClient &client)
        : dataDir(data),
          storage(storageIn(dataDir)),
          engine(engineConfig(), store, clock),
          location(DownloadLocation::Deps{store, storage, engine, meta, clock, nullptr, nullptr,
                                          dataDir + QStringLiteral("/shown-downloads")}),
          api(client),
          manager(DownloadManager::Deps{engine, queue, meta, side, location, prefs, api, clock, scheduler, qoe})
    {
        // The store is opened before the constructor returns, so a test starts with it open.
        QCoro::waitFor(store.open());
        QObject::connect(&manager, &DownloadManager::progress, &manager,
                         [this](const DownloadProgress &p) { progress.append(p); });
    }

    // Enqueued tasks are paused as well as running ones. The flush comes last so that it covers
    // what the pauses changed in the store.
    ~ManagerRig()
    {
        // Transfers still running let go of their files before the folder goes.
        for (const DownloadTaskInfo &task : QCoro::waitFor(engine.loadTasks()))
            if (task.status == DownloadStatus::running || task.status == DownloadStatus::enqueued)
                QCoro::waitFor(engine.pause(task.taskId));
        QTest::qWait(20);
        store.flush();
    }

    QString root() const { return dataDir + QStringLiteral("/downloads/Quintaro"); }

    void ready() { QCoro::waitFor(manager.ensureReady()); }

    // Returns when the manager's start task completes; use settled() to wait for the transfer
    // itself.
    DownloadResult start(qint64 channelId, qint64 messageId, const QString &name, qint64 bytes = 0,
                         std::optional<qint64> contentId = std::nullopt,
                         std::optional<QString> episode = std::nullopt)
    {
        DownloadStart request;
        request.channelId = channelId;
        request.messageId = messageId;
        request.fileName = name;
        request.bytes = bytes;
        request.contentId = contentId;
        request.episodeLabel = episode;
        return QCoro::waitFor(manager.start(request));
    }

    // Waits until no pump runs and the engine has no transfer under way, or until the condition.
    bool settled(int timeoutMs = 20'000)
    {
        // Real time, not the rig's clock, which would stand still while this loop waits.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            QTest::qWait(30);
            if (manager.pumping())
                continue;
            if (engine.runningTransfers() > 0)
                continue;
            QTest::qWait(30); // terminal events are handled on the next turns
            // Looks a second time, because handling a finished transfer may have set the pump
            // going again.
            if (!manager.pumping() && engine.runningTransfers() == 0)
                return true;
        }
        return false;
    }

    // Gives the first task with that file name, or nothing. The cast is needed because loadTasks()
    // is not const.
    std::optional<DesktopTask> taskOf(const QString &name) const
    {
        for (const DownloadTaskInfo &info : QCoro::waitFor(const_cast<DesktopDownloadEngine &>(engine).loadTasks()))
            if (info.filename == name)
                return engine.task(info.taskId);
        return std::nullopt;
    }

    QStringList faultTexts() const
    {
        QStringList out;
        for (const Fault &f : faults)
            out.append(f.error);
        return out;
    }
};
