/*
 * Forwards player commands to callbacks stored for whichever owner attached last. A QPointer to
 * that owner gates each call, so the callbacks go quiet once it is destroyed.
 */
#include "features/player/desktop_controls_link.h"

void DesktopControlsLink::attach(std::function<bool()> locked, QObject *owner, std::function<void()> toggleMute,
                                 std::function<void(double)> volumeBy, std::function<void()> wake)
{
    const bool was = attached();
    _isLocked = std::move(locked);
    _owner = owner;
    _onToggleMute = std::move(toggleMute);
    _onVolumeBy = std::move(volumeBy);
    _onWake = std::move(wake);
    // Replacing one live owner with another leaves attached() true, so no signal goes out.
    if (was != attached())
        emit attachedChanged();
}

void DesktopControlsLink::detach(QObject *owner)
{
    // _owner reads null once its object is destroyed, so without the first test a null argument
    // would match it.
    if (!owner || _owner != owner)
        return;
    clear();
    emit attachedChanged();
}

void DesktopControlsLink::clear()
{
    _owner = nullptr;
    _isLocked = nullptr;
    _onToggleMute = nullptr;
    _onVolumeBy = nullptr;
    _onWake = nullptr;
}

void DesktopControlsLink::wake()
{
    // A callback may outlive its owner by a moment when the owner is deleted without detaching.
    if (_owner && _onWake)
        _onWake();
}

void DesktopControlsLink::volumeBy(double delta)
{
    if (_owner && _onVolumeBy)
        _onVolumeBy(delta);
}

void DesktopControlsLink::toggleMute()
{
    if (_owner && _onToggleMute)
        _onToggleMute();
}

#include "moc_desktop_controls_link.cpp"
