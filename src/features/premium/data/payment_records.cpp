/*
 * Turns decoded payments JSON into typed records and answers the price, plan and status questions
 * asked of them. PremiumOffer::fromJson is the top of the tree: it reads the plans, rail flags,
 * Patreon state, membership, payee and open order, handing nested objects to the fromJson of their
 * own record. A FormatError from one of them ends the whole read. The rail table links the PayRail
 * values to the ids that plans list, and the same two digit helpers serve both prices and order
 * amounts. No mutable state is shared, so calls may come in any order.
 */
#include "features/premium/data/payment_records.h"

#include <cstdlib>
#include <limits>

namespace {

struct RailName {
    PayRail rail;
    const char *id;
};

// Both lookups below read this table, so a new rail needs a row here; without one its id is empty
// and no text maps back to it.
constexpr RailName kRails[] = {
    {PayRail::ethiopia, "ethiopia"},
    {PayRail::india, "india"},
    {PayRail::world, "world"},
    {PayRail::patreon, "patreon"},
};

// Hundredths of a minor amount as two digits, sign left to the caller.
QString hundredths(qint64 minor)
{
    // The remainder keeps the sign of the amount in C++, hence llabs: 1205 gives "05" and -50
    // gives "50".
    return QStringLiteral("%1").arg(std::llabs(minor % 100), 2, 10, QLatin1Char('0'));
}

// The whole units of a minor amount with its sign (-0.50 keeps its minus).
QString wholeUnits(qint64 minor)
{
    // Division cuts toward zero, so -50 gives 0 here and the minus has to come from the amount
    // itself.
    const QString units = QString::number(std::llabs(minor / 100));
    return minor < 0 ? QLatin1Char('-') + units : units;
}

const Json &objectMember(const Json &holder, const char *key)
{
    return jsonObjectOf(jsonAt(holder, key), key);
}

} // namespace

QString payRailId(PayRail rail)
{
    for (const RailName &r : kRails)
        if (r.rail == rail)
            return QString::fromLatin1(r.id);
    return {};
}

std::optional<PayRail> payRailFromId(const QString &id)
{
    for (const RailName &r : kRails)
        if (id == QLatin1String(r.id))
            return r.rail;
    return std::nullopt;
}

QString money(std::optional<qint64> minor, const QString &currency)
{
    if (!minor)
        return {};
    const qint64 m = *minor;
    const QString number = m % 100 == 0 ? wholeUnits(m) : wholeUnits(m) + QLatin1Char('.') + hundredths(m);
    if (currency == QLatin1String("ETB"))
        return number + QStringLiteral(" ETB");
    if (currency == QLatin1String("INR"))
        return QStringLiteral("₹") + number;
    return QLatin1Char('$') + number;
}

PremiumPlan PremiumPlan::fromJson(const Json &object)
{
    PremiumPlan plan;
    plan.code = jsonText(object, "code");
    plan.name = jsonText(object, "name");
    plan.durationDays = jsonWhole(object, "durationDays").value_or(0);
    plan.etbMinor = jsonWhole(object, "etbMinor").value_or(0);
    // A missing dollar or rupee price stays unset and prints as empty text, while a missing birr
    // price above becomes 0 and prints as "0 ETB".
    plan.usdMinor = jsonWhole(object, "usdMinor");
    plan.inrMinor = jsonWhole(object, "inrMinor");
    // An entry such as the number 5 is kept as "5", which equals no rail id and so does not make
    // the plan sellable anywhere.
    for (const Json &rail : jsonListOf(jsonAt(object, "rails"), "rails"))
        plan.rails << (rail.is_string() ? toQString(rail) : QString::fromStdString(rail.dump()));
    return plan;
}

// Patreon is refused even when the plan lists it, because that rail has no orders to create.
bool PremiumPlan::sellableOn(PayRail rail) const
{
    return rail != PayRail::patreon && rails.contains(payRailId(rail));
}

QString PremiumPlan::priceOn(PayRail rail) const
{
    switch (rail) {
    case PayRail::ethiopia:
        return money(etbMinor, QStringLiteral("ETB"));
    case PayRail::india:
        return money(inrMinor, QStringLiteral("INR"));
    case PayRail::world:
    case PayRail::patreon:
        break;
    }
    return money(usdMinor, QStringLiteral("USD"));
}

PremiumMembership PremiumMembership::fromJson(const Json &object)
{
    PremiumMembership membership;
    membership.active = jsonBool(object, "active");
    membership.lifetime = jsonBool(object, "lifetime");
    if (const auto text = jsonOptionalText(object, "expiresAt")) {
        QDateTime at = QDateTime::fromString(*text, Qt::ISODateWithMs);
        // Bad text gives an invalid QDateTime, not an exception; storing it would make expiresAt
        // look set.
        if (at.isValid())
            membership.expiresAt = std::move(at);
    }
    membership.source = jsonOptionalText(object, "source");
    return membership;
}

