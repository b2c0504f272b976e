// The payments interface: the records read strictly by kind, prices on whole minor units, the
// plan choice, and the six calls against the stand-in over real HTTP (paths, bodies, one attempt
// for the writes, the configuration's fallback, fresh reads of orders and Patreon state).

#include "support/client_rig.h"
#include "features/premium/data/payments_api.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;

namespace {

// The root of the order addresses: tests append a slash and an id to reach one order, and then
// /proof to reach its payment proof.
const QString kOrdersPath = QStringLiteral("/svc/api/payments/orders");

// Builds a plan in memory with no JSON read, so the plan-choice test does not depend on the
// parser. etb is in minor units, so 30000 is 300 birr; fields not set here keep the defaults of
// PremiumPlan.
PremiumPlan planJson(const char *code, qint64 days, qint64 etb, QStringList rails)
{
    PremiumPlan p;
    p.code = QString::fromLatin1(code);
    p.durationDays = days;
    p.etbMinor = etb;
    p.rails = std::move(rails);
    return p;
}

// Runs read, drops its result and reports whether it ended in a FormatError. Another kind of
// exception is not caught here, so it cannot pass for a refused record.
template<typename F>
bool throwsFormatError(F read)
{
    try {
        read();
    } catch (const FormatError &) {
        return true;
    }
    return false;
}

} // namespace

