#include "features/player/hold_to_speed.h"

#include "features/player/player_controls.h"

#include <cmath>

HoldRecognizer::HoldRecognizer(std::function<Scheduler &()> scheduler, QObject *context,
                               std::function<void()> onHoldStart, std::function<void()> onHoldEnd)
    : _scheduler(std::move(scheduler)), _context(context), _onHoldStart(std::move(onHoldStart)),
      _onHoldEnd(std::move(onHoldEnd))
{
}

HoldRecognizer::~HoldRecognizer()
{
    release();
}

void HoldRecognizer::down(int pointer, Qt::MouseButtons buttons, QPointF at)
{
    // A second pointer while one is followed is not looked at.
    if (_pointer)
        return;
    _tookRelease = false;
    if (buttons != Qt::LeftButton)
        return;
    _pointer = pointer;
    _downAt = at;
    _timer = _scheduler().schedule(kHoldMs, _context, [this] {
        _timer.reset();
        _engage();
    });
}

void HoldRecognizer::_engage()
{
    if (_engaged)
        return;
    _engaged = true;
    if (_onHoldStart)
        _onHoldStart();
}

void HoldRecognizer::move(int pointer, QPointF at)
{
    if (_pointer != pointer)
        return;
    if (std::hypot(at.x() - _downAt.x(), at.y() - _downAt.y()) > kSlop)
        _finish(Disposition::Rejected);
}

void HoldRecognizer::up(int pointer)
{
    if (_pointer != pointer)
        return;
    _finish(_engaged ? Disposition::Accepted : Disposition::Rejected);
}

void HoldRecognizer::cancel(int pointer)
{
    if (_pointer == pointer)
        _finish(Disposition::Rejected);
}

void HoldRecognizer::_finish(Disposition disposition)
{
    release();
    // Accepted: the lift was the hold's, so whoever would have made a tap of it stands back.
    _tookRelease = disposition == Disposition::Accepted;
}

void HoldRecognizer::release()
{
    if (_timer) {
        _scheduler().cancel(*_timer);
        _timer.reset();
    }
    _pointer.reset();
    if (_engaged) {
        _engaged = false;
        if (_onHoldEnd)
            _onHoldEnd();
    }
}

HoldToSpeed::HoldToSpeed(QObject *parent) : QObject(parent) {}

HoldToSpeed::~HoldToSpeed() = default;

void HoldToSpeed::setControls(PlayerControlsState *controls)
{
    if (_controls == controls)
        return;
    _recognizer.reset();
    _controls = controls;
    if (controls) {
        QPointer<PlayerControlsState> weak(controls);
        _recognizer = std::make_unique<HoldRecognizer>(
            [weak]() -> Scheduler & { return weak ? weak->scheduler() : Scheduler::system(); }, this,
            [weak] {
                if (weak)
                    weak->holdSpeedStart();
            },
            [weak] {
                if (weak)
                    weak->holdSpeedEnd();
            });
    }
    emit controlsChanged();
}

void HoldToSpeed::setEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    // Only new presses are refused: a hold under way lasts until its pointer lifts, even when the
    // controls come up over the area meanwhile.
    _enabled = enabled;
    emit enabledChanged();
}

void HoldToSpeed::press(int pointer, int buttons, double x, double y)
{
    // A disabled area still sees the press, so a hold before it no longer takes this release.
    if (_recognizer)
        _recognizer->down(pointer, _enabled ? Qt::MouseButtons(buttons) : Qt::NoButton, QPointF(x, y));
}

void HoldToSpeed::move(int pointer, double x, double y)
{
    if (_recognizer)
        _recognizer->move(pointer, QPointF(x, y));
}

void HoldToSpeed::lift(int pointer)
{
    if (_recognizer)
        _recognizer->up(pointer);
}

void HoldToSpeed::cancel(int pointer)
{
    if (_recognizer)
        _recognizer->cancel(pointer);
}

void HoldToSpeed::release()
{
    if (_recognizer)
        _recognizer->release();
}

bool HoldToSpeed::tookRelease() const
{
    return _recognizer && _recognizer->tookRelease();
}

#include "moc_hold_to_speed.cpp"
