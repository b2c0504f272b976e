#pragma once

#include "core/stream/stream_session.h"
#include "core/utils/shared_task.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class ApiClient;
class Clock;

// One release file to stream, as the claim names it.
struct StreamClaim
{
    qint64 channelId = 0;
    std::optional<qint64> contentId;   // the title's catalogue id
    qint64 messageId = 0;
    qint64 sizeBytes = 0;
    QString title;

    // "channelId:messageId"
    QString fileKey() const;
};

// The lease endpoints of Premium streams (claim, renew, close) and the one-slot pre-warm: the
// stream launcher starts a claim just before the player opens, and the player's own claim of
// the same file takes that claim over instead of making a second one.
class StreamApi
{
public:
    StreamApi(ApiClient &client, Clock &clock);
    StreamApi(const StreamApi &) = delete;
    StreamApi &operator=(const StreamApi &) = delete;

    static StreamApi &instance();

    // One attempt. Raises ApiException, or FormatError for an answer that is not an object or
    // holds a non-text URL, token or expiry. A pending pre-warm of the same file is taken over
    // (its arguments win); one of another file is closed as "abandoned".
    QCoro::Task<StreamSession> claim(StreamClaim request);
    // With the client's retries; none on any failure (the caller retries or claims again).
    QCoro::Task<std::optional<StreamSession>> renew(QString sessionToken);
    // With the client's retries; never raises. A lease that cannot be closed expires.
    QCoro::Task<void> close(QString sessionToken, QString reason);

    // Drops any earlier pre-warm and starts a claim now; returns at once.
    void prewarm(StreamClaim request);
    // Empties both slots and closes what nobody will use: the pending claim, and a taken one
    // that has not settled yet (a settled one belongs to the player that took it). Completes
    // when those closes have finished.
    QCoro::Task<void> dropPrewarm();

    static constexpr char kAbandoned[] = "abandoned";

private:
    struct Prewarmed {
        QString key;
        SharedTask<StreamSession> claim;
    };

    QCoro::Task<StreamSession> postClaim(StreamClaim request);
    // Waits for the claim and closes it when it succeeded; ignores every failure.
    static QCoro::Task<void> release(ApiClient &client, SharedTask<StreamSession> claim);
    static QCoro::Task<void> closeWith(ApiClient &client, QString sessionToken, QString reason);

    ApiClient &m_client;
    Clock &m_clock;
    std::optional<Prewarmed> m_pending;
    std::optional<Prewarmed> m_taken;
};
