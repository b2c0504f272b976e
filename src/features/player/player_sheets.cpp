/*
 * Opens a panel as a popup route: openPlayerPanel makes the QML layer, lets the builder fill its
 * slot and hands the layer to the root navigator. showPlayerPanel then awaits that route and reads
 * the PlayerPanelOutcome, while PlayerPanels::open returns the layer without waiting. The outcome
 * must connect to closed before the navigator shows the layer, so that its value is in place when
 * the route's result arrives.
 */
#include "features/player/player_sheets.h"

#include "core/navigation/navigator.h"
#include "features/player/player_controller.h"
#include "features/player/widgets/tracks_panel.h"

#include <QJSValue>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {

constexpr char kLayerUrl[] = "qrc:/Quintaro/Player/PlayerPanelLayer.qml";

QQuickItem *createLayer(QQmlEngine *engine, QQuickItem *host, double maxWidth)
{
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kLayerUrl)));
    {
        QObject *made = component.createWithInitialProperties(
            {{QStringLiteral("maxWidth"), maxWidth}, {QStringLiteral("parent"), QVariant::fromValue(host)}},
            engine->rootContext());
        if (auto *layer = qobject_cast<QQuickItem *>(made))
            return layer;
        // Either null, which delete ignores, or a root object that is no QQuickItem and has no
        // other owner.
        delete made;
    }
    qWarning().noquote() << component.errorString();
    return nullptr;
}

} // namespace

QObject *openPlayerPanel(QQuickItem *context, PlayerPanelBuilder builder, double maxWidth, int *routeId,
                         PlayerPanelOutcome **outcome)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    Navigator *navigator = context ? Navigator::rootOf(context) : nullptr;
    if (!engine || !context->window() || !navigator)
        return nullptr;
    QQuickItem *host = context->window()->contentItem();
    QQuickItem *layer = createLayer(engine, host, maxWidth);
    if (!layer)
        return nullptr;
    // The parent property given at creation places the layer on screen; this one is the QObject
    // parent, which owns it until gone() deletes it.
    layer->setParent(host);
    QQuickItem *slot = layer->property("slot").value<QQuickItem *>();
    QQuickItem *panel = builder ? builder(slot, layer) : nullptr;
    if (!panel) {
        delete layer;
        return nullptr;
    }
    // The layer goes once its closing transition has run.
    QObject::connect(layer, SIGNAL(gone()), layer, SLOT(deleteLater()));
    // Made before the route, so it hears the close before the navigator does.
    auto *heard = new PlayerPanelOutcome(layer);
    // A caller that asks for the outcome owns it from here; otherwise the layer does.
    if (outcome)
        *outcome = heard;
    else
        heard->setParent(layer);
    const int route = navigator->showPopup(layer);
    if (routeId)
        *routeId = route;
    return layer;
}

PlayerPanelOutcome::PlayerPanelOutcome(QObject *layer) : m_layer(layer)
{
    // Not a child of the layer: whoever awaits the route reads it after the layer may be gone.
    connect(layer, SIGNAL(closed(QVariant)), this, SLOT(onClosed(QVariant)));
}

void PlayerPanelOutcome::onClosed(const QVariant &)
{
    // The signal's argument is ignored: picked tells a finished panel from a dismissed one, so a
    // finish with an empty value still counts as a value.
    if (!m_layer || !m_layer->property("picked").toBool())
        return;
    QVariant value = m_layer->property("value");
    // A QJSValue belongs to its QML engine, so it is turned into plain data that can outlive the
    // layer.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    m_value = value;
}

QCoro::Task<std::optional<QVariant>> showPlayerPanel(QQuickItem *context, PlayerPanelBuilder builder, double maxWidth)
{
    int route = -1;
    PlayerPanelOutcome *heard = nullptr;
    QPointer<QObject> layer = openPlayerPanel(context, std::move(builder), maxWidth, &route, &heard);
    QPointer<Navigator> navigator = context ? Navigator::rootOf(context) : nullptr;
    if (!layer || !navigator)
        co_return std::nullopt;
    // Owned by the coroutine, so it survives the layer, which may be deleted before the await
    // resumes.
    std::unique_ptr<PlayerPanelOutcome> outcome(heard);
    auto closed = navigator->result(route);
    co_await closed;
    co_return outcome->value();
}

QObject *PlayerPanels::open(QQuickItem *context, QQmlComponent *component, double maxWidth)
{
    if (!component)
        return nullptr;
    return openPlayerPanel(
        context,
        [component](QQuickItem *slot, QObject *) -> QQuickItem * {
            // A component made without a creation context falls back to the engine's root context.
            QQmlContext *creation = component->creationContext() ? component->creationContext()
                                                                  : qmlEngine(slot)->rootContext();
            QObject *made = component->createWithInitialProperties({{QStringLiteral("parent"), QVariant::fromValue(slot)}},
                                                                  creation);
            auto *panel = qobject_cast<QQuickItem *>(made);
            if (!panel) {
                delete made;
                return nullptr;
            }
            panel->setParent(slot);
            return panel;
        },
        maxWidth > 0 ? maxWidth : kPlayerPanelWidth);
}

QObject *PlayerPanels::openTracks(QQuickItem *context, QQmlComponent *component, PlayerController *controller)
{
    return openTracksPanel(context, component, controller);
}

#include "moc_player_sheets.cpp"
