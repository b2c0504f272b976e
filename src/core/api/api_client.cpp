#include "core/api/api_client.h"

#include "core/api/api_client_wire.h"
#include "core/api/catalogue_cache.h"
#include "core/api/catalogue_updates.h"
#include "core/api/cookie_jar.h"
#include "core/site/site.h"
#include "core/utils/clock.h"
#include "core/utils/later_delete.h"
#include "core/utils/log.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <coroutine>

namespace {

constexpr int kMaxRedirects = 5;
constexpr char kJsonType[] = "application/json; charset=utf-8";

// Disconnects when the scope ends (a reply outlives its exchange until the event loop deletes it).
struct ConnectionScope {
    QMetaObject::Connection connection;
    ConnectionScope() = default;
    ConnectionScope(const ConnectionScope &) = delete;
    ConnectionScope &operator=(const ConnectionScope &) = delete;
    ~ConnectionScope() { QObject::disconnect(connection); }
};

// Resumes its coroutine once, on the timer's timeout or the client's closing, whichever comes
// first. Awaited as a named variable (GCC 12 destroys a temporary awaiter twice).
class PauseWait
{
public:
    PauseWait(QTimer &timer, ApiClient &client) : m_timer(timer), m_client(client) {}
    bool await_ready() const noexcept { return m_client.isClosed(); }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        const auto wake = [this, waiter] {
            QObject::disconnect(m_onTimeout);
            QObject::disconnect(m_onClosed);
            waiter.resume(); // may end the frame that holds this awaiter and the timer
        };
        m_onTimeout = QObject::connect(&m_timer, &QTimer::timeout, &m_timer, wake);
        m_onClosed = QObject::connect(&m_client, &ApiClient::closed, &m_timer, wake);
        m_timer.start();
    }
    void await_resume() const noexcept {}

private:
    QTimer &m_timer;
    ApiClient &m_client;
    QMetaObject::Connection m_onTimeout;
    QMetaObject::Connection m_onClosed;
};

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host()
           && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
                  == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

QString ApiClient::appVersion()
{
    return QStringLiteral(QUINTARO_APP_VERSION);
}

QString ApiClient::appValue()
{
    return QLatin1String(kSurface) + QLatin1Char('/') + appVersion();
}

ApiClient::ApiClient(Config config, CookieJar &jar, Clock &clock, CatalogueCache *cache,
                     CatalogueUpdates *updates, QObject *parent)
    : QObject(parent), m_origin(config.origin), m_limits(config.limits), m_ssl(QSslConfiguration::defaultConfiguration()), m_jar(jar),
      m_clock(clock), m_cache(cache), m_updates(updates)
{
    while (m_origin.endsWith(QLatin1Char('/')))
        m_origin.chop(1);
    m_baseUrl = m_origin + QStringLiteral("/svc");
    if (!config.extraCaCertificates.isEmpty())
        m_ssl.addCaCertificates(config.extraCaCertificates);
    m_client = newClient();
}

ApiClient::~ApiClient()
{
    // While the object is whole: what is in flight unwinds through members that still exist.
    close();
}

void ApiClient::close()
{
    if (m_closed)
        return;
    m_closed = true;
    emit closed();
}

// A client that stops existing or closes mid-request ends the request instead of touching freed
// state or storing an answer nobody is left to read.
void ApiClient::ensureAlive(const QPointer<ApiClient> &self)
{
    if (!self || self->m_closed)
        throw ApiException(QStringLiteral("Network error: the client was closed"), std::nullopt,
                           std::nullopt, ApiFailure::unknown);
}

// The pauses between attempts are part of the contract; a coarse timer may fire 5 % early.
QCoro::Task<void> ApiClient::pause(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(duration);
    PauseWait wait(timer, *this);
    co_await wait;
}

