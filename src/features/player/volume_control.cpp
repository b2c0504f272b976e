/*
 * Turns wheel, drag, step, column and mute input into one level from 0 to 1, sets it on the system
 * and shows it for a while. The input methods end in _setVolume, which stores the level, starts
 * _applyVolume without waiting and restarts the display timers through _showGesture. start reads
 * the initial level in the background, and a level set in the meantime wins over it. Once dispose
 * has run, further levels and late timers are ignored.
 */
#include "features/player/volume_control.h"

#include "core/platform/system_volume.h"
#include "features/player/audio_boost_runner.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcControlsVolume, "quintaro.player.volume")

int ScrollVolumeSteps::add(double dy)
{
    // A NaN would stay in the carry and spoil each later sum.
    if (dy == 0 || !std::isfinite(dy))
        return 0;
    // Turning back starts afresh, so leftover travel does not delay the first step the other way.
    if (_carry != 0 && (_carry < 0) != (dy < 0))
        _carry = 0;
    // A single large move is one step whatever its size; a positive dy lowers the volume.
    if (std::abs(dy) >= kNotch) {
        _carry = 0;
        return dy > 0 ? -1 : 1;
    }
    _carry += dy;
    // Truncation goes toward zero, so the remainder keeps its sign: a carry of 1.5 kTravel gives k
    // = 1, returns -1 and leaves half a kTravel.
    const int k = int(std::trunc(_carry / kTravel));
    _carry -= kTravel * k;
    return -k;
}

double wheelDistance(double pixelDeltaY, double angleDeltaY)
{
    if (pixelDeltaY != 0)
        return -pixelDeltaY;
    // A notch is 120; high-resolution wheels send parts of one, which add up to a step per notch.
    return -angleDeltaY / 120.0 * ScrollVolumeSteps::kTravel;
}

ControlsVolume::ControlsVolume(Hooks hooks, QObject *parent) : QObject(parent), _hooks(std::move(hooks)) {}

ControlsVolume::~ControlsVolume()
{
    dispose();
}

Scheduler &ControlsVolume::scheduler() const
{
    return _hooks.scheduler ? _hooks.scheduler() : Scheduler::system();
}

SystemVolume &ControlsVolume::system() const
{
    return _system ? *_system : SystemVolume::shared();
}

void ControlsVolume::start()
{
    _readVolume();
}

void ControlsVolume::dispose()
{
    if (_disposing)
        return;
    _disposing = true;
    _cancel(_levelsTimer);
    _cancel(_gestureTimer);
}

void ControlsVolume::_cancel(std::optional<Scheduler::Id> &timer)
{
    if (!timer)
        return;
    scheduler().cancel(*timer);
    timer.reset();
}

QCoro::Task<void> ControlsVolume::_readVolume()
{
    // The coroutine may outlive this object, so after the wait members are reached through self.
    QPointer<ControlsVolume> self(this);
    QPointer<SystemVolume> system(&this->system());
    std::optional<double> read;
    try {
        system->hideSystemDisplay();
        auto reading = system->volume();
        read = co_await reading;
    } catch (const std::exception &) {
    }
    if (!self || self->_disposing || self->_setSinceStart)
        co_return;
    if (!read) {
        // Without the machine's volume the player carries the level: start from the one it plays
        // at, so the first step moves from what is heard rather than from an arbitrary half.
        QObject *player = self->_hooks.player ? self->_hooks.player() : nullptr;
        if (!player)
            co_return;
        read = audioBoostFor(player).userVolume();
    }
    if (!std::isfinite(*read))
        co_return;
    self->_volume = std::clamp(*read, 0.0, 1.0);
    emit self->changed();
}

void ControlsVolume::_setVolume(double v)
{
    if (_disposing)
        return;
    // Makes a _readVolume still waiting drop its result, which would otherwise overwrite this
    // level.
    _setSinceStart = true;
    _volume = v;
    _applyVolume(v);
    _showGesture(v);
}

QCoro::Task<void> ControlsVolume::_applyVolume(double v)
{
    // Not awaited: quick changes overlap, and the last one set is the one that stays.
    QPointer<ControlsVolume> self(this);
    QPointer<SystemVolume> system(&this->system());
    bool failed = false;
    try {
        auto setting = system->setVolume(v);
        co_await setting;
    } catch (const std::exception &) {
        failed = true;
    }
    // The player's own level is the fallback: it is set only after the system call threw.
    if (!failed || !self)
        co_return;
    QPointer<QObject> player = self->_hooks.player ? self->_hooks.player() : nullptr;
    if (!player)
        co_return;
    try {
        auto level = audioBoostFor(player).setLevel(v);
        co_await level;
    } catch (const std::exception &) {
        qCDebug(lcControlsVolume, "the player did not take the level either");
    }
}

void ControlsVolume::_showGesture(double v)
{
    _wakeLevels();
    _flashing = true;
    _gestureValue = v;
    emit changed();
    // Restarting the timer keeps the value on show until kFlashMs after the last change, not the
    // first.
    _cancel(_gestureTimer);
    _gestureTimer = scheduler().schedule(kFlashMs, this, [this] {
        _gestureTimer.reset();
        if (_disposing)
            return;
        _flashing = false;
        emit changed();
    });
}

void ControlsVolume::_wakeLevels()
{
    if (_disposing)
        return;
    if (!_levelsAwake) {
        _levelsAwake = true;
        emit changed();
    }
    _cancel(_levelsTimer);
    _levelsTimer = scheduler().schedule(kLevelsMs, this, [this] {
        _levelsTimer.reset();
        if (_disposing)
            return;
        _levelsAwake = false;
        emit changed();
    });
}

void ControlsVolume::setFromColumn(double level)
{
    if (_disposing || !std::isfinite(level))
        return;
    _setVolume(std::clamp(level, 0.0, 1.0));
    _wakeLevels();
    if (_hooks.wake)
        _hooks.wake();
}

void ControlsVolume::stepBy(double delta)
{
    if (!std::isfinite(delta))
        return;
    _setVolume(std::clamp(_volume + delta, 0.0, 1.0));
}

void ControlsVolume::toggleMute()
{
    double next = 0;
    // Muting at 0.6 stores 0.6 and sets 0; the next call finds silence and restores 0.6. With no
    // audible level stored, kStartVolume is used.
    if (_volume > kSilent) {
        _volumeBeforeMute = _volume;
        next = 0;
    } else {
        next = _volumeBeforeMute > kSilent ? _volumeBeforeMute : kStartVolume;
    }
    _setVolume(next);
}

void ControlsVolume::wheel(double dy)
{
    // The sign is already turned by add, so positive steps raise the volume.
    const int steps = _wheelSteps.add(dy);
    if (steps != 0)
        _setVolume(std::clamp(_volume + steps * kStep, 0.0, 1.0));
}

void ControlsVolume::drag(double dy, double height)
{
    if (height <= 0 || !std::isfinite(dy))
        return;
    // A drag over the whole height moves the level by 0.5: from 0.4, going up half the height (dy
    // negative) gives 0.65.
    _setVolume(std::clamp(_volume - dy / (2 * height), 0.0, 1.0));
}

#include "moc_volume_control.cpp"