class TestPaymentsApi : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Replaced in the middle of some tests to act as a client with no session; such a test calls
    // signIn again when it needs a viewer.
    std::unique_ptr<ClientRig> m_rig;

    // Looks the client up through the rig at each call. A reference kept across a replacement of
    // m_rig would point into the destroyed rig.
    ApiClient &client() { return m_rig->api(); }

    // A failing QVERIFY returns from this helper only, so the test is marked failed but its next
    // statements still run.
    void signIn(const TestAccount &account)
    {
        const Json body{{"email", account.email}, {"password", account.password}};
        QVERIFY(settle(client().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
    }

    // Creates the order through the call under test. QVERIFY returns without a value and cannot be
    // used here, so a failure is logged and an empty order is returned; callers then see an empty
    // id.
    PaymentOrder newOrder(const char *planJson = "month", PayRail rail = PayRail::ethiopia)
    {
        const auto made = settle(createOrder(QString::fromLatin1(planJson), rail, client()));
        if (!made.ok())
            qWarning("createOrder failed");
        return made.value.value_or(PaymentOrder{});
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    // Resetting first drops the scripts and counts of the previous test, so the exact counts below
    // start from zero.
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
    }

    // Qt Test runs this after a failed test too, so a client never lives on into the next test's
    // reset.
    void cleanup() { m_rig.reset(); }

    // The present column is needed because a qint64 cannot express a missing price; where it is
    // false, minor is ignored and money gets an empty optional.
    void moneyOnMinorUnits_data()
    {
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("text");
        QTest::newRow("dollars with cents") << qint64(199) << true << "USD" << "$1.99";
        // 50000 divides evenly by 100, so the decimals are dropped; 150 in the next row leaves 50
        // over and keeps both digits.
        QTest::newRow("whole birr") << qint64(50000) << true << "ETB" << "500 ETB";
        QTest::newRow("birr with cents") << qint64(150) << true << "ETB" << "1.50 ETB";
        QTest::newRow("rupees") << qint64(49900) << true << "INR" << "₹499";
        // A missing price gives an empty text, not a price of zero.
        QTest::newRow("no rupee price") << qint64(0) << false << "INR" << "";
        // A currency that is neither birr nor rupees is written with the dollar sign. 5 minor
        // units are 0 whole and 05, so the cents need the leading zero.
        QTest::newRow("other currency") << qint64(5) << true << "EUR" << "$0.05";
        // The whole part is written without grouping marks.
        QTest::newRow("large") << qint64(123456789) << true << "USD" << "$1234567.89";
    }

    void moneyOnMinorUnits()
    {
        QFETCH(qint64, minor);
        QFETCH(bool, present);
        QFETCH(QString, currency);
        QFETCH(QString, text);
        QCOMPARE(money(present ? std::optional(minor) : std::nullopt, currency), text);
    }

    // Unlike money, this label keeps two decimals even for whole amounts and puts the currency
    // code last. The first check sets no currency, so it also covers the ETB default.
    void amountLabelHasTwoDecimals()
    {
        PaymentOrder order;
        order.amountMinor = 50000;
        QCOMPARE(order.amountLabel(), QStringLiteral("500.00 ETB"));
        order.amountMinor = 199;
        order.currency = QStringLiteral("USD");
        QCOMPARE(order.amountLabel(), QStringLiteral("1.99 USD"));
        order.amountMinor = 7;
        QCOMPARE(order.amountLabel(), QStringLiteral("0.07 USD"));
    }

    // bestValueCode compares birr per day over the whole list; defaultPlanFor takes that plan if
    // the rail sells it, and otherwise the first plan that lists the rail. With no plans both are
    // empty.
    void bestValueAndDefaultPlan()
    {
        PremiumOffer offer;
        QVERIFY(!offer.bestValueCode());
        QVERIFY(!offer.defaultPlanFor(PayRail::ethiopia));

        // Equal price per day: the earlier plan stays.
        offer.plans = {planJson("a", 30, 30000, {"ethiopia"}), planJson("b", 60, 60000, {"ethiopia"})};
        // 30000 / 30 and 60000 / 60 are both 1000 a day, so only a strictly lower price may
        // replace the plan found so far.
        QCOMPARE(offer.bestValueCode().value_or(QString()), QStringLiteral("a"));
        // A duration of 0 is judged as one day: 500 a day loses to 100 a day.
        offer.plans = {planJson("zero", 0, 500, {"ethiopia"}), planJson("month", 30, 3000, {"ethiopia"})};
        QCOMPARE(offer.bestValueCode().value_or(QString()), QStringLiteral("month"));
        // Without a birr price a plan is the cheapest.
        offer.plans << planJson("free", 30, 0, {"india"});
        // The rails play no part in the best value: a plan sold on india alone wins with 0 a day
        // against 100.
        QCOMPARE(offer.bestValueCode().value_or(QString()), QStringLiteral("free"));

        // The best value sold only on ethiopia: india takes the first plan that lists it.
        offer.plans = {planJson("month", 30, 30000, {"ethiopia", "world"}), planJson("upi", 30, 30000, {"india"}),
                       planJson("half", 180, 90000, {"ethiopia"})};
        // 90000 / 180 is 500 a day against 30000 / 30, which is 1000.
        QCOMPARE(offer.bestValueCode().value_or(QString()), QStringLiteral("half"));
        QCOMPARE(offer.defaultPlanFor(PayRail::ethiopia).value_or(QString()), QStringLiteral("half"));
        QCOMPARE(offer.defaultPlanFor(PayRail::india).value_or(QString()), QStringLiteral("upi"));
        QCOMPARE(offer.defaultPlanFor(PayRail::world).value_or(QString()), QStringLiteral("month"));
        // No plan lists patreon, so there is no default rather than a plan that cannot be sold
        // there.
        QVERIFY(!offer.defaultPlanFor(PayRail::patreon));
        // Index 1 is upi, the only plan on india. Once it is gone, that rail has no default,
        // although other plans remain.
        offer.plans.removeAt(1);
        QVERIFY(!offer.defaultPlanFor(PayRail::india));
        QVERIFY(!offer.plans.first().sellableOn(PayRail::patreon));
    }

    // Three outcomes must stay apart: a missing field takes its default, a field of the wrong JSON
    // kind throws FormatError, and an order without a usable id gives an empty optional.
    void recordsReadByKind()
    {
        // Fractions are cut toward zero; a numeric text is refused.
        auto order = PaymentOrder::fromJson(Json::parse(R"({"id":"o1","amountMinor":250.7})"));
        // Guards the dereferences below, since a failed check leaves the test at once.
        QVERIFY(order);
        QCOMPARE(order->amountMinor, 250);
        QCOMPARE(order->status, QStringLiteral("unknown"));
        QCOMPARE(order->currency, QStringLiteral("ETB"));
        QVERIFY(throwsFormatError([] { PaymentOrder::fromJson(Json::parse(R"({"id":"o1","amountMinor":"250"})")); }));
        QVERIFY(throwsFormatError([] { PaymentOrder::fromJson(Json::parse(R"({"id":7})")); }));
        QVERIFY(throwsFormatError([] { PaymentOrder::fromJson(Json::parse(R"({"id":"o1","provider":3})")); }));
        // An empty or absent id means that there is no order, which is not an error; the numeric
        // id above is one.
        QVERIFY(!PaymentOrder::fromJson(Json::parse(R"({"id":"","status":"paid"})")));
        QVERIFY(!PaymentOrder::fromJson(Json::parse(R"({"status":"paid"})")));

        const auto planJson = PremiumPlan::fromJson(
            Json::parse(R"({"code":"q","durationDays":90.9,"etbMinor":-3.5,"rails":["ethiopia",2,true]})"));
        // 90.9 becomes 90, and -3.5 becomes -3 and not -4, because the cut goes toward zero and
        // not downward.
        QCOMPARE(planJson.durationDays, 90);
        QCOMPARE(planJson.etbMinor, -3);
        // Entries inside the rails list are turned into text, so 2 and true survive as strings.
        // Only the list itself must be of the right kind, as the text "ethiopia" further down
        // shows.
        QCOMPARE(planJson.rails, (QStringList{"ethiopia", "2", "true"}));
        QVERIFY(planJson.sellableOn(PayRail::ethiopia));
        QVERIFY(!planJson.sellableOn(PayRail::world));
        QCOMPARE(planJson.priceOn(PayRail::india), QString());
        QVERIFY(throwsFormatError([] { PremiumPlan::fromJson(Json::parse(R"({"rails":"ethiopia"})")); }));
        QVERIFY(throwsFormatError([] { PremiumPlan::fromJson(Json::parse(R"({"usdMinor":"199"})")); }));

        const auto offer = PremiumOffer::fromJson(Json::parse(
            R"({"plans":[{"code":"a"},3,null],"rails":{"world":{"available":true},"ethiopia":{"payee":{"name":"X","number":911}}},
                "membership":{"active":true,"expiresAt":"not a date","source":"both"},"openOrder":{"id":""}})"));
        // Of three entries only the object is kept; 3 and null are skipped without failing the
        // whole offer.
        QCOMPARE(offer.plans.size(), 1);
        QVERIFY(offer.worldAvailable);
        QVERIFY(!offer.indiaAvailable);
        // A payee whose number is not text is dropped as a whole, and the rest of the offer is
        // still read.
        QVERIFY(!offer.payee);
        QVERIFY(!offer.openOrder);
        QVERIFY(offer.membership.active);
        // An unreadable date leaves the expiry empty but does not end the membership, which stays
        // active.
        QVERIFY(!offer.membership.expiresAt);
        QCOMPARE(offer.membership.source.value_or(QString()), QStringLiteral("both"));
        // The JSON has no patreon part, so this is the default price.
        QCOMPARE(offer.patreon.monthlyPriceUsdMinor, 199);
        // A container of the wrong kind fails the whole offer, in contrast to the bad entries
        // tolerated above.
        QVERIFY(throwsFormatError([] { PremiumOffer::fromJson(Json::parse(R"({"rails":[]})")); }));
        QVERIFY(throwsFormatError([] { PremiumOffer::fromJson(Json::parse(R"({"patreon":{"available":"yes"}})")); }));
        QVERIFY(throwsFormatError([] { PremiumOffer::fromJson(Json::parse(R"({"plans":{}})")); }));
        QVERIFY(throwsFormatError([] { PremiumOffer::fromJson(Json::parse(R"({"openOrder":"o1"})")); }));
    }

    void configFallsBackToPlansWhenSignedOut()
    {
        const auto offer = settle(fetchPremiumOffer(client()));
        QVERIFY(offer.ok());
        QCOMPARE(offer.value->plans.size(), 4);
        QVERIFY(!offer.value->membership.active);
        QVERIFY(!offer.value->openOrder);
        // The payee has to come with the plans answer as well, because a signed-out viewer gets
        // nothing from the configuration.
        QCOMPARE(offer.value->payee->number, QStringLiteral("0911 234 567"));
        QCOMPARE(offer.value->bestValueCode().value_or(QString()), QStringLiteral("half-year"));
        QCOMPARE(offer.value->defaultPlanFor(PayRail::india).value_or(QString()), QStringLiteral("month"));
        QCOMPARE(offer.value->plans[1].rails, (QStringList{"ethiopia", "world", "2"}));
        QCOMPARE(offer.value->plans[1].priceOn(PayRail::india), QString());
        // One request each: the configuration is asked, refuses, and is not tried again before the
        // plans are read.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/payments/config")), 1);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/payments/plans")), 1);

        // Both refusing: the plans endpoint's 401 reaches the caller.
        m_rig = std::make_unique<ClientRig>(m_service->origin());
        // Only the plans need a script, since the new rig has no session and the configuration
        // refuses it without help.
        m_service->script(QStringLiteral("/svc/api/payments/plans"), {Answer::withJson(Json{{"message", "no"}}, 401)});
        const auto refused = settle(fetchPremiumOffer(client()));
        // value_or(-1) turns a failure without an HTTP status into a plain mismatch instead of a
        // bad access.
        QCOMPARE(refused.apiError()->status().value_or(-1), 401);

        // A configuration that is no object is asked again of the plans; plans that are no object fail.
        signIn(kBen);
        m_service->script(QStringLiteral("/svc/api/payments/config"), {Answer::withJson(Json::array())});
        m_service->script(QStringLiteral("/svc/api/payments/plans"), {Answer::withJson(Json::array())});
        const auto malformed = settle(fetchPremiumOffer(client()));
        QCOMPARE(malformed.apiError()->message(), QStringLiteral("Malformed plans response"));
        // This error comes from the shape of the body and not from a refusal, so it carries no
        // status.
        QVERIFY(!malformed.apiError()->status());

        // Other failures of the configuration are not covered up by the plans.
        m_rig = std::make_unique<ClientRig>(m_service->origin());
        signIn(kBen);
        m_service->script(QStringLiteral("/svc/api/payments/config"), {Answer::withJson(Json{{"message", "x"}}, 403)});
        // Falling back here would hide the 403 from the caller; only a signed-out or malformed
        // configuration leads to the plans.
        QCOMPARE(settle(fetchPremiumOffer(client())).apiError()->status().value_or(-1), 403);
    }

    void configOfTheSignedInViewer()
    {
        signIn(kAda);
        const auto ada = settle(fetchPremiumOffer(client()));
        QVERIFY(ada.ok());
        QVERIFY(ada.value->membership.active);
        QVERIFY(ada.value->membership.expiresAt);
        // The expiry is measured against the current time, so a lower bound is checked instead of
        // an exact moment.
        QVERIFY(*ada.value->membership.expiresAt > QDateTime::currentDateTimeUtc().addDays(29));
        QVERIFY(!ada.value->indiaAvailable);
        QCOMPARE(ada.value->supportUrl.value_or(QString()), QStringLiteral("https://t.me/quintaro_support"));
        // The open order comes back with the configuration; the configuration itself may come from
        // the memory cache, which the order's creation emptied.
        const PaymentOrder order = newOrder();
        const auto again = settle(fetchPremiumOffer(client()));
        QCOMPARE(again.value->openOrder->id, order.id);
        // One read before the order and one after it. A count of 1 would mean the second offer
        // came from the cache and could not contain the new order.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/payments/config")), 2);
    }

    void ordersAreCreatedInOneAttempt()
    {
        signIn(kBen);
        const PaymentOrder order = newOrder("year", PayRail::ethiopia);
        QVERIFY(!order.id.isEmpty());
        QCOMPARE(order.status, QStringLiteral("pending"));
        QCOMPARE(order.amountLabel(), QStringLiteral("2000.00 ETB"));
        QVERIFY(!order.redirectUrl);
        const auto sent = m_service->log(kOrdersPath).last();
        // The comparison is exact, so the body holds the plan and the rail and nothing else; no
        // price is sent, and the amount comes from the service.
        QVERIFY(sent.json() == (Json{{"planCode", "year"}, {"rail", "ethiopia"}}));

        // Closed rails refuse; an open one hands out an https page.
        QCOMPARE(settle(createOrder(QStringLiteral("month"), PayRail::india, client())).apiError()->status().value_or(-1), 409);
        m_service->control("POST", QStringLiteral("/__control/payments/rails"), Json{{"india", true}});
        const PaymentOrder upi = newOrder("month", PayRail::india);
        QCOMPARE(upi.currency, QStringLiteral("INR"));
        QVERIFY(upi.redirectUrl && upi.redirectUrl->startsWith(QStringLiteral("https://")));
        // Opening the rail is not enough: the half-year plan is not sold on india, so the service
        // still refuses with 409.
        QCOMPARE(settle(createOrder(QStringLiteral("half-year"), PayRail::india, client())).apiError()->status().value_or(-1), 409);

        // A server failure is not tried again: the service may have made the order.
        m_service->reset();
        // The reset puts the order count back to zero, so the 1 checked below is the failed
        // attempt alone.
        signIn(kBen);
        m_service->script(kOrdersPath, {Answer{.status = 503}}, "POST");
        QVERIFY(!settle(createOrder(QStringLiteral("month"), PayRail::ethiopia, client())).ok());
        QCOMPARE(m_service->count(kOrdersPath), 1);

        // Answers without a usable order.
        for (const Json &answer : {Json{{"ok", true}}, Json{{"order", nullptr}}, Json{{"order", {{"id", ""}}}}}) {
            // No order key, a null order and an order with an empty id all end in the same
            // order_missing error.
            m_service->script(kOrdersPath, {Answer::withJson(answer)}, "POST");
            QCOMPARE(settle(createOrder(QStringLiteral("month"), PayRail::ethiopia, client())).apiError()->message(),
                     QStringLiteral("order_missing"));
        }
        m_service->script(kOrdersPath, {Answer::withJson(Json{{"order", "o1"}})}, "POST");
        // An order given as text is of the wrong kind and counts as a reading failure, not as a
        // missing order.
        QVERIFY(failedReading(settle(createOrder(QStringLiteral("month"), PayRail::ethiopia, client()))));
    }

    void ordersAreReadAfreshUnderTheirOwnSegment()
    {
        signIn(kBen);
        const PaymentOrder order = newOrder();
        const QString path = kOrdersPath + QLatin1Char('/') + order.id;
        QVERIFY(settle(fetchOrder(order.id, client())).ok());
        QVERIFY(settle(fetchOrder(order.id, client())).ok());
        // Two calls make two requests: an order's status can change at any time, so no read may be
        // served from the cache.
        QCOMPARE(m_service->count(path), 2);

        // Statuses move on the service's word only.
        m_service->control("POST", QStringLiteral("/__control/payments/order"),
                           Json{{"id", order.id.toStdString()}, {"script", {"verifying", "paid"}}});
        QCOMPARE(settle(fetchOrder(order.id, client())).value->status, QStringLiteral("verifying"));
        const auto paid = settle(fetchOrder(order.id, client()));
        QVERIFY(paid.value->isPaid());
        const auto status = settle(client().getJson(QStringLiteral("/api/premium/download/status")));
        // The paid order also shows in the viewer's premium status; a missing field would read as
        // false and fail here.
        QCOMPARE(status.value->value("premium", false), true);

        // An id goes into the path as one encoded segment.
        QCOMPARE(settle(fetchOrder(QStringLiteral("a/b"), client())).apiError()->status().value_or(-1), 404);
        // With a bare slash the id would become two segments and address something below an order
        // named a.
        QVERIFY(m_service->log(kOrdersPath).last().target.endsWith("/orders/a%2Fb"));
        // Percent-encoding leaves dots unchanged, and a URL resolver takes .. as a step up, so
        // this id has to end in an error of its own.
        QCOMPARE(settle(fetchOrder(QStringLiteral(".."), client())).apiError()->message(),
                 QStringLiteral("order_missing"));

        // The bare order is read too; another viewer's order is not found.
        m_service->script(path, {Answer::withJson(Json{{"id", order.id.toStdString()}, {"status", "settled"}})});
        // The answer has no surrounding order key, and settled counts as paid just like paid does.
        QVERIFY(settle(fetchOrder(order.id, client())).value->isPaid());
        m_rig = std::make_unique<ClientRig>(m_service->origin());
        signIn(kAda);
        QCOMPARE(settle(fetchOrder(order.id, client())).apiError()->status().value_or(-1), 404);
    }

    void proofsAreSentOnce()
    {
        signIn(kBen);
        const PaymentOrder order = newOrder();
        const QString proof = kOrdersPath + QLatin1Char('/') + order.id + QStringLiteral("/proof");
        QVERIFY(settle(submitOrderProof(order.id, QStringLiteral("CDL7XK"), client())).ok());
        QVERIFY(m_service->log(proof).last().json() == (Json{{"reference", "CDL7XK"}}));
        // An accepted proof does not pay the order; it only moves it on to verifying.
        QCOMPARE(settle(fetchOrder(order.id, client())).value->status, QStringLiteral("verifying"));

        m_service->script(proof, {Answer{.status = 502}}, "POST");
        QVERIFY(!settle(submitOrderProof(order.id, QStringLiteral("CDL7XK"), client())).ok());
        // One accepted proof and one that met the 502. A third would mean that the failed write
        // was repeated.
        QCOMPARE(m_service->count(proof), 2);

        m_service->control("POST", QStringLiteral("/__control/payments/order"),
                           Json{{"id", order.id.toStdString()}, {"status", "expired"}});
        // An expired order takes no more proofs, and the service's 409 reaches the caller.
        QCOMPARE(settle(submitOrderProof(order.id, QStringLiteral("CDL7XK"), client())).apiError()->status().value_or(-1), 409);
    }

    void patreonStatusAndStart()
    {
        signIn(kCleo);
        const auto cleo = settle(fetchPatreonStatus(client()));
        QVERIFY(cleo.value->linked);
        QVERIFY(!cleo.value->active);
        QVERIFY(settle(fetchPatreonStatus(client())).ok());
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/payments/patreon/status")), 2);
        // Cleo is linked already, so the service refuses to start another link.
        QCOMPARE(settle(startPatreonLink(client())).apiError()->status().value_or(-1), 409);

        m_rig = std::make_unique<ClientRig>(m_service->origin());
        signIn(kBen);
        const auto url = settle(startPatreonLink(client()));
        QVERIFY(url.ok());
        QVERIFY(url.value->startsWith(QStringLiteral("https://")));
        const QString start = QStringLiteral("/svc/api/payments/patreon/start");
        QVERIFY(m_service->log(start).last().json() == (Json{{"returnPath", "/premium"}}));
        m_service->script(start, {Answer::withJson(Json{{"url", ""}})}, "POST");
        QCOMPARE(settle(startPatreonLink(client())).apiError()->message(), QStringLiteral("patreon_start_missing_url"));
        // Earlier starts are in this count too, so the check below compares with it and sees only
        // the attempt that met the 500.
        const int sent = m_service->count(start);
        m_service->script(start, {Answer{.status = 500}}, "POST");
        QVERIFY(!settle(startPatreonLink(client())).ok());
        QCOMPARE(m_service->count(start), sent + 1);

        m_service->control("POST", QStringLiteral("/__control/payments/patreon"),
                           Json{{"user", "u-ben"}, {"linked", true}, {"active", true}});
        QVERIFY(settle(fetchPatreonStatus(client())).value->active);
        m_service->script(QStringLiteral("/svc/api/payments/patreon/status"), {Answer::withJson(Json::array())});
        // A status answer that is no object reads as not linked instead of failing; the value is
        // present even here.
        QVERIFY(!settle(fetchPatreonStatus(client())).value->linked);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included after it.
QUINTARO_TEST_GUILESS_MAIN(TestPaymentsApi)
#include "test_payments_api.moc"
