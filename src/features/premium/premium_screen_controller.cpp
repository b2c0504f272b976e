/*
 * Drives the Premium page: it loads the offer, tracks the chosen rail and plan, and runs checkout,
 * sign-in and Patreon linking as coroutines. start() begins the loading, and _load fills m_offer,
 * which the getters turn into maps and lists for the view; changed() tells the view to read them
 * again. The viewer's choices come in through choosePlan, chooseRail and act. Checkout, sign-in
 * and the Patreon watch go back through _load to pick up what the service now holds. The page may
 * close during a wait, so coroutines hold a QPointer to the controller and test it before touching
 * members again.
 */
#include "features/premium/premium_screen_controller.h"

#include "features/premium/data/payments_api.h"
#include "features/premium/premium_screen_rules.h"
#include "features/premium/widgets/order_sheet.h"

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/catalogue/home_api.h"
#include "core/navigation/navigator.h"
#include "core/platform/support_channel.h"
#include "core/platform/url_opener.h"
#include "core/session/auth_service.h"
#include "core/site/site.h"
#include "core/stream/premium_status.h"
#include "core/telemetry/scheduler.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/utils/url.h"
#include "core/widgets/app_snack_bar.h"

#include <QUrl>

#include <coroutine>

namespace {

const char *const kLoginScreen = "qrc:/Quintaro/Auth/LoginScreen.qml";

// Completes when the login screen closes and does not tell whether the viewer signed in; _signIn
// reloads the offer to find out. Without a navigator, or when the push is refused, it completes at
// once.
QCoro::Task<void> pushSignIn(QQuickItem *context)
{
    QPointer<Navigator> navigator = Navigator::rootOf(context);
    if (!navigator)
        co_return;
    const int route = navigator->push(QUrl(QString::fromLatin1(kLoginScreen)));
    if (route < 0)
        co_return;
    co_await navigator->result(route);
}

// A function-local static is built on first use, so it does not depend on the order in which
// globals are initialised.
std::optional<PremiumScreenServices> &replaced()
{
    static std::optional<PremiumScreenServices> services;
    return services;
}

QVariantMap rowMap(const PremiumPlanRow &row)
{
    return {{QStringLiteral("code"), row.code},         {QStringLiteral("title"), row.title},
            {QStringLiteral("subtitle"), row.subtitle}, {QStringLiteral("price"), row.price},
            {QStringLiteral("priceSuffix"), row.priceSuffix}, {QStringLiteral("selected"), row.selected},
            {QStringLiteral("bestValue"), row.bestValue}, {QStringLiteral("sellable"), row.sellable}};
}

} // namespace

// A controller copies these services once, in its constructor. A replacement therefore reaches
// only controllers built after replace(), and passing nullopt brings back the defaults below.
PremiumScreenServices PremiumScreenServices::current()
{
    if (replaced())
        return *replaced();
    return {&api(), &Scheduler::system(), &SystemUrlOpener::instance(), &PremiumStatus::instance(), pushSignIn};
}

void PremiumScreenServices::replace(std::optional<PremiumScreenServices> services)
{
    replaced() = std::move(services);
}

PremiumScreenController::PremiumScreenController(QObject *parent)
    : QObject(parent), m_services(PremiumScreenServices::current())
{
}

PremiumScreenController::~PremiumScreenController() = default;

void PremiumScreenController::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged();
}

ApiClient &PremiumScreenController::client() const
{
    return m_services.client ? *m_services.client : api();
}

// Once an offer is loaded its membership decides alone; the app-wide status only fills in until
// then, or when loading failed with no earlier offer.
bool PremiumScreenController::isMember() const
{
    if (m_offer)
        return m_offer->membership.active;
    return m_services.status && m_services.status->premium();
}

bool PremiumScreenController::signedIn() const
{
    return AuthService::instance().isSignedIn();
}

// The pointer is not owned and must not be kept across a wait, since _load replaces m_offer.
const PremiumPlan *PremiumScreenController::chosenPlan() const
{
    return m_offer ? premiumPlanWithCode(*m_offer, m_planCode) : nullptr;
}

QVariantList PremiumScreenController::planRowsList() const
{
    QVariantList rows;
    if (!m_offer)
        return rows;
    for (const PremiumPlanRow &row : premiumPlanRows(*m_offer, m_rail, m_planCode))
        rows.append(rowMap(row));
    return rows;
}

