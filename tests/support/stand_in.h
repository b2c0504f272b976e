#pragma once

#include "core/utils/json.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QPair>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

// The stand-in service (quintaro-devservice, found through QUINTARO_DEVSERVICE) running for
// the lifetime of this object on a free loopback port, and the control calls that steer it.
// Control calls are synchronous: they spin a local event loop until the service answers, and
// abort the test process when it does not (a test without its service proves nothing).
class StandIn
{
public:
    struct Options {
        bool tls = false;        // HTTPS with a certificate from caCertificates()
        QStringList arguments{}; // more command-line arguments ("--demo", "--media-dir", dir)
    };

    // One scripted answer; the next answers of a path are a list of these.
    struct Answer {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers{}; // a name may repeat (Set-Cookie)
        QByteArray body{};                            // sent as is (UTF-8 text)
        std::optional<Json> json{};                   // or a JSON body
        int delayMs = 0;                              // before the status line
        std::optional<int> closeAfter{};              // drop the connection after n body bytes
        std::optional<int> throttle{};                // bytes per second
        int times = 1;                                // answers this many requests

        Json toJson() const;
        // A JSON body with a status.
        static Answer withJson(Json body, int status = 200) { return Answer{.status = status, .json = std::move(body)}; }
    };

    // One request as the service received it, in arrival order.
    struct Request {
        QByteArray method;
        QString path;      // decoded
        QByteArray target; // path and query exactly as sent
        QByteArray query;  // as sent, without "?"
        QMap<QByteArray, QByteArray> headers; // names in lower case; repeats joined by ", "
        QByteArray body;
        qint64 atMs = 0;   // since the service started

        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
        QUrlQuery queryItems() const { return QUrlQuery(QString::fromUtf8(query)); }
        Json json() const { return Json::parse(body.toStdString(), nullptr, false); }
    };

    StandIn();
    explicit StandIn(Options options);
    ~StandIn();
    StandIn(const StandIn &) = delete;
    StandIn &operator=(const StandIn &) = delete;

    quint16 port() const { return m_port; }
    QString origin() const;                   // "http://127.0.0.1:PORT" (https with tls)
    QString apiBase() const;                  // origin() + "/svc"
    QUrl url(const QString &pathAndQuery) const; // origin() + pathAndQuery

    // The authority behind the TLS mode's certificate; one per test process.
    static QString caFile();
    static QList<QSslCertificate> caCertificates();
    // The default configuration plus that authority.
    static QSslConfiguration trustingConfiguration();

    // Replaces the next answers of a path (all methods, or one); when they are used up, the
    // service's own route answers again. An empty list clears the path's script.
    void script(const QString &path, const QList<Answer> &answers, const QByteArray &method = {});
    // Requests of the path wait, unanswered, until release() or reset().
    void hold(const QString &path, const QByteArray &method = {});
    int release(const QString &path, const QByteArray &method = {}); // how many were waiting
    QList<Request> log(const QString &pathPrefix = {});
    int count(const QString &path); // requests of exactly this path
    // Scripts, holds, the log and every area's state back to the start.
    void reset();

    // Any control route ("/__control/..."), for routes of later areas. A body of null sends
    // none. Returns the answer's JSON body; a status other than 2xx aborts.
    Json control(const QByteArray &method, const QString &route, const Json &body = nullptr);

private:
    struct Reply {
        int status = 0;
        QByteArray body;
    };

    void start(const Options &options);
    void waitUntilHealthy();
    Reply send(const QByteArray &method, const QUrl &url, const QByteArray &body);

    QProcess m_process;
    QNetworkAccessManager m_network;
    bool m_tls = false;
    quint16 m_port = 0;
};
