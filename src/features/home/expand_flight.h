#pragma once

#include "core/navigation/navigator.h"

#include <QEasingCurve>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The cards that fly between a page and the expand page opened from it. Tagged cards register
// here; when an expand route comes in or goes out, every tag shown on both pages flies: both
// cards hide and a proxy card with the same data (the same image at the same painted width)
// moves and scales along a straight line from the card being left to the other one, above every
// page. An item that is not a poster card names its own proxy ("flightProxy", a QML URL) and the
// properties the proxy copies ("flightFields"); with "flightRadius" on both ends the proxy's
// "radius" goes from the one to the other.
class ExpandFlight : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int flying READ flying NOTIFY flyingChanged)

public:
    static constexpr int kForwardMs = 450;
    static constexpr int kReverseMs = 300;

    static ExpandFlight &instance();
    static ExpandFlight *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void enroll(const QString &tag, QQuickItem *card);
    Q_INVOKABLE void withdraw(const QString &tag, QQuickItem *card);

    // Cards in flight now.
    int flying() const { return int(m_flights.size()); }
    // The tags that flew in the last flight, for tests.
    QStringList lastTags() const { return m_lastTags; }

    // An expand page was pushed over `below`: after its first layout the shared cards fly in.
    void opened(Navigator *navigator, QQuickItem *below, QQuickItem *page);

signals:
    void flyingChanged();
    void flightStarted(const QStringList &tags);

private:
    struct Flight {
        QPointer<QQuickItem> from;
        QPointer<QQuickItem> to;
        QPointer<QQuickItem> proxy;
        QRectF start;
        double fromRadius = -1;
        double toRadius = -1;
    };

    ExpandFlight() = default;
    void onRouteStatus(QObject *page, Navigator::RouteStatus status);
    void fly(QQuickItem *leaving, QQuickItem *entering, int durationMs);
    QQuickItem *cardOn(const QString &tag, QQuickItem *page) const;
    void step(double t);
    void land();

    QHash<QString, QList<QPointer<QQuickItem>>> m_cards;
    QList<QPointer<Navigator>> m_watched;
    QHash<QQuickItem *, QPointer<QQuickItem>> m_below; // expand page -> the page it opened from
    QList<Flight> m_flights;
    QPointer<QVariantAnimation> m_animation;
    QStringList m_lastTags;
};
