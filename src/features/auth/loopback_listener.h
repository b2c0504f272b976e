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
};

// The small HTTP listener on 127.0.0.1 that the browser comes back to after the service's site
// has signed the viewer in with Google. It receives a session from outside the program, so it
// takes only what it asked for: GET requests addressed to its own host and port, on the
// return path that carries this run's random state, within size and time limits. The first
// such request that carries a session or an error is accepted and answered with the sign-in
// page; every other request is answered and forgotten.
class LoopbackListener : public QObject
{
    Q_OBJECT
public:
    using Limits = LoopbackLimits;

    enum class Outcome { waiting, accepted, expired, closed };

    explicit LoopbackListener(Scheduler &scheduler, Limits limits = {}, QObject *parent = nullptr);
    ~LoopbackListener() override;

    // Binds 127.0.0.1 at the port; false when the port cannot be bound.
    bool listen(quint16 port);
    quint16 port() const { return m_port; }
    // "/" followed by this run's state (128 random bits): the only path whose hits count.
    QString returnPath() const { return m_returnPath; }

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
    void respond(QTcpSocket *socket, int status, const QByteArray &body = {},
                 const QList<QPair<QByteArray, QByteArray>> &headers = {});
    void finish(Outcome outcome);
    void dropConnections();

    Scheduler &m_scheduler;
    const Limits m_limits;
    QTcpServer m_server;
    quint16 m_port = 0;
    QString m_returnPath;
    QHash<QTcpSocket *, Connection> m_connections;
    Outcome m_outcome = Outcome::waiting;
    QList<QPair<QString, QString>> m_acceptedQuery;
    Scheduler::Id m_expiry = 0;
    bool m_destroying = false;
};
