#pragma once

#include "features/premium/data/payment_records.h"

#include "core/catalogue/api_content.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The decisions of the Premium page as pure functions of the payments configuration and the
// page's state, so that the views only show what these give.

// One plan card of the current rail.
struct PremiumPlanRow {
    QString code;
    QString title;
    QString subtitle;
    QString price;
    QString priceSuffix; // empty: none
    bool selected = false;
    bool bestValue = false;
    bool sellable = false;
};

// The plan to select on a rail: on Patreon the current choice stays; else the current choice
// when it is sold there, else the rail's default plan.
std::optional<QString> premiumPlanFor(const PremiumOffer &offer, PayRail rail, const std::optional<QString> &planCode);

// The first plan of the offer with the code, or none.
const PremiumPlan *premiumPlanWithCode(const PremiumOffer &offer, const std::optional<QString> &code);

// "30 days", and on Ethiopia for more than a week " · ≈ N ETB/week" with N rounded half away
// from zero.
QString premiumPlanSubtitle(const PremiumPlan &plan, PayRail rail);

QList<PremiumPlanRow> premiumPlanRows(const PremiumOffer &offer, PayRail rail, const std::optional<QString> &planCode);

QString premiumHeadline(const PremiumOffer &offer, PayRail rail, const PremiumPlan *plan);

// A button of the checkout panel. action: "signIn", "becomePatron", "connectPatreon",
// "useTelebirr" or "startCheckout"; empty when the button is disabled.
struct PremiumPanelButton {
    QString label;
    QString action;
    bool primary = false;
    bool linkIcon = false;
    bool busy = false;
};

// The checkout panel's body. kind: "signIn", "patreonActive", "patreon", "comingSoon" or "checkout".
struct PremiumPanel {
    QString kind;
    QString heading;
    QString line;
    QList<PremiumPanelButton> buttons;
    QString note; // empty: none
};

struct PremiumPanelInput {
    const PremiumOffer *offer = nullptr;
    PayRail rail = PayRail::ethiopia;
    const PremiumPlan *plan = nullptr;
    bool signedIn = false;
    bool checkoutBusy = false;
    bool patreonBusy = false;
    QString siteHost; // named in the checkout note
};

PremiumPanel premiumPanel(const PremiumPanelInput &in);

// The member view's line, from the membership (expiry in local time, day first, no leading zeros).
QString premiumActiveLine(const PremiumMembership &membership);

// The backdrop: the first 16 non-empty posters of the "all" slice.
QStringList premiumWallPosters(const ContentSlices &slices);

struct PremiumWallLayout {
    double tileWidth = 0;
    double tileHeight = 0;
    int rows = 0;
    double boxWidth = 0;
    double boxHeight = 0;
};

// Tiles (W + 104) / 4 wide and 1.5 times as high, in rows of four with 8 px gaps; the box is
// W + 128 wide.
PremiumWallLayout premiumWallLayout(double width, int posters);

inline constexpr int kPremiumWallPosters = 16;
