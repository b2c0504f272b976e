/*
 * Sends the payment requests and checks the answers before handing them on. Each call builds its
 * path or body, awaits the client and either returns its result or throws; order answers pass
 * through orderOf and order ids through orderPath. The two reads meant for polling, fetchOrder and
 * fetchPatreonStatus, empty the client's memory cache before they ask.
 */
#include "features/premium/data/payments_api.h"

#include "core/utils/url.h"

namespace {

const QString kConfigPath = QStringLiteral("/api/payments/config");
const QString kPlansPath = QStringLiteral("/api/payments/plans");
const QString kOrdersPath = QStringLiteral("/api/payments/orders");
const QString kPatreonStatusPath = QStringLiteral("/api/payments/patreon/status");
const QString kPatreonStartPath = QStringLiteral("/api/payments/patreon/start");
constexpr char kPatreonReturnPath[] = "/premium";

// The order under "order", or the answer itself when it has no such key (the order's own read).
PaymentOrder orderOf(const Json &answer, bool bareAllowed)
{
    if (!answer.is_object())
        throw FormatError("expected an object for the order answer");
    const bool wrapped = answer.contains("order");
    // The order's own read may hold a bare {"id": ...}, while the answer to a creation must wrap
    // it as {"order": {...}}.
    if (!wrapped && !bareAllowed)
        throw ApiException(QStringLiteral("order_missing"));
    const Json &held = wrapped ? answer["order"] : answer;
    if (held.is_null())
        throw ApiException(QStringLiteral("order_missing"));
    if (!held.is_object())
        throw FormatError("expected an object in \"order\"");
    std::optional<PaymentOrder> order = PaymentOrder::fromJson(held);
    if (!order)
        throw ApiException(QStringLiteral("order_missing"));
    return *std::move(order);
}

QString orderPath(const QString &id)
{
    // An id of ".", ".." (or an empty one) would name another path.
    const std::optional<QString> segment = pathSegment(id);
    if (!segment)
        throw ApiException(QStringLiteral("order_missing"));
    return kOrdersPath + QLatin1Char('/') + *segment;
}

} // namespace

QCoro::Task<PremiumOffer> fetchPremiumOffer(ApiClient &client)
{
    bool usePlans = false;
    Json answer;
    try {
        answer = co_await client.getJson(kConfigPath);
        usePlans = !answer.is_object();
    } catch (const ApiException &e) {
        // Only a 401 leads to the plans endpoint; other failures go on to the caller.
        if (e.status() != 401)
            throw;
        // co_await is not allowed inside a catch handler, so the flag carries the choice out and
        // the second request runs below.
        usePlans = true;
    }
    if (usePlans) {
        answer = co_await client.getJson(kPlansPath);
        if (!answer.is_object())
            throw ApiException(QStringLiteral("Malformed plans response"));
    }
    co_return PremiumOffer::fromJson(answer);
}

QCoro::Task<PaymentOrder> createOrder(QString planCode, PayRail rail, ApiClient &client)
{
    Json body = {{"planCode", planCode.toStdString()}, {"rail", payRailId(rail).toStdString()}};
    auto sent = client.postJson(kOrdersPath, std::move(body), false);
    const Json answer = co_await std::move(sent);
    co_return orderOf(answer, false);
}

QCoro::Task<PaymentOrder> fetchOrder(QString id, ApiClient &client)
{
    // Built before the cache is emptied, so an unusable id throws without costing the cached
    // answers.
    const QString path = orderPath(id);
    client.emptyMemoryCache();
    const Json answer = co_await client.getJson(path);
    co_return orderOf(answer, true);
}

QCoro::Task<Json> submitOrderProof(QString id, QString reference, ApiClient &client)
{
    const QString path = orderPath(id) + QStringLiteral("/proof");
    Json body = {{"reference", reference.toStdString()}};
    auto sent = client.postJson(path, std::move(body), false);
    co_return co_await std::move(sent);
}

QCoro::Task<PatreonInfo> fetchPatreonStatus(ApiClient &client)
{
    client.emptyMemoryCache();
    const Json answer = co_await client.getJson(kPatreonStatusPath);
    // An answer that is not an object reads as neither linked nor active, so a polling caller can
    // simply ask again.
    co_return answer.is_object() ? PatreonInfo::fromJson(answer) : PatreonInfo{};
}

QCoro::Task<QString> startPatreonLink(ApiClient &client)
{
    Json body = {{"returnPath", kPatreonReturnPath}};
    auto sent = client.postJson(kPatreonStartPath, std::move(body), false);
    const Json answer = co_await std::move(sent);
    const Json &url = jsonAt(answer, "url");
    // The kind is tested first because get<std::string>() throws on a value that is not text.
    if (!url.is_string() || url.get<std::string>().empty())
        throw ApiException(QStringLiteral("patreon_start_missing_url"));
    co_return toQString(url);
}
