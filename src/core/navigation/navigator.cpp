#include "core/navigation/navigator.h"

#include "core/navigation/pop_guard.h"
#include "core/utils/settle_latch.h"

#include <QCoroSignal>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNavigation, "navigation")

namespace {

// Calls a QML function of object; a call QML cannot take (a missing function, wrong arguments)
// is logged.
template<typename... Args>
bool callQml(QObject *object, const char *function, Args &&...args)
{
    if (!object) {
        qCWarning(lcNavigation, "%s: no object to call", function);
        return false;
    }
    if (QMetaObject::invokeMethod(object, function, std::forward<Args>(args)...))
        return true;
    qCWarning(lcNavigation, "%s failed on %s", function, object->metaObject()->className());
    return false;
}

bool hasMethod(const QObject *object, const char *signature)
{
    return object && object->metaObject()->indexOfMethod(signature) >= 0;
}

// Popup is private API in Qt 6.4, and the app's own layers (menus, dialogs) are QML items: their
// "closed" signal is reached by name through this relay, with the value a layer closed with.
class PopupWatch : public QObject
{
    Q_OBJECT
public:
    PopupWatch(QObject *popup, std::function<void(const QVariant &)> onClosed)
        : QObject(popup), m_onClosed(std::move(onClosed))
    {
        const bool watched = hasMethod(popup, "closed(QVariant)")
                                 ? bool(connect(popup, SIGNAL(closed(QVariant)), this, SLOT(closedWith(QVariant))))
                                 : bool(connect(popup, SIGNAL(closed()), this, SLOT(closed())));
        if (!watched)
            qCWarning(lcNavigation, "%s has no closed() signal; its route stays", popup->metaObject()->className());
    }
public slots:
    void closed() { closedWith(parent()->property("result")); }
    void closedWith(const QVariant &value)
    {
        if (m_onClosed)
            m_onClosed(value);
    }

private:
    std::function<void(const QVariant &)> m_onClosed;
};

// Every navigator alive, so one can find those nested inside its pages.
std::vector<Navigator *> &allNavigators()
{
    static std::vector<Navigator *> navigators;
    return navigators;
}

} // namespace

Navigator::Navigator(QObject *parent) : QObject(parent)
{
    allNavigators().push_back(this);
}

Navigator::~Navigator()
{
    std::erase(allNavigators(), this);
    // A menu or dialog drawn over the window would outlive the navigator it belonged to.
    const auto routes = std::exchange(m_routes, {});
    for (const Route &r : routes)
        if (r.kind == Kind::Popup && r.object)
            closePopup(r.object);
}

void Navigator::closePopup(QObject *popup)
{
    // The app's layers close with dismiss() (their close takes a value); a Popup with close().
    callQml(popup, hasMethod(popup, "dismiss()") ? "dismiss" : "close");
}

std::vector<Navigator *> Navigator::nestedNavigators() const
{
    std::vector<Navigator *> nested;
    if (!m_stack)
        return nested;
    for (Navigator *other : allNavigators())
        if (other != this && other->m_stack && m_stack->isAncestorOf(other->m_stack))
            nested.push_back(other);
    return nested;
}

void Navigator::setStack(QQuickItem *stack)
{
    if (m_stack == stack)
        return;
    if (m_stack)
        disconnect(m_stack, nullptr, this, nullptr);
    m_stack = stack;
    m_routes.clear();
    m_moving.clear();
    if (m_stack && m_stack->metaObject()->indexOfSignal("busyChanged()") >= 0)
        connect(m_stack, SIGNAL(busyChanged()), this, SLOT(onStackBusyChanged()));
    adoptInitialPages();
    emit stackChanged();
    emit depthChanged();
}

void Navigator::adoptInitialPages()
{
    if (!m_stack)
        return;
    const int pages = m_stack->property("depth").toInt();
    for (int i = 0; i < pages; ++i)
        m_routes.push_back({m_nextId++, Kind::Page, nullptr});
    if (!m_routes.empty()) {
        QVariant top;
        callQml(m_stack, "topPage", Q_RETURN_ARG(QVariant, top));
        m_routes.back().object = top.value<QObject *>();
    }
}

int Navigator::pageDepth() const
{
    int pages = 0;
    for (const auto &r : m_routes)
        pages += r.kind == Kind::Page;
    return pages;
}

QObject *Navigator::topObject() const
{
    return m_routes.empty() ? nullptr : m_routes.back().object.data();
}

