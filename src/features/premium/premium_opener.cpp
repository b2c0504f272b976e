/*
 * Keeps openPremium from stacking a second Premium page on its first. It remembers the navigator
 * and route of its last push for the whole process, and the QML singleton forwards to it without
 * waiting.
 */
#include "features/premium/premium_opener.h"

#include "core/navigation/navigator.h"

#include <QJSEngine>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>

namespace {

const char *const kPremiumScreen = "qrc:/Quintaro/Premium/PremiumScreen.qml";

// The page openPremium pushed last.
struct LastPage {
    QPointer<Navigator> navigator;
    int route = -1;
};

LastPage &lastPage()
{
    static LastPage page;
    return page;
}

} // namespace

QCoro::Task<void> openPremium(QQuickItem *context)
{
    LastPage &last = lastPage();
    if (last.navigator && last.navigator->hasRoute(last.route))
        co_return;
    QPointer<Navigator> navigator = Navigator::of(context);
    if (!navigator)
        co_return;
    const int route = navigator->push(QUrl(QString::fromLatin1(kPremiumScreen)));
    if (route < 0)
        co_return;
    // Stored before the wait, so a call made while the page is open finds the route and pushes
    // nothing.
    last = {navigator, route};
    co_await navigator->result(route);
}

PremiumOpener *PremiumOpener::create(QQmlEngine *, QJSEngine *)
{
    static auto *opener = new PremiumOpener();
    QJSEngine::setObjectOwnership(opener, QJSEngine::CppOwnership);
    return opener;
}

void PremiumOpener::open(QQuickItem *context)
{
    openPremium(context);
}

#include "moc_premium_opener.cpp"
