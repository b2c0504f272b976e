#pragma once

#include "core/images/image_disk_store.h"
#include "core/images/image_fetcher.h"
#include "core/utils/shared_task.h"

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPromise>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

class Clock;
struct NetImageAddress;
class ImageMemoryCache;
class QQmlEngine;

// The program's image cache, which every network image view goes through: decoded images in the
// process-wide memory cache, downloaded files in the disk store, downloads on a thread and over a
// network manager of their own that never send or keep cookies, at most 10 at a time, each asking
// for WebP first.
// Only http and https addresses are fetched. Views reach it through the "net" image provider
// (NetImage in QML).
class AppImageCache : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxDownloads = 10;
    static constexpr char kStoreKey[] = "qnImages";
    static constexpr char kAccept[] = "image/webp,image/jpeg;q=0.9,*/*;q=0.5";
    // No poster or backdrop comes near this; an answer that does is not an image we asked for,
    // and an endless one would otherwise grow the process until it dies.
    static constexpr qint64 kMaxDownloadBytes = 32 * 1024 * 1024;

    // A view's interest in a load; a load whose views all lost interest before its download got a
    // slot is not downloaded.
    struct Ticket {
        std::atomic_bool cancelled{false};
    };

    AppImageCache(QString folder, Clock &clock, ImageMemoryCache &memory,
                  int maxEntries = ImageDiskStore::kMaxEntries, QObject *parent = nullptr);
    ~AppImageCache() override;

    // In the application's cache folder, under the store key.
    static AppImageCache &instance();
    // Registers the "net" image provider (over instance() unless told otherwise) on the engine,
    // when it has none yet.
    static void installAsDefault(QQmlEngine &engine, AppImageCache *cache = nullptr);
    // Removes the cache folder that earlier builds kept in the temporary directory, in the
    // background; failures are ignored.
    static void sweepLegacyCache();
    static QString legacyFolder();

    // Ends every download now, each with nothing, while the event loop still runs: the network
    // thread then tidies its connections up. Left to the destructor at exit, a download still
    // on the wire leaves Qt's transfer state behind with no loop to end it.
    void cancelDownloads();
    // No download is running or waiting for its turn.
    bool idle() const { return m_running == 0 && m_waitingForSlot.empty(); }

    // The image decoded at decodeWidth (0: as it comes) for the cache key (the URL when empty);
    // a null image when it cannot be had, and the view shows its placeholder.
    QCoro::Task<QImage> load(QString url, QString key, int decodeWidth, std::shared_ptr<Ticket> ticket = {});

    // From any thread: deliver runs on a worker thread as soon as a download for this memory key
    // has been decoded, ahead of load()'s answer, which waits for this object's thread to be free.
    // The picture is in the memory cache by then. A listener is dropped once it has been called,
    // when the load for its key ends, or by stopListening().
    using Delivery = std::function<void(const QImage &)>;
    quint64 listenForDecoded(const QString &memoryKey, Delivery deliver);
    void stopListening(const QString &memoryKey, quint64 id);

    // Loads what a view is about to ask for at this address, so that its request finds the
    // picture decoded or joins the load in flight. Only for an address the view will ask for
    // anyway: it is downloaded whether or not a view comes.
    void fetchAhead(const NetImageAddress &address);
    // The picture at this address is decoded in memory or on its way there.
    bool holds(const NetImageAddress &address) const;

    // The disk store's key of an image: the view's cache key with the address's scheme, or the
    // address itself without a key.
    static QString diskKeyFor(const QString &url, const QString &key);
    // Where a decoded image is kept in the memory cache.
    static QString memoryKey(const QString &diskKey, int decodeWidth);

    ImageDiskStore &store() { return m_store; }
    ImageMemoryCache &memory() { return m_memory; }
    int downloadsStarted() const { return m_started; }
    qint64 maxDownloadBytes() const { return m_maxDownloadBytes; }
    // Tests stop an endless answer sooner than 32 MiB in.
    void setMaxDownloadBytes(qint64 bytes) { m_maxDownloadBytes = bytes; }
    int peakConcurrentDownloads() const { return m_peakRunning; }

private:
    QCoro::Task<QImage> produce(QString url, QString diskKey, int decodeWidth, QString memoryKey);
    // The download decoded at decodeWidth; its file is in the store when it answers.
    QCoro::Task<ImageFetcher::Fetched> download(QString url, QString diskKey, int decodeWidth, QString memoryKey);
    // On a worker thread.
    void decoded(const QString &memoryKey, const QImage &image);
    QCoro::Task<void> acquireSlot();
    void releaseSlot();
    bool wanted(const QString &diskKey) const;

    ImageDiskStore m_store;
    ImageMemoryCache &m_memory;
    QThreadPool m_workers;
    QThread m_fetchThread;
    std::unique_ptr<ImageFetcher> m_fetcher; // on m_fetchThread until the cache goes

    QHash<QString, SharedTask<QImage>> m_producing;     // by memory key
    QHash<QString, SharedTask<ImageFetcher::Fetched>> m_downloading; // by disk key, until stored
    QHash<QString, QList<std::shared_ptr<Ticket>>> m_interest; // by disk key
    std::deque<std::unique_ptr<QPromise<void>>> m_waitingForSlot;
    QMutex m_listenersMutex; // guards the two below
    QHash<QString, QList<std::pair<quint64, Delivery>>> m_listeners; // by memory key
    quint64 m_lastListener = 0;
    int m_running = 0;
    bool m_closing = false; // set as the cache goes: downloads cut short then end quietly
    int m_peakRunning = 0;
    int m_started = 0;
    qint64 m_maxDownloadBytes = kMaxDownloadBytes;
};
