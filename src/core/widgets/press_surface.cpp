/*
 * Turns mouse, key and focus events into two signals, tap and longPress, and into a pressed look
 * and a focus ring. The mouse and Space each have their own flag, and both go through setDown,
 * which moves the scale only when the combined state changes. componentComplete looks up once
 * which signals have handlers, and that decides whether a left press starts the hold timer. Focus
 * that arrives by keyboard turns on the visual focus, which makes the ring the first time.
 */
#include "core/widgets/press_surface.h"

#include "core/theme/motion.h"

#include <QEasingCurve>
#include <QMetaMethod>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStyleHints>

namespace {

constexpr int kHoldMs = 500;
constexpr int kSpringMs = 130;

// QObject::isSignalConnected is protected; it also sees QML handlers, which connect() does not list.
struct SurfaceSignalPeek : QObject {
    using QObject::isSignalConnected;
};

// Whether anything is connected to the signal with this normalized signature; a signal the
// target's class lacks counts as not handled.
bool surfaceHandles(const QObject *target, const char *signature)
{
    const int index = target->metaObject()->indexOfSignal(signature);
    if (index < 0)
        return false;
    // The using declaration changes only the access: the pointer is still to a member of QObject,
    // so it can be called on target without a cast.
    const auto connected = &SurfaceSignalPeek::isSignalConnected;
    return (target->*connected)(target->metaObject()->method(index));
}

// The theme's focus ring, as Tactile draws it; one component per engine, an item per surface
// only once the keyboard has been on it.
QQmlComponent *ringComponent(QQmlEngine *engine)
{
    static const char kName[] = "_pressSurfaceRing";
    if (auto *made = engine->property(kName).value<QQmlComponent *>())
        return made;
    auto *component = new QQmlComponent(engine, engine);
    component->setData(R"(import QtQuick
import Quintaro.Theme
Rectangle {
    objectName: "focusRing"
    readonly property real outset: AppTheme.focusRingGap + AppTheme.focusRingWidth
    visible: parent.focusRing && parent.visualFocus
    x: -outset
    y: -outset
    width: parent.width + 2 * outset
    height: parent.height + 2 * outset
    radius: parent.focusRadius > 0 ? parent.focusRadius + outset : 0
    color: "transparent"
    border.width: AppTheme.focusRingWidth
    border.color: AppTheme.focusRingColor
}
)",
                       QUrl(QStringLiteral("qrc:/Quintaro/Widgets/PressSurfaceRing.qml")));
    engine->setProperty(kName, QVariant::fromValue(component));
    return component;
}

} // namespace

PressSurface::PressSurface(QQuickItem *parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setActiveFocusOnTab(true);
}

void PressSurface::setPressedScale(double scale)
{
    if (qFuzzyCompare(scale, m_pressedScale))
        return;
    m_pressedScale = scale;
    emit pressedScaleChanged();
}

void PressSurface::setFocusRadius(double radius)
{
    // Zero is a valid radius (a square ring), and qFuzzyCompare does not work next to zero, so
    // both sides are moved up by 1: 0 against 8 is compared as 1 against 9.
    if (qFuzzyCompare(radius + 1, m_focusRadius + 1))
        return;
    m_focusRadius = radius;
    emit focusRadiusChanged();
}

void PressSurface::setFocusRing(bool on)
{
    if (on == m_focusRing)
        return;
    m_focusRing = on;
    emit focusRingChanged();
    // Only the making of the ring needs this call; a ring already there follows focusRing through
    // its visible binding.
    showRing();
}

void PressSurface::componentComplete()
{
    QQuickItem::componentComplete();
    // Every handler the surface's users declare is connected by now.
    m_hasTap = surfaceHandles(this, "tap()");
    m_hasLongPress = surfaceHandles(this, "longPress()");
    // A handler connected later still gets the signals, but neither the cursor nor the hold timer
    // takes note of it.
    if (hasActions()) {
        setCursor(Qt::PointingHandCursor);
        emit handlersChanged();
    }
}

void PressSurface::mousePressEvent(QMouseEvent *event)
{
    // One press at a time: a second button going down during a press is ignored and leaves the
    // first press running.
    if (!(event->button() & (Qt::LeftButton | Qt::RightButton)) || m_mouseDown) {
        event->ignore();
        return;
    }
    m_heldLong = false;
    m_pointerInside = true;
    if (event->button() == Qt::LeftButton && m_hasLongPress)
        m_hold.start(kHoldMs, this);
    setDown(true, m_keyDown);
    event->accept();
}

