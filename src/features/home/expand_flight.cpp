/*
 * Moves a shared card between two pages as a proxy drawn over both. Cards register under a tag; a
 * pushed page or a reversing route ends in fly(), which pairs the cards of each tag found on
 * screen on both pages, hides them and starts one animation for the whole set. step() places the
 * proxies on each tick, and land() restores the cards and drops the proxies. Flights hold their
 * cards and proxies through QPointer, since QML may destroy them midway.
 */
#include "features/home/expand_flight.h"

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

namespace {

constexpr char kProxyCard[] = "qrc:/Quintaro/Widgets/ContentCard.qml";
constexpr double kProxyZ = 1e6;
// The card's data that the proxy copies, so it paints the same poster at the same size.
constexpr const char *kCardFields[] = {"title",     "posterUrl", "cardWidth", "contentId", "contentType",
                                       "runtime",   "ratingLabel", "year",    "note",      "typeLabel"};

QEasingCurve emphasizedDecelerate()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // One cubic segment from (0,0) to (1,1): the last point has to be (1,1) for the easing to end
    // exactly at the target.
    curve.addCubicBezierSegment(QPointF(0.05, 0.7), QPointF(0.1, 1.0), QPointF(1, 1));
    return curve;
}

// The item counts as inside itself, since the walk starts at the item and not at its parent.
bool isInside(QQuickItem *item, QQuickItem *ancestor)
{
    for (QQuickItem *p = item; p; p = p->parentItem())
        if (p == ancestor)
            return true;
    return false;
}

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Shown: visible, and not cut away by the window or a clipping ancestor.
bool onScreen(QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->window())
        return false;
    const QRectF rect = sceneRect(item);
    if (!rect.intersects(QRectF(QPointF(0, 0), item->window()->size())))
        return false;
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->clip() && !rect.intersects(sceneRect(p)))
            return false;
    return true;
}

} // namespace

ExpandFlight &ExpandFlight::instance()
{
    static auto *flight = new ExpandFlight();
    return *flight;
}