ApiClient &ApiClient::instance()
{
    // Never destroyed: the network stack must not be torn down after the application object.
    static ApiClient *client = [] {
        auto *created = new ApiClient(Config{serviceOrigin(), {}, {}}, CookieJar::instance(),
                                      Clock::system(), &CatalogueCache::instance(),
                                      &CatalogueUpdates::instance());
        // After the event loop nothing would resume what is in flight: it ends with the loop.
        if (QCoreApplication::instance())
            connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, created, &ApiClient::close);
        return created;
    }();
    return *client;
}

QNetworkAccessManager *ApiClient::newClient()
{
    auto *client = new QNetworkAccessManager(this);
    // Redirects are judged per request (same origin GETs only); the default follows any method
    // to any origin with the cookie header on board.
    client->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    client->setTransferTimeout(0);
    return client;
}

QUrl ApiClient::uri(const QString &path, const QueryItems &query) const
{
    QUrl url(m_baseUrl + path);
    if (!query.isEmpty())
        url.setQuery(formQuery(query), QUrl::StrictMode);
    return url;
}

QNetworkRequest ApiClient::requestFor(const QUrl &url, const HeaderList &callerHeaders,
                                      const std::optional<QByteArray> &cookie)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : callerHeaders)
        request.setRawHeader(name, value);
    request.setRawHeader("accept", "application/json");
    request.setRawHeader("X-Quintaro-App", appValue().toUtf8());
    request.setRawHeader("Origin", m_origin.toUtf8());
    request.setRawHeader("referer", m_origin.toUtf8() + '/');
    if (cookie)
        request.setRawHeader("cookie", *cookie);
    else if (const auto held = m_jar.header())
        request.setRawHeader("cookie", *held);
    request.setRawHeader("User-Agent", userAgent);
    // Our jar alone decides the cookie header; Qt's would overwrite it.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // HTTP/1.1 keeps the open/head/body limits exact (a multiplexed stream has no "request
    // sent" moment of its own).
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute,
                         m_limits.idleSeconds);
    request.setSslConfiguration(m_ssl);
    request.setTransferTimeout(0);
    return request;
}

