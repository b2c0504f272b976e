// The Premium page's decisions: plan cards per rail, the panel's cases, the plan kept or replaced
// across rail switches, the member line, and the backdrop's posters and layout.

#include "features/premium/premium_screen_rules.h"

#include "support/test_main.h"

#include <QTest>

namespace {

// Builds a plan whose dollar price is fixed at 199 minor units, which the tests expect to see as
// $1.99. A nullopt for inr means the plan has no INR price, which is separate from whether India
// is among its rails.
PremiumPlan plan(const char *code, qint64 days, qint64 etb, std::optional<qint64> inr, QStringList rails)
{
    PremiumPlan p;
    p.code = QString::fromLatin1(code);
    p.name = QStringLiteral("Plan ") + p.code;
    p.durationDays = days;
    p.etbMinor = etb;
    p.usdMinor = 199;
    p.inrMinor = inr;
    p.rails = std::move(rails);
    return p;
}

// The rails a plan is sold on are held as text ids. Patreon is not in this list, so no plan built
// here names it, and the Patreon expectations below do not depend on a plan's rails.
const QStringList kAll{QStringLiteral("ethiopia"), QStringLiteral("india"), QStringLiteral("world")};
const QStringList kEthiopia{QStringLiteral("ethiopia")};

// week: 7 days; month: 30 days at 50000; long: 180 days, Ethiopia only, the best value;
// noInr: sold in India without an INR price.
PremiumOffer offer()
{
    // Tests reach into this list by position (plans[1] is month, plans[3] is noInr), so a new plan
    // belongs at the end. "long" is the best value because 90000 over 180 days is 500 a day,
    // against about 1429 for week, 1667 for month and 10000 for noInr.
    PremiumOffer o;
    o.plans = {plan("week", 7, 10000, 5000, kAll), plan("month", 30, 50000, 14900, kAll),
               plan("long", 180, 90000, std::nullopt, kEthiopia), plan("noInr", 8, 80000, std::nullopt, kAll)};
    o.indiaAvailable = true;
    o.worldAvailable = true;
    return o;
}

// Sets nothing but the poster, the one field the backdrop tests vary. An empty string stands for a
// title without a poster.
ApiContent titled(const QString &poster)
{
    ApiContent c;
    c.posterUrl = poster;
    return c;
}

} // namespace

// Lets PayRail serve as a column type, since QTest::addColumn and QFETCH look types up in Qt's
// meta-type system. The macro has to stand at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(PayRail)

class TestPremiumScreenRules : public QObject
{
    Q_OBJECT

private slots:
    // The weekly figure is the birr price times 7 over the days, shown in whole birr. It appears
    // on the Ethiopian rail for plans longer than a week.
    void subtitles_data()
    {
        QTest::addColumn<qint64>("days");
        QTest::addColumn<qint64>("etb");
        QTest::addColumn<PayRail>("rail");
        QTest::addColumn<QString>("subtitle");
        // At exactly 7 days the weekly figure would just repeat the price, so the subtitle stops
        // at the duration.
        QTest::newRow("a week alone") << qint64(7) << qint64(10000) << PayRail::ethiopia << "7 days";
        // The shortest step past a week already gets the figure: 80000 × 7 / 8 = 70000 minor
        // units, which is 700 ETB.
        QTest::newRow("eight days weekly") << qint64(8) << qint64(80000) << PayRail::ethiopia
                                           << "8 days · ≈ 700 ETB/week";
        // 50000 × 7 / 30 is about 11667 minor units, or 116.67 ETB, so cutting off the fraction
        // would give 116 and fail here.
        QTest::newRow("month rounds up") << qint64(30) << qint64(50000) << PayRail::ethiopia
                                         << "30 days · ≈ 117 ETB/week";
        QTest::newRow("half rounds away from zero") << qint64(14) << qint64(1000) << PayRail::ethiopia
                                                    << "14 days · ≈ 5 ETB/week";
        QTest::newRow("other rails no weekly figure") << qint64(30) << qint64(50000) << PayRail::india << "30 days";
    }

    void subtitles()
    {
        QFETCH(qint64, days);
        QFETCH(qint64, etb);
        QFETCH(PayRail, rail);
        QFETCH(QString, subtitle);
        // The empty braces leave the INR price unset, so the Indian row shows that a subtitle
        // there needs no rupee price.
        QCOMPARE(premiumPlanSubtitle(plan("p", days, etb, {}, kAll), rail), subtitle);
    }

