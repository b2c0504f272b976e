/*
 * Follows one payment order while its sheet is open, combining a repeating status poll, checks the
 * viewer asks for and a check on returning to the program. All of them go through one refresh,
 * which replaces the order, and the texts are derived from that order and a few flags. Starting
 * opens the controller and arms the poll; stopping closes it, and timers and replies that arrive
 * later check for this. Payment ends the work by itself, while a dead order only ends the
 * confirming phase.
 */
#include "features/premium/widgets/order_sheet_controller.h"

#include "features/premium/data/payments_api.h"
#include "features/premium/widgets/order_sheet_rules.h"

#include "core/navigation/navigator.h"
#include "core/platform/app_state_source.h"
#include "core/platform/system_share.h"
#include "core/platform/url_opener.h"
#include "core/telemetry/scheduler.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/utils/url.h"
#include "core/widgets/app_snack_bar.h"

OrderSheetController::OrderSheetController(QObject *parent)
    : QObject(parent), m_services(OrderSheetServices::current())
{
}

OrderSheetController::~OrderSheetController()
{
    stop();
}

void OrderSheetController::start(PaymentOrder order, std::optional<TelebirrPayee> payee, bool hosted,
                                 Navigator *navigator, int route)
{
    // The order as first given is kept beside the live one, because refreshes overwrite m_order
    // and the payment page address may be needed from the original.
    m_input = order;
    m_order = std::move(order);
    m_payee = std::move(payee);
    m_hosted = hosted;
    m_navigator = navigator;
    m_route = route;
    m_underCheck = startsUnderCheck(m_order);
    // Has to precede schedulePoll, which does nothing while the controller is closed.
    m_open = true;
    if (m_services.appStates) {
        // Taking the present state as the starting point keeps a first report of "active" from
        // counting as a return when the program was active already.
        m_appState = m_services.appStates->state();
        connect(m_services.appStates, &AppStateSource::stateChanged, this, &OrderSheetController::onAppState,
                Qt::UniqueConnection);
    }
    schedulePoll();
    emit changed();
}

// Can be called repeatedly: payment, the code that showed the sheet and the destructor may each
// get here, and only the first call has an effect.
void OrderSheetController::stop()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_services.appStates)
        disconnect(m_services.appStates, nullptr, this, nullptr);
    if (m_services.scheduler) {
        m_services.scheduler->cancel(m_poll);
        m_services.scheduler->cancel(m_ticker);
    }
    m_poll = m_ticker = 0;
}

void OrderSheetController::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged();
}

QString OrderSheetController::title() const
{
    return orderSheetTitle(m_order, m_hosted, m_underCheck);
}

QString OrderSheetController::statusLine() const
{
    return orderSheetStatusLine(m_order, m_hosted, m_underCheck, m_confirming);
}

QString OrderSheetController::face() const
{
    return orderFaceName(orderSheetFace(m_order, m_hosted, m_underCheck));
}

QString OrderSheetController::elapsedText() const
{
    return elapsedLabel(m_elapsed);
}

bool OrderSheetController::reassure() const
{
    return m_confirming && m_elapsed >= kReassureAfterSeconds;
}

// Prefers the address in the latest order and falls back to the original when a refreshed order
// carries none.
std::optional<QString> OrderSheetController::pageAddress() const
{
    return m_order.redirectUrl ? m_order.redirectUrl : m_input.redirectUrl;
}

bool OrderSheetController::canReopen() const
{
    // Only what the Premium screen itself would open: a payment page that came from the service
    // is not handed to the desktop unchecked.
    return isLaunchableUrl(pageAddress());
}

void OrderSheetController::schedulePoll()
{
    if (!m_open || !m_services.scheduler)
        return;
    m_poll = m_services.scheduler->schedule(kPollMs, this, [this] {
        m_poll = 0;
        if (!m_open)
            return;
        // Armed again before the request starts, so a slow or failed check cannot end the polling.
        // If the earlier check is still running, the new one returns at once.
        schedulePoll();
        runInBackground(refresh(false), lcPremium, "order status not checked");
    });
}

void OrderSheetController::scheduleTick()
{
    if (!m_open || !m_services.scheduler)
        return;
    m_ticker = m_services.scheduler->schedule(kTickMs, this, [this] {
        m_ticker = 0;
        // Once confirming has ended the chain is not renewed. The elapsed count is a count of
        // ticks, not a reading of the clock.
        if (!m_open || !m_confirming)
            return;
        ++m_elapsed;
        emit changed();
        scheduleTick();
    });
}

// Does nothing when already confirming, so returning to the program twice neither resets the
// elapsed count nor starts a second ticker.
void OrderSheetController::beginConfirming()
{
    if (m_confirming || !m_hosted || m_order.isDead())
        return;
    m_confirming = true;
    m_elapsed = 0;
    emit changed();
    scheduleTick();
}

void OrderSheetController::stopConfirming()
{
    if (m_services.scheduler && m_ticker)
        m_services.scheduler->cancel(m_ticker);
    m_ticker = 0;
    if (m_confirming) {
        m_confirming = false;
        emit changed();
    }
}

