/*
 * Turns the payments configuration and the page's current choices into the texts, cards, buttons
 * and measures that the Premium page shows. Nothing is fetched or remembered here: apart from the
 * local time zone, an answer depends on the arguments alone. Patreon is handled ahead of the plan
 * logic throughout, because it sells one monthly membership instead of the offer's plans. The
 * panel builds on the headline, so both name the same plan and price.
 */
#include "features/premium/premium_screen_rules.h"

#include <QDateTime>

#include <cmath>

std::optional<QString> premiumPlanFor(const PremiumOffer &offer, PayRail rail, const std::optional<QString> &planCode)
{
    // The code passes through untouched, even when none, so a plan picked on another rail is still
    // there when the viewer comes back from Patreon.
    if (rail == PayRail::patreon)
        return planCode;
    // No code and an unknown code both give a null plan here, which falls through to the rail's
    // default just like a plan not sold on this rail.
    if (const PremiumPlan *current = premiumPlanWithCode(offer, planCode); current && current->sellableOn(rail))
        return planCode;
    return offer.defaultPlanFor(rail);
}

// The result points into offer.plans: it is valid only while that offer lives and its list is
// unchanged.
const PremiumPlan *premiumPlanWithCode(const PremiumOffer &offer, const std::optional<QString> &code)
{
    if (!code)
        return nullptr;
    for (const PremiumPlan &plan : offer.plans)
        if (plan.code == *code)
            return &plan;
    return nullptr;
}

QString premiumPlanSubtitle(const PremiumPlan &plan, PayRail rail)
{
    QString text = QString::number(plan.durationDays) + QStringLiteral(" days");
    // A plan of 7 days or less gets no weekly figure; at exactly 7 it would only repeat the price.
    // Example: 14 days at etbMinor 12500 is 125 / 2 = 62.5 a week, shown as "14 days · ≈ 63
    // ETB/week".
    if (rail == PayRail::ethiopia && plan.durationDays > 7) {
        // std::round takes halves away from zero.
        const double perWeek = double(plan.etbMinor) / 100.0 / (double(plan.durationDays) / 7.0);
        text += QStringLiteral(" · ≈ ") + QString::number(qint64(std::round(perWeek))) + QStringLiteral(" ETB/week");
    }
    return text;
}

QList<PremiumPlanRow> premiumPlanRows(const PremiumOffer &offer, PayRail rail, const std::optional<QString> &planCode)
{
    QList<PremiumPlanRow> rows;
    if (rail == PayRail::patreon) {
        // The membership has no plan code, so its one row is marked selected and sellable outright
        // instead of being compared with planCode.
        rows.append({QString(), QStringLiteral("Monthly membership"), QStringLiteral("Renews monthly on Patreon"),
                     money(offer.patreon.monthlyPriceUsdMinor, QStringLiteral("USD")), QStringLiteral("/ month"), true,
                     false, true});
        return rows;
    }
    // Asked without a rail, so the same plan carries the mark on each direct rail. When there is
    // none, no row is marked.
    const std::optional<QString> best = offer.bestValueCode();
    // Plans not sold on this rail still get a row, with sellable false, so the view has to respect
    // that flag.
    for (const PremiumPlan &plan : offer.plans) {
        rows.append({plan.code, plan.name, premiumPlanSubtitle(plan, rail), plan.priceOn(rail), QString(),
                     planCode && plan.code == *planCode, best && plan.code == *best, plan.sellableOn(rail)});
    }
    return rows;
}

QString premiumHeadline(const PremiumOffer &offer, PayRail rail, const PremiumPlan *plan)
{
    // Tested before the plan, since a null plan is normal on Patreon and must not ask the viewer
    // to choose one.
    if (rail == PayRail::patreon)
        return QStringLiteral("Monthly membership — ") + money(offer.patreon.monthlyPriceUsdMinor, QStringLiteral("USD"));
    if (!plan)
        return QStringLiteral("Choose a plan");
    return plan->name + QStringLiteral(" — ") + plan->priceOn(rail);
}

