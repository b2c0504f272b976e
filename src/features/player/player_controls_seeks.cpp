// The seeks of the on-screen controls: the scrubber, the touch slide, the double tap and the
// runs of seek-button and tap seeks that chain before they commit.

#include "features/player/player_controls.h"

#include "features/player/desktop_controls_link.h"
#include "features/player/mpv_player.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcPlayerControls)

namespace {

// A seek of the controls: true when made. A player already gone answers false; any other refusal
// of the engine ends the operation the same way, noted by kind only.
QCoro::Task<bool> seekThrough(QPointer<ControlsPlayback> playback, double target)
{
    if (!playback)
        co_return false;
    try {
        auto seeking = playback->seekSafely(target);
        co_return co_await std::move(seeking);
    } catch (const std::exception &) {
        qCInfo(lcPlayerControls, "the engine refused a seek");
    }
    co_return false;
}

} // namespace

// ---- scrubber ----

std::optional<double> PlayerControlsState::_scrubTarget() const
{
    const double d = duration();
    if (!_scrubValue || d <= 0)
        return std::nullopt;
    return std::llround(*_scrubValue * d * 1000.0) / 1000.0;
}

void PlayerControlsState::scrubChange(double fraction)
{
    if (_disposing)
        return;
    _scrubValue = std::clamp(fraction, 0.0, 1.0);
    // scrubEnd() turns the fraction into a time with this length, so a duration that changes
    // between the last move and the release does not shift the target.
    _scrubDuration = duration();
    rebuild();
}

void PlayerControlsState::scrubEnd(double fraction)
{
    if (_disposing)
        return;
    if (_sliderPressed) {
        // The bar gave up the drag while the pointer stayed down: nothing is sought.
        _scrubValue.reset();
        rebuild();
        return;
    }
    // Both runs end before the scrub's own seek. A button seek still waiting for its commit timer
    // would otherwise go out later and pull playback away from the scrubbed point.
    _endTapSeekRun();
    _endButtonSeekRun();
    const double d = _scrubValue ? _scrubDuration : duration();
    if (d <= 0) {
        // Without a duration the fraction means nothing: no seek to the start.
        _scrubValue.reset();
        rebuild();
        return;
    }
    const double target = std::llround(std::clamp(fraction, 0.0, 1.0) * d * 1000.0) / 1000.0;
    _scrubSeek(target);
}

// Holds _scrubValue until the engine has made the seek, so _scrubTarget() keeps answering the
// chosen time meanwhile. The object can go during the wait, hence the check of self before any
// member is touched. Once disposal has begun, seeked is still emitted but the display state is
// left alone.
QCoro::Task<void> PlayerControlsState::_scrubSeek(double target)
{
    QPointer<PlayerControlsState> self(this);
    auto seeking = seekThrough(_playback, target);
    const bool done = co_await std::move(seeking);
    if (!done || !self)
        co_return;
    emit self->seeked(target);
    if (self->_disposing)
        co_return;
    self->_scrubValue.reset();
    self->rebuild();
    self->wake();
}

// ---- touch slide ----

void PlayerControlsState::noteDragOrigin(double y, int kind)
{
    notePointer(kind);
    // slideStart() reads this flag, so it has to be set before the slide is offered there.
    _dragFromTop = y < kTopBand;
}

// A slide begins only for touch, outside the top band, with the bar not pressed and the controls
// not locked. The origin is stored only when a duration is known, and slideUpdate() ignores moves
// without one.
void PlayerControlsState::slideStart(double x, int kind)
{
    notePointer(kind);
    if (_pointerKind != Touch || _sliderPressed || _dragFromTop || _locked)
        return;
    if (duration() > 0) {
        _slideOrigin = position();
        _slideStartX = x;
    }
}

void PlayerControlsState::slideUpdate(double x, double width)
{
    if (!_slideOrigin || width <= 0 || _disposing)
        return;
    // The offset is taken from the start of the slide and not from the last move, so rounding does
    // not add up and playback running on does not shift it. A quarter of the width to the right
    // gives a quarter of kSlideSecondsPerWidth, to the whole millisecond.
    const double offsetMs = std::round((x - _slideStartX) / width * kSlideSecondsPerWidth * 1000.0);
    const double target = std::clamp(*_slideOrigin + offsetMs / 1000.0, 0.0, duration());
    // The dead zone holds back only the first target. Once one is set the slide follows the finger
    // even back through the zone, and slideEnd() measures the distance again.
    if (!_slideTarget && std::abs(target - *_slideOrigin) < kSlideDeadZone)
        return;
    _slideTarget = target;
    rebuild();
}

