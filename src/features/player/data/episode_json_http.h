#pragma once

#include "core/utils/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <stdexcept>

class QNetworkAccessManager;

// A failed read of an episode source: transport, time-out, a status other than 200 or a body
// that is not strict UTF-8 JSON. The text names the kind only, never the address.
class EpisodeSourceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A plain JSON reader for one outside host that is not the service's REST interface: no
// cookies, none of the app's headers, a fixed user agent and its own per-phase limits.
class EpisodeJsonHttp : public QObject
{
public:
    struct Limits {
        std::chrono::milliseconds connect{8'000}; // open the connection and send the request
        std::chrono::milliseconds head{8'000};    // the answer's head
        std::chrono::milliseconds body{8'000};    // the whole body after the head
        int idleSeconds = 20;                     // idle keep-alive connections close
    };

    struct Config {
        QString origin; // scheme://host[:port]
        QByteArray userAgent;
        Limits limits{};
    };

    explicit EpisodeJsonHttp(Config config, QObject *parent = nullptr);

    const QString &origin() const { return m_config.origin; }
    // GET origin + pathAndQuery (already encoded). Throws EpisodeSourceError.
    QCoro::Task<Json> getJson(QString pathAndQuery);

private:
    Config m_config;
    QNetworkAccessManager *m_network;
};
