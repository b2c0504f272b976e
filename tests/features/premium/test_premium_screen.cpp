// The Premium page's controller on the program's root view, against the stand-in with the
// production client: the configuration for signed-out and signed-in viewers, sign-in and reload,
// checkout (a new order, the open order reused, refusals, hosted pages opened only when they may
// be launched, the order sheet and what follows its answer), the Patreon start and its status
// watch on the injected clock, and the backdrop's posters.

#include "../shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/platform/app_state_source.h"
#include "core/platform/url_opener.h"
#include "core/session/auth_service.h"
#include "core/stream/premium_status.h"
#include "core/telemetry/scheduler.h"
#include "core/theme/motion.h"
#include "features/premium/data/payments_api.h"
#include "core/navigation/navigator.h"
#include "features/premium/premium_opener.h"
#include "features/premium/premium_screen_controller.h"
#include "features/premium/widgets/order_sheet_controller.h"
#include "features/premium/widgets/order_sheet_services.h"
#include "support/client_rig.h"
#include "support/stand_in.h"
#include "support/view_rig.h"

#include "support/test_main.h"

#include <QTest>

namespace {

// Keeps each URL in order of arrival and reports success, so tests can check what would have been
// opened without starting a browser.
struct RecordingOpener final : UrlOpener {
    QList<QUrl> opened;
    bool openExternal(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

const QString kConfig = QStringLiteral("/svc/api/payments/config");
const QString kOrders = QStringLiteral("/svc/api/payments/orders");
const QString kPatreonStart = QStringLiteral("/svc/api/payments/patreon/start");
const QString kPatreonStatus = QStringLiteral("/svc/api/payments/patreon/status");

} // namespace

class TestPremiumScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Loaded once for the class; cleanup pops what a test left on top of its page.
    ShellScene scene;
    TestClock m_clock;
    // Takes m_clock in its initializer, so the clock has to be declared before it. Polls and
    // watches come due only when a test calls advance().
    ManualScheduler m_scheduler{m_clock};
    AppStateSource m_states;
    RecordingOpener m_opener;
    // Raised by the sign-in step installed in initTestCase, and set back to zero by init.
    int m_signIns = 0;
    // Declared last and so destroyed first, before the scheduler and the opener it was given.
    std::unique_ptr<PremiumScreenController> m_page;

