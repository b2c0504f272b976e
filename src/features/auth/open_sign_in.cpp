/*
 * Shows the sign-in screen inside a capped-width column page and turns that page's result into a
 * bool. The route number from push() is what ties the awaited result to this one page.
 */
#include "features/auth/open_sign_in.h"

#include "core/navigation/navigator.h"

#include <QPointer>
#include <QQuickItem>
#include <QUrl>

namespace {
constexpr int kSignInMaxWidth = 1100;
constexpr char kSignInColumn[] = "qrc:/Quintaro/Navigation/CappedColumn.qml";
constexpr char kSignInScreen[] = "qrc:/Quintaro/Auth/LoginScreen.qml";
} // namespace

QCoro::Task<bool> openSignIn(QQuickItem *context)
{
    const QPointer<Navigator> navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        co_return false;
    const int route = navigator->push(QUrl(QString::fromLatin1(kSignInColumn)),
                                      {{QStringLiteral("maxWidth"), kSignInMaxWidth},
                                       {QStringLiteral("screenUrl"), QUrl(QString::fromLatin1(kSignInScreen))},
                                       {QStringLiteral("screenProperties"), QVariantMap()}});
    auto closed = navigator->result(route);
    const QVariant result = co_await std::move(closed);
    // The type is checked first because toBool() alone would also turn a non-zero number into
    // true.
    co_return result.typeId() == QMetaType::Bool && result.toBool();
}