void PressSurface::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_mouseDown) {
        event->ignore();
        return;
    }
    m_pointerInside = contains(event->position());
    event->accept();
}

void PressSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_mouseDown) {
        event->ignore();
        return;
    }
    m_hold.stop();
    // The press ends before a signal goes out, so handlers already see down as false unless Space
    // is held.
    setDown(false, m_keyDown);
    event->accept();
    // A click is a release over the surface; a hold that was taken as a long press is no tap.
    if (!contains(event->position()))
        return;
    if (event->button() == Qt::RightButton)
        emit longPress();
    else if (event->button() == Qt::LeftButton && !m_heldLong)
        emit tap();
}

void PressSurface::mouseUngrabEvent()
{
    // A flick (or anything else) took the pointer: the press ends without a tap.
    m_hold.stop();
    setDown(false, m_keyDown);
}

void PressSurface::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_hold.timerId()) {
        QQuickItem::timerEvent(event);
        return;
    }
    // A basic timer repeats, so it is stopped at its first tick. If the pointer is outside at that
    // moment, this press gives no long press at all, and coming back to release inside is still a
    // tap.
    m_hold.stop();
    // Only a surface with a long-press handler trades its tap for it (the timer runs for no
    // other); elsewhere a slow press is still a tap.
    if (m_mouseDown && m_pointerInside) {
        m_heldLong = true;
        emit longPress();
    }
}

void PressSurface::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Space) {
        // Its hold is not taken: a slow Space press is still a tap.
        if (!event->isAutoRepeat())
            setDown(m_mouseDown, true);
        event->accept();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        emit tap();
    } else if (key == Qt::Key_Menu || (key == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier))) {
        event->accept();
        emit longPress();
    } else {
        event->ignore();
    }
}

void PressSurface::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space || !m_keyDown) {
        event->ignore();
        return;
    }
    event->accept();
    // Key repeat sends releases as well; without this the first of them would end the press and
    // tap while Space is still held.
    if (event->isAutoRepeat())
        return;
    setDown(m_mouseDown, false);
    emit tap();
}

void PressSurface::focusInEvent(QFocusEvent *event)
{
    QQuickItem::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    setVisualFocus(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason);
}

void PressSurface::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    // A Space held while the focus leaves is no tap.
    setDown(m_mouseDown, false);
    setVisualFocus(false);
}

void PressSurface::setDown(bool mouse, bool key)
{
    const bool was = isDown();
    m_mouseDown = mouse;
    m_keyDown = key;
    // Mouse and Space may overlap: with Space held, releasing the mouse changes nothing here, and
    // the pressed look lasts until both are up.
    if (isDown() == was)
        return;
    emit downChanged();
    const bool still = Motion::instance().animationsOff();
    // The default 0.955 shrinks a surface 200 wide to 191; with animations off a press does not
    // shrink it at all.
    const double target = isDown() && !still ? m_pressedScale : 1.0;
    if (still) {
        if (m_spring)
            m_spring->stop();
        setScale(target);
        return;
    }
    if (!m_spring) {
        m_spring = new QPropertyAnimation(this, "scale", this);
        m_spring->setDuration(kSpringMs);
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.22, 0.61), QPointF(0.36, 1.0), QPointF(1.0, 1.0));
        m_spring->setEasingCurve(curve);
    }
    m_spring->stop();
    // Starting from the current scale avoids a jump: a press released while still at 0.97 runs
    // from 0.97 back to 1.
    m_spring->setStartValue(scale());
    m_spring->setEndValue(target);
    m_spring->start();
}

void PressSurface::setVisualFocus(bool on)
{
    if (on == m_visualFocus)
        return;
    m_visualFocus = on;
    emit visualFocusChanged();
    showRing();
}

void PressSurface::showRing()
{
    if (m_ring || !m_visualFocus || !m_focusRing)
        return;
    QQmlContext *context = qmlContext(this);
    if (!context || !context->engine())
        return;
    QQmlComponent *component = ringComponent(context->engine());
    // Creation is split in two because the ring's bindings read parent: the parent is set in
    // between, and completeCreate must follow for the ring to be finished.
    QObject *made = component->beginCreate(context);
    auto *ring = qobject_cast<QQuickItem *>(made);
    if (!ring) {
        qWarning() << "focus ring:" << component->errorString();
        delete made;
        return;
    }
    ring->setParentItem(this);
    ring->setParent(this);
    component->completeCreate();
    m_ring = ring;
}

#include "moc_press_surface.cpp"
