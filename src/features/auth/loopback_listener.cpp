#include "features/auth/loopback_listener.h"

#include "features/auth/loopback_peer.h"
#include "features/auth/sign_in_page.h"

#include "core/utils/log.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <array>

namespace {

constexpr int kStateWords = 4;          // 4 × 32 = 128 random bits
constexpr int kAnsweredLingerMs = 5000; // an answered connection gets this long to flush and close
constexpr int kLoggedPathChars = 120;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
    }
}

QString newState()
{
    std::array<quint32, kStateWords> words{};
    QRandomGenerator::system()->fillRange(words.data(), kStateWords);
    QString state;
    for (quint32 word : words)
        state += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return state;
}

// A path from outside, fit for one log line: short, and nothing but printable ASCII.
QString loggablePath(const QByteArray &path)
{
    QByteArray shown = path.left(kLoggedPathChars).toPercentEncoding("/-._~!$&'()*+,;=:@%");
    if (path.size() > kLoggedPathChars)
        shown += "...";
    return QString::fromLatin1(shown);
}

// Lines end at "\n"; a "\r" before it belongs to the line ending.
QByteArray withoutCarriageReturn(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

LoopbackListener::LoopbackListener(Scheduler &scheduler, Limits limits, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_limits(limits), m_returnPath(QLatin1Char('/') + newState()),
      m_startPath(QLatin1Char('/') + newState())
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackListener::takeConnections);
}

LoopbackListener::~LoopbackListener()
{
    m_destroying = true;
    close();
}

bool LoopbackListener::listen(quint16 port)
{
    if (m_server.isListening())
        return false;
    if (!m_server.listen(QHostAddress(QHostAddress::LocalHost), port))
        return false;
    m_port = m_server.serverPort();
    return true;
}

void LoopbackListener::expireAfter(qint64 ms)
{
    if (m_expiry)
        m_scheduler.cancel(m_expiry);
    m_expiry = m_scheduler.schedule(ms, this, [this] {
        m_expiry = 0;
        finish(Outcome::expired);
    });
}

void LoopbackListener::close()
{
    finish(Outcome::closed);
}

void LoopbackListener::finish(Outcome outcome)
{
    m_server.close();
    dropConnections();
    if (m_expiry) {
        m_scheduler.cancel(m_expiry);
        m_expiry = 0;
    }
    if (m_settle) {
        m_scheduler.cancel(m_settle);
        m_settle = 0;
    }
    if (m_outcome != Outcome::waiting)
        return;
    m_outcome = outcome;
    if (!m_destroying)
        emit finished();
}

void LoopbackListener::dropConnections()
{
    const auto open = m_connections;
    m_connections.clear();
    for (auto it = open.begin(); it != open.end(); ++it) {
        m_scheduler.cancel(it->deadline);
        QTcpSocket *socket = it.key();
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void LoopbackListener::takeConnections()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Another account's program may have read the start address on the browser's command
        // line: its connections are dropped unanswered before they count against the cap.
        if (!loopbackpeer::isOwnAccount(socket->localAddress(), socket->localPort(), socket->peerAddress(), socket->peerPort())) {
            if (!m_foreignSeen)
                qCWarning(lcGoogle) << "a connection from another account was dropped";
            m_foreignSeen = true;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (m_outcome != Outcome::waiting || m_connections.size() >= m_limits.maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Connection connection;
        connection.openedMs = m_scheduler.clock().monotonicMs();
        connection.deadline = m_scheduler.schedule(m_limits.requestLineMs, socket, [this, socket] {
            // Not even a request line: nothing is answered, the connection just goes.
            if (m_connections.contains(socket)) {
                m_connections.remove(socket);
                socket->disconnect(this);
                socket->abort();
                socket->deleteLater();
            }
        });
        m_connections.insert(socket, connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (const auto it = m_connections.find(socket); it != m_connections.end()) {
                m_scheduler.cancel(it->deadline);
                m_connections.erase(it);
                socket->deleteLater();
            }
        });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void LoopbackListener::readFrom(QTcpSocket *socket)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    // Never hold more than one byte past the largest head allowed.
    const qint64 room = m_limits.headBytes + 1 - it->buffer.size();
    if (room > 0)
        it->buffer += socket->read(room);
    if (!it->lineSeen && it->buffer.contains('\n')) {
        // The rest of the head gets what is left of the whole read limit.
        it->lineSeen = true;
        m_scheduler.cancel(it->deadline);
        const qint64 left = it->openedMs + m_limits.readMs - m_scheduler.clock().monotonicMs();
        it->deadline = m_scheduler.schedule(left, socket, [this, socket] {
            if (m_connections.contains(socket))
                respond(socket, 408);
        });
    }
    Head head;
    switch (parse(it->buffer, head)) {
    case Parse::incomplete:
        return;
    case Parse::lineTooLong:
        respond(socket, head.method.isEmpty() ? 414 : 431);
        return;
    case Parse::headTooLarge:
        respond(socket, 431);
        return;
    case Parse::malformed:
        respond(socket, 400);
        return;
    case Parse::complete:
        handle(socket, head);
        return;
    }
}

LoopbackListener::Parse LoopbackListener::parse(const QByteArray &buffer, Head &head) const
{
    qsizetype at = 0;
    bool first = true;
    while (true) {
        const qsizetype end = buffer.indexOf('\n', at);
        const int limit = first ? m_limits.requestLineBytes : m_limits.headerLineBytes;
        if (end < 0) {
            if (buffer.size() - at > limit)
                return Parse::lineTooLong;
            return buffer.size() > m_limits.headBytes ? Parse::headTooLarge : Parse::incomplete;
        }
        const QByteArray line = withoutCarriageReturn(buffer.mid(at, end - at));
        at = end + 1;
        if (line.size() > limit)
            return Parse::lineTooLong;
        if (at > m_limits.headBytes)
            return Parse::headTooLarge;
        if (first) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 3 || parts[0].isEmpty() || !parts[2].startsWith("HTTP/1."))
                return Parse::malformed;
            head.method = parts[0];
            head.target = parts[1];
            head.version = parts[2];
            first = false;
            continue;
        }
        if (line.isEmpty())
            return Parse::complete;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return Parse::malformed;
        if (head.headers.size() >= m_limits.headerCount)
            return Parse::headTooLarge;
        head.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
}

void LoopbackListener::handle(QTcpSocket *socket, const Head &head)
{
    if (head.method != "GET") {
        respond(socket, 405, {}, {{"Allow", "GET"}});
        return;
    }
    // Only a browser that was sent to this exact address: no other host name may reach it
    // (a web page that rebinds a name of its own to 127.0.0.1 sends that name).
    const QByteArray expectedHost = "127.0.0.1:" + QByteArray::number(m_port);
    int hosts = 0;
    bool hostMatches = false;
    for (const auto &[name, value] : head.headers) {
        if (name == "host") {
            ++hosts;
            hostMatches = value.toLower() == expectedHost;
        }
    }
    if (hosts != 1 || !hostMatches || !head.target.startsWith('/')) {
        respond(socket, 400);
        return;
    }

    const qsizetype mark = head.target.indexOf('?');
    const QByteArray path = mark < 0 ? head.target : head.target.left(mark);
    const QByteArray rawQuery = mark < 0 ? QByteArray() : head.target.mid(mark + 1);
    if (path == "/favicon.ico" || path == "/apple-touch-icon.png") {
        respond(socket, 404);
        return;
    }
    if (path == m_startPath.toLatin1()) {
        serveStart(socket);
        return;
    }

    const QUrlQuery query(QString::fromUtf8(rawQuery));
    const auto items = query.queryItems(QUrl::FullyDecoded);
    const bool carriesError = query.hasQueryItem(QStringLiteral("error"));
    const bool carriesSession = !query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded).isEmpty()
        && !query.queryItemValue(QStringLiteral("value"), QUrl::FullyDecoded).isEmpty();
    const bool onReturnPath = path == m_returnPath.toLatin1();
    if (!onReturnPath || !(carriesError || carriesSession) || m_holding) {
        // The return path is this run's secret: it is not written down.
        qCInfo(lcGoogle).noquote() << QStringLiteral("ignoring loopback hit without session: ")
                + (onReturnPath ? QStringLiteral("/(return path)") : loggablePath(path));
        respond(socket, 204);
        return;
    }
    accept(socket, items, carriesError);
}

