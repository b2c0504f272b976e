#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QQuickItem;
class UrlOpener;

// The free route: a Telegram link opened in the application the desktop has for it. A Premium
// viewer whose account is not linked is first offered, once per run and account, to link it.
class TelegramRoute
{
public:
    enum class _NudgeChoice { connect, carryOn };

    TelegramRoute() = delete;

    // The opener the route hands links to; a test puts its own in place (nullptr: the system's).
    static UrlOpener &telegramLauncher();
    static void setTelegramLauncher(UrlOpener *opener);

    static bool _nudgeDue();
    static bool _nudgeSpent();
    static QString _nudgeIdentity();
    static void _spendNudge();
    // A new run: no nudge spent.
    static void forgetSpentNudge();

    // Opens the link; the opener's answer is not looked at.
    static void _launchTelegram(const QString &url);
};

// Completes after the link was opened, the connect flow ended or the nudge was dismissed. Only
// https and tg links open; any other link is ignored.
QCoro::Task<void> takeTelegramRoute(QQuickItem *context, QString url);
