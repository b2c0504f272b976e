// What the viewer does to the player: play and pause, seeks (key seeks chained and committed
// after a pause), speed and the hold for double speed, fit, full screen and picture in picture,
// the key map, and the sleep timer.

#include "features/player/player_controller.h"

#include "core/navigation/navigator.h"
#include "core/platform/mac_window.h"
#include "core/widgets/app_snack_bar.h"
#include "features/player/mpv_player.h"
#include "features/player/player_lifetime.h"

#include <QQuickItem>

#include <cmath>

namespace {

// Counted from the last press, because each press restarts the wait; presses that follow each
// other faster than this end in one seek.
constexpr qint64 kSeekCommitMs = 480;

// Commands of the viewer are not awaited.
using PlayerLifetime::detached;

} // namespace

void PlayerController::closePlayer()
{
    // A panel open over the player goes with it.
    if (_navigator && _navigator->hasRoute(_routeId) && !_navigator->topIsPage())
        _navigator->popUntilPage();
    // Asked only while this screen's own route is on top, so that another screen is not closed in
    // its place.
    if (_navigator && _navigator->topRouteId() == _routeId)
        _navigator->maybePop();
}

void PlayerController::togglePlayPause()
{
    if (!_player || !_ready || _error)
        return;
    // Read before the engine toggles: if it is playing now, this press is a pause and the flag
    // becomes true; a press while paused makes it false.
    _userPaused = _player->playing();
    detached(PlayerLifetime::runSafely([player = _player]() { return player->playOrPause(); }), "play or pause");
}

void PlayerController::seekTo(double seconds)
{
    if (!_player || !_ready || _error)
        return;
    const double duration = _player->duration();
    // With a duration of 100 s, a request for 130 lands on 100 and one for -5 on 0. While the
    // duration is unknown only the lower bound holds.
    const double target = duration > 0 ? std::clamp(seconds, 0.0, duration) : std::max(0.0, seconds);
    detached(PlayerLifetime::seekSafely(_player, target), "a seek");
}

void PlayerController::seekBy(double seconds)
{
    _seekFromKey(seconds);
}

void PlayerController::seekToFraction(double fraction)
{
    _seekToFraction(fraction);
}

// Seeks at once, where seekToFraction waits for the commit timer, and reports the target to
// _onControlsSeek just as noteControlsSeek does.
void PlayerController::scrubTo(double fraction)
{
    if (!_player || !_ready || _error || _player->duration() <= 0)
        return;
    const double target = _player->duration() * std::clamp(fraction, 0.0, 1.0);
    detached(PlayerLifetime::seekSafely(_player, target), "a seek");
    _onControlsSeek(target);
}

void PlayerController::_seekFromKey(double seconds)
{
    if (!_player || _player->duration() <= 0)
        return;
    _controlsLink->wake();
    // The pending target goes in beside the live position, so that a quick second press can build
    // on a seek the engine has not made yet.
    _pendingSeek = chainedSeekTarget(_pendingSeek, _player->position(), seconds, _player->duration());
    _restartSeekCommit();
}

void PlayerController::_seekToFraction(double fraction)
{
    if (!_player || _player->duration() <= 0)
        return;
    _controlsLink->wake();
    // The target is rounded to a whole microsecond and kept in seconds: half of a 100 s film gives
    // 50,000,000, stored as 50.0.
    const qint64 micros = std::llround(toMicros(_player->duration()) * std::clamp(fraction, 0.0, 1.0));
    _pendingSeek = double(micros) / 1'000'000.0;
    _restartSeekCommit();
}

void PlayerController::_restartSeekCommit()
{
    _cancel(_seekCommitTimer);
    // With no scheduler there is nothing to wait on, so each press commits straight away.
    if (!_services.scheduler) {
        _commitKeySeek();
        return;
    }
    _seekCommitTimer = _services.scheduler->schedule(kSeekCommitMs, this, [this] {
        // The timer has fired, so its id is dropped before the commit; a later _cancel would
        // otherwise hand the scheduler a spent id.
        _seekCommitTimer.reset();
        _commitKeySeek();
    });
}