void LoopbackListener::serveStart(QTcpSocket *socket)
{
    ++m_startFetches;
    if (m_startFetches > 1 || m_startTarget.isEmpty()) {
        // Whoever came first had the address: a program of another user, or this browser
        // after it. Neither account is taken.
        qCWarning(lcGoogle) << "the sign-in start address was fetched twice; sign-in stopped";
        respond(socket, 400);
        finish(Outcome::replayed);
        return;
    }
    m_startServedMs = m_scheduler.clock().monotonicMs();
    respond(socket, 302, {},
            {{"Location", m_startTarget}, {"Cache-Control", "no-store"}, {"Referrer-Policy", "no-referrer"}});
}

void LoopbackListener::accept(QTcpSocket *socket, const QList<QPair<QString, QString>> &query, bool carriesError)
{
    m_acceptedQuery = query;
    respond(socket, 200, signInPage(!carriesError),
            {{"Content-Type", "text/html; charset=utf-8"},
             // The address of this page carries the session: nothing keeps or forwards it.
             {"Cache-Control", "no-store"},
             {"Referrer-Policy", "no-referrer"}});
    // A callback right behind the start address may be someone else's who read it first; the
    // browser's own fetch of the start address, arriving meanwhile, would end the sign-in.
    const qint64 waited = m_scheduler.clock().monotonicMs() - m_startServedMs;
    if (m_startFetches == 0 || waited >= m_limits.settleMs) {
        finish(Outcome::accepted);
        return;
    }
    m_holding = true;
    m_settle = m_scheduler.schedule(m_limits.settleMs - waited, this, [this] {
        m_settle = 0;
        settle();
    });
}

void LoopbackListener::settle()
{
    if (m_outcome == Outcome::waiting)
        finish(Outcome::accepted);
}

void LoopbackListener::respond(QTcpSocket *socket, int status, const QByteArray &body,
                               const QList<QPair<QByteArray, QByteArray>> &headers)
{
    if (const auto it = m_connections.find(socket); it != m_connections.end()) {
        m_scheduler.cancel(it->deadline);
        m_connections.erase(it);
    }
    socket->disconnect(this);
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : headers)
        answer += name + ": " + value + "\r\n";
    if (status != 204)
        answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    answer += "Connection: close\r\n\r\n";
    answer += body;

    // An answered connection lives on its own until its bytes are out, so that closing the
    // listener right after the accepted answer does not cut the page off.
    socket->setParent(nullptr);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kAnsweredLingerMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->write(answer);
    socket->flush();
    socket->disconnectFromHost();
}

#include "moc_loopback_listener.cpp"
