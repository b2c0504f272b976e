#pragma once

#include "core/telemetry/scheduler.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

struct LoopbackLimits {
    int requestLineBytes = 8 * 1024; // the callback's query carries the session cookie
    int headerLineBytes = 8 * 1024;
    int headBytes = 32 * 1024;
    int headerCount = 64;
    qint64 readMs = 10'000; // from the connection to the end of the request head
    // A connection that has not sent its request line by then is closed: idle connections must
    // not hold the listener (or the process's file limit) while sign-in waits.
    qint64 requestLineMs = 3'000;
    int maxConnections = 16; // open and unanswered at once; more are closed as they come
    // The browser fetched the start address a moment ago; a second fetch within this long of a
    // callback still ends the sign-in (someone else had the start address first).
    qint64 settleMs = 2'000;
};

// The small HTTP listener on 127.0.0.1 that the browser comes back to after the service's site
// has signed the viewer in with Google. It receives a session from outside the program, so it
// takes only what it asked for: GET requests addressed to its own host and port, on the
// return path that carries this run's random state, within size, time and connection limits.
// The first such request that carries a session or an error is accepted and answered with the
// sign-in page; every other request is answered and forgotten.
//
// The browser is not sent to the service with the state on its command line (any local user
// can read that): it is sent to a start address on this listener, with a random path of its
// own, which answers once with a redirect to the service's start page carrying the state. A
// second fetch of the start address means someone else had it: the sign-in ends as replayed.
class LoopbackListener : public QObject
{
    Q_OBJECT
public:
    using Limits = LoopbackLimits;

    enum class Outcome { waiting, accepted, expired, closed, replayed };

    explicit LoopbackListener(Scheduler &scheduler, Limits limits = {}, QObject *parent = nullptr);
    ~LoopbackListener() override;

    // Binds 127.0.0.1 at the port; false when the port cannot be bound.
    bool listen(quint16 port);
    quint16 port() const { return m_port; }
    // "/" followed by this run's state (128 random bits): the only path whose hits count.
    QString returnPath() const { return m_returnPath; }
    // "/" followed by another 128 random bits: the address the browser is opened at.
    QString startPath() const { return m_startPath; }
    // Where the start address sends the browser, once.
    void setStartTarget(const QByteArray &url) { m_startTarget = url; }
    int openConnections() const { return int(m_connections.size()); }

    // Waiting ends as expired after ms unless a request was accepted first.
    void expireAfter(qint64 ms);
    // Stops listening and drops every connection that has not been answered.
    void close();

    Outcome outcome() const { return m_outcome; }
    // The decoded query items of the accepted request, in order.
    const QList<QPair<QString, QString>> &acceptedQuery() const { return m_acceptedQuery; }

signals:
    // Waiting is over: accepted, expired or closed.
    void finished();

private:
    struct Connection {
        QByteArray buffer;
        Scheduler::Id deadline = 0;
        qint64 openedMs = 0;
        bool lineSeen = false;
    };
    struct Head {
        QByteArray method;
        QByteArray target;
        QByteArray version;
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    enum class Parse { incomplete, complete, lineTooLong, headTooLarge, malformed };

    void takeConnections();
    void readFrom(QTcpSocket *socket);
    Parse parse(const QByteArray &buffer, Head &head) const;
    void handle(QTcpSocket *socket, const Head &head);
    void accept(QTcpSocket *socket, const QList<QPair<QString, QString>> &query, bool carriesError);
    void serveStart(QTcpSocket *socket);
    void settle();
    void respond(QTcpSocket *socket, int status, const QByteArray &body = {},
                 const QList<QPair<QByteArray, QByteArray>> &headers = {});
    void finish(Outcome outcome);
    void dropConnections();

    Scheduler &m_scheduler;
    const Limits m_limits;
    QTcpServer m_server;
    quint16 m_port = 0;
    QString m_returnPath;
    QString m_startPath;
    QByteArray m_startTarget;
    int m_startFetches = 0;
    qint64 m_startServedMs = 0;
    bool m_holding = false; // a callback came; waiting out the settle time
    Scheduler::Id m_settle = 0;
    QHash<QTcpSocket *, Connection> m_connections;
    Outcome m_outcome = Outcome::waiting;
    QList<QPair<QString, QString>> m_acceptedQuery;
    Scheduler::Id m_expiry = 0;
    bool m_destroying = false;
    bool m_foreignSeen = false;
};
