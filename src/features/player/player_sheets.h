#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class PlayerController;
class PlayerPanelOutcome;

// Builds a panel into the slot of its route; route is the layer, whose finish(value) closes it
// with a value and dismiss() without one.
using PlayerPanelBuilder = std::function<QQuickItem *(QQuickItem *slot, QObject *route)>;

constexpr double kPlayerPanelWidth = 440;

// Opens a panel at the right edge of the window over the dimmed picture, as a route of the root
// navigator, and answers once it starts closing: the value it was finished with, or none when
// it was dismissed (its close button, the barrier, Esc). A value that is a record with every
// field absent is still a value.
QCoro::Task<std::optional<QVariant>> showPlayerPanel(QQuickItem *context, PlayerPanelBuilder builder,
                                                     double maxWidth = kPlayerPanelWidth);

// The layer of a panel, opened but not awaited: the caller follows its closed(result) signal.
// Null when the context has no window or no root navigator.
QObject *openPlayerPanel(QQuickItem *context, PlayerPanelBuilder builder, double maxWidth, int *routeId = nullptr,
                         PlayerPanelOutcome **outcome = nullptr);

// What a route's layer said when it closed: a value, or none for a dismissal (also while it
// has not closed yet). Kept apart from the layer, which goes once its transition has run.
class PlayerPanelOutcome : public QObject
{
    Q_OBJECT
public:
    explicit PlayerPanelOutcome(QObject *layer);
    const std::optional<QVariant> &value() const { return m_value; }
private slots:
    void onClosed(const QVariant &result);
private:
    QPointer<QObject> m_layer;
    std::optional<QVariant> m_value;
};

// The view's way to the panel frame: the player screen's panels, and the tracks panel.
class PlayerPanels : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Opens component (a PlayerPanel) in a layer; returns the layer.
    Q_INVOKABLE QObject *open(QQuickItem *context, QQmlComponent *component, double maxWidth);
    // Opens the tracks panel of the controller's player (component is a TracksPanel) and applies
    // the track it answers with; returns the layer.
    Q_INVOKABLE QObject *openTracks(QQuickItem *context, QQmlComponent *component, PlayerController *controller);
};