// The first state that applies wins: signed out, then Patreon, then a rail not yet available, then
// checkout. The order matters, since a signed-out viewer gets the sign-in panel even on a rail
// that is still to come.
PremiumPanel premiumPanel(const PremiumPanelInput &in)
{
    // Stands in while no offer is loaded, so the code below can read fields without null checks.
    // It is static because the reference outlives the statement that binds it.
    static const PremiumOffer none;
    const PremiumOffer &offer = in.offer ? *in.offer : none;
    const QString headline = premiumHeadline(offer, in.rail, in.plan);
    if (!in.signedIn)
        return {QStringLiteral("signIn"), headline, QStringLiteral("Sign in to continue — it takes a few seconds."),
                {{QStringLiteral("Sign in to subscribe"), QStringLiteral("signIn"), true, false, false}},
                QStringLiteral("Direct plans use Telebirr in Ethiopia, UPI in India, or crypto where available. "
                               "Card and PayPal are Patreon-only.")};
    if (in.rail == PayRail::patreon) {
        const PatreonInfo &patreon = offer.patreon;
        if (patreon.active)
            return {QStringLiteral("patreonActive"), QStringLiteral("Patreon Premium is active"),
                    QStringLiteral("Your Patreon membership is connected and confirmed."), {}, QString()};
        // Being busy outranks being linked, so a repeated check also reads "Connecting…" while it
        // runs. The link icon below appears only when the account is neither linked nor being
        // connected.
        const QString connect = in.patreonBusy ? QStringLiteral("Connecting…")
                                : patreon.linked ? QStringLiteral("Check membership again")
                                                 : QStringLiteral("Connect Patreon account");
        return {QStringLiteral("patreon"), headline,
                patreon.linked ? QStringLiteral("Patreon is connected. Your membership is being checked now.")
                               : QStringLiteral("Finish securely on Patreon, then connect that same account to "
                                                "activate Premium."),
                {{QStringLiteral("Become a Patreon"), QStringLiteral("becomePatron"), true, true, false},
                 {connect, QStringLiteral("connectPatreon"), false, !patreon.linked && !in.patreonBusy, in.patreonBusy}},
                QStringLiteral("Card and PayPal are handled by Patreon. This membership renews monthly until "
                               "cancelled there.")};
    }
    if (in.rail == PayRail::world && !offer.worldAvailable)
        return {QStringLiteral("comingSoon"), QStringLiteral("Crypto is coming soon"),
                QStringLiteral("Pay with Telebirr today — crypto is on the way."),
                {{QStringLiteral("Use Telebirr"), QStringLiteral("useTelebirr"), false, false, false}}, QString()};
    if (in.rail == PayRail::india && !offer.indiaAvailable)
        return {QStringLiteral("comingSoon"), QStringLiteral("India payments are coming soon"),
                QStringLiteral("Pay with Telebirr today — UPI is on the way."),
                {{QStringLiteral("Use Telebirr"), QStringLiteral("useTelebirr"), false, false, false}}, QString()};
    QString line;
    QString label;
    switch (in.rail) {
    case PayRail::india:
        line = QStringLiteral("Pay by UPI on the secure payment page, then enter your 12-digit UTR there.");
        label = QStringLiteral("Pay with UPI");
        break;
    case PayRail::world:
        line = QStringLiteral("USDT, BTC, ETH and more — you finish on OxaPay's secure page.");
        label = QStringLiteral("Pay with crypto");
        break;
    // Only Ethiopia gets here, as Patreon has already returned above.
    default:
        line = QStringLiteral("Pay with Telebirr in under a minute.");
        label = QStringLiteral("Continue with Telebirr");
        break;
    }
    PremiumPanelButton checkout{label, QStringLiteral("startCheckout"), true, true, false};
    // The whole button is replaced: the empty action leaves a press with nothing to start while an
    // order is being created.
    if (in.checkoutBusy)
        checkout = {QStringLiteral("Starting your order…"), QString(), true, false, true};
    return {QStringLiteral("checkout"), headline, line, {checkout},
            QStringLiteral("Checkout opens ") + in.siteHost
                + QStringLiteral(" in your browser. Premium unlocks on this device as soon as it is paid.")};
}

// Checked from strongest to weakest: lifetime access hides both the source and any expiry, and a
// membership involving Patreon shows no end date even if expiresAt is set.
QString premiumActiveLine(const PremiumMembership &membership)
{
    if (membership.lifetime)
        return QStringLiteral("Lifetime access.");
    if (membership.source == QLatin1String("patreon"))
        return QStringLiteral("Active through your Patreon membership. Patreon manages renewal and cancellation.");
    if (membership.source == QLatin1String("both"))
        return QStringLiteral("Active through Patreon and your direct Premium access.");
    if (membership.expiresAt) {
        // Converted before the date is taken, because the day can differ: 22:30 UTC on 4 March is
        // already 5 March at UTC+3, giving "Until 5/3/" and the year.
        const QDate day = membership.expiresAt->toLocalTime().date();
        return QStringLiteral("Until %1/%2/%3.").arg(day.day()).arg(day.month()).arg(day.year());
    }
    return QStringLiteral("Direct streaming and full-speed downloads are unlocked.");
}

QStringList premiumWallPosters(const ContentSlices &slices)
{
    QStringList posters;
    for (const auto &[name, titles] : slices) {
        // Only the first slice with this name is read; the break after the inner loop ends the
        // search. Without such a slice the list stays empty.
        if (name != QLatin1String("all"))
            continue;
        for (const ApiContent &title : titles) {
            if (title.posterUrl.isEmpty())
                continue;
            posters.append(title.posterUrl);
            // Counted after skipping titles without a poster, so those do not use up places. A
            // short slice simply gives fewer.
            if (posters.size() == kPremiumWallPosters)
                break;
        }
        break;
    }
    return posters;
}

PremiumWallLayout premiumWallLayout(double width, int posters)
{
    PremiumWallLayout layout;
    // 24 is the three 8 px gaps between four tiles. For a width of 400 a tile is 504 / 4 = 126
    // wide and 189 high, and 4 × 126 + 24 fills the 528 px box.
    layout.tileWidth = (width + 128 - 24) / 4;
    layout.tileHeight = 1.5 * layout.tileWidth;
    // Integer division rounding up: 5 posters need 8 / 4 = 2 rows, 16 need 4, and none or a
    // negative count gives 0 rows and a box of no height.
    layout.rows = (qMax(0, posters) + 3) / 4;
    layout.boxWidth = width + 128;
    layout.boxHeight = layout.rows * (layout.tileHeight + 8);
    return layout;
}
