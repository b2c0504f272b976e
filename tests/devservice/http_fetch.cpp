/*
 * Turns asynchronous HTTP into blocking calls for the tests. fetch() starts a request and passes
 * the reply to finish(), which runs the event loop until the reply ends and copies out what it
 * holds. rawStatus() goes around the network manager with a plain socket and its blocking waits.
 */
#include "http_fetch.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>

namespace {

constexpr int kWaitMs = 20'000;

} // namespace

QByteArray Fetched::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

Fetched fetch(QNetworkAccessManager &network, const QNetworkRequest &request,
              const QByteArray &method, const QByteArray &body)
{
    // A custom "HEAD" would make the manager wait for a body that never comes.
    if (method == "HEAD")
        return finish(network.head(request));
    return finish(network.sendCustomRequest(request, method, body));
}

Fetched finish(QNetworkReply *reply)
{
    Fetched fetched;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&fetched, reply] {
        ++fetched.readyReads;
        fetched.body += reply->readAll();
    });
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A reply that has already finished will not signal again, and waiting for it would use up the
    // whole 20 seconds.
    if (!reply->isFinished())
        finished.wait(kWaitMs);
    fetched.elapsedMs = clock.elapsed();
    // Picks up what the readyRead handler has not taken yet.
    fetched.body += reply->readAll();
    fetched.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    fetched.error = reply->error();
    fetched.headers = reply->rawHeaderPairs();
    // The handler refers to the local result, so it must be cut off before this function returns;
    // the reply itself is deleted later by the event loop.
    reply->disconnect();
    reply->deleteLater();
    return fetched;
}

int rawStatus(quint16 port, const QByteArray &requestHead)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(kWaitMs))
        return 0;
    // The Host line is appended directly, so requestHead must end with its own line break.
    socket.write(requestHead + "Host: 127.0.0.1\r\nConnection: close\r\n\r\n");
    while (!socket.canReadLine() && socket.waitForReadyRead(kWaitMs)) {
    }
    const QList<QByteArray> statusLine = socket.readLine().split(' ');
    // "HTTP/1.1 404 Not Found" splits at the spaces and part 1 gives 404.
    return statusLine.size() >= 2 ? statusLine.at(1).toInt() : 0;
}
