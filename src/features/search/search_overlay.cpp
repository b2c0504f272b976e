#include "features/search/search_overlay.h"

#include "core/navigation/navigator.h"
#include "core/utils/background.h"
#include "core/utils/log.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <stdexcept>

namespace {

constexpr char kOverlay[] = "qrc:/Quintaro/Search/SearchOverlay.qml";

} // namespace

QCoro::Task<void> showSearchOverlay(QQuickItem *context)
{
    Navigator *root = context ? Navigator::rootOf(context) : nullptr;
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    QQuickWindow *window = context ? context->window() : nullptr;
    if (!root || !engine || !window)
        throw std::runtime_error("the search overlay needs a view in a window");

    QQmlComponent component(engine, QUrl(QString::fromLatin1(kOverlay)));
    if (!component.isReady()) {
        for (const QQmlError &error : component.errors())
            qCWarning(lcSearch) << "search overlay:" << error.toString();
        throw std::runtime_error("the search overlay could not be built");
    }
    QPointer<QObject> overlay = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(window->contentItem())},
         {QStringLiteral("opener"), QVariant::fromValue<QObject *>(context)}},
        qmlContext(context));
    if (!overlay)
        throw std::runtime_error("the search overlay could not be built");
    overlay->setParent(window->contentItem());

    const int route = root->showPopup(overlay);
    co_await root->result(route);
    if (overlay)
        overlay->deleteLater();
}

SearchOverlayOpener *SearchOverlayOpener::create(QQmlEngine *, QJSEngine *)
{
    static auto *opener = new SearchOverlayOpener();
    QJSEngine::setObjectOwnership(opener, QJSEngine::CppOwnership);
    return opener;
}

void SearchOverlayOpener::show(QQuickItem *context)
{
    openSearchOverlay(context);
}

void openSearchOverlay(QQuickItem *context)
{
    // Not awaited: the caller only opens it.
    runInBackground(showSearchOverlay(context), lcSearch, "search overlay not shown");
}
