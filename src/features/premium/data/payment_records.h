#pragma once

#include "core/utils/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The four ways to pay, in their wire order. Patreon never has orders.
enum class PayRail { ethiopia, india, world, patreon };

// The wire name of a rail, which is also its own name.
QString payRailId(PayRail rail);
// The rail of a wire name, or none.
std::optional<PayRail> payRailFromId(const QString &id);

// An amount in minor units: divided by 100, a whole result without decimals, any other with two;
// "ETB" after the number, "INR" as "₹" before it, every other currency as "$" before it. No amount
// gives the empty text. Written without the locale: prices read the same on every machine.
QString money(std::optional<qint64> minor, const QString &currency);

// The records below come from decoded JSON objects. An absent or null key takes its default; a
// present key of another JSON kind (a number where text is expected, a numeric text where a
// number is expected) throws FormatError. Numbers may be fractional and are cut toward zero.

struct PremiumPlan {
    QString code;
    QString name;
    qint64 durationDays = 0;
    qint64 etbMinor = 0;
    std::optional<qint64> usdMinor;
    std::optional<qint64> inrMinor;
    QStringList rails; // rail ids; an entry that is not text keeps its printed form

    static PremiumPlan fromJson(const Json &object);
    bool sellableOn(PayRail rail) const;
    QString priceOn(PayRail rail) const;
};

struct PremiumMembership {
    bool active = false;
    bool lifetime = false;
    std::optional<QDateTime> expiresAt; // unparsable reads as none
    std::optional<QString> source;      // "patreon" and "both" carry a meaning

    static PremiumMembership fromJson(const Json &object);
};

struct PatreonInfo {
    std::optional<QString> creatorUrl;
    qint64 monthlyPriceUsdMinor = 199;
    bool linked = false; // the viewer's Patreon account is connected
    bool active = false; // the Patreon membership counts as Premium

    static PatreonInfo fromJson(const Json &object);
};

// The account Telebirr payments go to.
struct TelebirrPayee {
    QString name;
    QString number;

    // None unless both "name" and "number" hold text.
    static std::optional<TelebirrPayee> fromJson(const Json &object);
};

struct PaymentOrder {
    QString id;
    QString status = QStringLiteral("unknown");
    QString planCode;
    qint64 amountMinor = 0;
    QString currency = QStringLiteral("ETB");
    std::optional<QString> redirectUrl; // the provider's hosted payment page

    // None when "id" is absent or empty.
    static std::optional<PaymentOrder> fromJson(const Json &object);

    // Status classes, exact and case-sensitive; every other status is alive and unpaid.
    bool isPaid() const;
    bool isDead() const;
    bool awaitsReview() const;
    // Two decimals, a blank and the currency: 50000 in ETB reads "500.00 ETB".
    QString amountLabel() const;
};

// The payments configuration.
struct PremiumOffer {
    QList<PremiumPlan> plans;
    bool worldAvailable = false;
    bool indiaAvailable = false;
    PatreonInfo patreon;
    PremiumMembership membership;
    std::optional<QString> supportUrl;
    std::optional<TelebirrPayee> payee;
    std::optional<PaymentOrder> openOrder;

    static PremiumOffer fromJson(const Json &object);

    // The plan with the lowest birr price per day (a duration of 0 or less counts as one day);
    // the earlier plan wins a tie. None without plans.
    std::optional<QString> bestValueCode() const;
    // The plan to preselect on a rail: the best-value plan when it is sold there, else the first
    // plan sold there; none for Patreon or when no plan is sold there.
    std::optional<QString> defaultPlanFor(PayRail rail) const;
};
