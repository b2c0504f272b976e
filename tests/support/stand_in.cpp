/*
 * Runs a service process for a test and steers it over HTTP. The constructor launches the program,
 * reads the port from its first line of output, polls the health route and then resets the
 * service; this order is needed because each request builds its URL from that port. The scripting
 * and log methods pass their JSON through control() to send(), which waits in a local event loop.
 * A failed start or control call ends the test process through qFatal, so callers have no error to
 * check.
 */
#include "support/stand_in.h"

#include "support/tls_files.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>

namespace {

constexpr int kStartTimeoutMs = 15'000;
constexpr int kCallTimeoutMs = 15'000;
constexpr int kStopTimeoutMs = 5'000;

} // namespace

// Status and times are always written, the other fields only when they are set.
Json StandIn::Answer::toJson() const
{
    Json answer{{"status", status}};
    if (!headers.isEmpty()) {
        Json object = Json::object();
        for (const auto &[name, value] : headers) {
            const std::string key = name.toStdString();
            // Each name maps to an array because it may repeat: two Set-Cookie headers become one
            // key with two values, in order.
            if (!object.contains(key))
                object[key] = Json::array();
            object[key].push_back(value.toStdString());
        }
        answer["headers"] = std::move(object);
    }
    // When both are set, the JSON body wins over the raw one.
    if (json)
        answer["json"] = *json;
    else if (!body.isEmpty())
        answer["body"] = body.toStdString();
    if (delayMs > 0)
        answer["delay"] = delayMs;
    if (closeAfter)
        answer["closeAfter"] = *closeAfter;
    if (throttle)
        answer["throttle"] = *throttle;
    answer["times"] = times;
    return answer;
}

StandIn::StandIn() : StandIn(Options{}) {}

StandIn::StandIn(Options options) : m_tls(options.tls)
{
    start(options);
    waitUntilHealthy();
    reset(); // the log starts empty, without the health checks
}

// Asks the process to end, gives it 5 s, then kills it; the last wait lets it finish before
// QProcess is destroyed.
StandIn::~StandIn()
{
    m_process.terminate();
    if (!m_process.waitForFinished(kStopTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

void StandIn::start(const Options &options)
{
    const QString program = qEnvironmentVariable("QUINTARO_DEVSERVICE");
    if (program.isEmpty())
        qFatal("StandIn: QUINTARO_DEVSERVICE is not set (CTest sets it)");
    // Port 0 lets the system pick a free port, so test programs running side by side do not
    // collide.
    QStringList arguments{"--port", "0"};
    if (options.tls) {
        const TlsFiles &files = TlsFiles::get();
        arguments << "--tls" << "--cert" << files.certFile << "--key" << files.keyFile;
    }
    arguments << options.arguments;

    // The service's complaints land in the test's output.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes or is killed on a timeout takes its service with it.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(kStartTimeoutMs))
        qFatal("StandIn: cannot start %s", qPrintable(program));

    // Its first line is the port it took.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // Waits in slices of 100 ms so that a service that exits early is noticed at once rather than
    // after the full timeout. Only a complete line is read, so a port number cannot be cut in
    // half.
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            qFatal("StandIn: %s printed no port", qPrintable(program));
        m_process.waitForReadyRead(100);
    }
    bool ok = false;
    const int port = m_process.readLine().trimmed().toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        qFatal("StandIn: %s printed no port", qPrintable(program));
    m_port = quint16(port);
}

void StandIn::waitUntilHealthy()
{
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        // While nothing listens yet the connection is refused and send() returns status 0, which
        // simply means another try 50 ms later.
        if (send("GET", QUrl(apiBase() + "/api/health"), {}).status == 200)
            return;
        QThread::msleep(50);
    }
    qFatal("StandIn: the service never answered its health check");
}

QString StandIn::origin() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(m_port);
}

QString StandIn::apiBase() const
{
    return origin() + "/svc";
}

// The argument is put straight after the port, so it must begin with a slash.
QUrl StandIn::url(const QString &pathAndQuery) const
{
    return QUrl(origin() + pathAndQuery);
}

QString StandIn::caFile()
{
    return TlsFiles::get().caFile;
}

QList<QSslCertificate> StandIn::caCertificates()
{
    return QSslCertificate::fromPath(caFile());
}