    // Rows keep the order of the offer and are not filtered by rail. A plan that the rail does not
    // sell stays in the list with sellable false, so the same index means the same plan on both
    // the Ethiopian and Indian rails.
    void planRowsPerRail()
    {
        const PremiumOffer o = offer();
        const auto ethiopia = premiumPlanRows(o, PayRail::ethiopia, QStringLiteral("month"));
        QCOMPARE(ethiopia.size(), 4);
        QCOMPARE(ethiopia[1].title, QStringLiteral("Plan month"));
        QVERIFY(ethiopia[1].selected && !ethiopia[0].selected);
        QVERIFY(ethiopia[2].bestValue && !ethiopia[1].bestValue);
        QVERIFY(ethiopia[2].sellable);

        const auto india = premiumPlanRows(o, PayRail::india, QStringLiteral("noInr"));
        // The best-value mark is judged on birr prices and stays on its plan on every rail.
        QVERIFY(india[2].bestValue);
        // "long" lists Ethiopia alone, so in India it is shown but cannot be bought.
        QVERIFY(!india[2].sellable);
        // Being sellable follows the plan's rails and not its price: noInr lists India, so it can
        // be sold there although its price text is empty and its headline ends right after the
        // dash.
        QVERIFY(india[3].sellable);
        QCOMPARE(india[3].price, QString());
        QCOMPARE(premiumHeadline(o, PayRail::india, &o.plans[3]), QStringLiteral("Plan noInr — "));

        // Patreon replaces the plans with one membership row. It counts as selected even though
        // the chosen code passed in is "month", and it carries no best-value mark.
        const auto patreon = premiumPlanRows(o, PayRail::patreon, QStringLiteral("month"));
        QCOMPARE(patreon.size(), 1);
        QCOMPARE(patreon[0].title, QStringLiteral("Monthly membership"));
        QCOMPARE(patreon[0].subtitle, QStringLiteral("Renews monthly on Patreon"));
        QCOMPARE(patreon[0].price, QStringLiteral("$1.99"));
        QCOMPARE(patreon[0].priceSuffix, QStringLiteral("/ month"));
        QVERIFY(patreon[0].selected && patreon[0].sellable && !patreon[0].bestValue);
        // A null plan is valid input. Patreon has its own headline and does not need one, while
        // another rail asks the user to choose.
        QCOMPARE(premiumHeadline(o, PayRail::patreon, nullptr), QStringLiteral("Monthly membership — $1.99"));
        QCOMPARE(premiumHeadline(o, PayRail::ethiopia, nullptr), QStringLiteral("Choose a plan"));
    }

