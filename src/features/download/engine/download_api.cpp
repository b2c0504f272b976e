/*
 * Posts the claim for one file and turns the JSON reply into a DownloadClaim. The coroutine builds
 * the body, waits for the client's answer and hands it to claimOf, which reads the URL, the
 * counted flag and the quota. Absent flags and quota numbers stay unset, so a caller can tell "not
 * reported" from 0 or false.
 */
#include "features/download/engine/download_api.h"

#include "core/api/api_client.h"
#include "core/utils/json.h"

#include <cmath>

namespace {

// Whole numbers are taken as they are and fractions are cut toward zero: 1536.9 gives 1536.
std::optional<qint64> quotaNumber(const Json &quota, const char *key)
{
    const Json &value = jsonAt(quota, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        throw FormatError(std::string("expected a number for \"") + key + "\"");
    if (value.is_number_integer())
        return value.get<qint64>();
    const double d = value.get<double>();
    // The bound stays below the qint64 maximum of about 9.22e18, because converting a double
    // outside that range is undefined. NaN and infinity are refused first.
    if (!std::isfinite(d) || std::abs(d) > 9.0e18)
        throw FormatError(std::string("out of range: \"") + key + "\"");
    return qint64(std::trunc(d));
}

DownloadClaim claimOf(const Json &reply)
{
    if (!reply.is_object())
        throw FormatError("the claim reply is not an object");
    DownloadClaim claim;
    claim.url = jsonText(reply, "url");
    if (!jsonAt(reply, "counted").is_null())
        claim.counted = jsonBool(reply, "counted");
    const Json &quota = jsonAt(reply, "quota");
    if (!quota.is_null() && !quota.is_object())
        throw FormatError("expected an object for \"quota\"");
    claim.quota.usedTodayBytes = quotaNumber(quota, "usedTodayBytes");
    claim.quota.usedMonthBytes = quotaNumber(quota, "usedMonthBytes");
    claim.quota.dailyLimitBytes = quotaNumber(quota, "dailyLimitBytes");
    claim.quota.monthlyLimitBytes = quotaNumber(quota, "monthlyLimitBytes");
    if (!jsonAt(quota, "unlimited").is_null())
        claim.quota.unlimited = jsonBool(quota, "unlimited");
    return claim;
}

} // namespace

// The client is held by reference and must outlive this object.
DownloadApi::DownloadApi(ApiClient &client) : m_client(client) {}

DownloadApi &DownloadApi::instance()
{
    static DownloadApi api(ApiClient::instance());
    return api;
}

QCoro::Task<DownloadClaim> DownloadApi::claim(qint64 channelId, qint64 messageId, QString fileName,
                                              std::optional<qint64> bytes, std::optional<qint64> contentId)
{
    Json body = Json::object();
    body["channelId"] = channelId;
    body["messageId"] = messageId;
    // An unset size or content id is left out of the body, not sent as null.
    if (bytes)
        body["bytes"] = *bytes;
    if (contentId)
        body["contentId"] = *contentId;
    body["fileName"] = fileName.toStdString();
    const Json reply = co_await m_client.postJson(QLatin1String(kClaimPath), std::move(body), false);
    co_return claimOf(reply);
}