// Works on a copy: the authority is added to the default ones, and the process-wide default stays
// unchanged.
QSslConfiguration StandIn::trustingConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(caCertificates());
    return configuration;
}

void StandIn::script(const QString &path, const QList<Answer> &answers, const QByteArray &method)
{
    Json body{{"path", path.toStdString()}, {"answers", Json::array()}};
    // No method means the key is left out, not sent as an empty string; hold() and release() do
    // the same.
    if (!method.isEmpty())
        body["method"] = method.toStdString();
    for (const Answer &answer : answers)
        body["answers"].push_back(answer.toJson());
    control("POST", "/__control/script", body);
}

void StandIn::hold(const QString &path, const QByteArray &method)
{
    Json body{{"path", path.toStdString()}};
    if (!method.isEmpty())
        body["method"] = method.toStdString();
    control("POST", "/__control/hold", body);
}

int StandIn::release(const QString &path, const QByteArray &method)
{
    Json body{{"path", path.toStdString()}};
    if (!method.isEmpty())
        body["method"] = method.toStdString();
    return control("POST", "/__control/release", body).value("released", 0);
}

QList<StandIn::Request> StandIn::log(const QString &pathPrefix)
{
    // Encoding keeps characters such as "&" and "?" inside the parameter: "/svc/a?b" is sent as
    // "%2Fsvc%2Fa%3Fb".
    const Json answer =
        control("GET", "/__control/log?prefix=" + QString::fromLatin1(QUrl::toPercentEncoding(pathPrefix)));
    QList<Request> entries;
    for (const Json &entry : answer.value("entries", Json::array())) {
        Request request;
        request.method = QByteArray::fromStdString(entry.value("method", ""));
        request.path = QString::fromStdString(entry.value("path", ""));
        request.target = QByteArray::fromStdString(entry.value("target", ""));
        request.query = QByteArray::fromStdString(entry.value("query", ""));
        const Json headers = entry.value("headers", Json::object());
        // Names are stored in lower case because Request::header() lowers the name it looks up.
        for (const auto &[name, value] : headers.items())
            request.headers.insert(QByteArray::fromStdString(name).toLower(),
                                   QByteArray::fromStdString(value.get<std::string>()));
        request.body = QByteArray::fromStdString(entry.value("body", ""));
        request.atMs = entry.value("at", qint64(0));
        entries.append(request);
    }
    return entries;
}

// Uses the log route with "path" in place of "prefix" and reads only the count.
int StandIn::count(const QString &path)
{
    return control("GET", "/__control/log?path=" + QString::fromLatin1(QUrl::toPercentEncoding(path)))
        .value("count", 0);
}

void StandIn::reset()
{
    control("POST", "/__control/reset");
}

Json StandIn::control(const QByteArray &method, const QString &route, const Json &body)
{
    // Null means no payload at all, while an empty object would still be sent as "{}".
    const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
    const Reply reply = send(method, url(route), payload);
    // Status 0, from a timeout or a refused connection, falls outside the range too and ends the
    // test here.
    if (reply.status < 200 || reply.status > 299) {
        qFatal("StandIn: %s %s answered %d: %s", method.constData(), qPrintable(route), reply.status,
               reply.body.constData());
    }
    // Parsing with exceptions off marks bad input as discarded, so it can be reported together
    // with the route.
    const Json answer = Json::parse(reply.body.toStdString(), nullptr, false);
    if (answer.is_discarded())
        qFatal("StandIn: %s %s answered no JSON", method.constData(), qPrintable(route));
    return answer;
}

// The wait spins an event loop, so the test's own timers and queued events on this thread can run
// during the call. On a timeout abort() makes the reply emit finished, which ends the loop the
// same way as an answer does.
StandIn::Reply StandIn::send(const QByteArray &method, const QUrl &url, const QByteArray &body)
{
    QNetworkRequest request(url);
    if (m_tls)
        request.setSslConfiguration(trustingConfiguration());
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = m_network.sendCustomRequest(request, method, body);

    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timeout.start(kCallTimeoutMs);
    // If the reply had already finished, its signal would be past and the loop would have nothing
    // left to end it.
    if (!reply->isFinished())
        loop.exec();

    // Without an HTTP answer the attribute is missing and converts to 0.
    Reply result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return result;
}
