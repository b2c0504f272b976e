#include "features/download/sheet/telegram_route.h"

#include "core/navigation/navigator.h"
#include "core/platform/url_opener.h"
#include "core/session/auth_service.h"
#include "core/stream/premium_status.h"
#include "core/utils/url.h"
#include "core/widgets/sheet_popups.h"
#include "features/me/account/telegram_connect.h"

#include <QPointer>
#include <QQuickItem>
#include <QUrl>

namespace {

constexpr char kNudgeUrl[] = "qrc:/Quintaro/Download/Sheet/TelegramNudgeSheet.qml";

struct NudgeState {
    // The identity the nudge was last shown for; none at the start of a run, which equals no
    // identity, not even "".
    std::optional<QString> spent;
    UrlOpener *launcher = nullptr;
};

NudgeState &nudge()
{
    static NudgeState state;
    return state;
}

} // namespace

UrlOpener &TelegramRoute::telegramLauncher()
{
    return nudge().launcher ? *nudge().launcher : SystemUrlOpener::instance();
}

void TelegramRoute::setTelegramLauncher(UrlOpener *opener)
{
    nudge().launcher = opener;
}

QString TelegramRoute::_nudgeIdentity()
{
    const auto &user = AuthService::instance().user();
    return user ? user->id : QString();
}

bool TelegramRoute::_nudgeSpent()
{
    return nudge().spent == _nudgeIdentity();
}

void TelegramRoute::_spendNudge()
{
    nudge().spent = _nudgeIdentity();
}

void TelegramRoute::forgetSpentNudge()
{
    nudge().spent.reset();
}

bool TelegramRoute::_nudgeDue()
{
    if (_nudgeSpent())
        return false;
    const PremiumStatus &status = PremiumStatus::instance();
    return status.premium() && !status.linked() && TelegramConnect::available() == true;
}

void TelegramRoute::_launchTelegram(const QString &url)
{
    // Checked again here: nothing but an https or tg link reaches the desktop's opener.
    if (!isLaunchableUrl(url))
        return;
    telegramLauncher().openExternal(QUrl(url));
}

QCoro::Task<void> takeTelegramRoute(QQuickItem *context, QString url)
{
    if (!isLaunchableUrl(url))
        co_return;
    if (!TelegramRoute::_nudgeDue()) {
        TelegramRoute::_launchTelegram(url);
        co_return;
    }
    // Spent before the sheet shows, so whatever the answer it counts as shown.
    TelegramRoute::_spendNudge();
    QPointer<QQuickItem> from(context);
    auto sheet = showSheetPopup(context, QString::fromLatin1(kNudgeUrl), {});
    const QVariant answer = co_await sheet;
    const QString choice = answer.toString();
    if (choice == QLatin1String("connect")) {
        Navigator *root = from ? rootNavigatorOf(from) : nullptr;
        if (root && root->stack()) {
            auto connect = TelegramConnect::open(root->stack());
            co_await connect;
        }
    } else if (choice == QLatin1String("carryOn")) {
        TelegramRoute::_launchTelegram(url);
    }
}
