#include "core/images/app_image_cache.h"

#include "core/images/folder_sweep.h"
#include "core/images/image_memory_cache.h"
#include "core/images/images_log.h"
#include "core/images/net_image_address.h"
#include "core/images/net_image_provider.h"
#include "core/storage/app_locations.h"
#include "core/utils/background.h"
#include "core/utils/clock.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QQmlEngine>
#include <QtConcurrent>

#include <algorithm>

namespace {

constexpr int kTransferTimeoutMs = 30'000;

QImage decodeFile(const QString &path, int decodeWidth)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodeImageBytes(file.readAll(), decodeWidth);
}

} // namespace

AppImageCache::AppImageCache(QString folder, Clock &clock, ImageMemoryCache &memory, int maxEntries, QObject *parent)
    : QObject(parent), m_store(std::move(folder), clock, maxEntries), m_memory(memory)
{
    m_workers.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
    m_fetchThread.setObjectName(QStringLiteral("image downloads"));
    m_fetcher = std::make_unique<ImageFetcher>(m_workers, kTransferTimeoutMs, &m_fetchThread);
    m_fetchThread.start();
}

AppImageCache::~AppImageCache()
{
    // Downloads still running end now, each finishing its own task with nothing; a reply deleted
    // with the network manager would never say it finished, and its task would stay suspended.
    m_closing = true;
    m_fetcher->retire();
    // Waiters for a download slot end with nothing rather than dangle.
    for (auto &promise : m_waitingForSlot)
        promise->finish();
    m_fetchThread.quit();
    m_fetchThread.wait();
    m_fetcher.reset();
    m_workers.waitForDone();
}

void AppImageCache::cancelDownloads()
{
    // Nobody wants what waits for a slot any more: each waiter, given its turn, finds no interest
    // and lets the slot go at once.
    for (auto &tickets : m_interest)
        for (const auto &ticket : tickets)
            ticket->cancelled = true;
    m_fetcher->abortAll();
}

AppImageCache &AppImageCache::instance()
{
    static AppImageCache *cache = [] {
        QString base = AppLocations::writable(QStandardPaths::CacheLocation);
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.cache/Quintaro");
        return new AppImageCache(base + QLatin1Char('/') + QLatin1String(kStoreKey), Clock::system(),
                                 ImageMemoryCache::instance(), ImageDiskStore::kMaxEntries, qApp);
    }();
    return *cache;
}

void AppImageCache::installAsDefault(QQmlEngine &engine, AppImageCache *cache)
{
    if (engine.imageProvider(QString::fromLatin1(NetImageProvider::kId)))
        return;
    engine.addImageProvider(QString::fromLatin1(NetImageProvider::kId),
                            new NetImageProvider(cache ? cache : &instance()));
}

QString AppImageCache::legacyFolder()
{
    return AppLocations::writable(QStandardPaths::TempLocation) + QLatin1Char('/') + QLatin1String(kStoreKey);
}

void AppImageCache::sweepLegacyCache()
{
    const QString legacy = legacyFolder();
    const QString live = QDir(instance().store().folder()).canonicalPath();
    (void)QtConcurrent::run([legacy, live] {
        // The temporary folder is shared with every other user: never follow a link there.
        if (QFileInfo(legacy).isSymLink() || QDir(legacy).canonicalPath() == live)
            return;
        foldersweep::removeOwnFolder(legacy);
    });
}

QString AppImageCache::memoryKey(const QString &diskKey, int decodeWidth)
{
    return diskKey + QLatin1Char('|') + QString::number(decodeWidth);
}

QString AppImageCache::diskKeyFor(const QString &url, const QString &key)
{
    if (key.isEmpty())
        return url;
    // The same picture over http and over https is not the same entry: what came over the
    // weaker road never answers for the stronger one.
    return QUrl(url).scheme().toLower() + QStringLiteral("://") + key;
}

QCoro::Task<QImage> AppImageCache::load(QString url, QString key, int decodeWidth, std::shared_ptr<Ticket> ticket)
{
    const QString diskKey = diskKeyFor(url, key);
    const QString memoryKey = AppImageCache::memoryKey(diskKey, decodeWidth);
    if (QImage hit = m_memory.find(memoryKey); !hit.isNull())
        co_return hit;
    if (!isFetchableImageUrl(QUrl(url, QUrl::StrictMode)))
        co_return QImage();

    if (!ticket)
        ticket = std::make_shared<Ticket>();
    m_interest[diskKey].append(ticket);

    SharedTask<QImage> task = m_producing.value(memoryKey);
    if (!task.isValid()) {
        task = SharedTask<QImage>(produce(url, diskKey, decodeWidth, memoryKey));
        if (!task.isFinished())
            m_producing.insert(memoryKey, task);
    }
    QPointer<AppImageCache> self(this);
    QImage image = co_await task;
    if (self) {
        auto it = m_interest.find(diskKey);
        if (it != m_interest.end()) {
            it->removeOne(ticket);
            if (it->isEmpty())
                m_interest.erase(it);
        }
    }
    co_return image;
}

void AppImageCache::fetchAhead(const NetImageAddress &address)
{
    runInBackground(load(address.url, address.key, address.decodeWidth), lcImages, "picture not fetched ahead");
}