void OrderSheetController::onAppState(Qt::ApplicationState state)
{
    const Qt::ApplicationState before = m_appState;
    m_appState = state;
    // Only a change into the active state counts; a repeated "active" report starts no extra
    // check.
    if (state == Qt::ApplicationActive && before != Qt::ApplicationActive)
        onResume();
}

void OrderSheetController::onResume()
{
    if (!m_open)
        return;
    // Something opened above the sheet has the viewer's attention.
    if (m_navigator && m_navigator->hasRoute(m_route) && m_navigator->topRouteId() != m_route)
        return;
    if (!m_hosted || m_order.isDead())
        return;
    beginConfirming();
    runInBackground(refresh(false), lcPremium, "order status not checked");
}

// One read at a time: a call made during another is dropped, not queued. The manual flag affects
// only whether the viewer is told that nothing has changed.
QCoro::Task<void> OrderSheetController::refresh(bool manual)
{
    if (m_refreshing || !m_open)
        co_return;
    m_refreshing = true;
    emit changed();
    const QPointer<OrderSheetController> self(this);
    std::optional<PaymentOrder> fetched;
    try {
        auto read = fetchOrder(m_order.id, m_services.client ? *m_services.client : api());
        fetched = co_await std::move(read);
    } catch (...) {
        // The next poll tries again; the viewer is not told.
    }
    // The controller may have been destroyed during the wait, so no member can be touched before
    // this test.
    if (!self)
        co_return;
    m_refreshing = false;
    // Closed while waiting: the busy flag is cleared, but the fetched order is discarded and
    // payment is not announced.
    if (!m_open) {
        emit changed();
        co_return;
    }
    if (fetched) {
        m_order = *std::move(fetched);
        if (m_order.isPaid()) {
            // Timers are cancelled before paid() is emitted, and nothing follows the signal, so
            // its receivers are free to close the sheet.
            stop();
            emit changed();
            emit paid();
            co_return;
        }
        // While confirming, the sheet already shows that it is waiting, so the "Not confirmed yet"
        // message is kept for manual checks outside that phase.
        if (m_order.isDead())
            stopConfirming();
        else if (manual && !m_confirming)
            snack(QStringLiteral("Not confirmed yet"), QStringLiteral("We'll keep checking — leave this open."),
                  AppSnackKind::Info);
    }
    emit changed();
}

void OrderSheetController::submitProof(const QString &text)
{
    runInBackground(submitProofNow(text), lcPremium, "reference not submitted");
}

QCoro::Task<void> OrderSheetController::submitProofNow(QString text)
{
    const QString reference = text.trimmed();
    if (!m_open || m_submitting)
        co_return;
    // Measured after trimming, so surrounding spaces do not help a short reference pass.
    if (reference.size() < kShortestReference) {
        snack(QStringLiteral("That reference looks too short"), {}, AppSnackKind::Error);
        co_return;
    }
    m_submitting = true;
    emit changed();
    const QPointer<OrderSheetController> self(this);
    bool failed = false;
    try {
        auto sent = submitOrderProof(m_order.id, reference, m_services.client ? *m_services.client : api());
        co_await std::move(sent);
        if (self && m_open) {
            // Set only once the service has accepted the reference; title, status line and face
            // all depend on it. The refresh that follows handles its own read failures, so these
            // are not reported as a failed submission.
            m_underCheck = true;
            emit changed();
            co_await refresh(false);
        }
    } catch (...) {
        failed = true;
    }
    if (!self || !m_open)
        co_return;
    if (failed)
        snack(QStringLiteral("Couldn't submit that reference"), QStringLiteral("Check it and try again."),
              AppSnackKind::Error);
    m_submitting = false;
    emit changed();
}

void OrderSheetController::checkNow()
{
    runInBackground(refresh(true), lcPremium, "order status not checked");
}

// Confirming begins first, which silences the "Not confirmed yet" message of the manual check. For
// an order without a hosted page confirming does not begin, and the message can appear.
void OrderSheetController::confirmNow()
{
    beginConfirming();
    runInBackground(refresh(true), lcPremium, "order status not checked");
}

void OrderSheetController::reopen()
{
    const std::optional<QString> address = pageAddress();
    if (!m_open || !isLaunchableUrl(address) || !m_services.opener)
        return;
    // The desktop has no in-app browser here: the payment page opens in the viewer's own browser,
    // address bar included.
    if (!m_services.opener->openExternal(QUrl(*address)))
        qCInfo(lcPremium) << "the desktop did not open the payment page";
}

void OrderSheetController::copyNumber()
{
    if (!m_payee)
        return;
    SystemShare::copyText(m_payee->number);
    snack(QStringLiteral("Number copied"), {}, AppSnackKind::Success);
}

// Without a view the message is dropped silently, so nothing may depend on the viewer having seen
// it.
void OrderSheetController::snack(const QString &title, const QString &detail, int kind)
{
    if (m_view)
        showAppSnackBar(m_view, {title, detail, AppSnackKind::Value(kind), {}});
}

#include "moc_order_sheet_controller.cpp"