QVariantMap PremiumScreenController::panelMap() const
{
    if (!m_offer)
        return {};
    const QStringList domains = siteDomains();
    const PremiumPanel panel = premiumPanel({&*m_offer, m_rail, chosenPlan(), signedIn(), m_checkoutBusy,
                                             m_patreonBusy, domains.isEmpty() ? QString() : domains.first()});
    QVariantList buttons;
    for (const PremiumPanelButton &b : panel.buttons)
        buttons.append(QVariantMap{{QStringLiteral("label"), b.label},
                                   {QStringLiteral("action"), b.action},
                                   {QStringLiteral("primary"), b.primary},
                                   {QStringLiteral("linkIcon"), b.linkIcon},
                                   {QStringLiteral("busy"), b.busy}});
    return {{QStringLiteral("kind"), panel.kind},
            {QStringLiteral("heading"), panel.heading},
            {QStringLiteral("line"), panel.line},
            {QStringLiteral("note"), panel.note},
            {QStringLiteral("buttons"), buttons}};
}

bool PremiumScreenController::supportOffered() const
{
    return m_offer && isLaunchableUrl(m_offer->supportUrl);
}

QString PremiumScreenController::activeLine() const
{
    return premiumActiveLine(m_offer ? m_offer->membership : PremiumMembership{});
}

bool PremiumScreenController::managePatreon() const
{
    return m_offer && m_offer->patreon.active && m_offer->patreon.creatorUrl.has_value();
}

// The two loads run independently, so a slow or failed poster wall does not hold back the offer.
void PremiumScreenController::start()
{
    runInBackground(_load(), lcPremium, "payments configuration not loaded");
    runInBackground(_loadWall(), lcPremium, "poster wall not loaded");
}

void PremiumScreenController::choosePlan(const QString &code)
{
    if (!m_offer || m_rail == PayRail::patreon)
        return;
    const std::optional<QString> wanted(code);
    const PremiumPlan *plan = premiumPlanWithCode(*m_offer, wanted);
    // A plan that is unknown or not sold on the current rail leaves the earlier choice as it was.
    if (!plan || !plan->sellableOn(m_rail))
        return;
    m_planCode = code;
    emit changed();
}

void PremiumScreenController::chooseRail(const QString &railId)
{
    if (const std::optional<PayRail> rail = payRailFromId(railId))
        _chooseRail(*rail);
}

// The names must match the "action" values that panelMap hands to the view; an unknown name does
// nothing.
void PremiumScreenController::act(const QString &action)
{
    if (action == QLatin1String("signIn"))
        runInBackground(_signIn(), lcPremium, "sign-in not finished");
    else if (action == QLatin1String("useTelebirr"))
        _chooseRail(PayRail::ethiopia);
    else if (action == QLatin1String("startCheckout"))
        runInBackground(_startCheckout(), lcPremium, "checkout not finished");
    else if (action == QLatin1String("becomePatron"))
        runInBackground(_open(patreonJoinUrl()), lcPremium, "Patreon join page not opened");
    else if (action == QLatin1String("connectPatreon"))
        runInBackground(_connectPatreon(), lcPremium, "Patreon connection not started");
}

void PremiumScreenController::reload()
{
    runInBackground(_load(), lcPremium, "payments configuration not loaded");
}

void PremiumScreenController::openSupport()
{
    if (m_offer)
        runInBackground(_open(m_offer->supportUrl), lcPremium, "support link not opened");
}

void PremiumScreenController::openManagePatreon()
{
    if (m_offer)
        runInBackground(_open(m_offer->patreon.creatorUrl), lcPremium, "Patreon page not opened");
}

void PremiumScreenController::openLegal(const QString &path)
{
    static const QStringList pages{QStringLiteral("/terms"), QStringLiteral("/privacy"), QStringLiteral("/refunds")};
    // Only these three exact paths are joined to the service origin; "/terms/" or a full address
    // is ignored.
    if (pages.contains(path))
        runInBackground(_open(serviceOrigin() + path), lcPremium, "legal page not opened");
}

// Failures end here as m_loadFailed instead of reaching the caller, so a checkout or sign-in that
// awaits this carries on after a failed reload. An offer loaded earlier stays in place in that
// case.
QCoro::Task<void> PremiumScreenController::_load()
{
    const QPointer<PremiumScreenController> self(this);
    // Clears the error of an earlier attempt before the request goes out, so the view does not
    // show it during the retry.
    if (m_loadFailed) {
        m_loadFailed = false;
        emit changed();
    }
    try {
        auto fetched = fetchPremiumOffer(client());
        PremiumOffer offer = co_await std::move(fetched);
        // Done before the test of self: the support channel is a shared instance, so the link is
        // worth keeping even when the page has closed.
        if (offer.supportUrl)
            SupportChannel::instance().remember(*offer.supportUrl);
        if (!self)
            co_return;
        // The plan is worked out while the offer is still whole; the next line moves from it.
        m_planCode = _planFor(offer, m_rail);
        m_offer = std::move(offer);
        m_loadFailed = false;
        emit changed();
        // The fresh offer says member while the app-wide status does not yet, so the status is
        // asked to catch up. It runs in the background and does not delay the page.
        if (m_offer->membership.active && m_services.status && !m_services.status->premium())
            runInBackground(m_services.status->refresh(), lcPremium, "Premium status not refreshed");
    } catch (...) {
        if (self) {
            m_loadFailed = true;
            emit changed();
        }
    }
}

