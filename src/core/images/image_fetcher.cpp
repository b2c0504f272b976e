#include "core/images/image_fetcher.h"

#include "core/images/app_image_cache.h"
#include "core/images/images_log.h"
#include "core/utils/private_files.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPromise>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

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

bool isFetchableImageUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        return false;
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url.host()));
}

QImage decodeImageBytes(QByteArray bytes, int decodeWidth)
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

// A download's promise, kept by whatever still works on it; the last holder to let go finishes it
// with nothing if nobody did, so an awaiting load never waits forever.
struct ImageFetcher::Pending {
    QPromise<Fetched> promise;
    std::atomic_bool settled{false};
    // The decoding and the file's writing, side by side; the last to end settles.
    std::atomic_int stepsLeft{2};
    Fetched result;

    Pending() { promise.start(); }
    ~Pending() { settle({}); }

    void settle(Fetched fetched)
    {
        if (settled.exchange(true))
            return;
        promise.addResult(std::move(fetched));
        promise.finish();
    }
    void stepDone()
    {
        if (stepsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1)
            settle(std::move(result));
    }
};

ImageFetcher::ImageFetcher(QThreadPool &workers, int transferTimeoutMs, QThread *thread)
    : m_workers(workers), m_network(new QNetworkAccessManager(this))
{
    m_network->setCookieJar(new NoCookies(m_network));
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_network->setTransferTimeout(transferTimeoutMs);
    moveToThread(thread);
}

QFuture<ImageFetcher::Fetched> ImageFetcher::start(Job job)
{
    auto pending = std::make_shared<Pending>();
    QFuture<Fetched> future = pending->promise.future();
    QMetaObject::invokeMethod(
        this, [this, job = std::move(job), pending] { run(job, pending); }, Qt::QueuedConnection);
    return future;
}

void ImageFetcher::abortAll()
{
    QMetaObject::invokeMethod(this, [this] { abortHere(); }, Qt::BlockingQueuedConnection);
}

void ImageFetcher::retire()
{
    QThread *to = QThread::currentThread();
    QMetaObject::invokeMethod(
        this,
        [this, to] {
            abortHere();
            moveToThread(to);
        },
        Qt::BlockingQueuedConnection);
}

void ImageFetcher::abortHere()
{
    for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>())
        reply->abort();
}

void ImageFetcher::run(const Job &job, const std::shared_ptr<Pending> &pending)
{
    QNetworkRequest request{job.url};
    request.setRawHeader("Accept", AppImageCache::kAccept);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    // A redirect may not lead where a first request could not go (plain http off this machine).
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        if (isFetchableImageUrl(target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    auto tooLarge = std::make_shared<bool>(false);
    const auto cap = [reply, tooLarge, most = job.maxBytes](qint64 bytes) {
        if (bytes > most && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap] {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known)
            cap(length);
    });
    // The body is taken as it arrives through a bounded buffer: without a bound, Qt's network
    // thread keeps reading a body that floods in and reports nothing until it pauses, so the cap
    // would see the bytes only when they are all in memory (or the transfer timeout ends it).
    reply->setReadBufferSize(kReadBufferBytes);
    auto body = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::readyRead, reply, [reply, body, cap, tooLarge] {
        if (*tooLarge)
            return;
        body->append(reply->readAll());
        cap(body->size());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, body, tooLarge, job, pending] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QByteArray bytes;
        if (*tooLarge)
            qCWarning(lcImages, "an image download passed %lld bytes and was stopped", job.maxBytes);
        else if (status >= 200 && status < 300 && reply->error() == QNetworkReply::NoError)
            bytes = *body + reply->readAll();
        else
            qCDebug(lcImages, "an image download failed (status %d, error %d)", status, int(reply->error()));
        if (bytes.isEmpty()) {
            pending->settle({});
            return;
        }
        pending->result.bytes = bytes;
        pending->result.decodeWidth = job.decodeWidth;
        m_workers.start([pending, bytes, width = job.decodeWidth, decoded = job.decoded] {
            pending->result.image = decodeImageBytes(bytes, width);
            if (decoded && !pending->result.image.isNull())
                decoded(pending->result.image);
            pending->stepDone();
        });
        m_workers.start([pending, bytes, path = job.storePath] {
            pending->result.stored = writeFile(path, bytes);
            pending->stepDone();
        });
    });
}
