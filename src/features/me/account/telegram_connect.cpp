/*
 * Keeps, for the whole process, whether Telegram linking is offered to the signed-in account, and
 * shows the connect sheet. available(), setAvailable() and prime() first call followAccount(),
 * which forgets what was learnt for another account. prime() then starts or joins one shared read,
 * whose result is stored only if the generation it started with is still current. open() works
 * apart from this and uses the state only for its open flag.
 */
#include "features/me/account/telegram_connect.h"

#include "core/navigation/navigator.h"
#include "core/session/auth_service.h"
#include "core/stream/premium_status.h"
#include "core/utils/shared_task.h"
#include "features/me/data/settings_api.h"

#include <QDebug>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

constexpr char kConnectSheetUrl[] = "qrc:/Quintaro/Me/Account/TelegramConnectSheet.qml";

struct State {
    std::optional<bool> available;
    // The account the availability (or the read under way) belongs to; none when signed out.
    std::optional<QString> forUser;
    SharedTask<void> priming;
    int generation = 0;
    bool open = false;
};

State &state()
{
    static State s;
    return s;
}

std::optional<QString> signedInId()
{
    const auto &user = AuthService::instance().user();
    return user ? std::optional(user->id) : std::nullopt;
}

// Another account's answer is no answer for this one.
void followAccount()
{
    State &s = state();
    const std::optional<QString> now = signedInId();
    // Two empty ids compare equal, so staying signed out resets nothing.
    if (s.forUser == now)
        return;
    s.forUser = now;
    s.available.reset();
    // Dropping the handle lets the new account start its own read. The raised generation disowns
    // the old one: a read begun at 3 finds 4 and stores nothing.
    s.priming = {};
    ++s.generation;
}

QCoro::Task<void> readAvailability(int generation)
{
    std::optional<bool> offered;
    std::optional<bool> linked;
    try {
        auto reading = Telegram::status();
        const TelegramStatus status = co_await std::move(reading);
        offered = status.available;
        if (status.available)
            linked = status.linked;
    } catch (...) {
        // Stored as a known answer, so prime() does not ask again for this account after a
        // failure.
        offered = false;
    }
    State &s = state();
    if (s.generation != generation)
        co_return;
    s.available = offered;
    if (linked)
        PremiumStatus::instance().setTelegramLinked(*linked);
}

} // namespace

std::optional<bool> TelegramConnect::available()
{
    followAccount();
    return state().available;
}

void TelegramConnect::setAvailable(std::optional<bool> available)
{
    followAccount();
    state().available = available;
}

QCoro::Task<void> TelegramConnect::prime()
{
    followAccount();
    State &s = state();
    if (s.available)
        co_return;
    if (!s.priming.isValid() || s.priming.isFinished())
        s.priming = SharedTask<void>(readAvailability(s.generation));
    // A copy of its own keeps the awaited task valid if an account change replaces s.priming
    // during the wait.
    const SharedTask<void> running = s.priming;
    co_await running;
}

bool TelegramConnect::isOpen()
{
    return state().open;
}

QCoro::Task<void> TelegramConnect::open(QQuickItem *context)
{
    State &s = state();
    if (s.open)
        co_return;
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    Navigator *navigator = context ? Navigator::rootOf(context) : nullptr;
    if (!engine || !context->window() || !navigator)
        co_return;
    QQuickItem *host = context->window()->contentItem();
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kConnectSheetUrl)));
    QObject *sheet = component.isReady()
        ? component.createWithInitialProperties({{QStringLiteral("parent"), QVariant::fromValue(host)}},
                                                engine->rootContext())
        : nullptr;
    if (!sheet) {
        qWarning().noquote() << component.errorString();
        co_return;
    }
    // The "parent" property above places the sheet visually; this sets its QObject parent, so it
    // is destroyed with the host at the latest.
    sheet->setParent(host);
    const QPointer<QObject> shown(sheet);
    s.open = true;
    const int route = navigator->showPopup(sheet);
    // A negative route means there is no popup to wait for. The guard does not exist yet, so the
    // flag and the sheet are cleared by hand.
    if (route < 0) {
        s.open = false;
        delete sheet;
        co_return;
    }
    // Clears the flag however the coroutine ends, also when the wait below throws.
    struct Guard {
        ~Guard() { state().open = false; }
    } guard;
    co_await navigator->result(route);
    // The sheet may have been destroyed during the wait, which empties the QPointer.
    if (shown)
        shown->deleteLater();
}
