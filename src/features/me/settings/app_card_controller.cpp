/*
 * Supplies the app card's platform line and version, and runs its update check. A check fetches
 * the latest version, compares it with this build's number, and ends in the update sheet or in a
 * snack that tells a failed fetch from an up-to-date app. The card may go during each wait, so the
 * coroutine checks its weak pointer before using members again.
 */
#include "features/me/settings/app_card_controller.h"

#include "core/api/api_client.h"
#include "core/telemetry/error_box.h"
#include "core/update/update_check.h"
#include "core/update/update_views.h"
#include "core/widgets/app_snack_bar.h"

AppCardController::AppCardController(QObject *parent)
    : AppCardController(UpdateCheck::instance(), parent)
{
}

AppCardController::AppCardController(UpdateCheck &check, QObject *parent)
    : QObject(parent)
    , m_check(check)
{
}

QString AppCardController::platformName(const QString &system)
{
    if (system == QLatin1String("macos"))
        return QStringLiteral("macOS");
    if (system == QLatin1String("windows"))
        return QStringLiteral("Windows");
    if (system == QLatin1String("linux"))
        return QStringLiteral("Linux");
    if (system == QLatin1String("tv"))
        return QStringLiteral("Android TV");
    return QStringLiteral("Android");
}

QString AppCardController::subtitle() const
{
    // The running system names the platform; what the client sends the service stays its surface.
#if defined(Q_OS_MACOS)
    const QString system = QStringLiteral("macos");
#elif defined(Q_OS_WIN)
    const QString system = QStringLiteral("windows");
#elif defined(Q_OS_ANDROID)
    const QString system = QStringLiteral("android");
#else
    const QString system = QStringLiteral("linux");
#endif
    return QStringLiteral("Quintaro for ") + platformName(system);
}

QString AppCardController::version() const
{
    return ApiClient::appVersion();
}

void AppCardController::check()
{
    // runCheck() sets the flag before its first wait, so a second press does not start another
    // fetch.
    if (!m_checking)
        runCheck();
}

QCoro::Task<void> AppCardController::runCheck()
{
    QPointer<AppCardController> self(this);
    UpdateCheck &updates = m_check;
    m_checking = true;
    emit checkingChanged();
    const UpdateFetch fetched = co_await updates.fetch();
    if (!self)
        co_return;
    // Cleared as soon as the fetch ends, so the card does not show as checking while the update
    // sheet is open.
    m_checking = false;
    emit checkingChanged();
    // Only a higher number counts: build 42 with 42 as the latest falls through to the snacks, as
    // does a fetch without info.
    if (fetched.info && fetched.info->latestVersionCode > ErrorBox::appBuildNumber()) {
        const UpdateInfo info = *fetched.info;
        co_await updates.reveal(info);
        // reveal() was another wait, so both the controller and the view are checked again.
        if (!self || !m_view)
            co_return;
        QQuickItem *view = m_view;
        co_await showUpdateSheet(view, info);
        co_return;
    }
    if (!fetched.reached)
        showAppSnackBar(m_view, {QStringLiteral("Couldn't check for updates"), QStringLiteral("Try again in a moment."),
                                 AppSnackKind::Error, {}});
    else
        showAppSnackBar(m_view, {QStringLiteral("You're up to date"), {}, AppSnackKind::Success, {}});
}

#include "moc_app_card_controller.cpp"
