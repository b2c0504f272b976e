#pragma once

// The wire-level pieces of the API client: per-phase time limits of one exchange, the
// classification of network errors, the reading of error answers and the JSON decoding that
// moves large bodies off the event loop.

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/utils/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkReply>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace apiwire {

// Bodies (and stored texts) from this size on are decoded on a background worker.
inline constexpr qsizetype kBackgroundDecodeBytes = 65'536;

// Qt only offers an inactivity timeout; the service's limits are per phase: opening the
// connection (until the request is out), the answer's head, and the whole body. Runs out by
// aborting the reply and remembering why.
class ReplyWatch : public QObject
{
public:
    // firstLimit covers opening the connection; with headOnRequestSent false it runs on until
    // the head (an upload's one long limit).
    ReplyWatch(QNetworkReply *reply, std::chrono::milliseconds firstLimit,
               std::chrono::milliseconds headLimit, std::chrono::milliseconds bodyLimit,
               bool headOnRequestSent, std::function<void()> onHead);

    bool timedOut() const { return !m_timeout.isEmpty(); }
    QString timeoutText() const { return m_timeout; }
    bool headSeen() const { return m_phase == Phase::body; }

private:
    enum class Phase { open, head, body, done };
    void enter(Phase phase, std::chrono::milliseconds limit);

    QNetworkReply *m_reply;
    QTimer m_timer;
    Phase m_phase = Phase::open;
    std::chrono::milliseconds m_headLimit;
    std::chrono::milliseconds m_bodyLimit;
    std::function<void()> m_onHead;
    QString m_timeout;
};

// An answer body larger than the call allows: it is not read further, and the call is not
// tried again.
class AnswerTooLarge : public FormatError
{
public:
    AnswerTooLarge() : FormatError("the answer is larger than allowed") {}
};

// Whether the reply ended with an HTTP answer (of any status) rather than a transport failure.
bool isHttpAnswer(const QNetworkReply &reply);
// A short, URL-free text from the error kind alone.
TransportError transportErrorOf(QNetworkReply::NetworkError code);

// The server's message of an error body: "message", else "error", else "code", when it is a
// non-empty text.
std::optional<QString> errorMessageOf(const QByteArray &body);
// A whole-second Retry-After; an HTTP date or a negative number gives nothing.
std::optional<std::chrono::seconds> retryAfterOf(const QByteArray &value);

// Strict UTF-8 JSON; an empty body is null. Throws FormatError with a short text (never the
// parser's, which quotes the body).
Json decodeJson(const QByteArray &bytes);
// A decoded answer as the caches and in-flight requests share it. One decoded from
// kBackgroundDecodeBytes on is "large": copies of it are made, and its memory released, on a
// worker, so neither stalls the event loop.
using JsonPtr = std::shared_ptr<const Json>;
bool isLarge(const JsonPtr &value);

// decodeJson, on a worker from kBackgroundDecodeBytes on.
QCoro::Task<JsonPtr> decode(QByteArray bytes);
// How many bodies or stored texts went to the worker so far in this process (for tests).
int backgroundDecodes();
// A stored answer's text; nullptr when it does not parse.
QCoro::Task<JsonPtr> decodeStored(QString text);
// The caller's own value: moved out when nobody else holds it, else copied (on a worker when
// large). Pass the pointer with std::move so a sole holder is seen as one.
QCoro::Task<Json> take(JsonPtr value);

// The text form of any error a request attempt may end with.
QString errorText(std::exception_ptr error);

// A field or file name inside a quoted Content-Disposition parameter: '"', CR and LF are
// percent-encoded so a name cannot end the parameter or start a header line.
QByteArray dispositionName(const QString &name);

} // namespace apiwire