PatreonInfo PatreonInfo::fromJson(const Json &object)
{
    PatreonInfo info;
    info.creatorUrl = jsonOptionalText(object, "creatorUrl");
    // The 199 repeats the member's initialiser in the header, so the two must change together; as
    // dollars, money would print it as "$1.99".
    info.monthlyPriceUsdMinor = jsonWhole(object, "monthlyPriceUsdMinor").value_or(199);
    info.linked = jsonBool(object, "linked");
    info.active = jsonBool(object, "active");
    (void)jsonBool(object, "available"); // read for its kind only
    return info;
}

std::optional<TelebirrPayee> TelebirrPayee::fromJson(const Json &object)
{
    const Json &name = jsonAt(object, "name");
    const Json &number = jsonAt(object, "number");
    // A name or number of the wrong kind gives no payee here, where the other records would throw.
    if (!name.is_string() || !number.is_string())
        return std::nullopt;
    return TelebirrPayee{toQString(name), toQString(number)};
}

std::optional<PaymentOrder> PaymentOrder::fromJson(const Json &object)
{
    const QString id = jsonText(object, "id");
    PaymentOrder order;
    order.id = id;
    order.status = jsonText(object, "status", order.status);
    order.planCode = jsonText(object, "planCode");
    order.amountMinor = jsonWhole(object, "amountMinor").value_or(0);
    order.currency = jsonText(object, "currency", order.currency);
    order.redirectUrl = jsonOptionalText(object, "redirectUrl");
    for (const char *kept : {"provider", "reviewReason", "expiresAt"})
        (void)jsonOptionalText(object, kept); // read for their kind only
    // The id is tested last, so a key of the wrong kind throws even in an order without an id.
    if (id.isEmpty())
        return std::nullopt;
    return order;
}

bool PaymentOrder::isPaid() const
{
    return status == QLatin1String("paid") || status == QLatin1String("settled");
}

bool PaymentOrder::isDead() const
{
    return status == QLatin1String("expired") || status == QLatin1String("canceled")
        || status == QLatin1String("failed");
}

bool PaymentOrder::awaitsReview() const
{
    return status == QLatin1String("pending_review");
}

QString PaymentOrder::amountLabel() const
{
    return wholeUnits(amountMinor) + QLatin1Char('.') + hundredths(amountMinor) + QLatin1Char(' ') + currency;
}

PremiumOffer PremiumOffer::fromJson(const Json &object)
{
    PremiumOffer offer;
    for (const Json &plan : jsonListOf(jsonAt(object, "plans"), "plans"))
        if (plan.is_object())
            offer.plans << PremiumPlan::fromJson(plan);
    const Json &rails = objectMember(object, "rails");
    offer.worldAvailable = jsonBool(objectMember(rails, "world"), "available");
    offer.indiaAvailable = jsonBool(objectMember(rails, "india"), "available");
    offer.patreon = PatreonInfo::fromJson(objectMember(object, "patreon"));
    offer.membership = PremiumMembership::fromJson(objectMember(object, "membership"));
    offer.supportUrl = jsonOptionalText(object, "supportUrl");
    const Json &ethiopia = objectMember(rails, "ethiopia");
    if (!jsonAt(ethiopia, "payee").is_null())
        offer.payee = TelebirrPayee::fromJson(objectMember(ethiopia, "payee"));
    if (!jsonAt(object, "openOrder").is_null())
        offer.openOrder = PaymentOrder::fromJson(objectMember(object, "openOrder"));
    return offer;
}

std::optional<QString> PremiumOffer::bestValueCode() const
{
    std::optional<QString> best;
    double bestPerDay = std::numeric_limits<double>::infinity();
    for (const PremiumPlan &plan : plans) {
        const double days = plan.durationDays <= 0 ? 1.0 : double(plan.durationDays);
        // Floating division keeps close prices apart: 100 over 30 days and 100 over 31 days would
        // both be 3 as integers.
        const double perDay = double(plan.etbMinor) / days;
        if (perDay < bestPerDay) {
            bestPerDay = perDay;
            best = plan.code;
        }
    }
    return best;
}

std::optional<QString> PremiumOffer::defaultPlanFor(PayRail rail) const
{
    if (rail == PayRail::patreon || plans.isEmpty())
        return std::nullopt;
    // Best value is judged by the birr price on every rail; the rail only decides whether that
    // plan may be used.
    const std::optional<QString> best = bestValueCode();
    for (const PremiumPlan &plan : plans)
        if (best && plan.code == *best && plan.sellableOn(rail))
            return plan.code;
    for (const PremiumPlan &plan : plans)
        if (plan.sellableOn(rail))
            return plan.code;
    return std::nullopt;
}
