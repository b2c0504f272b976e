/*
 * Guards one network reply with a timer per phase, sorts its end into HTTP answer or transport
 * failure, and reads JSON bodies. A ReplyWatch follows the reply's signals from open to head to
 * body and aborts it when a phase runs over its limit. decode() and decodeStored() work in place
 * below 65,536 units and on a worker from there on. share() marks large results through their
 * deleter, which isLarge() reads back and take() uses to choose where a copy is made.
 */
#include "core/api/api_client_wire.h"

#include "core/utils/decimal.h"

#include <QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace apiwire {

// Counting starts in the constructor. The raw reply pointer is kept, so the reply must stay alive
// until it has finished or the watch is gone.
ReplyWatch::ReplyWatch(QNetworkReply *reply, std::chrono::milliseconds firstLimit,
                       std::chrono::milliseconds headLimit, std::chrono::milliseconds bodyLimit,
                       bool headOnRequestSent, std::function<void()> onHead)
    : m_reply(reply), m_headLimit(headLimit), m_bodyLimit(bodyLimit), m_onHead(std::move(onHead))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        switch (m_phase) {
        case Phase::open: m_timeout = QStringLiteral("timed out opening the connection"); break;
        case Phase::head: m_timeout = QStringLiteral("timed out waiting for the answer"); break;
        case Phase::body: m_timeout = QStringLiteral("timed out reading the answer"); break;
        case Phase::done: return;
        }
        // The reason is stored before abort(), because abort() emits finished and handlers of that
        // signal may already ask timedOut().
        m_reply->abort();
    });
    if (headOnRequestSent) {
        connect(reply, &QNetworkReply::requestSent, this, [this] {
            // The phase test keeps a late requestSent from pulling the watch back from body to
            // head.
            if (m_phase == Phase::open)
                enter(Phase::head, m_headLimit);
        });
    }
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (m_phase == Phase::body || m_phase == Phase::done)
            return;
        // Metadata can change before a status is known; the head counts as seen once there is one.
        if (!m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return;
        // The phase changes before the callback, so headSeen() is already true inside it, and the
        // first test above keeps later metadata changes from calling it again.
        enter(Phase::body, m_bodyLimit);
        if (m_onHead)
            m_onHead();
    });
    connect(reply, &QNetworkReply::finished, this, [this] {
        m_phase = Phase::done;
        m_timer.stop();
    });
    enter(Phase::open, firstLimit);
}

void ReplyWatch::enter(Phase phase, std::chrono::milliseconds limit)
{
    m_phase = phase;
    // start() restarts a running timer, so a phase gets its full limit whatever the one before it
    // had left.
    m_timer.start(limit);
}

bool isHttpAnswer(const QNetworkReply &reply)
{
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    // Qt reports non-2xx answers as errors of these kinds; anything else is the transport's.
    const int code = reply.error();
    // Qt's codes are not HTTP statuses: a 404 arrives as ContentNotFoundError (203), a 503 as
    // ServiceUnavailableError (403) and a 400 as ProtocolInvalidOperationError (302). A connection
    // lost in the middle of the body has a status too, but its RemoteHostClosedError (2) makes
    // this false.
    return code == QNetworkReply::NoError || (code >= 201 && code <= 299)
           || (code >= 401 && code <= 499) || code == QNetworkReply::ProtocolInvalidOperationError;
}

TransportError transportErrorOf(QNetworkReply::NetworkError code)
{
    using K = TransportError::Kind;
    switch (code) {
    case QNetworkReply::TimeoutError:
        return {K::timeout, QStringLiteral("timed out")};
    case QNetworkReply::SslHandshakeFailedError:
        return {K::tls, QStringLiteral("TLS handshake failed")};
    case QNetworkReply::ConnectionRefusedError:
        return {K::socket, QStringLiteral("connection refused")};
    case QNetworkReply::RemoteHostClosedError:
        return {K::socket, QStringLiteral("connection closed by the server")};
    case QNetworkReply::HostNotFoundError:
        return {K::socket, QStringLiteral("host not found")};
    // An abort() by ReplyWatch ends with this code as well, so a phase that ran out can be told
    // from a cancelled request only by timedOut().
    case QNetworkReply::OperationCanceledError:
        return {K::socket, QStringLiteral("request cancelled")};
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return {K::socket, QStringLiteral("network unavailable")};
    // A proxy's own timeout counts as a socket failure here, not as Kind::timeout.
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return {K::socket, QStringLiteral("proxy failure")};
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return {K::protocol, QStringLiteral("HTTP protocol error")};
    default:
        return {K::socket, QStringLiteral("network failure")};
    }
}