std::optional<QString> PremiumScreenController::_planFor(const PremiumOffer &offer, PayRail rail) const
{
    return premiumPlanFor(offer, rail, m_planCode);
}

void PremiumScreenController::_chooseRail(PayRail rail)
{
    if (rail == m_rail)
        return;
    m_rail = rail;
    // The earlier plan may not be sold on the new rail, so the choice is worked out again before
    // the view is told.
    if (m_offer)
        m_planCode = _planFor(*m_offer, rail);
    emit changed();
}

QCoro::Task<void> PremiumScreenController::_startCheckout()
{
    // m_checkoutBusy lets one checkout run at a time, so a second press creates no second order
    // while the first is under way.
    if (!m_offer || m_checkoutBusy)
        co_return;
    const QPointer<PremiumScreenController> self(this);
    m_checkoutBusy = true;
    emit changed();
    try {
        // The offer is passed by value: a reload during the checkout can replace m_offer, and the
        // running checkout must keep its own plans and payee.
        auto run = _runCheckout(*m_offer);
        co_await std::move(run);
    } catch (...) {
        // The button is released before the error goes on to the caller; otherwise it would stay
        // busy after a failure.
        if (self) {
            m_checkoutBusy = false;
            emit changed();
        }
        throw;
    }
    if (!self)
        co_return;
    m_checkoutBusy = false;
    emit changed();
}

// Finds or creates an order, opens its hosted page if it has one, shows the order sheet and
// reloads the offer once the sheet closes.
QCoro::Task<void> PremiumScreenController::_runCheckout(PremiumOffer offer)
{
    const QPointer<PremiumScreenController> self(this);
    const std::optional<QString> plan = _planFor(offer, m_rail);
    if (!plan || m_rail == PayRail::patreon)
        co_return;
    std::optional<PaymentOrder> order;
    // An open order is taken up again only for the same plan on the ethiopia rail and while it is
    // not dead. One with status "pending_review" is reused, an "expired" one is not, and the other
    // rails ask for a new order each time.
    if (offer.openOrder && !offer.openOrder->isDead() && offer.openOrder->planCode == *plan
        && m_rail == PayRail::ethiopia) {
        order = offer.openOrder;
    } else {
        // The handlers only note what happened, since co_await cannot stand in a catch block and
        // the 401 case has to await the sign-in. The status stays unset for failures that are not
        // an ApiException, which then get the general message.
        std::optional<int> refused;
        bool failed = false;
        try {
            auto made = createOrder(*plan, m_rail, client());
            order = co_await std::move(made);
        } catch (const ApiException &e) {
            refused = e.status();
            failed = true;
        } catch (...) {
            failed = true;
        }
        if (!self)
            co_return;
        if (failed) {
            // After a sign-in the checkout ends here and does not resume; the viewer starts it
            // again with the reloaded offer.
            if (refused == 401) {
                co_await _signIn();
            } else if (refused == 409) {
                snack(QStringLiteral("This payment method is not available yet"), {}, AppSnackKind::Error);
            } else {
                snack(QStringLiteral("Couldn't start the order"), QStringLiteral("Try again in a moment."),
                      AppSnackKind::Error);
            }
            co_return;
        }
    }
    const bool hosted = isLaunchableUrl(order->redirectUrl);
    if (hosted) {
        // The desktop has no in-app browser: the payment page opens in the viewer's own browser.
        co_await _open(order->redirectUrl);
    }
    // The wait above may have outlived the page, and the sheet needs a view to be shown on.
    if (!self || !m_view)
        co_return;
    auto sheet = showOrderSheet(m_view, hosted, *order, offer.payee);
    const std::optional<bool> answer = co_await std::move(sheet);
    if (!self)
        co_return;
    // Only an explicit true counts as paid; both false and an empty answer take the other branch,
    // which reloads without a welcome.
    if (answer == true) {
        if (m_services.status)
            runInBackground(m_services.status->refresh(), lcPremium, "Premium status not refreshed");
        co_await _load();
        // self is tested again because the page may have closed during the reload.
        if (self)
            snack(QStringLiteral("Welcome to Premium"), QStringLiteral("Enjoy the good seats."), AppSnackKind::Success);
    } else {
        co_await _load();
    }
}

