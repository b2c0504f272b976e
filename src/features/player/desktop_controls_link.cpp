#include "features/player/desktop_controls_link.h"

void DesktopControlsLink::attach(QObject *controls)
{
    if (m_controls == controls)
        return;
    const bool wasLocked = locked();
    m_controls = controls;
    m_locked = false;
    if (controls)
        connect(controls, &QObject::destroyed, this, [this, controls] { detach(controls); });
    emit attachedChanged();
    if (wasLocked)
        emit lockedChanged();
}

void DesktopControlsLink::detach(QObject *controls)
{
    if (!controls || m_controls != controls)
        return;
    const bool wasLocked = locked();
    m_controls = nullptr;
    m_locked = false;
    emit attachedChanged();
    if (wasLocked)
        emit lockedChanged();
}

void DesktopControlsLink::setLocked(QObject *controls, bool value)
{
    if (!controls || m_controls != controls || m_locked == value)
        return;
    m_locked = value;
    emit lockedChanged();
}

void DesktopControlsLink::wake()
{
    if (m_controls)
        emit wakeRequested();
}

void DesktopControlsLink::volumeBy(double step)
{
    if (m_controls)
        emit volumeStepRequested(step);
}

void DesktopControlsLink::toggleMute()
{
    if (m_controls)
        emit muteToggleRequested();
}