QCoro::Task<void> PlayerController::_commitKeySeek()
{
    if (!_pendingSeek || !_player)
        co_return;
    // The controller can be destroyed while the seek is awaited. This pointer is then null, and no
    // member is touched after the await.
    QPointer<PlayerController> self(this);
    // A copy, since _pendingSeek can move on during the await and the check at the end needs the
    // value this commit was made for. An exception from the seek is swallowed, and the target is
    // cleared as after a success.
    const double target = *_pendingSeek;
    _noteReaderSeek(target);
    try {
        QCoro::Task<bool> seeking = PlayerLifetime::seekSafely(_player, target);
        co_await std::move(seeking);
    } catch (const std::exception &) {
    }
    // A key pressed meanwhile chained on from this target: its own target stays pending.
    if (self && self->_pendingSeek == target)
        self->_pendingSeek.reset();
}

void PlayerController::toggleMute()
{
    if (_player)
        detached(PlayerLifetime::runSafely([player = _player]() -> QCoro::Task<void> {
                     const QStringList cycle{QStringLiteral("cycle"), QStringLiteral("mute")};
                     co_await player->command(cycle);
                 }),
                 "mute");
}

void PlayerController::cycleFit()
{
    _fit = nextVideoFit(_fit);
    rebuild();
}

void PlayerController::setRate(double rate)
{
    // Picking the speed already in force neither redraws the view nor sends a command; the
    // tolerance absorbs rounding in the fractions.
    if (std::abs(rate - _rate) < 1e-9)
        return;
    _rate = rate;
    rebuild();
    if (_player)
        detached(PlayerLifetime::runSafely([player = _player, rate]() { return player->setRate(rate); }), "a speed");
}

void PlayerController::toggleFullscreen()
{
    _toggleFullscreen();
}

void PlayerController::_setFullscreen(bool on)
{
    if (on == _fullscreen)
        return;
    // Set without waiting for the window; a fullscreenChanged from the window then overwrites it
    // with the window's own state.
    _fullscreen = on;
    // Turned on by the player's own command: the player leaves it when it goes.
    _ownsFullscreen = on;
    if (_services.window)
        _services.window->setFullscreen(on);
    rebuild();
}

void PlayerController::_toggleFullscreen()
{
    _setFullscreen(!_fullscreen);
}

void PlayerController::enterPip()
{
    if (!_services.window)
        return;
    // Full screen is left before the small window is asked for. _inPip is not set here: it changes
    // when a "mode" call reaches onPipCall.
    if (_services.window->isFullscreen())
        _services.window->setFullscreen(false);
    _fullscreen = false;
    rebuild();
    _services.window->enterPip();
}

void PlayerController::exitPip()
{
    if (_services.window)
        _services.window->exitPip();
}

Scheduler *PlayerController::controlsScheduler() const
{
    return _services.controlsScheduler ? _services.controlsScheduler : &Scheduler::system();
}

void PlayerController::onChromeChanged(bool visible)
{
    if (_chromeVisible == visible)
        return;
    _chromeVisible = visible;
    // Set before the rebuild, so that the view reads the new padding and its time in the same
    // update.
    _tracks.subsMarginMs = 200;
    rebuild();
}

bool PlayerController::claimsKey(int key, int) const
{
    return key != Qt::Key_Escape || _fullscreen;
}

bool PlayerController::handleKey(int key, int modifiers, const QString &text, bool autoRepeat)
{
    const auto shortcut = playerShortcutFor(_keyMap, key, Qt::KeyboardModifiers(modifiers), text);
    if (!shortcut) {
        // While the controls are locked no other key does anything either.
        return _controlsLink->locked();
    }
    // Under the lock a matched key is swallowed, reported as used without acting; leaving full
    // screen is the one exception.
    if (_controlsLink->locked() && !std::holds_alternative<ExitFullscreenIntent>(shortcut->intent))
        return true;
    // A held key acts again only where its shortcut allows repeats. Other repeats still count as
    // used, so the caller does not pass them on.
    if (autoRepeat && !shortcut->repeats)
        return true;
    return invokePlayerAction(_actions, shortcut->intent);
}

