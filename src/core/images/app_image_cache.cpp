#include "core/images/app_image_cache.h"

#include "core/images/folder_sweep.h"
#include "core/images/image_memory_cache.h"
#include "core/images/images_log.h"
#include "core/images/net_image_address.h"
#include "core/images/net_image_provider.h"
#include "core/storage/app_locations.h"
#include "core/utils/background.h"
#include "core/utils/clock.h"
#include "core/utils/private_files.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QImageReader>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlEngine>
#include <QSaveFile>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTransferTimeoutMs = 30'000;
constexpr qint64 kReadBufferBytes = 256 * 1024;
constexpr int kMaxRedirects = 5;

// Images are public: the session's cookies never go with them, and nothing the CDN sets is kept.
class NoCookies final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

bool isLoopback(const QString &host)
{
    const QHostAddress address(host);
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
           || (!address.isNull() && address.isLoopback());
}

// https anywhere; plain http only on this machine (the stand-in's CDN), where nobody on the way
// can swap the picture.
bool fetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        return false;
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url.host()));
}

// The format by its signature, among the four the CDN serves; nothing else is handed to a
// decoder (an SVG or a rarely used format would reach code that was never meant for posters).
QByteArray imageFormatOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return "png";
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "webp";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "gif";
    return {};
}

// Decodes at decodeWidth (never larger than the picture), on a worker thread.
QImage decodeImage(QByteArray bytes, int decodeWidth)
{
    const QByteArray format = imageFormatOf(bytes);
    if (format.isEmpty())
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (decodeWidth > 0 && size.isValid() && size.width() > decodeWidth) {
        const int height = std::max(1, int(std::lround(double(size.height()) * decodeWidth / size.width())));
        reader.setScaledSize(QSize(decodeWidth, height));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // The scene graph uploads premultiplied pixels; converting here keeps that off the GUI thread.
    if (image.hasAlphaChannel() && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

QImage decodeFile(const QString &path, int decodeWidth)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodeImage(file.readAll(), decodeWidth);
}

// Only what reads as an image is kept: an error page served with 200 must not stick in the cache.
bool writeFile(const QString &path, QByteArray bytes)
{
    const QByteArray format = imageFormatOf(bytes);
    if (format.isEmpty())
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead())
        return false;
    QSaveFile file(path);
    const bool opened = file.open(QIODevice::WriteOnly);
    if (opened)
        file.setPermissions(kOwnerOnlyFile);
    if (opened && file.write(bytes) == bytes.size() && file.commit())
        return true;
    qCWarning(lcImages, "could not write an image to the disk cache");
    return false;
}

} // namespace

AppImageCache::AppImageCache(QString folder, Clock &clock, ImageMemoryCache &memory, int maxEntries, QObject *parent)
    : QObject(parent), m_store(std::move(folder), clock, maxEntries), m_memory(memory)
{
    m_network.setCookieJar(new NoCookies(&m_network));
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_network.setTransferTimeout(kTransferTimeoutMs);
    m_workers.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
}

AppImageCache::~AppImageCache()
{
    // Downloads still running end now, each finishing its own task with nothing; a reply deleted
    // with the network manager would never say it finished, and its task would stay suspended.
    m_closing = true;
    for (QNetworkReply *reply : m_network.findChildren<QNetworkReply *>())
        reply->abort();
    // Waiters for a download slot end with nothing rather than dangle.
    for (auto &promise : m_waitingForSlot)
        promise->finish();
    m_workers.waitForDone();
}

