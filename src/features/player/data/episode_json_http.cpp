/*
 * Fetches JSON from a configured origin in a coroutine. Once the reply has finished, a closed
 * reader, a timeout, a missing HTTP answer, a status other than 200 and a FormatError from
 * decoding are all reported as EpisodeSourceError, so callers can handle them alike.
 */
#include "features/player/data/episode_json_http.h"

#include "core/api/api_client_wire.h"
#include "core/utils/later_delete.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

EpisodeJsonHttp::EpisodeJsonHttp(Config config, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_network(new QNetworkAccessManager(this))
{
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // Zero turns off Qt's own transfer timeout; the separate connect, head and body limits are
    // handed to ReplyWatch instead.
    m_network->setTransferTimeout(0);
}

QCoro::Task<Json> EpisodeJsonHttp::getJson(QString pathAndQuery)
{
    // This object may be destroyed while the coroutine waits; the pointer then turns null, and the
    // check after the wait ends the call.
    const QPointer<EpisodeJsonHttp> self(this);
    QNetworkRequest request(QUrl(m_config.origin + pathAndQuery, QUrl::StrictMode));
    request.setRawHeader("accept", "application/json");
    request.setRawHeader("user-agent", m_config.userAgent);
    // Neither host is the service: nothing of a cookie jar goes there or comes back.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute,
                         m_config.limits.idleSeconds);
    request.setTransferTimeout(0);

    LaterPtr<QNetworkReply> reply(m_network->get(request));
    apiwire::ReplyWatch watch(reply.get(), m_config.limits.connect, m_config.limits.head,
                              m_config.limits.body, true, {});
    co_await reply.get();
    if (!self)
        throw EpisodeSourceError("the reader was closed");
    // Tested before the general network check, so that a timeout is reported with its own text.
    if (watch.timedOut())
        throw EpisodeSourceError(watch.timeoutText().toStdString());
    if (!apiwire::isHttpAnswer(*reply))
        throw EpisodeSourceError("network error");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll(); // drained whatever the status
    if (status != 200)
        throw EpisodeSourceError("HTTP " + std::to_string(status));
    try {
        co_return co_await apiwire::take(co_await apiwire::decode(body));
    } catch (const FormatError &e) {
        throw EpisodeSourceError(e.what());
    }
}
