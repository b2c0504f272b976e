#pragma once

#include "core/stream/stream_session.h"
#include "core/telemetry/scheduler.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class StreamApi;

// The lease of the stream a player screen plays: the session in force, a claim held for the next
// start, and the renewal before the link lapses (retried with growing waits when the service does
// not answer). A renewal hands the new link to the player's reopen road, and the new session is in
// force only once that road says the player follows it.
class StreamLease : public QObject
{
    Q_OBJECT

public:
    // Reopens the player on the renewed link; true when the renewed session is in force. The
    // session renewed from is passed to tell whether it is still the one in force.
    using Reopen = std::function<QCoro::Task<bool>(StreamSession from, StreamSession renewed)>;

    // Either may be null (a downloaded file has no lease): nothing is then claimed or renewed.
    StreamLease(StreamApi *streams, Scheduler *scheduler, QObject *parent = nullptr);

    void setReopen(Reopen reopen) { _reopen = std::move(reopen); }

    const std::optional<StreamSession> &session() const { return _session; }
    bool isCurrent(const StreamSession &session) const;
    // Whether the session in force lapses soon (by its expiry on the scheduler's clock).
    bool lapsing() const;
    bool renewalDue() const { return _renewTimer.has_value(); }

    // A claim made ahead of the next start (a quality switch's); the start takes it.
    void holdForNextStart(StreamSession session) { _held = std::move(session); }
    std::optional<StreamSession> takeHeld() { return std::exchange(_held, std::nullopt); }

    // The start's session is in force; its renewal is scheduled by keepRenewed once it plays.
    void adopt(StreamSession session);
    // Schedules the renewal of this session, unless one asked for meanwhile is already due.
    void keepRenewed(const StreamSession &session);
    // Renews at once when the link lapses soon (the viewer came back to the program).
    void renewIfLapsing();
    // Stops the renewal and closes the session in force with the reason; the lease is then empty.
    void end(const QString &reason);
    // Stops the renewal; the session stays.
    void cancelRenewal();

signals:
    // The session in force was renewed.
    void renewed();

private:
    void scheduleRenew(const StreamSession &session, bool now = false);
    QCoro::Task<void> renew(StreamSession session);

    StreamApi *_streams = nullptr;
    Scheduler *_scheduler = nullptr;
    Reopen _reopen;
    std::optional<StreamSession> _session;
    std::optional<StreamSession> _held;
    std::optional<Scheduler::Id> _renewTimer;
    int _renewAttempts = 0;
};