void PlayerController::holdSpeed(bool holding)
{
    // _heldRate is both the saved speed and the sign that a hold is running. From 1.5, the hold
    // saves 1.5 and sets 2.0, and the release sets 1.5 again; a second start cannot save 2.0 over
    // it, and a release without a hold does nothing.
    if (holding && !_heldRate) {
        _heldRate = _rate;
        setRate(2.0);
    } else if (!holding && _heldRate) {
        setRate(*std::exchange(_heldRate, std::nullopt));
    }
}

void PlayerController::pickSleepTimer()
{
    _controlsLink->wake();
    emit panelRequested(QStringLiteral("sleep"));
}

QVariantList PlayerController::sleepRows() const
{
    return sleepTimerRows(_armedSleep, bool(_series.localRun) || _arguments.series.has_value());
}

QString PlayerController::sleepSubtitle() const
{
    const qint64 now = _services.scheduler ? _services.scheduler->clock().monotonicMs() : 0;
    return sleepTimerSubtitle(sleepTimerRemaining(_armedSleep, now));
}

void PlayerController::armSleep(int choice)
{
    if (choice < 0) {
        _armSleep(std::nullopt);
        return;
    }
    // The view sends a plain number, so one beyond the last choice is dropped before the cast and
    // leaves an armed timer as it was.
    if (choice > int(SleepTimerChoice::minutes60))
        return;
    _armSleep(SleepTimerChoice(choice));
}

void PlayerController::_armSleep(std::optional<SleepTimerChoice> choice)
{
    _cancel(_sleepTimer);
    if (!choice) {
        _armedSleep.reset();
        rebuild();
        return;
    }
    const auto duration = sleepTimerDuration(*choice);
    ArmedSleepTimer armed{*choice, std::nullopt};
    // A choice without a duration gets neither deadline nor timer; endOfItem is fired by
    // onCompletedChanged instead.
    if (duration && _services.scheduler) {
        // On the monotonic clock, so a change of the system time does not move it: armed at 5,000
        // ms for 900,000 ms, it is due at 905,000.
        armed.deadlineMs = _services.scheduler->clock().monotonicMs() + duration->count();
        _sleepTimer = _services.scheduler->schedule(duration->count(), this, [this] {
            _sleepTimer.reset();
            _sleepFired();
        });
    }
    _armedSleep = armed;
    rebuild();
}

void PlayerController::_sleepFired()
{
    if (_leaving || !_player)
        return;
    _cancel(_sleepTimer);
    // Copied before the reset, because the wording below still depends on it.
    const auto choice = _armedSleep ? std::optional(_armedSleep->choice) : std::nullopt;
    _armedSleep.reset();
    // At the end of the item the engine still reports playing while the sound output drains;
    // it pauses on its own after that, and nothing more plays.
    const bool playing = _player->playing() && !_player->completed();
    // Goes through togglePlayPause rather than straight to the engine, so that _userPaused is set
    // as for the viewer's own pause.
    if (playing)
        togglePlayPause();
    rebuild();
    QString detail = QStringLiteral("Paused. Press play to carry on.");
    if (choice == SleepTimerChoice::endOfItem && !playing)
        detail = (_series.localRun || _arguments.series) ? QStringLiteral("The episode finished.")
                                                  : QStringLiteral("The film finished.");
    // The message needs an item to appear on: the parent when it is one, else the navigator's
    // stack; with neither it is dropped.
    QQuickItem *view = qobject_cast<QQuickItem *>(parent());
    if (!view && _navigator)
        view = _navigator->stack();
    if (view)
        showAppSnackBar(view, {QStringLiteral("Sleep timer"), detail, AppSnackKind::Info, {}});
}

