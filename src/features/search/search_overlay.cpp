#include "features/search/search_overlay.h"

#include "core/navigation/navigator.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "features/search/frosted_page.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

#include <memory>
#include <utility>

#include <stdexcept>

namespace {

constexpr char kOverlay[] = "qrc:/Quintaro/Search/SearchOverlay.qml";

// While the overlay covers the page (its `coversPage`), the window's other top-level items (the
// shell and the pages in it) are made fully transparent, which the scene graph skips whole: under
// software rendering the page would otherwise be drawn again beneath every frame of the field's
// caret, the placeholders' shimmer and the answer's rows. Opacity rather than visibility: focus,
// layout and what the pages hold stay as they are.
class PageBeneath : public QObject
{
    Q_OBJECT

public:
    PageBeneath(QQuickWindow *window, QObject *overlay) : QObject(overlay), m_window(window), m_overlay(overlay)
    {
        QQmlProperty(overlay, QStringLiteral("coversPage")).connectNotifySignal(this, SLOT(follow()));
        follow();
    }
    ~PageBeneath() override { show(); }

private slots:
    void follow()
    {
        if (m_overlay && m_overlay->property("coversPage").toBool())
            hide();
        else
            show();
    }

private:
    void hide()
    {
        if (!m_window || !m_hidden.isEmpty())
            return;
        for (QQuickItem *item : m_window->contentItem()->childItems()) {
            // The popup layer holds the overlay itself, and the sheets and notices above it.
            if (item->inherits("QQuickOverlay") || item->opacity() <= 0)
                continue;
            m_hidden.append({item, item->opacity()});
            item->setOpacity(0);
        }
    }
    void show()
    {
        const auto hidden = std::exchange(m_hidden, {});
        for (const auto &[item, opacity] : hidden)
            // One whose opacity was set since (by its own binding) keeps that.
            if (item && item->opacity() <= 0)
                item->setOpacity(opacity);
    }

    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_overlay;
    QList<std::pair<QPointer<QQuickItem>, qreal>> m_hidden;
};

} // namespace

QCoro::Task<void> showSearchOverlay(QQuickItem *context)
{
    Navigator *root = context ? Navigator::rootOf(context) : nullptr;
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    QQuickWindow *window = context ? context->window() : nullptr;
    if (!root || !engine || !window)
        throw std::runtime_error("the search overlay needs a view in a window");

    // The page as it is before the overlay covers it, for the frosted backdrop and panel.
    FrostedPage *frost = FrostedPage::capture(window, nullptr);
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kOverlay)));
    if (!component.isReady()) {
        delete frost;
        for (const QQmlError &error : component.errors())
            qCWarning(lcSearch) << "search overlay:" << error.toString();
        throw std::runtime_error("the search overlay could not be built");
    }
    QPointer<QObject> overlay = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(window->contentItem())},
         {QStringLiteral("opener"), QVariant::fromValue<QObject *>(context)},
         {QStringLiteral("frost"), QVariant::fromValue<QObject *>(frost)}},
        qmlContext(context));
    if (!overlay) {
        delete frost;
        throw std::runtime_error("the search overlay could not be built");
    }
    overlay->setParent(window->contentItem());
    frost->setParent(overlay);
    new PageBeneath(window, overlay);

    const int route = root->showPopup(overlay);
    // The player and other pages open on the root navigator's stack, which the window's popup
    // layer covers. While a page pushed after the overlay is open, the overlay steps aside; it
    // comes back as it was once that page pops. Sheets and dialogs are popups drawn above it.
    // When the last route above it goes, its field takes the keys again. Route ids only grow,
    // so a larger id is above.
    struct Above {
        QSet<int> pages;
        QSet<int> routes;
    };
    auto above = std::make_shared<Above>();
    const QMetaObject::Connection pushed = QObject::connect(
        root, &Navigator::routePushed, overlay, [route, above, overlay](int id, Navigator::Kind kind) {
            if (id <= route)
                return;
            above->routes.insert(id);
            // Esc belongs to what lies above now.
            if (overlay)
                overlay->setProperty("topmost", false);
            if (kind == Navigator::Kind::Page) {
                above->pages.insert(id);
                if (overlay)
                    overlay->setProperty("covered", true);
            }
        });
    const QMetaObject::Connection popped =
        QObject::connect(root, &Navigator::routePopped, overlay, [above, overlay](int id, const QVariant &) {
            if (!above->routes.remove(id) || !overlay)
                return;
            if (above->pages.remove(id) && above->pages.isEmpty())
                overlay->setProperty("covered", false);
            if (above->routes.isEmpty()) {
                overlay->setProperty("topmost", true);
                QMetaObject::invokeMethod(overlay, "regainFocus");
            }
        });
    auto closing = root->result(route);
    co_await closing;
    QObject::disconnect(pushed);
    QObject::disconnect(popped);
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

#include "moc_search_overlay.cpp"
#include "search_overlay.moc"
