#pragma once

// What the download tests build: storage in a temporary folder, the download stores over it,
// and an engine, with the stand-in's signed files.

#include "support/client_rig.h"

#include "features/download/engine/desktop_download_engine.h"
#include "features/download/engine/download_store.h"

#include "support/stand_in.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <memory>

// One signed file of the stand-in.
struct SignedFile {
    QString path; // "/dl/<secret>/<name>"
    QString url;
};

// Without a seed the key is left out of the request, leaving the content to the service.
inline SignedFile makeFile(StandIn &service, qint64 size, std::optional<qint64> seed = std::nullopt,
                           const QString &name = QStringLiteral("film.mkv"))
{
    Json body{{"size", size}, {"name", name.toStdString()}};
    if (seed)
        body["seed"] = *seed;
    const Json answer = service.control("POST", "/__control/download/file", body);
    return {QString::fromStdString(answer["path"].get<std::string>()),
            QString::fromStdString(answer["url"].get<std::string>())};
}

inline QString digestOf(StandIn &service, const SignedFile &file)
{
    const Json answer = service.control(
        "GET", "/__control/download/digest?path=" + QString::fromLatin1(QUrl::toPercentEncoding(file.path)));
    return QString::fromStdString(answer["sha256"].get<std::string>());
}

inline void setFaults(StandIn &service, const SignedFile &file, const Json &faults)
{
    service.control("POST", "/__control/download/fault", Json{{"path", file.path.toStdString()}, {"faults", faults}});
}

// Lower-case hex. A file that can't be opened gives an empty string, which matches no real digest.
inline QString sha256OfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// -1 stands for a missing file or a folder, so an empty file, which gives 0, can be told apart.
inline qint64 sizeOf(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : -1;
}

// Storage and the download stores of one "run" of the program over a data folder.
struct StoreRig {
    TestClock clock;
    AppStorage storage;
    // Members are built in the order they are declared, so storage has to stay above the store
    // that is made from it.
    DownloadStore store{storage};

    explicit StoreRig(const QString &dataDir) : storage(storageIn(dataDir)) { settleOpen(); }
    void settleOpen() { QCoro::waitFor(store.open()); }
};

// The base opens the store before the engine is built on it, and the engine is destroyed before
// the store and clock it was given.
struct EngineRig : StoreRig {
    DesktopDownloadEngine engine;
    QList<DesktopDownloadEvent> events;

    static DesktopDownloadEngine::Config config(std::chrono::milliseconds idle)
    {
        DesktopDownloadEngine::Config c;
        c.idleLimit = idle;
        return c;
    }

    explicit EngineRig(const QString &dataDir, std::chrono::milliseconds idle = std::chrono::seconds(10))
        : StoreRig(dataDir), engine(config(idle), store, clock)
    {
        QObject::connect(&engine, &DesktopDownloadEngine::events, &engine,
                         [this](const DesktopDownloadEvent &e) { events.append(e); });
    }

    QList<DesktopDownloadEvent> eventsOf(const QString &id) const
    {
        QList<DesktopDownloadEvent> out;
        for (const auto &e : events)
            if (e.taskId == id)
                out.append(e);
        return out;
    }

    // The task's terminal event (complete, failed, canceled), waiting for it.
    std::optional<DesktopDownloadEvent> terminal(const QString &id, int timeoutMs = 30'000)
    {
        const auto find = [&]() -> std::optional<DesktopDownloadEvent> {
            // The first terminal event for the id wins, even if it came before the call.
            for (const auto &e : events)
                if (e.taskId == id
                    && (e.status == DownloadStatus::complete || e.status == DownloadStatus::failed
                        || e.status == DownloadStatus::canceled))
                    return e;
            return std::nullopt;
        };
        QElapsedTimer timer;
        timer.start();
        // qWait() runs the event loop, so events can arrive meanwhile. If none ends the task
        // within timeoutMs the result is empty, and callers have to check for that.
        while (!find() && timer.elapsed() < timeoutMs)
            QTest::qWait(20);
        // The transfer lets go of its client after the event.
        QTest::qWait(20);
        return find();
    }

    QString enqueue(const QString &name, const QString &dir, const QString &url,
                    DesktopDownloadEngine::Request request = {})
    {
        return QCoro::waitFor(engine.enqueue(name, dir, url, request));
    }
};