int Navigator::push(const QVariant &page, const QVariantMap &properties, bool animated, Transition transition)
{
    if (!m_stack)
        return -1;
    QVariant item;
    if (!callQml(m_stack, "pushPage", Q_RETURN_ARG(QVariant, item), Q_ARG(QVariant, page),
                 Q_ARG(QVariant, QVariant(properties)), Q_ARG(QVariant, QVariant(animated)),
                 Q_ARG(QVariant, QVariant(int(transition)))))
        return -1;
    QObject *object = item.value<QObject *>();
    if (!object) {
        qCWarning(lcNavigation, "the page could not be built");
        return -1;
    }
    const int id = m_nextId++;
    m_routes.push_back({id, Kind::Page, object, transition});
    if (transition == Transition::Expand) {
        setStatus(object, RouteStatus::Forward);
        if (!m_stack->property("busy").toBool())
            setStatus(object, RouteStatus::Completed);
    }
    emit routePushed(id, Kind::Page);
    emit depthChanged();
    return id;
}

int Navigator::pushReady(QQuickItem *page)
{
    if (!page)
        return -1;
    if (!m_stack) {
        page->deleteLater();
        return -1;
    }
    // The stack sizes only the pages that have no size of their own; one made ahead was given
    // one, so it follows the stack's here instead.
    const QPointer<QQuickItem> stack = m_stack;
    page->setSize(stack->size());
    connect(stack, &QQuickItem::widthChanged, page, [page, stack] { page->setWidth(stack->width()); });
    connect(stack, &QQuickItem::heightChanged, page, [page, stack] { page->setHeight(stack->height()); });
    // The stack hands an item it did not make back to its first parent, none, once the item's
    // route is gone and its transition out has ended: that is when a page it made goes.
    connect(page, &QQuickItem::parentChanged, page, [page](QQuickItem *parent) {
        if (!parent)
            page->deleteLater();
    });
    page->setParent(stack);
    const int id = push(QVariant::fromValue(static_cast<QObject *>(page)));
    if (id < 0)
        page->deleteLater();
    return id;
}

int Navigator::replace(const QVariant &page, const QVariantMap &properties, bool animated)
{
    if (!m_stack || !topIsPage())
        return -1;
    QVariant item;
    if (!callQml(m_stack, "replacePage", Q_RETURN_ARG(QVariant, item), Q_ARG(QVariant, page),
                 Q_ARG(QVariant, QVariant(properties)), Q_ARG(QVariant, QVariant(animated))))
        return -1;
    QObject *object = item.value<QObject *>();
    if (!object) {
        qCWarning(lcNavigation, "the page could not be built");
        return -1;
    }
    const int oldId = m_routes.back().id;
    const int id = m_nextId++;
    m_routes.back() = {id, Kind::Page, object, Transition::Standard};
    std::erase_if(m_moving, [](const Moving &m) { return !m.page; });
    emit routePopped(oldId, QVariant());
    emit routePushed(id, Kind::Page);
    emit depthChanged();
    return id;
}

Navigator::Transition Navigator::transitionOf(int routeId) const
{
    for (const auto &r : m_routes)
        if (r.id == routeId)
            return r.transition;
    return Transition::Standard;
}

QObject *Navigator::objectOf(int routeId) const
{
    for (const auto &r : m_routes)
        if (r.id == routeId)
            return r.object;
    return nullptr;
}

int Navigator::routeIdOf(QObject *page) const
{
    for (const auto &r : m_routes)
        if (page && r.object == page)
            return r.id;
    return -1;
}

int Navigator::routeIdHolding(QQuickItem *item) const
{
    for (QQuickItem *p = item; p; p = p->parentItem())
        if (const int id = routeIdOf(p); id >= 0)
            return id;
    return -1;
}

void Navigator::setStatus(QObject *page, RouteStatus status)
{
    if (!page)
        return;
    std::erase_if(m_moving, [&](const Moving &m) { return !m.page || m.page == page; });
    if (status == RouteStatus::Forward || status == RouteStatus::Reverse)
        m_moving.push_back({page, status});
    // While it moves, the page takes no pointer input.
    if (auto *item = qobject_cast<QQuickItem *>(page))
        item->setEnabled(status == RouteStatus::Completed);
    if (page->metaObject()->indexOfProperty("routeStatus") >= 0)
        page->setProperty("routeStatus", int(status));
    emit routeStatusChanged(page, status);
}

void Navigator::onStackBusyChanged()
{
    if (!m_stack || m_stack->property("busy").toBool())
        return;
    const auto moving = std::exchange(m_moving, {});
    for (const Moving &m : moving)
        setStatus(m.page, m.status == RouteStatus::Forward ? RouteStatus::Completed : RouteStatus::Dismissed);
}

