#pragma once

#include <QBasicTimer>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QPropertyAnimation;

// A press target with the look and keys of Tactile for controls made by the hundred (the poster
// cards of grids and rails): one item where a Tactile makes a control, a pointer area, a holder,
// a focus ring and an animation. It shrinks a little while pressed and springs back; Tab reaches
// it (a click does not take the focus), the theme's focus ring shows where the keyboard is (made
// the first time it shows); Space, Enter and Return tap it; the menu key, Shift+F10, a secondary
// click or a long press (when handled) are its long press.
class PressSurface : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double pressedScale READ pressedScale WRITE setPressedScale NOTIFY pressedScaleChanged)
    Q_PROPERTY(double focusRadius READ focusRadius WRITE setFocusRadius NOTIFY focusRadiusChanged)
    Q_PROPERTY(bool focusRing READ focusRing WRITE setFocusRing NOTIFY focusRingChanged)
    Q_PROPERTY(bool down READ isDown NOTIFY downChanged)
    Q_PROPERTY(bool visualFocus READ hasVisualFocus NOTIFY visualFocusChanged)
    Q_PROPERTY(bool hasTap READ hasTap NOTIFY handlersChanged)
    Q_PROPERTY(bool hasActions READ hasActions NOTIFY handlersChanged)

public:
    explicit PressSurface(QQuickItem *parent = nullptr);

    double pressedScale() const { return m_pressedScale; }
    void setPressedScale(double scale);
    double focusRadius() const { return m_focusRadius; }
    void setFocusRadius(double radius);
    bool focusRing() const { return m_focusRing; }
    void setFocusRing(bool on);
    bool isDown() const { return m_mouseDown || m_keyDown; }
    bool hasVisualFocus() const { return m_visualFocus; }
    bool hasTap() const { return m_hasTap; }
    bool hasActions() const { return m_hasTap || m_hasLongPress; }

signals:
    void tap();
    void longPress();
    void pressedScaleChanged();
    void focusRadiusChanged();
    void focusRingChanged();
    void downChanged();
    void visualFocusChanged();
    void handlersChanged();

protected:
    void componentComplete() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void setDown(bool mouse, bool key);
    void setVisualFocus(bool on);
    void showRing();

    double m_pressedScale = 0.955;
    double m_focusRadius = 8;
    bool m_focusRing = true;
    bool m_mouseDown = false;
    bool m_keyDown = false;
    bool m_heldLong = false;
    bool m_pointerInside = false;
    bool m_visualFocus = false;
    bool m_hasTap = false;
    bool m_hasLongPress = false;
    QBasicTimer m_hold;
    QPropertyAnimation *m_spring = nullptr;
    QPointer<QQuickItem> m_ring;
};