QCoro::Task<ApiClient::Answer> ApiClient::exchange(QNetworkAccessManager *client, QByteArray method,
                                                   QUrl url, QByteArray body,
                                                   QByteArray contentType, HeaderList headers,
                                                   bool upload, std::optional<QByteArray> cookie,
                                                   bool *left, qint64 maxBytes,
                                                   QHttpMultiPart *multipart)
{
    const qint64 cap = maxBytes > 0 ? maxBytes : m_limits.jsonBytes;
    const QPointer<ApiClient> self(this);
    // Cookies set by an answer to a session that ended meanwhile (a sign-out, another sign-in)
    // would bring that session back; an answer for a session the jar no longer holds sets none.
    const quint64 session = m_jar.epoch();
    const bool keepCookies = !cookie;
    for (int hop = 0;; ++hop) {
        ensureAlive(self);
        QNetworkRequest request = requestFor(url, headers, cookie);
        if (!contentType.isEmpty())
            request.setRawHeader("content-type", contentType);
        LaterPtr<QNetworkReply> reply(multipart ? client->sendCustomRequest(request, method, multipart)
                                      : body.isEmpty() && method == "GET"
                                          ? client->get(request)
                                          : client->sendCustomRequest(request, method, body));
        // The parts are read while the request is written: they go with the reply.
        if (multipart)
            multipart->setParent(reply.get());
        // A local copy: GCC 12 mishandles lambdas that capture a coroutine's own parameters.
        bool *const sent = left;
        // The flag lives in the caller's frame, which may be gone before the reply is deleted.
        ConnectionScope sentWatch;
        if (sent)
            sentWatch.connection =
                connect(reply.get(), &QNetworkReply::requestSent, reply.get(), [sent] { *sent = true; });
        const auto handCookies = [this, r = reply.get(), session, keepCookies] {
            const QByteArray setCookie = r->rawHeader("set-cookie");
            if (setCookie.isEmpty() || !keepCookies)
                return;
            m_jar.storeSetCookie(setCookie, session);
        };
        // Closing the client ends the exchange at once: the reply finishes as aborted.
        connect(this, &ApiClient::closed, reply.get(), &QNetworkReply::abort);
        apiwire::ReplyWatch watch(reply.get(), upload ? m_limits.upload : m_limits.connect,
                                  upload ? m_limits.upload : m_limits.head, m_limits.body,
                                  !upload, handCookies);
        // A body past the cap is not read on: refused by its announced length, or by what
        // arrives when it announces none (or less).
        bool tooLarge = false;
        const auto overCap = [r = reply.get(), cap, &tooLarge](qint64 received) {
            bool known = false;
            const qint64 announced = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if ((known && announced > cap) || received > cap) {
                if (!tooLarge)
                    QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection);
                tooLarge = true;
            }
        };
        // The flag lives in this frame: the watches go with it.
        ConnectionScope headWatch;
        ConnectionScope bytesWatch;
        headWatch.connection =
            connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [overCap] { overCap(0); });
        bytesWatch.connection = connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                                        [overCap](qint64 received, qint64) { overCap(received); });
        co_await reply.get();
        ensureAlive(self);
        if (tooLarge)
            throw apiwire::AnswerTooLarge();
        if (watch.timedOut())
            throw TransportError(TransportError::Kind::timeout, watch.timeoutText());
        if (!apiwire::isHttpAnswer(*reply))
            throw apiwire::transportErrorOf(reply->error());
        if (!watch.headSeen())
            handCookies(); // the head and the end arrived together

        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Only GETs follow, only within the origin (so never from https to http): the cookie
        // header never leaves the service.
        if (method == "GET" && answer.status >= 300 && answer.status < 400 && hop < kMaxRedirects) {
            const QByteArray location = reply->rawHeader("location");
            const QUrl target = url.resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
            if (!location.isEmpty() && target.isValid() && sameOrigin(target, url)) {
                url = target;
                continue;
            }
        }
        answer.body = reply->readAll();
        if (answer.status < 200 || answer.status >= 300)
            answer.retryAfter = apiwire::retryAfterOf(reply->rawHeader("retry-after"));
        co_return answer;
    }
}

QCoro::Task<ApiClient::Outcome> ApiClient::send(QByteArray method, QUrl url,
                                                std::optional<Json> body, HeaderList headers,
                                                SendOptions options,
                                                std::optional<QByteArray> cookie)
{
    const QPointer<ApiClient> self(this);
    const bool retry = options.retry;
    const bool textMode = options.textMode;
    const quint64 session = m_jar.epoch();
    const int attempts = retry ? 3 : 1;
    const QByteArray payload = body ? dumpJson(*body) : QByteArray();
    const QByteArray contentType = body ? QByteArray(kJsonType) : QByteArray();
    std::exception_ptr last;
    bool freshNext = false;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // After a socket, protocol or TLS failure the shared client's connection may be the
        // broken part: the next attempt opens its own.
        LaterPtr<QNetworkAccessManager> fresh(freshNext ? newClient() : nullptr);
        freshNext = false;
        std::optional<ApiException> refusal;
        bool left = false;
        try {
            const Answer answer = co_await exchange(fresh ? fresh.get() : m_client, method, url,
                                                    payload, contentType, headers, false,
                                                    cookie, &left,
                                                    textMode ? m_limits.textBytes : m_limits.jsonBytes);
            ensureAlive(self);
            // An answer proves the request arrived: Qt signals a request as sent only when it
            // carried a body, and a write without one (an e-mail sent, a session ended) must
            // not go twice either.
            left = true;
            if (answer.status >= 200 && answer.status < 300) {
                Outcome outcome;
                if (textMode)
                    outcome.text = QString::fromUtf8(answer.body);
                else
                    outcome.json = co_await apiwire::decode(answer.body);
                co_return outcome;
            }
            if (answer.status < 500) {
                refusal.emplace(apiwire::errorMessageOf(answer.body)
                                  .value_or(QStringLiteral("HTTP %1").arg(answer.status)),
                              answer.status, answer.retryAfter, ApiFailure::none);
            } else {
                last = std::make_exception_ptr(ApiException(
                    QStringLiteral("HTTP %1").arg(answer.status), answer.status));
            }
        } catch (const TransportError &e) {
            last = std::current_exception();
            freshNext = e.kind() != TransportError::Kind::timeout;
        } catch (const apiwire::AnswerTooLarge &) {
            // The same answer would come again: no further attempts.
            last = std::current_exception();
            break;
        } catch (const FormatError &) {
            last = std::current_exception();
        }
        if (refusal)
            throw *refusal; // an answer below 500 is final: no further attempts
        fresh.reset();
        // A write the service may have acted on is not sent again: one tap, one review. Nor is a
        // request of a session that ended meanwhile sent again with the next session's cookies.
        if ((!options.idempotent && left) || m_jar.epoch() != session)
            break;
        if (attempt < attempts) {
            co_await pause(m_limits.retryStep * attempt);
            ensureAlive(self);
        }
    }
    if (!retry) {
        try {
            std::rethrow_exception(last);
        } catch (const ApiException &) {
            throw;
        } catch (...) {
        }
    }
    throw ApiException(QStringLiteral("Network error: ") + apiwire::errorText(last), std::nullopt,
                       std::nullopt, ApiException::failureOf(last));
}