std::optional<QString> errorMessageOf(const QByteArray &body)
{
    if (body.isEmpty())
        return std::nullopt;
    Json doc;
    try {
        doc = parseJson(QString::fromUtf8(body).toUtf8()); // malformed sequences replaced first
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (!doc.is_object())
        return std::nullopt;
    // The search moves on only past null. {"message": null, "error": "x"} gives "x", while
    // {"message": 5, "error": "x"} and {"message": "", "error": "x"} give nothing.
    Json candidate = jsonAt(doc, "message");
    if (candidate.is_null())
        candidate = jsonAt(doc, "error");
    if (candidate.is_null())
        candidate = jsonAt(doc, "code");
    if (!candidate.is_string())
        return std::nullopt;
    const QString text = toQString(candidate);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<std::chrono::seconds> retryAfterOf(const QByteArray &value)
{
    // A decimal integer; an HTTP date (or anything else) gives nothing.
    const auto seconds = parseDecimal(value.trimmed());
    if (!seconds || *seconds < 0)
        return std::nullopt;
    return std::chrono::seconds(*seconds);
}

Json decodeJson(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return Json();
    try {
        // The parser refuses ill-formed UTF-8 inside strings, and bytes outside strings
        // are syntax: strict UTF-8 JSON in one pass.
        return parseJson(bytes);
    } catch (const Json::exception &) {
        throw FormatError("malformed JSON answer");
    }
}

namespace {

std::atomic<int> g_backgroundDecodes{0};

// Releases a large decoded answer on a worker: freeing a few hundred thousand nodes takes
// milliseconds.
struct ReleaseOffLoop {
    void operator()(const Json *value) const
    {
        QThreadPool::globalInstance()->start([value] { delete value; });
    }
};

JsonPtr share(Json &&value, bool large)
{
    // Made non-const, so a sole holder may move it out (see take()).
    if (large)
        return JsonPtr(new Json(std::move(value)), ReleaseOffLoop{});
    return std::make_shared<Json>(std::move(value));
}

struct Decoded {
    JsonPtr value;
    bool ok = false;
};

// Runs on the worker, so a parse failure comes back as ok = false and decode() throws a new
// FormatError in the awaiting coroutine.
Decoded decodeCaught(const QByteArray &bytes)
{
    try {
        return {share(decodeJson(bytes), bytes.size() >= kBackgroundDecodeBytes), true};
    } catch (const FormatError &) {
        return {};
    }
}

Decoded decodeStoredCaught(const QString &text)
{
    try {
        // The size is counted in UTF-16 units of the text, not in UTF-8 bytes. It is the same test
        // as in decodeStored(), so a text decoded in place is not marked large.
        return {share(decodeJson(text.toUtf8()), text.size() >= kBackgroundDecodeBytes), true};
    } catch (const FormatError &) {
        return {};
    }
}

std::shared_ptr<Json> copyOf(const JsonPtr &value)
{
    return std::make_shared<Json>(*value);
}

} // namespace

bool isLarge(const JsonPtr &value)
{
    // The deleter type is the mark itself: pointers from make_shared, and null ones, have no
    // ReleaseOffLoop and count as small.
    return std::get_deleter<ReleaseOffLoop>(value) != nullptr;
}

QCoro::Task<JsonPtr> decode(QByteArray bytes)
{
    if (bytes.size() < kBackgroundDecodeBytes)
        co_return share(decodeJson(bytes), false);
    ++g_backgroundDecodes;
    // The worker gets its own reference to the bytes; an init-capture that moves a coroutine
    // parameter miscompiles with GCC 12 (the bytes were released twice).
    const Decoded decoded = co_await QtConcurrent::run(&decodeCaught, bytes);
    if (!decoded.ok)
        throw FormatError("malformed JSON answer");
    co_return decoded.value;
}

int backgroundDecodes()
{
    return g_backgroundDecodes.load();
}

QCoro::Task<JsonPtr> decodeStored(QString text)
{
    // On a parse failure the value is the default null pointer, so the caller sees nullptr and no
    // exception.
    if (text.size() < kBackgroundDecodeBytes)
        co_return decodeStoredCaught(text).value;
    ++g_backgroundDecodes;
    const Decoded decoded = co_await QtConcurrent::run(&decodeStoredCaught, text);
    co_return decoded.value;
}

// The pointer must not be null, which decodeStored() can return: it is dereferenced on each path
// that copies.
QCoro::Task<Json> take(JsonPtr value)
{
    if (value.use_count() == 1) // ours alone: the object was made non-const by share()
        co_return std::move(const_cast<Json &>(*value));
    if (!isLarge(value))
        co_return Json(*value);
    // The parameter keeps its reference during the wait, so the shared value cannot be released
    // while the worker copies it.
    std::shared_ptr<Json> copy = co_await QtConcurrent::run(&copyOf, value);
    co_return std::move(*copy);
}

QString errorText(std::exception_ptr error)
{
    if (!error)
        return QStringLiteral("unknown error");
    // Types derived from these print as their base: AnswerTooLarge becomes "FormatError(the answer
    // is larger than allowed)".
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e.toString();
    } catch (const TransportError &e) {
        return e.toString();
    } catch (const FormatError &e) {
        return QStringLiteral("FormatError(") + QString::fromUtf8(e.what()) + QLatin1Char(')');
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QByteArray dispositionName(const QString &name)
{
    // A '%' already in the name is left as it is: a"b.png becomes a%22b.png, and a%22b.png stays
    // unchanged.
    QByteArray out = name.toUtf8();
    out.replace('"', "%22");
    out.replace('\r', "%0D");
    out.replace('\n', "%0A");
    return out;
}

} // namespace apiwire
