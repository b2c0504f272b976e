#pragma once

#include "core/api/api_exception.h"
#include "core/utils/json.h"
#include "core/utils/shared_task.h"
#include "core/utils/url.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>

class CatalogueCache;
class CatalogueUpdates;
class Clock;
class CookieJar;
class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkRequest;

// One file part of a multipart upload.
struct UploadFile {
    QString field;       // form field name: "file", "file2", ...
    QString fileName;
    QByteArray bytes;
    QString contentType;
};

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The program's only client of the service's REST interface. Every operation raises
// ApiException on failure (postMultipart also lets a TransportError through unchanged).
// Arguments are taken by value: the operations are coroutines that outlive the caller's
// temporaries.
class ApiClient : public QObject
{
    Q_OBJECT
public:
    static constexpr char kSurface[] = "windows";
    // The fixed browser user agent; the update feed, the update download, the browser check of
    // the Google sign-in and the download engine send it too.
    static constexpr char userAgent[] =
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/131.0 Safari/537.36";
    // "1.9.9+2555", compiled in.
    static QString appVersion();
    // The surface, "/" and the version: the value of "X-Quintaro-App".
    static QString appValue();

    struct Limits {
        std::chrono::milliseconds connect{20'000};   // open the connection (and TLS)
        std::chrono::milliseconds head{20'000};      // the answer's head after the request
        std::chrono::milliseconds body{20'000};      // the whole body after the head
        std::chrono::milliseconds upload{300'000};   // a multipart upload's head
        std::chrono::milliseconds retryStep{400};    // attempt number times this between attempts
        int idleSeconds = 5;                          // idle keep-alive connections close
        // The largest answer body read, by its announced length and by the bytes that arrive:
        // JSON answers, and the texts of getText (subtitle files). A larger answer fails at
        // once, without further attempts, as malformed.
        qint64 jsonBytes = 8 * 1024 * 1024;
        qint64 textBytes = 16 * 1024 * 1024;
    };

    struct Config {
        QString origin;                          // scheme://host[:port], no trailing slash
        QList<QSslCertificate> extraCaCertificates; // trusted besides the system's (tests)
        Limits limits;
    };

    // cache and updates may be null: no persistent catalogue road then.
    ApiClient(Config config, CookieJar &jar, Clock &clock, CatalogueCache *cache = nullptr,
              CatalogueUpdates *updates = nullptr, QObject *parent = nullptr);
    ~ApiClient() override;

    // The process-wide client: the compiled-in origin (or its development override), the
    // production cookie jar, catalogue cache and clock.
    static ApiClient &instance();

    QString origin() const { return m_origin; }
    QString baseUrl() const { return m_baseUrl; }
    // Base URL + path; a non-empty query replaces any query written into the path.
    QUrl uri(const QString &path, const QueryItems &query = {}) const;

    // Decoded JSON, or null for an empty body. Memory cache (120 s, 64 entries), shared
    // in-flight requests and, for catalogue paths, the persistent catalogue cache. With retry
    // off, or under "/api/auth", no cache and no sharing.
    QCoro::Task<Json> getJson(QString path, QueryItems query = {}, bool retry = true);
    // A decoded answer shared read-only with the memory cache and other callers (see apiwire).
    using JsonPtr = std::shared_ptr<const Json>;
    // getJson with retry on, without a copy of its own: for a large answer read straight into
    // records, where copying it (on a worker, then back) would cost more than the reading. A
    // memory cache hit is there at once.
    QCoro::Task<JsonPtr> getJsonShared(QString path, QueryItems query = {});
    // The answer a GET of path would get from the memory cache now, without sending anything or
    // waiting; null when it holds no fresh one (or for a path it never caches).
    JsonPtr freshInMemory(const QString &path, const QueryItems &query = {}) const;
    // The body as text (UTF-8, malformed sequences replaced), at most Limits::textBytes. No
    // cache; retry on.
    QCoro::Task<QString> getText(QString path, QueryItems query = {});
    // Empties the memory cache first.
    QCoro::Task<Json> postJson(QString path, std::optional<Json> body = std::nullopt,
                               bool retry = true);
    // One attempt; the memory cache is left alone.
    QCoro::Task<Json> postJsonQuiet(QString path, Json body, HeaderList headers = {});
    // A read that the service takes as a POST (its ids would not fit a query): retried like a
    // GET, and the memory cache is left alone.
    QCoro::Task<Json> postJsonRead(QString path, Json body);
    // A write the service takes the same however often it comes (renewing or closing a stream
    // lease): empties the memory cache first and is retried like a GET.
    QCoro::Task<Json> postJsonRepeatable(QString path, Json body);
    // One attempt that speaks for a session the jar no longer holds: the given cookie header
    // goes instead of the jar's, and nothing the answer sets is kept.
    QCoro::Task<Json> postJsonAs(QString path, QByteArray cookieHeader);
    QCoro::Task<Json> putJson(QString path, Json body);
    QCoro::Task<Json> patchJson(QString path, Json body);
    QCoro::Task<Json> deleteJson(QString path);
    // One attempt, 300 s for the answer's head. Transport errors reach the caller unchanged.
    QCoro::Task<Json> postMultipart(QString path, QueryItems fields, QList<UploadFile> files);

    // Empties the memory cache; persisted catalogue answers stored up to now are no longer
    // served.
    void clearCache();
    // Empties the 120 s memory cache alone: a poll's next GET reaches the service, and the
    // persistent catalogue cache goes on serving.
    void emptyMemoryCache();

    // Ends every request in flight at once (they fail as closed, and nothing they would have
    // stored is stored) and refuses new ones: the program is quitting, or the client is being
    // destroyed. No coroutine of the client is left waiting on an answer or a pause that will
    // never come. The process-wide client closes on quit.
    void close();
    bool isClosed() const { return m_closed; }
    // Shared GETs in flight, background revalidations included.
    int sharedGetsInFlight() const { return int(m_inFlight.size()); }

signals:
    // From close(): what is in flight ends.
    void closed();

public:
    // The multipart body for the given boundary (exposed for tests).
    static QByteArray multipartBody(const QByteArray &boundary, const QueryItems &fields,
                                    const QList<UploadFile> &files);

private:
    // Raises the closed error when the client is gone or closed (after every wait).
    static void ensureAlive(const QPointer<ApiClient> &self);
    // The pause between attempts; closing ends it early.
    QCoro::Task<void> pause(std::chrono::milliseconds duration);

    struct Answer {
        int status = 0;
        QByteArray body;
        std::optional<std::chrono::seconds> retryAfter;
    };
    struct Outcome {
        JsonPtr json;  // JSON mode
        QString text;  // text mode
    };
    struct SendOptions {
        bool retry = true;
        bool textMode = false;
        // GET, PUT, DELETE and reads sent as POST: sent again after any failure. Other writes
        // only when the failed attempt never left the machine, since the service may have acted.
        bool idempotent = true;
    };
    // Flags only. GCC 12 destroys an aggregate that is built inside a co_await expression twice:
    // a member that owns memory (a cookie header) was released twice and corrupted the heap.
    static_assert(std::is_trivially_destructible_v<SendOptions>);
    struct CacheEntry {
        JsonPtr value;
        qint64 storedAtMs = 0; // monotonic
    };

    QNetworkAccessManager *newClient();
    QNetworkRequest requestFor(const QUrl &url, const HeaderList &callerHeaders,
                               const std::optional<QByteArray> &cookie);
    // left: set once the whole request has been written to the connection.
    // maxBytes: the largest body read (0: Limits::jsonBytes).
    // multipart: sent instead of body, read part by part; the reply takes it over.
    QCoro::Task<Answer> exchange(QNetworkAccessManager *client, QByteArray method, QUrl url,
                                 QByteArray body, QByteArray contentType, HeaderList headers,
                                 bool upload, std::optional<QByteArray> cookie = std::nullopt,
                                 bool *left = nullptr, qint64 maxBytes = 0,
                                 QHttpMultiPart *multipart = nullptr);
    // cookie: sent instead of the jar's, and the answer's cookies are dropped.
    QCoro::Task<Outcome> send(QByteArray method, QUrl url, std::optional<Json> body,
                              HeaderList headers, SendOptions options,
                              std::optional<QByteArray> cookie = std::nullopt);
    QCoro::Task<Json> sendJson(QByteArray method, QUrl url, std::optional<Json> body,
                               HeaderList headers, SendOptions options,
                               std::optional<QByteArray> cookie = std::nullopt);
    SharedTask<JsonPtr> sharedGet(const QString &path, const QUrl &url, const QString &key,
                                  bool revalidation);
    // In-flight GETs are shared within one session only: another account's request never
    // answers this one's.
    QString flightKey(const QString &key) const;
    QCoro::Task<JsonPtr> fetch(QString path, QUrl url, QString key, int generation,
                               int catalogueGeneration, quint64 session, bool revalidation);
    QCoro::Task<void> storeInCatalogue(QString path, QString key, JsonPtr value,
                                       int catalogueGeneration, bool announce);
    void revalidate(const QString &path, const QUrl &url, const QString &key);
    JsonPtr memoryHit(const QString &key) const;
    void remember(const QString &key, JsonPtr value);

    QString m_origin;
    QString m_baseUrl;
    Limits m_limits;
    QSslConfiguration m_ssl;
    CookieJar &m_jar;
    Clock &m_clock;
    CatalogueCache *m_cache;
    CatalogueUpdates *m_updates;
    QNetworkAccessManager *m_client; // shared, never replaced
    QList<QPair<QString, CacheEntry>> m_memory; // insertion order; at most 64
    QHash<QString, SharedTask<JsonPtr>> m_inFlight;
    // Raised whenever the memory cache is emptied: a GET that started before does not store.
    int m_cacheGeneration = 0;
    bool m_closed = false;
};

// The one process-wide client.
inline ApiClient &api()
{
    return ApiClient::instance();
}