void PlayerControlsState::slideEnd()
{
    const std::optional<double> target = _slideTarget;
    // Taking the origin out ends the slide at once: a late slideUpdate() finds none and does
    // nothing.
    const std::optional<double> origin = std::exchange(_slideOrigin, std::nullopt);
    if (!target || !origin)
        return;
    // A finger brought back close to its origin counts as a change of mind: no seek is made and
    // the target is just taken off the display.
    if (std::abs(*target - *origin) >= kSlideDeadZone) {
        _endTapSeekRun();
        _endButtonSeekRun();
        _slideSeek(*target);
        return;
    }
    _slideTarget.reset();
    rebuild();
    if (_visible)
        _scheduleHide();
}

// Like the scrub, this keeps _slideTarget until the seek is made, then clears it and lets visible
// controls hide again.
QCoro::Task<void> PlayerControlsState::_slideSeek(double target)
{
    QPointer<PlayerControlsState> self(this);
    auto seeking = seekThrough(_playback, target);
    const bool done = co_await std::move(seeking);
    if (!done || !self)
        co_return;
    emit self->seeked(target);
    if (self->_disposing)
        co_return;
    self->_slideTarget.reset();
    self->rebuild();
    if (self->_visible)
        self->_scheduleHide();
}

void PlayerControlsState::slideCancel()
{
    _slideOrigin.reset();
    if (_slideTarget) {
        _slideTarget.reset();
        rebuild();
    }
}

// ---- double tap ----

void PlayerControlsState::noteDoubleTap(double x, int kind)
{
    // Cancelled here so that the pending tap does not act as well as the double tap.
    _cancel(_pendingTap);
    _doubleTapX = x;
    notePointer(kind);
}

// Relies on noteDoubleTap() having stored the place and the pointer kind first. A pointer other
// than touch toggles fullscreen; touch seeks by the half that was hit.
void PlayerControlsState::doubleTap(double width)
{
    if (_locked)
        return;
    if (_pointerKind != Touch) {
        emit toggleFullscreen();
        return;
    }
    if (!_doubleTapX)
        return;
    // The exact middle counts as the right half: x 500 of width 1000 gives +10, x 499 gives -10.
    const int step = *_doubleTapX >= width / 2 ? 10 : -10;
    // Visible controls use the button run, which gathers presses before it seeks. Hidden ones use
    // the tap run, which seeks on each tap.
    if (_visible)
        seekFromButton(step);
    else
        seekBy(step);
}

// ---- button-seek run ----

void PlayerControlsState::seekFromButton(int step)
{
    if (_disposing)
        return;
    wake();
    _endTapSeekRun();
    // Has to be read before the chain timer is cancelled below. Steps of both directions add up:
    // +10, +10, -10 leaves a run of 10.
    const bool chaining = _chainTimer.has_value() || _readyWait.has_value();
    _buttonRun = chaining ? _buttonRun + step : step;
    rebuild();
    _cancel(_chainTimer);
    _chainTimer = _after(kRunMs, [this] {
        _chainTimer.reset();
        _chainFired();
    });
    const double d = duration();
    if (d > 0) {
        const std::optional<double> pending = _buttonTarget;
        // Noted before the wait is stopped, which clears _readyWait.
        const bool waited = _readyWait.has_value();
        _stopButtonSeekWait();
        // Presses made while waiting have not moved any target yet, so the whole run is applied.
        // After two waiting presses of +10, a third that finds the duration applies 30, not 10.
        const int applied = waited && !pending ? _buttonRun : step;
        _buttonTarget = chainedSeekTarget(pending, position(), applied, d);
        _cancel(_commitTimer);
        _commitTimer = _after(kCommitMs, [this] {
            _commitTimer.reset();
            _commitButtonSeek();
        });
        return;
    }
    _buttonTarget.reset();
    _cancel(_commitTimer);
    // Connected once per wait; further presses only add to _buttonRun.
    if (!_readyWait && _playback) {
        _readyWait = std::pair{connect(_playback, &ControlsPlayback::durationChanged, this,
                                       &PlayerControlsState::_buttonSeekReady),
                               connect(_playback, &ControlsPlayback::positionChanged, this,
                                       &PlayerControlsState::_buttonSeekReady)};
    }
    // The guard is not restarted by later presses, so the wait is bounded from the first one.
    if (!_readyGuard)
        _readyGuard = _after(kReadyGuardMs, [this] {
            _readyGuard.reset();
            _dropButtonSeek();
        });
}

