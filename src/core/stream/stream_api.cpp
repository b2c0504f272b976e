/*
 * Claims, renews and closes stream leases through the API client, and keeps one claim that was
 * started early for the next caller. prewarm() fills the pending slot; claim() moves that entry to
 * the taken slot when the file keys match, and otherwise has release() wait for it and close its
 * lease. dropPrewarm() empties both slots. A failed claim raises to the caller, a failed renewal
 * becomes an empty result, and a failed close is swallowed.
 */
#include "core/stream/stream_api.h"

#include "core/api/api_client.h"
#include "core/utils/background.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"

#include <vector>

namespace {

constexpr char kClaimPath[] = "/api/premium/stream/claim";
constexpr char kRenewPath[] = "/api/premium/stream/renew";
constexpr char kClosePath[] = "/api/premium/stream/close";

Json claimBody(const StreamClaim &request)
{
    Json body = Json::object();
    body["channelId"] = request.channelId;
    body["messageId"] = request.messageId;
    // Without a catalogue id the key is left out of the body, not sent as null.
    if (request.contentId)
        body["contentId"] = *request.contentId;
    body["title"] = request.title.toStdString();
    body["sizeBytes"] = request.sizeBytes;
    return body;
}

} // namespace

QString StreamClaim::fileKey() const
{
    return QString::number(channelId) + QLatin1Char(':') + QString::number(messageId);
}

StreamApi::StreamApi(ApiClient &client, Clock &clock) : m_client(client), m_clock(clock) {}

StreamApi &StreamApi::instance()
{
    static StreamApi streams(api(), Clock::system());
    return streams;
}

QCoro::Task<StreamSession> StreamApi::claim(StreamClaim request)
{
    if (m_pending) {
        Prewarmed pending = std::move(*m_pending);
        // Emptied before the first wait, so a second claim of the same file that arrives meanwhile
        // posts its own request.
        m_pending.reset();
        if (pending.key == request.fileKey()) {
            // Both slots share one running task. This copy lets dropPrewarm() still find a claim
            // that was taken over but has no answer yet.
            m_taken = pending;
            co_return co_await pending.claim;
        }
        // Runs in the background so the new claim does not wait for the old one: with "5:10"
        // pending, a claim of "5:11" is posted at once.
        runInBackground(release(m_client, pending.claim), lcStream, "stream claim not released");
    }
    co_return co_await postClaim(std::move(request));
}

QCoro::Task<StreamSession> StreamApi::postClaim(StreamClaim request)
{
    // Copied to locals so that nothing after the wait reads a member of this object.
    Clock &clock = m_clock;
    ApiClient &client = m_client;
    const Json answer = co_await client.postJson(QString::fromLatin1(kClaimPath),
                                                 claimBody(request), /*retry=*/false);
    QString refusedToken;
    try {
        co_return StreamSession::fromClaim(answer, clock);
    } catch (const StreamAddressRefused &) {
        // Read from the raw answer because no session was returned. fromClaim() reads the token
        // before the URL, so a token of the wrong kind has already failed there with another
        // error.
        refusedToken = jsonText(answer, "sessionToken");
    }
    // The lease was granted for an address that is not played: it is given back at once.
    qCWarning(lcStream) << "a claimed stream address was refused";
    if (!refusedToken.isEmpty())
        runInBackground(closeWith(client, refusedToken, QString::fromLatin1(kAbandoned)), lcStream,
                        "refused stream not closed");
    throw StreamAddressRefused();
}

QCoro::Task<std::optional<StreamSession>> StreamApi::renew(QString sessionToken)
{
    Clock &clock = m_clock;
    try {
        Json body = Json::object();
        body["sessionToken"] = sessionToken.toStdString();
        // Renewing a lease twice only extends it: a lost answer is asked again.
        const Json answer = co_await m_client.postJsonRepeatable(QString::fromLatin1(kRenewPath), body);
        co_return StreamSession::fromRenewal(answer, sessionToken, clock);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> StreamApi::close(QString sessionToken, QString reason)
{
    return closeWith(m_client, std::move(sessionToken), std::move(reason));
}

QCoro::Task<void> StreamApi::closeWith(ApiClient &client, QString sessionToken, QString reason)
{
    try {
        Json body = Json::object();
        body["sessionToken"] = sessionToken.toStdString();
        body["reason"] = reason.toStdString();
        // Closing a closed lease changes nothing, so a lost answer is asked again.
        co_await client.postJsonRepeatable(QString::fromLatin1(kClosePath), body);
    } catch (const std::exception &) {
        // The lease expires on the server by itself.
    }
}

void StreamApi::prewarm(StreamClaim request)
{
    // A QCoro task runs at once up to its first wait, and dropPrewarm() empties the slots before
    // it waits. The claim stored below is therefore not wiped by it.
    runInBackground(dropPrewarm(), lcStream, "pre-warmed claim not dropped");
    const QString key = request.fileKey();
    m_pending = Prewarmed{key, SharedTask<StreamSession>(postClaim(std::move(request)))};
}

QCoro::Task<void> StreamApi::dropPrewarm()
{
    // Every release is started before one is awaited, so the closes overlap and the slots are
    // empty by the first wait.
    std::vector<SharedTask<void>> releases;
    if (m_pending)
        releases.emplace_back(release(m_client, m_pending->claim));
    if (m_taken && !m_taken->claim.isFinished())
        releases.emplace_back(release(m_client, m_taken->claim));
    m_pending.reset();
    m_taken.reset();
    for (const auto &r : releases)
        co_await r;
}

QCoro::Task<void> StreamApi::release(ApiClient &client, SharedTask<StreamSession> claim)
{
    QString token;
    try {
        token = (co_await claim).sessionToken;
    } catch (const std::exception &) {
        // A failed claim leaves nothing to close here: postClaim() itself gives back the lease of
        // a refused address.
        co_return;
    }
    co_await closeWith(client, token, QString::fromLatin1(kAbandoned));
}