QCoro::Task<void> PremiumScreenController::_signIn()
{
    const QPointer<PremiumScreenController> self(this);
    if (m_services.signIn && m_view) {
        auto shown = m_services.signIn(m_view);
        co_await std::move(shown);
    }
    // Reloads even when the screen was closed without signing in, as the outcome is not reported.
    if (self)
        co_await _load();
}

// Every page this controller opens outside the app comes through here. A missing or unlaunchable
// address is dropped silently, and a refusal by the desktop is only logged.
QCoro::Task<void> PremiumScreenController::_open(std::optional<QString> url)
{
    if (!isLaunchableUrl(url) || !m_services.opener)
        co_return;
    if (!m_services.opener->openExternal(QUrl(*url)))
        qCInfo(lcPremium) << "the desktop did not open the page";
}

QCoro::Task<void> PremiumScreenController::_connectPatreon()
{
    if (m_patreonBusy)
        co_return;
    const QPointer<PremiumScreenController> self(this);
    m_patreonBusy = true;
    emit changed();
    bool failed = false;
    std::optional<QString> address;
    try {
        auto started = startPatreonLink(client());
        address = co_await std::move(started);
    } catch (const ApiException &e) {
        // A 409 is not treated as a failure: address stays empty, _open does nothing, and the
        // watch below still starts and reads the current state.
        failed = e.status() != 409;
    } catch (...) {
        failed = true;
    }
    if (!failed && self) {
        co_await _open(address);
        // The watch runs on its own, so the button is released below without waiting for all its
        // cycles.
        if (self)
            runInBackground(_watchPatreonLink(), lcPremium, "Patreon watch ended");
    }
    if (!self)
        co_return;
    if (failed)
        snack(QStringLiteral("Couldn't start the Patreon connection"), QStringLiteral("Try again in a moment."),
              AppSnackKind::Error);
    m_patreonBusy = false;
    emit changed();
}

// Polls the Patreon state after the link page was opened, for at most kPatreonCycles rounds of
// kPatreonPeriodMs each. It ends early when the membership is active, the page closes or a newer
// watch starts.
QCoro::Task<void> PremiumScreenController::_watchPatreonLink()
{
    const QPointer<PremiumScreenController> self(this);
    // Each watch takes the next number and stops once m_patreonWatch has moved on. If watch 1 is
    // waiting when watch 2 starts, watch 1 sees 2 after its wait and returns, so two do not keep
    // polling side by side.
    const int watch = ++m_patreonWatch;
    emit changed();
    for (int cycle = 0; cycle < kPatreonCycles; ++cycle) {
        co_await waitMs(kPatreonPeriodMs);
        if (!self || m_patreonWatch != watch)
            co_return;
        try {
            auto read = fetchPatreonStatus(client());
            const PatreonInfo status = co_await std::move(read);
            if (!self || m_patreonWatch != watch)
                co_return;
            // Linked alone refreshes the page but does not end the watch, since the membership may
            // become active in a later cycle.
            if (status.linked)
                co_await _load();
            if (status.active)
                co_return;
        } catch (...) {
            // This cycle is skipped; the next one asks again.
        }
    }
}

QCoro::Task<void> PremiumScreenController::_loadWall()
{
    const QPointer<PremiumScreenController> self(this);
    try {
        auto read = fetchTrending(24, QStringLiteral("week"), client());
        const ContentSlices slices = co_await std::move(read);
        const QStringList posters = premiumWallPosters(slices);
        // An empty result keeps the posters already held instead of clearing the wall.
        if (!self || posters.isEmpty())
            co_return;
        m_wallPosters = posters;
        emit changed();
    } catch (...) {
        // The page shows the scrim alone.
    }
}

QCoro::Task<void> PremiumScreenController::waitMs(qint64 ms)
{
    // Not tied to this controller: when the page closes mid-wait the wait still ends, and the
    // caller finds the page gone.
    struct Wait {
        Scheduler &scheduler;
        qint64 ms;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting)
        {
            // The nullptr stands where an owner object could go; with an owner that died, the
            // callback might not run and the waiting coroutine would stay suspended.
            scheduler.schedule(ms, nullptr, [waiting] { waiting.resume(); });
        }
        void await_resume() const noexcept {}
    };
    // The scheduler is picked before the suspension, and nothing of this controller is touched
    // after it.
    co_await Wait{m_services.scheduler ? *m_services.scheduler : Scheduler::system(), ms};
}

void PremiumScreenController::snack(const QString &title, const QString &detail, int kind)
{
    // Without a view the message is dropped, so callers need to test only that the controller
    // still exists.
    if (m_view)
        showAppSnackBar(m_view, {title, detail, AppSnackKind::Value(kind), {}});
}

#include "moc_premium_screen_controller.cpp"