    // Goes through the shared AuthService and blocks until it has finished. Calling it while
    // another account is signed in changes the viewer, as the Cleo tests do.
    void signIn(const TestAccount &account)
    {
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(account.email),
                                                      QString::fromLatin1(account.password)));
        QVERIFY(AuthService::instance().isSignedIn());
    }

    // A new page, loaded.
    PremiumScreenController *open()
    {
        // Replaces the previous page, so a pointer returned by an earlier open() is no longer
        // valid.
        m_page = std::make_unique<PremiumScreenController>();
        m_page->setView(scene.shell());
        m_page->start();
        // A failed load ends the wait too, so the test of failures can use this helper. After a
        // timeout the page is still returned; callers check offerLoaded() or loadFailed()
        // themselves.
        if (!QTest::qWaitFor([this] { return m_page->offerLoaded() || m_page->loadFailed(); }, 20000))
            qWarning("the configuration did not load");
        return m_page.get();
    }

    // Climbs to the item without a parent and searches everything visible below it, so messages
    // outside the page are found as well. The text must match in full and must not be empty: an
    // item without a text property reads as an empty string.
    bool showsText(const QString &text) const
    {
        QQuickItem *top = scene.window->contentItem();
        while (top->parentItem())
            top = top->parentItem();
        for (QQuickItem *item : ViewRig::descendants(top))
            if (item->isVisible() && item->property("text").toString() == text)
                return true;
        return false;
    }

    // Null when nothing is on top, or when the top object has no controller of this type. It
    // therefore also serves as the check that no order sheet is open.
    OrderSheetController *sheet() const
    {
        QObject *top = scene.root()->topObject();
        return top ? top->property("controller").value<OrderSheetController *>() : nullptr;
    }

    void settle(const QString &id, const char *status)
    {
        m_service->control("POST", QStringLiteral("/__control/payments/order"),
                           Json{{"id", id.toStdString()}, {"status", status}});
    }

    QString lastOrderId()
    {
        const Json orders = m_service->control("GET", QStringLiteral("/__control/payments/orders"));
        return orders["orders"].empty() ? QString()
                                        : QString::fromStdString(orders["orders"].back()["id"].get<std::string>());
    }

    void setPatreon(const TestAccount &account, bool linked, bool active)
    {
        m_service->control("POST", QStringLiteral("/__control/payments/patreon"),
                           Json{{"user", account.id}, {"linked", linked}, {"active", active}});
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        // Without transitions the checks need not wait for items to fade or slide.
        Motion::instance().setAnimationsOff(true);
        // The sheet and the page get the same scheduler and opener, so one advance() moves both
        // the sheet's polling and the page's Patreon watch. The pointers lead to members of this
        // object and stay in use until cleanupTestCase takes the services out.
        OrderSheetServices::replace(OrderSheetServices{&api(), &m_scheduler, &m_states, &m_opener});
        PremiumScreenServices::replace(PremiumScreenServices{
            &api(), &m_scheduler, &m_opener, &PremiumStatus::instance(), [this](QQuickItem *) -> QCoro::Task<void> {
                // Stands in for the sign-in dialog: it counts the request and signs Ben in. As a
                // coroutine lambda it reads this from its closure, so whatever holds the closure
                // must keep it until the sign-in has finished.
                ++m_signIns;
                auto signing = AuthService::instance().signIn(QString::fromLatin1(kBen.email),
                                                              QString::fromLatin1(kBen.password));
                co_await std::move(signing);
            }});
        QVERIFY(scene.load(1280, 800));
    }

    void cleanupTestCase()
    {
        m_page.reset();
        PremiumScreenServices::replace(std::nullopt);
        OrderSheetServices::replace(std::nullopt);
        QCoro::waitFor(AuthService::instance().signOut());
        scene.unload();
    }

    void init()
    {
        m_service->reset();
        // The client outlives each test, so without this a configuration cached by the last one
        // could be served again.
        api().clearCache();
        m_opener.opened.clear();
        m_signIns = 0;
        signIn(kBen);
        // PremiumStatus is shared as well. Reading it anew after the reset removes a membership
        // that the previous test paid for.
        QCoro::waitFor(PremiumStatus::instance().refresh());
    }

    void cleanup()
    {
        if (scene.root()->depth() > 1)
            scene.root()->popUntilPage();
        // The page's checkout waits for the sheet's answer, so the sheet has to be gone before the
        // page is destroyed.
        QTRY_VERIFY(!sheet());
        m_page.reset();
    }

    void signedOutSeesPlansAndSignsIn()
    {
        // init has signed Ben in, so the signed-out case must undo that and also drop answers
        // cached for him.
        QCoro::waitFor(AuthService::instance().signOut());
        api().clearCache();
        PremiumScreenController *page = open();
        QVERIFY(page->offerLoaded());
        QVERIFY(!page->signedIn());
        QVERIFY(!page->isMember());
        QCOMPARE(page->rail(), PayRail::ethiopia);
        // The best value is preselected on the Ethiopia rail.
        QCOMPARE(page->planCode().value_or(QString()), QStringLiteral("half-year"));
        QCOMPARE(page->panelMap().value("kind").toString(), QStringLiteral("signIn"));
        // Taken before signing in, since the signed-out load may already have asked for the
        // configuration.
        const int configs = m_service->count(kConfig);

        page->act(QStringLiteral("signIn"));
        QTRY_COMPARE(m_signIns, 1);
        // Exactly one more read: signing in reloads the offer once, and the panel turns into the
        // checkout with the plan still selected.
        QTRY_COMPARE(m_service->count(kConfig), configs + 1);
        QTRY_VERIFY(page->signedIn());
        QTRY_COMPARE(page->panelMap().value("kind").toString(), QStringLiteral("checkout"));
        QCOMPARE(page->panelMap().value("heading").toString(), QStringLiteral("6 Months — 900 ETB"));
    }

    void failedLoadAndRetry()
    {
        // A read may be tried more than once. Several failures are queued so that a later attempt
        // does not succeed and hide the failed load.
        m_service->script(kConfig, {StandIn::Answer{.status = 500}, StandIn::Answer{.status = 500},
                                    StandIn::Answer{.status = 500}, StandIn::Answer{.status = 500}});
        PremiumScreenController *page = open();
        QVERIFY(page->loadFailed());
        QVERIFY(!page->offerLoaded());
        // Removes whatever 500s are left over, so the reload below meets the normal configuration.
        m_service->script(kConfig, {});
        api().clearCache();
        page->reload();
        QTRY_VERIFY(page->offerLoaded());
        QVERIFY(!page->loadFailed());
    }

    void railSwitchesKeepOrReplaceThePlan()
    {
        // Must come before open(), because the page learns which rails are open from the
        // configuration it loads.
        m_service->control("POST", QStringLiteral("/__control/payments/rails"), Json{{"india", true}});
        PremiumScreenController *page = open();
        QCOMPARE(page->planCode().value_or(QString()), QStringLiteral("half-year"));
        page->chooseRail(QStringLiteral("india"));
        // The half-year plan is not sold in India: the first plan sold there.
        QCOMPARE(page->planCode().value_or(QString()), QStringLiteral("month"));
        page->choosePlan(QStringLiteral("half-year")); // not sellable here: ignored
        QCOMPARE(page->planCode().value_or(QString()), QStringLiteral("month"));
        // The year plan is sold in India, so this choice is accepted.
        page->choosePlan(QStringLiteral("year"));
        page->chooseRail(QStringLiteral("patreon"));
        QCOMPARE(page->planCode().value_or(QString()), QStringLiteral("year"));
        page->chooseRail(QStringLiteral("ethiopia"));
        // The chosen year stays although half-year is the best value on this rail: a plan is
        // replaced only when the new rail does not sell it.
        QCOMPARE(page->planCode().value_or(QString()), QStringLiteral("year"));
        page->chooseRail(QStringLiteral("world"));
        // Only india was opened above, so world still shows its closed panel, whose button leads
        // back to the Ethiopia rail.
        QCOMPARE(page->panelMap().value("kind").toString(), QStringLiteral("comingSoon"));
        page->act(QStringLiteral("useTelebirr"));
        QCOMPARE(page->rail(), PayRail::ethiopia);
    }

    void telebirrCheckoutUntilWelcome()
    {
        PremiumScreenController *page = open();
        QVERIFY(!page->isMember());
        const int posts = m_service->count(kOrders);
        page->act(QStringLiteral("startCheckout"));
        // Checked before the event loop runs again, so busy must be set inside act() itself and
        // not when the answer arrives.
        QVERIFY(page->checkoutBusy());
        QCOMPARE(page->panelMap().value("buttons").toList().first().toMap().value("label").toString(),
                 QStringLiteral("Starting your order…"));
        page->act(QStringLiteral("startCheckout")); // one checkout at a time
        QTRY_VERIFY(sheet());
        // Two clicks and one more request: the second act() was dropped because the first was
        // still busy.
        QCOMPARE(m_service->count(kOrders), posts + 1);
        QCOMPARE(sheet()->face(), QStringLiteral("telebirr"));
        QVERIFY(!sheet()->hosted());
        QVERIFY(m_opener.opened.isEmpty());

        settle(lastOrderId(), "paid");
        m_scheduler.advance(OrderSheetController::kPollMs);
        QTRY_VERIFY(!sheet());
        QTRY_VERIFY(showsText(QStringLiteral("Welcome to Premium")));
        QVERIFY(page->isMember());
        // The shared status is refreshed as well, not just this page's own view of the membership.
        QTRY_VERIFY(PremiumStatus::instance().premium());
        QVERIFY(page->activeLine().startsWith(QStringLiteral("Until ")));
        QTRY_VERIFY(!page->checkoutBusy());
    }

    void openOrderIsReusedOnlyForItsPlanOnEthiopia()
    {
        // An alive order of the month plan exists before the page opens.
        auto made = createOrder(QStringLiteral("month"), PayRail::ethiopia, api());
        // Made with the page's own client but before the page exists, so that the configuration
        // brings it along as the open order.
        const PaymentOrder existing = QCoro::waitFor(std::move(made));
        api().clearCache();
        PremiumScreenController *page = open();
        QVERIFY(page->offer()->openOrder);
        // The page would preselect half-year, which does not match the open order, so month has to
        // be chosen.
        page->choosePlan(QStringLiteral("month"));
        const int posts = m_service->count(kOrders);
        page->act(QStringLiteral("startCheckout"));
        QTRY_VERIFY(sheet());
        // No further request: the sheet opened on the order that came with the configuration.
        QCOMPARE(m_service->count(kOrders), posts);
        QCOMPARE(sheet()->order().id, existing.id);
        // Closing the sheet without paying ends the checkout; until then another startCheckout
        // would be ignored.
        scene.root()->popUntilPage();
        QTRY_VERIFY(!page->checkoutBusy());

        // Another plan: a new order.
        page->choosePlan(QStringLiteral("year"));
        page->act(QStringLiteral("startCheckout"));
        QTRY_VERIFY(sheet());
        QCOMPARE(m_service->count(kOrders), posts + 1);
        QVERIFY(sheet()->order().id != existing.id);
    }

    // A 409 means that the rail is closed and has a message of its own; the 500 row covers the
    // general one.
    void refusedOrders_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("409") << 409 << "This payment method is not available yet";
        QTest::newRow("500") << 500 << "Couldn't start the order";
    }

    void refusedOrders()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        PremiumScreenController *page = open();
        m_service->script(kOrders, {StandIn::Answer::withJson(Json{{"message", "no"}}, status)}, "POST");
        page->act(QStringLiteral("startCheckout"));
        QTRY_VERIFY(showsText(message));
        QTRY_VERIFY(!page->checkoutBusy());
        QVERIFY(!sheet());
        // init reset the counts, so 1 is this refused attempt alone: the page does not send it
        // again.
        QCOMPARE(m_service->count(kOrders), 1);
    }

    void orderRefusedSignedOutSignsIn()
    {
        PremiumScreenController *page = open();
        m_service->script(kOrders, {StandIn::Answer::withJson(Json{{"message", "signed out"}}, 401)}, "POST");
        const int configs = m_service->count(kConfig);
        page->act(QStringLiteral("startCheckout"));
        QTRY_COMPARE(m_signIns, 1);
        QTRY_VERIFY(!page->checkoutBusy());
        // The reload has gone out before busy ends, so no wait is needed here.
        QVERIFY(m_service->count(kConfig) > configs);
        // After signing in, the page only reloads; it does not go on with the order by itself, so
        // no sheet may appear.
        QVERIFY(!sheet());
    }

    void hostedPagesOpenOnlyWhenLaunchable_data()
    {
        QTest::addColumn<QString>("rail");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("hosted");
        QTest::newRow("india https") << "india" << "https" << true;
        QTest::newRow("crypto https") << "world" << "https" << true;
        QTest::newRow("crypto http") << "world" << "http" << false;
        QTest::newRow("crypto javascript") << "world" << "javascript" << false;
    }

    void hostedPagesOpenOnlyWhenLaunchable()
    {
        QFETCH(QString, rail);
        QFETCH(QString, form);
        QFETCH(bool, hosted);
        m_service->control("POST", QStringLiteral("/__control/payments/rails"), Json{{"india", true}, {"world", true}});
        m_service->control("POST", QStringLiteral("/__control/payments/redirect"), Json{{"form", form.toStdString()}});
        PremiumScreenController *page = open();
        page->chooseRail(rail);
        page->act(QStringLiteral("startCheckout"));
        QTRY_VERIFY(sheet());
        QCOMPARE(sheet()->hosted(), hosted);
        // With a redirect that cannot be launched, the sheet falls back to the Telebirr face even
        // though the order was made on the world rail.
        QCOMPARE(sheet()->face(), hosted ? QStringLiteral("hosted") : QStringLiteral("telebirr"));
        if (hosted) {
            QCOMPARE(m_opener.opened.size(), 1);
            QCOMPARE(m_opener.opened.first().scheme(), QStringLiteral("https"));
            // The address ends in the id of the newest order, so the page opened belongs to this
            // checkout.
            QVERIFY(m_opener.opened.first().path().endsWith(QStringLiteral("/pay/") + lastOrderId()));
        } else {
            QVERIFY(m_opener.opened.isEmpty());
        }
    }

    void patreonStartsOnceAndWatches()
    {
        PremiumScreenController *page = open();
        page->chooseRail(QStringLiteral("patreon"));
        QCOMPARE(page->panelMap().value("kind").toString(), QStringLiteral("patreon"));
        // Called twice in a row without letting the event loop run; the second call meets the busy
        // flag, so one start and one opened page result.
        page->act(QStringLiteral("connectPatreon"));
        page->act(QStringLiteral("connectPatreon"));
        QVERIFY(page->patreonBusy());
        QTRY_VERIFY(!page->patreonBusy());
        QCOMPARE(m_service->count(kPatreonStart), 1);
        QCOMPARE(m_opener.opened.size(), 1);
        QCOMPARE(m_opener.opened.first().host(), QStringLiteral("patreon.quintaro.test"));
        // The number of the latest watch, which grows by one with each start that leads to
        // watching.
        QCOMPARE(page->patreonWatch(), 1);

        // Nothing is asked before the first period.
        QVERIFY(syncRequests(api()));
        QCOMPARE(m_service->count(kPatreonStatus), 0);
        m_scheduler.advance(PremiumScreenController::kPatreonPeriodMs);
        QTRY_COMPARE(m_service->count(kPatreonStatus), 1);

        // Linked, not active: one reload a cycle.
        setPatreon(kBen, true, false);
        // Read again before each advance, so that every period is judged by its own single reload.
        int configs = m_service->count(kConfig);
        m_scheduler.advance(PremiumScreenController::kPatreonPeriodMs);
        QTRY_COMPARE(m_service->count(kConfig), configs + 1);
        QTRY_COMPARE(page->panelMap().value("line").toString(),
                     QStringLiteral("Patreon is connected. Your membership is being checked now."));
        configs = m_service->count(kConfig);
        m_scheduler.advance(PremiumScreenController::kPatreonPeriodMs);
        // Being linked does not end the watch: it goes on reading and reloading until the
        // membership is active.
        QTRY_COMPARE(m_service->count(kConfig), configs + 1);

        // Active: the last reload, then the watch ends.
        setPatreon(kBen, true, true);
        m_scheduler.advance(PremiumScreenController::kPatreonPeriodMs);
        QTRY_COMPARE(page->panelMap().value("kind").toString(), QStringLiteral("patreonActive"));
        const int reads = m_service->count(kPatreonStatus);
        // Three more periods would give three more reads if the watch were still running.
        m_scheduler.advance(PremiumScreenController::kPatreonPeriodMs * 3);
        QVERIFY(syncRequests(api()));
        QCOMPARE(m_service->count(kPatreonStatus), reads);
    }

    void patreonRefusedStartStillWatches()
    {
        signIn(kCleo); // linked already: the start answers 409
        PremiumScreenController *page = open();
        page->chooseRail(QStringLiteral("patreon"));
        QCOMPARE(page->panelMap().value("buttons").toList().at(1).toMap().value("label").toString(),
                 QStringLiteral("Check membership again"));
        page->act(QStringLiteral("connectPatreon"));
        QTRY_VERIFY(!page->patreonBusy());
        QCOMPARE(m_service->count(kPatreonStart), 1);
        QVERIFY(m_opener.opened.isEmpty());
        // The 409 says that the account is already linked. The page shows no error and opens
        // nothing, but it starts the watch to follow the membership.
        QVERIFY(!showsText(QStringLiteral("Couldn't start the Patreon connection")));
        m_scheduler.advance(PremiumScreenController::kPatreonPeriodMs);
        QTRY_COMPARE(m_service->count(kPatreonStatus), 1);

        // A second start: the first watch ends at its next check, only the newer one reads.
        page->act(QStringLiteral("connectPatreon"));
        QTRY_COMPARE(m_service->count(kPatreonStart), 2);
        QTRY_VERIFY(!page->patreonBusy());
        // The second start takes number 2. The first watch comes due at the same advance, finds
        // that it is no longer the current one and ends without asking.
        QCOMPARE(page->patreonWatch(), 2);
        m_scheduler.advance(PremiumScreenController::kPatreonPeriodMs);
        QTRY_COMPARE(m_service->count(kPatreonStatus), 2);
        QVERIFY(syncRequests(api()));
        // One read from the first period and one from this one. Two live watches would have made
        // it 3, so the count is compared again after syncRequests in case a late request was
        // missed.
        QCOMPARE(m_service->count(kPatreonStatus), 2);

        // The page closes mid-wait: nothing more is asked.
        m_page.reset();
        // The watch was still waiting when the page was destroyed. Time moves on past its next
        // check, which must not reach the service.
        m_scheduler.advance(PremiumScreenController::kPatreonPeriodMs * 2);
        QVERIFY(syncRequests(api()));
        QCOMPARE(m_service->count(kPatreonStatus), 2);
    }

    void patreonStartFailureIsShown()
    {
        PremiumScreenController *page = open();
        page->chooseRail(QStringLiteral("patreon"));
        m_service->script(kPatreonStart, {StandIn::Answer{.status = 502}}, "POST");
        page->act(QStringLiteral("connectPatreon"));
        QTRY_VERIFY(showsText(QStringLiteral("Couldn't start the Patreon connection")));
        QTRY_VERIFY(!page->patreonBusy());
        // A real failure starts no watch, unlike the 409 of an account that is already linked.
        QCOMPARE(page->patreonWatch(), 0);
    }

    void membersAndTheirLines()
    {
        signIn(kCleo);
        PremiumScreenController *page = open();
        QVERIFY(page->isMember());
        QCOMPARE(page->activeLine(), QStringLiteral("Lifetime access."));
        // Cleo's Patreon is linked but not active, and her access is for life, so there is nothing
        // to manage until the state changes below.
        QVERIFY(!page->managePatreon());
        setPatreon(kCleo, true, true);
        // Without this the reload could be answered from the cache with the state from before the
        // change.
        api().clearCache();
        page->reload();
        QTRY_VERIFY(page->managePatreon());
        page->openManagePatreon();
        QTRY_COMPARE(m_opener.opened.size(), 1);
        QCOMPARE(m_opener.opened.first().toString(), QStringLiteral("https://patreon.quintaro.test/quintaro"));
    }

    void legalPagesAndJoinPage()
    {
        PremiumScreenController *page = open();
        page->openLegal(QStringLiteral("/terms"));
        page->openLegal(QStringLiteral("/elsewhere"));
        page->act(QStringLiteral("becomePatron"));
        // The stand-in's origin is plain HTTP on loopback: not launchable, so only the join page opens.
        QTRY_COMPARE(m_opener.opened.size(), 1);
        QCOMPARE(m_opener.opened.first().scheme(), QStringLiteral("https"));
    }

    // As a viewer: the page pushed by the opener that Premium-requiring roads call, Telebirr
    // chosen with the mouse, the order sheet, paid, the member view; at a wide and a narrow size.
    void thePageThroughItsButtons_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 800;
    }

    void thePageThroughItsButtons()
    {
        QFETCH(int, width);
        // Resized before the page is pushed, so it is laid out at this width from the start.
        QVERIFY(scene.resize(width, 800));
        QQuickItem *home = scene.find(QStringLiteral("HomeScreen"));
        QVERIFY(home);
        // A QPointer turns null if the navigator is destroyed while the test runs, where a plain
        // pointer would dangle.
        QPointer<Navigator> pages = Navigator::of(home);
        const int depth = pages->depth();
        bool closed = false;
        auto opening = [](QQuickItem *context, bool *done) -> QCoro::Task<void> {
            // Context and done are parameters because a coroutine copies those into its own frame,
            // while captures would stay in the closure. done points to the local closed, so the
            // test has to wait for the page to close before it returns.
            co_await openPremium(context);
            *done = true;
        };
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle. It resumes when the page closes.
        opening(home, &closed);
        QTRY_COMPARE(pages->depth(), depth + 1);
        auto *screen = qobject_cast<QQuickItem *>(pages->topObject());
        QCOMPARE(screen->objectName(), QStringLiteral("premiumScreen"));
        // Visible items only: the member and sales views are both built, one faded out.
        auto child = [screen](const char *name) -> QQuickItem * {
            // Searched anew at each call and null while nothing matches, so tests wait for an item
            // before they read from it.
            for (QQuickItem *item : ViewRig::descendants(screen))
                if (item->objectName() == QLatin1String(name) && item->isVisible())
                    return item;
            return nullptr;
        };
        QTRY_VERIFY(child("panelHeading"));
        QTRY_COMPARE(child("panelHeading")->property("text").toString(), QStringLiteral("6 Months — 900 ETB"));
        QTRY_VERIFY(child("posterWall"));
        int tiles = 0;
        // The comparison counts as 0 or 1, so the sum is the number of tiles; 16 is also the limit
        // that the poster test checks.
        for (QQuickItem *item : ViewRig::descendants(screen))
            tiles += item->objectName() == QLatin1String("wallTile");
        QVERIFY(tiles > 0 && tiles <= 16);

        // Scrolls the page's list until the item is in the window, as a viewer would.
        auto reveal = [&](QQuickItem *item) {
            QQuickItem *list = child("premiumList");
            const QPointF at = item->mapToItem(list, QPointF(0, 0));
            // Content shorter than the list would give a negative limit; qMax keeps it at 0, since
            // qBound needs its lower bound not to exceed the upper one.
            const qreal maxY = qMax(0.0, list->property("contentHeight").toReal() - list->height());
            // The item's place in the content, less half the list, puts its top in the middle.
            // With contentY 100, at.y() 700 and a height of 600 the target is 500; if the content
            // is 1000 high, maxY is 400 and the list stops there.
            const qreal target = list->property("contentY").toReal() + at.y() - list->height() / 2;
            list->setProperty("contentY", qBound(0.0, target, maxY));
            return item;
        };

        // The India card with the mouse: closed in tests, so the panel offers Telebirr.
        scene.click(child("method_india"));
        QTRY_COMPARE(child("panelHeading")->property("text").toString(), QStringLiteral("India payments are coming soon"));
        scene.frame(QStringLiteral("premium_india_closed_%1").arg(width));
        scene.click(child("method_patreon"));
        QTRY_COMPARE(child("panelHeading")->property("text").toString(), QStringLiteral("Monthly membership — $1.99"));
        QVERIFY(child("panel_connectPatreon"));
        scene.frame(QStringLiteral("premium_patreon_%1").arg(width));
        // Back to India, because the closed rail's panel is the one with the Telebirr button.
        scene.click(child("method_india"));
        QTRY_COMPARE(child("panelHeading")->property("text").toString(), QStringLiteral("India payments are coming soon"));
        scene.click(reveal(child("panel_useTelebirr")));
        // Now the month and no longer half-year: India does not sell half-year, so choosing it
        // switched the plan to month, and Ethiopia sells that too and keeps it.
        QTRY_COMPARE(child("panelHeading")->property("text").toString(), QStringLiteral("1 Month — 300 ETB"));
        scene.frame(QStringLiteral("premium_sales_%1").arg(width));

        scene.click(reveal(child("panel_startCheckout")));
        QTRY_VERIFY(sheet());
        // Paid first and polled afterwards, as in the controller test; the other way round the
        // poll would still find the order pending.
        settle(lastOrderId(), "paid");
        m_scheduler.advance(OrderSheetController::kPollMs);
        QTRY_VERIFY(!sheet());
        QTRY_VERIFY(showsText(QStringLiteral("Welcome to Premium")));
        QTRY_VERIFY(child("memberLine"));
        QVERIFY(child("memberLine")->property("text").toString().startsWith(QStringLiteral("Until ")));
        // The list was scrolled down to reach the buttons, so it is moved back to the top before
        // the frame is taken.
        child("premiumList")->setProperty("contentY", 0);
        scene.frame(QStringLiteral("premium_member_%1").arg(width));

        scene.click(child("premiumBack"));
        // Set only after openPremium has returned, so this shows that the caller is resumed once
        // the page is left.
        QTRY_VERIFY(closed);
        QCOMPARE(pages->depth(), depth);
    }

    void wallTakesTheTrendingPosters()
    {
        PremiumScreenController *page = open();
        // The posters are loaded apart from the offer and may arrive after open() has returned.
        QTRY_VERIFY(!page->wallPosters().isEmpty());
        QVERIFY(page->wallPosters().size() <= 16);
        const StandIn::Request read = m_service->log(QStringLiteral("/svc/api/home/trending")).last();
        QCOMPARE(read.queryItems().queryItemValue(QStringLiteral("window")), QStringLiteral("week"));
        // More titles are asked for than the 16 the wall takes at most.
        QCOMPARE(read.queryItems().queryItemValue(QStringLiteral("limit")), QStringLiteral("24"));
    }
};

QUINTARO_TEST_MAIN(TestPremiumScreen)
#include "test_premium_screen.moc"
