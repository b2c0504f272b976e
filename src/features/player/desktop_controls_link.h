#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The way keys and window commands reach the on-screen controls. The player screen makes it
// empty; the controls attach themselves and only they detach. While no controls are attached,
// every operation does nothing and the controls count as unlocked.
class DesktopControlsLink : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player screen makes its link.")
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(bool attached READ attached NOTIFY attachedChanged)

public:
    explicit DesktopControlsLink(QObject *parent = nullptr) : QObject(parent) {}

    bool attached() const { return bool(m_controls); }
    bool locked() const { return m_controls && m_locked; }

    Q_INVOKABLE void attach(QObject *controls);
    Q_INVOKABLE void detach(QObject *controls);
    // Called by the attached controls.
    Q_INVOKABLE void setLocked(QObject *controls, bool locked);

    // Shows the controls and restarts their hide timer.
    Q_INVOKABLE void wake();
    // A fraction of full volume; ±0.05 from keys.
    Q_INVOKABLE void volumeBy(double step);
    Q_INVOKABLE void toggleMute();

signals:
    void lockedChanged();
    void attachedChanged();
    void wakeRequested();
    void volumeStepRequested(double step);
    void muteToggleRequested();

private:
    QPointer<QObject> m_controls;
    bool m_locked = false;
};
