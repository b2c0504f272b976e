/*
 * Gives QML one shared object for two requests: refreshing the viewer's plan while it is unknown,
 * and pushing the sign-in page on the navigator found from the calling item.
 */
#include "features/me/me_screen_actions.h"

#include "core/navigation/navigator.h"
#include "core/stream/premium_status.h"

#include <QJSEngine>
#include <QQuickItem>
#include <QUrl>

MeScreenActions *MeScreenActions::create(QQmlEngine *, QJSEngine *)
{
    static auto *actions = new MeScreenActions();
    // Otherwise the QML engine could delete the static object that create() hands out again.
    QJSEngine::setObjectOwnership(actions, QJSEngine::CppOwnership);
    return actions;
}

void MeScreenActions::refreshPremiumIfUnknown() const
{
    PremiumStatus &status = PremiumStatus::instance();
    if (!status.known())
        status.refresh();
}

void MeScreenActions::openSignIn(QQuickItem *context) const
{
    if (Navigator *navigator = Navigator::of(context))
        navigator->push(QUrl(QStringLiteral("qrc:/Quintaro/Auth/LoginScreen.qml")));
}

#include "moc_me_screen_actions.cpp"