int Navigator::showPopup(QObject *popup)
{
    if (!popup)
        return -1;
    const int id = m_nextId++;
    m_routes.push_back({id, Kind::Popup, popup});
    // However it closes (Esc, an outside tap, its own buttons), its route goes with it.
    auto *watch = new PopupWatch(popup, [self = QPointer<Navigator>(this), id](const QVariant &value) {
        if (self)
            self->removeRoute(id, value);
    });
    connect(this, &QObject::destroyed, watch, &QObject::deleteLater);
    connect(popup, &QObject::destroyed, this, [this, id] { removeRoute(id, {}); });
    if (!popup->property("visible").toBool())
        callQml(popup, "open");
    emit routePushed(id, Kind::Popup);
    emit depthChanged();
    return id;
}

bool Navigator::guardAllows(QObject *page) const
{
    // A page that wraps a screen (a CappedColumn) passes the screen's guard on.
    QObject *screen = page ? page->property("screenItem").value<QObject *>() : nullptr;
    for (QObject *guarded : {page, screen}) {
        if (PopGuard *guard = PopGuard::of(guarded); guard && !guard->allowed()) {
            emit guard->refused();
            return false;
        }
    }
    return true;
}

bool Navigator::maybePop(const QVariant &result)
{
    if (!canPop())
        return false;
    const Route &top = m_routes.back();
    if (top.kind == Kind::Page && !guardAllows(top.object)) {
        emit popRefused(top.id);
        return false;
    }
    popTop(result);
    return true;
}

void Navigator::pop(const QVariant &result)
{
    if (canPop())
        popTop(result);
}

void Navigator::popTop(const QVariant &result)
{
    const Route top = m_routes.back();
    if (top.kind == Kind::Popup) {
        // The popup's closed() relay removes the route; make sure it is gone even if the popup
        // was already closing.
        if (top.object)
            closePopup(top.object);
        removeRoute(top.id, result);
        return;
    }
    if (m_stack) {
        callQml(m_stack, "popPage", Q_ARG(QVariant, QVariant(int(top.transition))));
        if (top.transition == Transition::Expand) {
            setStatus(top.object, RouteStatus::Reverse);
            if (!m_stack->property("busy").toBool())
                setStatus(top.object, RouteStatus::Dismissed);
        }
    }
    removeRoute(top.id, result);
}

void Navigator::popUntilPage()
{
    // Menus and dialogs of the navigators inside this one's pages are drawn over the whole
    // window too: they close first.
    for (Navigator *nested : nestedNavigators())
        nested->popUntilPage();
    while (!m_routes.empty() && m_routes.back().kind == Kind::Popup)
        popTop({});
}

void Navigator::popUntilFirst()
{
    while (m_routes.size() > 1)
        popTop({});
}

void Navigator::removeRoute(int id, const QVariant &result)
{
    for (auto it = m_routes.begin(); it != m_routes.end(); ++it) {
        if (it->id == id) {
            m_routes.erase(it);
            emit routePopped(id, result);
            emit depthChanged();
            return;
        }
    }
}

bool Navigator::hasRoute(int routeId) const
{
    for (const auto &r : m_routes)
        if (r.id == routeId)
            return true;
    return false;
}

QCoro::Task<QVariant> Navigator::result(int routeId)
{
    if (!hasRoute(routeId))
        co_return QVariant();
    // Awaiting routePopped itself queues one call per pop: two pops in one turn of the event loop
    // (popUntilPage, a page and then a sheet) would queue a second call into a waiter that the
    // first call had already finished. The relay lives in this frame, so calls still queued for it
    // go with it. Its signal carries nothing: a queued wait on QTimer::timeout would be handed a
    // null reference for the timer's private tag.
    QVariant value;
    SettleLatch relay;
    bool heard = false;
    connect(this, &Navigator::routePopped, &relay, [&](int id, const QVariant &popped) {
        if (id != routeId || heard)
            return;
        heard = true;
        value = popped;
        relay.open();
    });
    connect(this, &QObject::destroyed, &relay, [&] {
        heard = true;
        relay.open();
    });
    // The wait is woken through the event loop, after the pop that opened the relay has ended.
    co_await qCoro(&relay, &SettleLatch::opened);
    co_return value;
}

Navigator *Navigator::of(QQuickItem *item)
{
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        const QVariant nav = p->property("navigator");
        if (auto *n = qobject_cast<Navigator *>(nav.value<QObject *>()))
            return n;
    }
    return nullptr;
}

Navigator *Navigator::rootOf(QQuickItem *item)
{
    Navigator *outermost = nullptr;
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        const QVariant nav = p->property("navigator");
        if (auto *n = qobject_cast<Navigator *>(nav.value<QObject *>()))
            outermost = n;
    }
    return outermost;
}

#include "navigator.moc"

#include "moc_navigator.cpp"