QCoro::Task<void> PlayerControlsState::_commitButtonSeek()
{
    _cancel(_commitTimer);
    if (!_buttonTarget || !_playback)
        co_return;
    // Copied before the wait, because presses during the seek can move _buttonTarget.
    const double target = *_buttonTarget;
    QPointer<PlayerControlsState> self(this);
    auto seeking = seekThrough(_playback, target);
    const bool done = co_await std::move(seeking);
    if (!done || !self)
        co_return;
    emit self->seeked(target);
    // A press meanwhile chained on from this target: its own target stays.
    if (self->_buttonTarget == target)
        self->_buttonTarget.reset();
}

// Runs on either signal and returns until the duration is above 0. It then applies the whole
// gathered run to the current position and commits without the usual delay, since the viewer has
// already waited.
void PlayerControlsState::_buttonSeekReady()
{
    const double d = duration();
    if (d <= 0)
        return;
    _stopButtonSeekWait();
    // Presses that cancelled out, such as +10 and -10, leave nothing to seek.
    if (_buttonRun == 0)
        return;
    _buttonTarget = chainedSeekTarget(std::nullopt, position(), _buttonRun, d);
    _cancel(_chainTimer);
    _chainTimer = _after(kRunMs, [this] {
        _chainTimer.reset();
        _chainFired();
    });
    _commitButtonSeek();
}

void PlayerControlsState::_chainFired()
{
    // While the duration is awaited the run must outlive its timer, or the gathered steps would be
    // lost. The guard ends it instead.
    if (_readyWait)
        return;
    _buttonTarget.reset();
    if (!_disposing && _buttonRun != 0) {
        _buttonRun = 0;
        rebuild();
    }
}

void PlayerControlsState::_dropButtonSeek()
{
    _stopButtonSeekWait();
    _buttonTarget.reset();
    if (!_disposing && _buttonRun != 0) {
        _buttonRun = 0;
        rebuild();
    }
}

void PlayerControlsState::_stopButtonSeekWait()
{
    if (_readyWait) {
        QObject::disconnect(_readyWait->first);
        QObject::disconnect(_readyWait->second);
        _readyWait.reset();
    }
    _cancel(_readyGuard);
}

// Called when another kind of seek takes over. It cancels the pending commit and the wait too, so
// nothing of the run can seek afterwards.
void PlayerControlsState::_endButtonSeekRun()
{
    _cancel(_commitTimer);
    _cancel(_chainTimer);
    _stopButtonSeekWait();
    _buttonTarget.reset();
    if (_buttonRun != 0) {
        _buttonRun = 0;
        rebuild();
    }
}

// ---- tap-seek run ----

void PlayerControlsState::seekBy(int step)
{
    if (_disposing)
        return;
    _endButtonSeekRun();
    double target = _flashTapSeek(step);
    if (target < 0)
        target = 0;
    const double d = duration();
    if (d > 0 && target > d)
        target = d;
    _tapTarget = target;
    _tapSeek(target);
}

// Returns the unclamped target and updates the shown run. Tapping +10, +10, -10 from position 100
// gives 110, 120, 110: a turn restarts the shown run at -10 but still counts from the last target,
// as the engine's position may lag behind it.
double PlayerControlsState::_flashTapSeek(int step)
{
    // An engaged timer means the last tap is still recent, so this is read before the timer is
    // replaced.
    const bool chaining = _tapTimer.has_value();
    const bool sameDirection = (_tapRun < 0) == (step < 0);
    const double base = chaining && _tapTarget ? *_tapTarget : position();
    _tapRun = chaining && sameDirection ? _tapRun + step : step;
    rebuild();
    _cancel(_tapTimer);
    _tapTimer = _after(kRunMs, [this] {
        _tapTimer.reset();
        _tapTarget.reset();
        if (!_disposing) {
            _tapRun = 0;
            rebuild();
        }
    });
    return base + step;
}

QCoro::Task<void> PlayerControlsState::_tapSeek(double target)
{
    QPointer<PlayerControlsState> self(this);
    auto seeking = seekThrough(_playback, target);
    const bool done = co_await std::move(seeking);
    if (done && self)
        emit self->seeked(target);
}

// Forgets the target as well as the run, so the next tap counts from the real position. A seek
// already sent is not recalled.
void PlayerControlsState::_endTapSeekRun()
{
    _cancel(_tapTimer);
    _tapTarget.reset();
    if (_tapRun != 0) {
        _tapRun = 0;
        rebuild();
    }
}