QCoro::Task<Json> ApiClient::sendJson(QByteArray method, QUrl url, std::optional<Json> body,
                                      HeaderList headers, SendOptions options,
                                      std::optional<QByteArray> cookie)
{
    options.textMode = false;
    Outcome outcome = co_await send(std::move(method), std::move(url), std::move(body),
                                    std::move(headers), options, std::move(cookie));
    co_return co_await apiwire::take(std::move(outcome.json));
}

QCoro::Task<QString> ApiClient::getText(QString path, QueryItems query)
{
    const Outcome outcome =
        co_await send("GET", uri(path, query), std::nullopt, {}, {.retry = true, .textMode = true});
    co_return outcome.text;
}

QCoro::Task<Json> ApiClient::postJson(QString path, std::optional<Json> body, bool retry)
{
    emptyMemoryCache();
    co_return co_await sendJson("POST", uri(path), std::move(body), {},
                                {.retry = retry, .idempotent = false});
}

QCoro::Task<Json> ApiClient::postJsonQuiet(QString path, Json body, HeaderList headers)
{
    co_return co_await sendJson("POST", uri(path), std::move(body), std::move(headers),
                                {.retry = false, .idempotent = false});
}

QCoro::Task<Json> ApiClient::postJsonRead(QString path, Json body)
{
    co_return co_await sendJson("POST", uri(path), std::move(body), {}, {});
}

QCoro::Task<Json> ApiClient::postJsonRepeatable(QString path, Json body)
{
    emptyMemoryCache();
    co_return co_await sendJson("POST", uri(path), std::move(body), {}, {});
}

QCoro::Task<Json> ApiClient::postJsonAs(QString path, QByteArray cookieHeader)
{
    co_return co_await sendJson("POST", uri(path), std::nullopt, {},
                                {.retry = false, .idempotent = false}, std::move(cookieHeader));
}

QCoro::Task<Json> ApiClient::putJson(QString path, Json body)
{
    emptyMemoryCache();
    co_return co_await sendJson("PUT", uri(path), std::move(body), {}, {});
}

QCoro::Task<Json> ApiClient::patchJson(QString path, Json body)
{
    emptyMemoryCache();
    co_return co_await sendJson("PATCH", uri(path), std::move(body), {}, {.idempotent = false});
}

QCoro::Task<Json> ApiClient::deleteJson(QString path)
{
    emptyMemoryCache();
    co_return co_await sendJson("DELETE", uri(path), std::nullopt, {}, {});
}

