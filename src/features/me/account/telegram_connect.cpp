#include "features/me/account/telegram_connect.h"

#include "core/navigation/navigator.h"
#include "core/widgets/placeholder_page.h"

#include <QPointer>
#include <QQuickItem>

namespace {

struct State {
    std::optional<bool> available;
    QPointer<Navigator> navigator;
    int route = -1;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

std::optional<bool> TelegramConnect::available()
{
    return state().available;
}

void TelegramConnect::setAvailable(std::optional<bool> available)
{
    state().available = available;
}

QCoro::Task<void> TelegramConnect::prime()
{
    co_return;
}

bool TelegramConnect::isOpen()
{
    const State &s = state();
    return s.navigator && s.navigator->hasRoute(s.route);
}

QCoro::Task<void> TelegramConnect::open(QQuickItem *context)
{
    if (isOpen())
        co_return;
    QPointer<Navigator> navigator = context ? Navigator::rootOf(context) : nullptr;
    if (!navigator)
        co_return;
    const int route = pushPlaceholderPage(navigator, QStringLiteral("Telegram"), QStringLiteral("Link Telegram"));
    if (route < 0)
        co_return;
    state().navigator = navigator;
    state().route = route;
    co_await navigator->result(route);
}
