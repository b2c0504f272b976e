#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class ApiClient;

// The viewer's download allowance as the claim reports it. No caller uses it yet.
struct DownloadQuota {
    std::optional<qint64> usedTodayBytes;
    std::optional<qint64> usedMonthBytes;
    std::optional<qint64> dailyLimitBytes;
    std::optional<qint64> monthlyLimitBytes;
    std::optional<bool> unlimited;
};

struct DownloadClaim {
    QString url; // empty when the reply has none
    std::optional<bool> counted;
    DownloadQuota quota;
};

// Claims the signed URL of one release file, once per call: never repeated here.
class DownloadApi
{
public:
    static constexpr char kClaimPath[] = "/api/premium/download/claim";

    explicit DownloadApi(ApiClient &client);
    static DownloadApi &instance();

    // Failures: ApiException from the client; FormatError when a successful reply is not an
    // object or holds a value of the wrong type.
    QCoro::Task<DownloadClaim> claim(qint64 channelId, qint64 messageId, QString fileName,
                                     std::optional<qint64> bytes = std::nullopt,
                                     std::optional<qint64> contentId = std::nullopt);

private:
    ApiClient &m_client;
};
