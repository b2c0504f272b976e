#include "features/player/link_probe.h"

#include "core/telemetry/scheduler.h"
#include "core/utils/later_delete.h"
#include "features/player/data/stream_ranking.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

constexpr qint64 kBoundMs = 2500;
constexpr char kProbePath[] = "/app/probe.bin";

} // namespace

QCoro::Task<std::optional<qint64>> estimateLinkKbps(QString origin, Scheduler &scheduler)
{
    QElapsedTimer watch;
    watch.start();
    const qint64 startedAt = scheduler.clock().monotonicMs();
    // A client of its own: no cookies of the session, no app headers, no retries.
    LaterPtr<QNetworkAccessManager> network(new QNetworkAccessManager);
    network->setCookieJar(nullptr);
    QNetworkRequest request(QUrl(origin + QLatin1String(kProbePath)));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // The connection, the open and the send each get the bound: an answer that has not begun by
    // then is a failure.
    request.setTransferTimeout(int(kBoundMs * 2));
    LaterPtr<QNetworkReply> reply(network->get(request));

    qint64 bytes = 0;
    bool timedOut = false;
    bool cut = false;
    QNetworkReply *r = reply.get();
    QObject::connect(r, &QNetworkReply::readyRead, r, [r, &bytes] { bytes += r->readAll().size(); });
    // The request itself may take two bounds; reading then ends the bound after the start.
    Scheduler::Id openBound = scheduler.schedule(kBoundMs * 2, r, [r, &timedOut] {
        timedOut = true;
        r->abort();
    });
    std::optional<Scheduler::Id> readBound;
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [&, r] {
        if (readBound)
            return;
        scheduler.cancel(openBound);
        const qint64 left = kBoundMs - (scheduler.clock().monotonicMs() - startedAt);
        readBound = scheduler.schedule(std::max<qint64>(left, 0), r, [r, &cut] {
            cut = true;
            r->abort();
        });
    });
    if (!r->isFinished())
        co_await r;
    scheduler.cancel(openBound);
    if (readBound)
        scheduler.cancel(*readBound);
    if (r->bytesAvailable() > 0)
        bytes += r->readAll().size();
    const qint64 elapsed = watch.elapsed();
    QObject::disconnect(r, nullptr, r, nullptr);
    const bool failed = timedOut || (!cut && r->error() != QNetworkReply::NoError)
                        || r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 != 2;
    if (failed)
        co_return std::nullopt;
    co_return probeKbps(bytes, elapsed);
}