bool AppImageCache::holds(const NetImageAddress &address) const
{
    const QString key = memoryKey(diskKeyFor(address.url, address.key), address.decodeWidth);
    return m_producing.contains(key) || !m_memory.find(key).isNull();
}

QCoro::Task<QImage> AppImageCache::produce(QString url, QString diskKey, int decodeWidth, QString memoryKey)
{
    QPointer<AppImageCache> self(this);
    QImage image;
    if (const auto path = m_store.lookup(diskKey)) {
        image = co_await QtConcurrent::run(&m_workers, decodeFile, *path, decodeWidth);
        if (!self)
            co_return QImage();
        if (image.isNull())
            m_store.remove(diskKey); // unreadable: fetched again below
    }
    if (image.isNull()) {
        SharedTask<ImageFetcher::Fetched> fetch = m_downloading.value(diskKey);
        if (!fetch.isValid()) {
            fetch = SharedTask<ImageFetcher::Fetched>(download(url, diskKey, decodeWidth, memoryKey));
            if (!fetch.isFinished())
                m_downloading.insert(diskKey, fetch);
        }
        const ImageFetcher::Fetched fetched = co_await fetch;
        if (!self)
            co_return QImage();
        // A load of another width joins the download's bytes and decodes them its own way.
        if (fetched.decodeWidth == decodeWidth) {
            image = fetched.image;
        } else if (!fetched.bytes.isEmpty()) {
            image = co_await QtConcurrent::run(&m_workers, decodeImageBytes, fetched.bytes, decodeWidth);
            if (!self)
                co_return QImage();
        }
    }
    m_memory.insert(memoryKey, image);
    m_producing.remove(memoryKey);
    {
        // Whoever still listens is answered by the load.
        QMutexLocker lock(&m_listenersMutex);
        m_listeners.remove(memoryKey);
    }
    co_return image;
}

QCoro::Task<ImageFetcher::Fetched> AppImageCache::download(QString url, QString diskKey, int decodeWidth,
                                                           QString memoryKey)
{
    QPointer<AppImageCache> self(this);
    co_await acquireSlot();
    if (!self)
        co_return ImageFetcher::Fetched();
    if (!wanted(diskKey)) {
        releaseSlot();
        m_downloading.remove(diskKey);
        co_return ImageFetcher::Fetched();
    }
    ++m_started;
    // The destructor waits for the workers, so the cache outlives every call of this.
    ImageFetcher::Job job{QUrl(url, QUrl::StrictMode), decodeWidth, m_store.pathFor(diskKey), m_maxDownloadBytes,
                          [this, memoryKey](const QImage &image) { decoded(memoryKey, image); }};
    QFuture<ImageFetcher::Fetched> fetching = m_fetcher->start(std::move(job));
    ImageFetcher::Fetched fetched = co_await fetching;
    if (!self || m_closing)
        co_return ImageFetcher::Fetched();
    releaseSlot();
    // The file is in the store before the download stops answering for its key: until then a
    // load of another width joins these bytes, after it reads the file.
    if (fetched.stored)
        m_store.commit(diskKey, fetched.bytes.size());
    m_downloading.remove(diskKey);
    co_return fetched;
}

quint64 AppImageCache::listenForDecoded(const QString &memoryKey, Delivery deliver)
{
    QMutexLocker lock(&m_listenersMutex);
    const quint64 id = ++m_lastListener;
    m_listeners[memoryKey].append({id, std::move(deliver)});
    return id;
}

void AppImageCache::stopListening(const QString &memoryKey, quint64 id)
{
    QMutexLocker lock(&m_listenersMutex);
    const auto it = m_listeners.find(memoryKey);
    if (it == m_listeners.end())
        return;
    it->removeIf([id](const auto &listener) { return listener.first == id; });
    if (it->isEmpty())
        m_listeners.erase(it);
}

void AppImageCache::decoded(const QString &memoryKey, const QImage &image)
{
    // In memory first: a view that asks from now on finds it there.
    m_memory.insert(memoryKey, image);
    QList<std::pair<quint64, Delivery>> listeners;
    {
        QMutexLocker lock(&m_listenersMutex);
        listeners = m_listeners.take(memoryKey);
    }
    for (const auto &listener : listeners)
        listener.second(image);
}

QCoro::Task<void> AppImageCache::acquireSlot()
{
    if (m_running < kMaxDownloads) {
        ++m_running;
        m_peakRunning = std::max(m_peakRunning, m_running);
        co_return;
    }
    auto promise = std::make_unique<QPromise<void>>();
    QFuture<void> turn = promise->future();
    promise->start();
    m_waitingForSlot.push_back(std::move(promise));
    co_await turn; // the slot is handed over by releaseSlot
}

void AppImageCache::releaseSlot()
{
    if (m_waitingForSlot.empty()) {
        --m_running;
        return;
    }
    std::unique_ptr<QPromise<void>> next = std::move(m_waitingForSlot.front());
    m_waitingForSlot.pop_front();
    next->finish();
}

bool AppImageCache::wanted(const QString &diskKey) const
{
    const auto it = m_interest.constFind(diskKey);
    if (it == m_interest.constEnd())
        return false;
    return std::any_of(it->cbegin(), it->cend(), [](const auto &t) { return !t->cancelled.load(); });
}

#include "moc_app_image_cache.cpp"