ExpandFlight *ExpandFlight::create(QQmlEngine *, QJSEngine *)
{
    // The instance is a static that is never deleted, so the QML engine must not take ownership of
    // what create() returns and destroy it.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void ExpandFlight::enroll(const QString &tag, QQuickItem *card)
{
    if (tag.isEmpty() || !card)
        return;
    auto &cards = m_cards[tag];
    // Cards destroyed without a withdraw leave null pointers behind; they are swept out here.
    cards.removeAll(nullptr);
    if (!cards.contains(card))
        cards.push_back(card);
}

void ExpandFlight::withdraw(const QString &tag, QQuickItem *card)
{
    auto it = m_cards.find(tag);
    if (it == m_cards.end())
        return;
    it->removeAll(card);
    it->removeAll(nullptr);
    if (it->isEmpty())
        m_cards.erase(it);
}

QQuickItem *ExpandFlight::cardOn(const QString &tag, QQuickItem *page) const
{
    // The first enrolled card that qualifies wins when a page shows the same tag more than once.
    for (const auto &card : m_cards.value(tag))
        if (card && isInside(card, page) && onScreen(card))
            return card;
    return nullptr;
}

void ExpandFlight::opened(Navigator *navigator, QQuickItem *below, QQuickItem *page)
{
    if (!navigator || !below || !page)
        return;
    // One connection per navigator: a second one would run onRouteStatus twice for each change.
    if (!m_watched.contains(navigator)) {
        m_watched.removeAll(nullptr);
        m_watched.push_back(navigator);
        connect(navigator, &Navigator::routeStatusChanged, this, &ExpandFlight::onRouteStatus);
    }
    // Recorded before the window check, so the way back can still fly when the way in could not.
    m_below.insert(page, below);
    QQuickWindow *window = page->window();
    if (!window)
        return;
    // After the page's first layout, so its cards stand where they will be.
    const QPointer<QQuickItem> from(below), to(page);
    // frameSwapped can come from the render thread; the queued connection brings the call to this
    // object's thread, and single-shot keeps later frames from starting it again.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this, from, to] {
            if (from && to)
                fly(from, to, kForwardMs);
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void ExpandFlight::onRouteStatus(QObject *page, Navigator::RouteStatus status)
{
    auto *item = qobject_cast<QQuickItem *>(page);
    if (!item)
        return;
    // The entry stays in m_below during the reverse flight and goes only once the route is
    // dismissed.
    if (status == Navigator::RouteStatus::Reverse) {
        const QPointer<QQuickItem> below = m_below.value(item);
        if (below)
            fly(item, below, kReverseMs);
    } else if (status == Navigator::RouteStatus::Dismissed) {
        m_below.remove(item);
    }
}

void ExpandFlight::fly(QQuickItem *leaving, QQuickItem *entering, int durationMs)
{
    // Ends a running flight first, so its hidden cards get their opacity back before the list is
    // filled anew.
    land();
    QStringList tags;
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        QQuickItem *from = cardOn(it.key(), leaving);
        QQuickItem *to = from ? cardOn(it.key(), entering) : nullptr;
        if (!to)
            continue;
        QQmlEngine *engine = qmlEngine(from);
        QQuickWindow *window = from->window();
        if (!engine || !window)
            continue;
        // A card names its own proxy and the fields it copies (a portrait); the rest fly as cards.
        const QString proxyUrl = from->property("flightProxy").toString();
        QQmlComponent component(engine, QUrl(proxyUrl.isEmpty() ? QString::fromLatin1(kProxyCard) : proxyUrl));
        QVariantMap fields;
        if (proxyUrl.isEmpty()) {
            for (const char *name : kCardFields)
                fields.insert(QString::fromLatin1(name), from->property(name));
        } else {
            for (const QString &name : from->property("flightFields").toStringList())
                fields.insert(name, from->property(name.toLatin1().constData()));
        }
        // Created in the departing card's own QML context, with the copied fields set before the
        // proxy's bindings and completion handlers run.
        auto *proxy = qobject_cast<QQuickItem *>(component.createWithInitialProperties(fields, qmlContext(from)));
        if (!proxy)
            continue;
        // The QObject parent settles ownership, the parent item settles where it is drawn; both
        // are needed.
        proxy->setParent(window->contentItem());
        proxy->setParentItem(window->contentItem());
        proxy->setZ(kProxyZ);
        proxy->setEnabled(false);
        // With the origin at the top left, scaling leaves that corner where setPosition put it.
        proxy->setTransformOrigin(QQuickItem::TopLeft);
        const QRectF start = sceneRect(from);
        proxy->setPosition(start.topLeft());
        // Opacity, unlike visibility, leaves the cards their place in a layout and keeps
        // isVisible() true for onScreen().
        from->setOpacity(0);
        to->setOpacity(0);
        Flight flight{from, to, proxy, start};
        const QVariant fromRadius = from->property("flightRadius");
        const QVariant toRadius = to->property("flightRadius");
        // Both ends must give a radius; otherwise the two stay at -1 and step() leaves the proxy's
        // corner alone.
        if (fromRadius.isValid() && toRadius.isValid()) {
            flight.fromRadius = fromRadius.toDouble();
            flight.toRadius = toRadius.toDouble();
        }
        m_flights.push_back(flight);
        tags.push_back(it.key());
    }
    m_lastTags = tags;
    if (m_flights.isEmpty())
        return;
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(durationMs);
    animation->setEasingCurve(emphasizedDecelerate());
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { step(v.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, &ExpandFlight::land);
    m_animation = animation;
    emit flyingChanged();
    emit flightStarted(tags);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ExpandFlight::step(double t)
{
    for (const Flight &f : std::as_const(m_flights)) {
        if (!f.proxy || !f.to)
            continue;
        // The target is read every frame: its page may still be settling.
        const QRectF end = sceneRect(f.to);
        const QPointF at = f.start.topLeft() + (end.topLeft() - f.start.topLeft()) * t;
        // A card 160 wide flying to one of 320 is 240 wide at t = 0.5, a scale of 1.5. With radii
        // 12 and 0 the shown corner is 6, so the proxy gets 6 / 1.5 = 4.
        const double width = f.start.width() + (end.width() - f.start.width()) * t;
        const double scale = f.start.width() > 0 ? width / f.start.width() : 1;
        f.proxy->setPosition(at);
        f.proxy->setScale(scale);
        // The corner goes from the departing radius to the arriving one as the flight goes; the
        // proxy is scaled, so its own radius is the shown one over the scale.
        if (f.fromRadius >= 0 && scale > 0)
            f.proxy->setProperty("radius", (f.fromRadius + (f.toRadius - f.fromRadius) * t) / scale);
    }
}

void ExpandFlight::land()
{
    if (m_animation) {
        // Disconnected before stopping, so the old animation cannot call step() or land() again
        // from here.
        m_animation->disconnect(this);
        m_animation->stop();
    }
    const bool had = !m_flights.isEmpty();
    for (const Flight &f : std::as_const(m_flights)) {
        if (f.from)
            f.from->setOpacity(1);
        if (f.to)
            f.to->setOpacity(1);
        if (f.proxy)
            f.proxy->deleteLater();
    }
    m_flights.clear();
    if (had)
        emit flyingChanged();
}

#include "moc_expand_flight.cpp"