    // An empty text stands for no plan, both as the choice going in and as the result coming out.
    void planAcrossRails_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<PayRail>("rail");
        QTest::addColumn<QString>("kept");
        QTest::newRow("sold there stays") << "month" << PayRail::india << "month";
        // Neither the choice nor the best value can be kept here, as both are "long", which India
        // does not sell. The fallback is "week", the first plan in the offer.
        QTest::newRow("not sold there: default") << "long" << PayRail::india << "week";
        QTest::newRow("nothing chosen: best value") << "" << PayRail::ethiopia << "long";
        // Patreon sells none of these plans, yet the choice survives a visit to it, so switching
        // back to a birr rail can still find "long". With nothing chosen, it does not pick a
        // default either.
        QTest::newRow("patreon keeps the choice") << "long" << PayRail::patreon << "long";
        QTest::newRow("patreon keeps no choice") << "" << PayRail::patreon << "";
    }

    void planAcrossRails()
    {
        QFETCH(QString, chosen);
        QFETCH(PayRail, rail);
        QFETCH(QString, kept);
        // Turns the table's empty text into a real nullopt, because an optional holding an empty
        // code would be a different input.
        const std::optional<QString> current = chosen.isEmpty() ? std::nullopt : std::optional(chosen);
        QCOMPARE(premiumPlanFor(offer(), rail, current).value_or(QString()), kept);
    }

    void panelCases_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<PayRail>("rail");
        QTest::addColumn<int>("patreonState"); // 0 neither, 1 linked, 2 active
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("labels");
        // The headline expected for the month plan on each rail: 50000 becomes 500 ETB, 14900
        // becomes ₹149 and 199 becomes $1.99. Patreon names its membership in place of the plan.
        const QList<std::pair<PayRail, QString>> headlines{{PayRail::ethiopia, "Plan month — 500 ETB"},
                                                           {PayRail::india, "Plan month — ₹149"},
                                                           {PayRail::world, "Plan month — $1.99"},
                                                           {PayRail::patreon, "Monthly membership — $1.99"}};
        // These rows pass Patreon state 2, an active membership, to show that being signed out is
        // decided first: even on the Patreon rail the panel asks for sign-in and keeps the
        // headline.
        for (const auto &[rail, headline] : headlines)
            QTest::addRow("signed out on %s", qPrintable(payRailId(rail)))
                << false << rail << 2 << true << "signIn" << headline << QStringList{"Sign in to subscribe"};
        QTest::newRow("patreon active") << true << PayRail::patreon << 2 << true << "patreonActive"
                                        << "Patreon Premium is active" << QStringList{};
        QTest::newRow("patreon linked") << true << PayRail::patreon << 1 << true << "patreon"
                                        << "Monthly membership — $1.99"
                                        << QStringList{"Become a Patreon", "Check membership again"};
        QTest::newRow("patreon neither") << true << PayRail::patreon << 0 << true << "patreon"
                                         << "Monthly membership — $1.99"
                                         << QStringList{"Become a Patreon", "Connect Patreon account"};
        // A closed rail replaces the plan headline with a notice, and its one button leads to
        // Telebirr, the rail that stays open.
        QTest::newRow("india closed") << true << PayRail::india << 0 << false << "comingSoon"
                                      << "India payments are coming soon" << QStringList{"Use Telebirr"};
        QTest::newRow("crypto closed") << true << PayRail::world << 0 << false << "comingSoon"
                                       << "Crypto is coming soon" << QStringList{"Use Telebirr"};
        // Availability is false here too, yet checkout is offered: the two flags cover India and
        // world and do not close the Ethiopian rail.
        QTest::newRow("telebirr") << true << PayRail::ethiopia << 0 << false << "checkout" << "Plan month — 500 ETB"
                                  << QStringList{"Continue with Telebirr"};
        QTest::newRow("upi") << true << PayRail::india << 0 << true << "checkout" << "Plan month — ₹149"
                             << QStringList{"Pay with UPI"};
        QTest::newRow("crypto") << true << PayRail::world << 0 << true << "checkout" << "Plan month — $1.99"
                                << QStringList{"Pay with crypto"};
    }

    void panelCases()
    {
        QFETCH(bool, signedIn);
        QFETCH(PayRail, rail);
        QFETCH(int, patreonState);
        QFETCH(bool, available);
        QFETCH(QString, kind);
        QFETCH(QString, heading);
        QFETCH(QStringList, labels);
        PremiumOffer o = offer();
        o.indiaAvailable = o.worldAvailable = available;
        // An active membership also counts as linked, so state 2 sets both flags and state 1 just
        // the first.
        o.patreon.linked = patreonState >= 1;
        o.patreon.active = patreonState == 2;
        // The input holds pointers into o, so o must outlive the call and its plans must not
        // change before it. The two false values after signedIn are the order-starting and
        // Patreon-connecting flags, which busyButtons turns on in turn.
        const PremiumPanel panel = premiumPanel({&o, rail, &o.plans[1], signedIn, false, false, "quintaro.example"});
        QCOMPARE(panel.kind, kind);
        QCOMPARE(panel.heading, heading);
        QStringList shown;
        for (const PremiumPanelButton &b : panel.buttons)
            shown << b.label;
        // Comparing whole lists checks the number and order of the buttons as well. QCOMPARE
        // returns on a mismatch, so the indexing below is reached only with the expected buttons
        // present.
        QCOMPARE(shown, labels);
        if (kind == QLatin1String("checkout")) {
            QCOMPARE(panel.note, QStringLiteral("Checkout opens quintaro.example in your browser. Premium unlocks "
                                                "on this device as soon as it is paid."));
            QCOMPARE(panel.buttons[0].action, QStringLiteral("startCheckout"));
            QVERIFY(panel.buttons[0].primary && panel.buttons[0].linkIcon);
        }
        if (kind == QLatin1String("patreon")) {
            // The connect button carries the link icon only until the account is linked.
            QCOMPARE(panel.buttons[1].linkIcon, patreonState == 0);
            QVERIFY(panel.buttons[0].linkIcon && panel.buttons[0].primary);
        }
    }

    // One busy flag is set at a time, so each panel shows the effect of its own flag: new button
    // text and a busy mark.
    void busyButtons()
    {
        const PremiumOffer o = offer();
        const PremiumPanel checkout = premiumPanel({&o, PayRail::ethiopia, &o.plans[1], true, true, false, "x"});
        QCOMPARE(checkout.buttons[0].label, QStringLiteral("Starting your order…"));
        // An empty action leaves a second tap nothing to start while the order is being made.
        QVERIFY(checkout.buttons[0].action.isEmpty());
        QVERIFY(checkout.buttons[0].busy);
        const PremiumPanel patreon = premiumPanel({&o, PayRail::patreon, nullptr, true, false, true, "x"});
        QCOMPARE(patreon.buttons[1].label, QStringLiteral("Connecting…"));
        // A tap while busy is ignored by the link flow itself, so the action stays.
        QCOMPARE(patreon.buttons[1].action, QStringLiteral("connectPatreon"));
        QVERIFY(patreon.buttons[1].busy && !patreon.buttons[1].linkIcon);
    }

    // Rows run from the strongest claim to the weakest: lifetime, then the Patreon sources, then
    // an expiry date, then a general line.
    void activeLines_data()
    {
        QTest::addColumn<bool>("lifetime");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QDateTime>("expires");
        QTest::addColumn<QString>("line");
        const QDateTime march5(QDate(2026, 3, 5), QTime(12, 0), Qt::LocalTime);
        QTest::newRow("lifetime over patreon") << true << "patreon" << QDateTime() << "Lifetime access.";
        // An expiry is set here but must not show, because a Patreon membership is described by
        // its source and not by a date.
        QTest::newRow("patreon") << false << "patreon" << march5
                                 << "Active through your Patreon membership. Patreon manages renewal and cancellation.";
        QTest::newRow("both") << false << "both" << QDateTime() << "Active through Patreon and your direct Premium access.";
        QTest::newRow("expiry without leading zeros") << false << "" << march5 << "Until 5/3/2026.";
        // The same instant expressed in UTC must give the same line, so the date is converted to
        // local time before its day and month are printed, day first.
        QTest::newRow("expiry read in local time") << false << "" << march5.toUTC() << "Until 5/3/2026.";
        QTest::newRow("nothing known") << false << "" << QDateTime()
                                       << "Direct streaming and full-speed downloads are unlocked.";
    }

    void activeLines()
    {
        QFETCH(bool, lifetime);
        QFETCH(QString, source);
        QFETCH(QDateTime, expires);
        QFETCH(QString, line);
        PremiumMembership m;
        m.active = true;
        m.lifetime = lifetime;
        // The membership keeps source and expiry unset when the table gives none, so "nothing
        // known" tests absent values and not empty ones.
        if (!source.isEmpty())
            m.source = source;
        if (expires.isValid())
            m.expiresAt = expires;
        QCOMPARE(premiumActiveLine(m), line);
    }

    void wallPosters_data()
    {
        QTest::addColumn<int>("titles");
        QTest::addColumn<int>("withoutPoster");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<int>("rows");
        // The wall takes at most 16 posters, and the row counts fit four tiles to a row: 8 tiles
        // make 2 rows, 16 make 4, and no tiles make no rows.
        QTest::newRow("10 titles, 2 without poster") << 10 << 2 << 8 << 2;
        QTest::newRow("30 titles") << 30 << 0 << 16 << 4;
        QTest::newRow("none") << 0 << 0 << 0 << 0;
        QTest::newRow("all without poster") << 5 << 5 << 0 << 0;
    }

    void wallPosters()
    {
        QFETCH(int, titles);
        QFETCH(int, withoutPoster);
        QFETCH(int, tiles);
        QFETCH(int, rows);
        QList<ApiContent> all;
        for (int i = 0; i < titles; ++i)
            {
            // Gaps fall on odd positions, between titles that have posters. With 2 missing, i = 1
            // and i = 3 lose theirs (1 / 2 = 0, 3 / 2 = 1), while i = 5 keeps its own since 2 < 2
            // is false. Title 0 thus stays first unless all are missing.
            const bool missing = withoutPoster == titles || (i % 2 == 1 && i / 2 < withoutPoster);
            all << titled(missing ? QString() : QStringLiteral("poster/%1").arg(i));
        }
        // The movie slice comes first on purpose: code that took the first slice, and not the one
        // keyed "all", would return poster/other and fail below.
        const ContentSlices slices{{QStringLiteral("movie"), {titled(QStringLiteral("poster/other"))}},
                                   {QStringLiteral("all"), all}};
        const QStringList posters = premiumWallPosters(slices);
        QCOMPARE(posters.size(), tiles);
        QVERIFY(!posters.contains(QString()));
        QVERIFY(!posters.contains(QStringLiteral("poster/other")));
        if (tiles)
            QCOMPARE(posters.first(), QStringLiteral("poster/0"));
        QCOMPARE(premiumWallLayout(900, int(posters.size())).rows, rows);
    }

    void wallLayout()
    {
        // Four tiles and the three gaps of 8 between them give the width: 4 × 251 + 24 = 1028. A
        // tile is half as tall again as it is wide, 251 × 1.5 = 376.5. The height counts a gap
        // after the last row too, so 4 × 384.5 = 1538.
        const PremiumWallLayout layout = premiumWallLayout(900, 16);
        QCOMPARE(layout.tileWidth, 251.0);
        QCOMPARE(layout.tileHeight, 376.5);
        QCOMPARE(layout.boxWidth, 1028.0);
        QCOMPARE(layout.boxHeight, 4 * (376.5 + 8));
        QVERIFY(premiumWallPosters({}).isEmpty());
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestPremiumScreenRules)
#include "test_premium_screen_rules.moc"