QByteArray ApiClient::multipartBody(const QByteArray &boundary, const QueryItems &fields,
                                    const QList<UploadFile> &files)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        out += "--" + boundary + "\r\n";
        out += "Content-Disposition: form-data; name=\"" + apiwire::dispositionName(name) + "\"\r\n";
        out += "\r\n";
        out += value.toUtf8() + "\r\n";
    }
    for (const auto &file : files) {
        out += "--" + boundary + "\r\n";
        out += "Content-Disposition: form-data; name=\"" + apiwire::dispositionName(file.field)
               + "\"; filename=\"" + apiwire::dispositionName(file.fileName) + "\"\r\n";
        out += "Content-Type: " + file.contentType.toUtf8() + "\r\n";
        out += "\r\n";
        out += file.bytes + "\r\n";
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

namespace {

// The reply goes later, from the event loop, and with it the parts: were they the last to hold a
// file's bytes, that large free would land on the interface thread. Once the exchange is over
// they hold none, and the caller decides where its copy goes.
void emptyBodies(const QList<QPointer<QBuffer>> &bodies)
{
    for (const QPointer<QBuffer> &body : bodies) {
        if (!body)
            continue;
        body->close();
        body->setData(QByteArray());
    }
}

} // namespace

QCoro::Task<Json> ApiClient::postMultipart(QString path, QueryItems fields, QList<UploadFile> files)
{
    emptyMemoryCache();
    const QByteArray boundary =
        "----quintaro" + QByteArray::number(m_clock.nowMs() * 1000, 16);
    // The parts share the callers' arrays and are read as the request is written, so an export
    // of hundreds of megabytes is held once, not copied into one body. The bytes on the wire
    // are those of multipartBody.
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType, this);
    QList<QPointer<QBuffer>> bodies;
    multipart->setBoundary(boundary);
    for (const auto &[name, value] : fields) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          "form-data; name=\"" + apiwire::dispositionName(name) + '"');
        part.setBody(value.toUtf8());
        multipart->append(part);
    }
    for (const auto &file : files) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=\"" + apiwire::dispositionName(file.field)
                                                     + "\"; filename=\"" + apiwire::dispositionName(file.fileName)
                                                     + '"');
        part.setRawHeader("Content-Type", file.contentType.toUtf8());
        // Over a buffer of its own rather than as the part's body, so that the request can let
        // go of the bytes as soon as it ends (emptyBodies). Unbuffered: the request reads the
        // shared bytes straight into its own chunks, with no copy in between.
        auto *body = new QBuffer(multipart);
        body->setData(file.bytes);
        body->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        part.setBodyDevice(body);
        bodies.append(body);
        multipart->append(part);
    }
    // One attempt on the shared client; a transport failure reaches the caller as it is.
    const QPointer<QHttpMultiPart> parts(multipart);
    Answer answer;
    try {
        // The task is named before it is awaited: GCC 12 destroys temporaries of a coroutine
        // call inside co_await twice.
        QCoro::Task<Answer> sending = exchange(m_client, "POST", uri(path), QByteArray(),
                                               "multipart/form-data; boundary=" + boundary, HeaderList(), true,
                                               std::nullopt, nullptr, 0, multipart);
        answer = co_await std::move(sending);
    } catch (...) {
        // Refused before a reply took the parts over (the client closed): let the files go now.
        if (parts && parts->parent() == this)
            delete parts.data();
        emptyBodies(bodies);
        throw;
    }
    emptyBodies(bodies);
    if (answer.status >= 200 && answer.status < 300)
        co_return co_await apiwire::take(co_await apiwire::decode(answer.body));
    throw ApiException(apiwire::errorMessageOf(answer.body)
                           .value_or(QStringLiteral("HTTP %1").arg(answer.status)),
                       answer.status, std::nullopt, ApiFailure::none);
}

#include "moc_api_client.cpp"