void AppImageCache::cancelDownloads()
{
    // Nobody wants what waits for a slot any more: each waiter, given its turn, finds no interest
    // and lets the slot go at once.
    for (auto &tickets : m_interest)
        for (const auto &ticket : tickets)
            ticket->cancelled = true;
    for (QNetworkReply *reply : m_network.findChildren<QNetworkReply *>())
        reply->abort();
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
    if (!fetchable(QUrl(url, QUrl::StrictMode)))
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
        SharedTask<QByteArray> fetch = m_downloading.value(diskKey);
        if (!fetch.isValid()) {
            fetch = SharedTask<QByteArray>(download(url, diskKey));
            if (!fetch.isFinished())
                m_downloading.insert(diskKey, fetch);
        }
        const QByteArray bytes = co_await fetch;
        if (!self)
            co_return QImage();
        // Decoded while the download is written to the store; the load answers once both are
        // done, so what asks next, or the next run, finds the file.
        if (!bytes.isEmpty()) {
            image = co_await QtConcurrent::run(&m_workers, decodeImage, bytes, decodeWidth);
            if (!self)
                co_return QImage();
        }
        if (const SharedTask<void> storing = m_storing.value(diskKey); storing.isValid()) {
            co_await storing;
            if (!self)
                co_return QImage();
        }
    }
    m_memory.insert(memoryKey, image);
    m_producing.remove(memoryKey);
    co_return image;
}

QCoro::Task<QByteArray> AppImageCache::download(QString url, QString diskKey)
{
    QPointer<AppImageCache> self(this);
    co_await acquireSlot();
    if (!self)
        co_return QByteArray();
    if (!wanted(diskKey)) {
        releaseSlot();
        m_downloading.remove(diskKey);
        co_return QByteArray();
    }

    QNetworkRequest request{QUrl(url, QUrl::StrictMode)};
    request.setRawHeader("Accept", kAccept);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QPointer<QNetworkReply> reply = m_network.get(request);
    ++m_started;
    // A redirect may not lead where a first request could not go (plain http off this machine).
    connect(reply.get(), &QNetworkReply::redirected, reply.get(), [r = reply.get()](const QUrl &target) {
        if (fetchable(target))
            emit r->redirectAllowed();
        else
            r->abort();
    });
    auto tooLarge = std::make_shared<bool>(false);
    const auto cap = [r = reply.get(), tooLarge, most = m_maxDownloadBytes](qint64 bytes) {
        if (bytes > most && !*tooLarge) {
            *tooLarge = true;
            r->abort();
        }
    };
    connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [r = reply.get(), cap] {
        bool known = false;
        const qint64 length = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known)
            cap(length);
    });
    // The body is taken as it arrives through a bounded buffer: without a bound, Qt's network
    // thread keeps reading a body that floods in and reports nothing until it pauses, so the cap
    // would see the bytes only when they are all in memory (or the transfer timeout ends it).
    reply->setReadBufferSize(kReadBufferBytes);
    auto body = std::make_shared<QByteArray>();
    connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [r = reply.get(), body, cap, tooLarge] {
        if (*tooLarge)
            return;
        body->append(r->readAll());
        cap(body->size());
    });
    co_await reply.get();
    if (!self || !reply || m_closing)
        co_return QByteArray();

    QByteArray bytes;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (*tooLarge)
        qCWarning(lcImages, "an image download passed %lld bytes and was stopped", m_maxDownloadBytes);
    else if (status >= 200 && status < 300 && reply->error() == QNetworkReply::NoError)
        bytes = *body + reply->readAll();
    else
        qCDebug(lcImages, "an image download failed (status %d, error %d)", status, int(reply->error()));
    reply->deleteLater();
    releaseSlot();

    // Until the file is in the store, a load of another width joins this download's bytes.
    if (bytes.isEmpty()) {
        m_downloading.remove(diskKey);
    } else {
        SharedTask<void> storing(keep(diskKey, bytes));
        if (!storing.isFinished())
            m_storing.insert(diskKey, storing);
    }
    co_return bytes;
}

QCoro::Task<void> AppImageCache::keep(QString diskKey, QByteArray bytes)
{
    QPointer<AppImageCache> self(this);
    const QString path = m_store.pathFor(diskKey);
    const bool written = co_await QtConcurrent::run(&m_workers, writeFile, path, bytes);
    if (!self)
        co_return;
    if (written)
        m_store.commit(diskKey, bytes.size());
    m_downloading.remove(diskKey);
    m_storing.remove(diskKey);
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
