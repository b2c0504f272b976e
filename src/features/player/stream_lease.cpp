/*
 * Runs the renewal loop of the session in force: a single timer fires renew, and a renewal that
 * takes effect arms the timer for the next. The wait for the service and the wait for the reopen
 * can each outlast the lease or the session, so both are checked again afterwards and a late
 * answer is dropped. end relies on the same check: once the session is cleared, a renewal still
 * under way changes nothing.
 */
#include "features/player/stream_lease.h"

#include "core/stream/stream_api.h"
#include "features/player/stream_upkeep.h"

#include <QPointer>

StreamLease::StreamLease(StreamApi *streams, Scheduler *scheduler, QObject *parent)
    : QObject(parent), _streams(streams), _scheduler(scheduler)
{
}

bool StreamLease::isCurrent(const StreamSession &session) const
{
    return _session && _session->sessionToken == session.sessionToken;
}

bool StreamLease::lapsing() const
{
    return _session && _scheduler && streamLinkLapsing(_session->expiresAt, _scheduler->clock().now());
}

void StreamLease::adopt(StreamSession session)
{
    _session = std::move(session);
}

void StreamLease::keepRenewed(const StreamSession &session)
{
    if (!_renewTimer)
        scheduleRenew(session);
}

void StreamLease::cancelRenewal()
{
    if (_renewTimer && _scheduler)
        _scheduler->cancel(*_renewTimer);
    _renewTimer.reset();
}

void StreamLease::end(const QString &reason)
{
    cancelRenewal();
    const std::optional<StreamSession> ending = std::exchange(_session, std::nullopt);
    if (ending && !ending->sessionToken.isEmpty() && _streams)
        _streams->close(ending->sessionToken, reason);
}

void StreamLease::renewIfLapsing()
{
    if (!_session || _session->url.isEmpty() || !lapsing())
        return;
    _renewAttempts = 0;
    scheduleRenew(*_session, true);
}

void StreamLease::scheduleRenew(const StreamSession &session, bool now)
{
    cancelRenewal();
    if (!_scheduler)
        return;
    const qint64 delay = now ? 0 : session.renewIn(_scheduler->clock()).count();
    _renewTimer = _scheduler->schedule(delay, this, [this, session] {
        // The handle is cleared as soon as the timer fires, else renewalDue and keepRenewed would
        // take a spent timer for a pending one.
        _renewTimer.reset();
        renew(session);
    });
}

QCoro::Task<void> StreamLease::renew(StreamSession session)
{
    if (!_streams)
        co_return;
    QPointer<StreamLease> self(this);
    auto asking = _streams->renew(session.sessionToken);
    const std::optional<StreamSession> answer = co_await asking;
    if (!self || !isCurrent(session))
        co_return;
    if (!answer || answer->url.isEmpty()) {
        // Counted before the wait is chosen: the first failure waits 20 s, the second 40 s. The
        // retry goes through scheduleRenew with no delay, and is dropped if another session is in
        // force by then.
        ++_renewAttempts;
        cancelRenewal();
        _renewTimer = _scheduler->schedule(renewRetryDelay(_renewAttempts).count(), this, [this, session] {
            _renewTimer.reset();
            if (isCurrent(session))
                scheduleRenew(session, true);
        });
        co_return;
    }
    _renewAttempts = 0;
    bool inForce = true;
    if (_reopen) {
        const StreamSession renewed = *answer;
        auto reopening = _reopen(session, renewed);
        inForce = co_await reopening;
    }
    // A reopen that failed leaves the old link playing; the health checks take over when it ends.
    if (!self || !inForce || !isCurrent(session))
        co_return;
    // Replaced before the signal, so a listener that reads session() sees the new one.
    _session = *answer;
    emit renewed();
    scheduleRenew(*answer);
}

#include "moc_stream_lease.cpp"
