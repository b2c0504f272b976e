/*
 * Decides when the controls over the picture are shown, hidden or locked, and turns times and
 * rates into text. The player, link and scheduler are set first, by a controller or one by one;
 * start() then arms the hide countdown and dispose() ends everything for good. Pointer input
 * changes a few shared flags, and rebuild() passes the result to the view through changed and to
 * the screen through chromeChanged. Delays go through _after and _cancel, with each pending timer
 * held as an optional id.
 */
#include "features/player/player_controls.h"

#include "core/theme/motion.h"
#include "features/player/desktop_controls_link.h"
#include "features/player/desktop_input.h"
#include "features/player/mpv_player.h"
#include "features/player/player_controller.h"
#include "features/player/player_lifetime.h"
#include "features/player/volume_control.h"

#include <QCursor>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcPlayerControls, "quintaro.player.controls")

QString formatClock(double seconds)
{
    // Rounds to whole microseconds first, so a float just under a second, such as 64.99999999,
    // reads 1:05 and not 1:04. NaN and infinity count as 0.
    const qint64 t = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds * 1'000'000.0) : 0;
    const qint64 h = t / 3'600'000'000LL;
    const qint64 m = t / 60'000'000LL - 60 * h;
    // For 3661.5 s: h = 1, m = 61 - 60 = 1, s = 3661 - 3660 = 1, which reads 1:01:01.
    const qint64 s = t / 1'000'000LL - 60 * (t / 60'000'000LL);
    const QString ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    if (h < 1)
        return QStringLiteral("%1:%2").arg(m).arg(ss);
    return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(ss);
}

QString _signedDelta(double seconds)
{
    const QString sign = seconds < 0 ? QStringLiteral("-") : QStringLiteral("+");
    const double magnitude = std::abs(seconds);
    // The fraction is cut, so 59.9 still reads +59s, and -0.5 reads -0s because the sign comes
    // from the uncut value.
    const qint64 whole = qint64(magnitude);
    if (whole > 59)
        return sign + formatClock(magnitude);
    return sign + QString::number(whole) + QLatin1Char('s');
}

QString _rateLabel(double rate)
{
    // Two decimals are always present here, so the chops are exact: 2.00 loses three characters to
    // give 2, 1.50 loses one to give 1.5, and 1.25 stays.
    QString text = QString::number(rate, 'f', 2);
    if (text.endsWith(QLatin1String("00")))
        text.chop(3);
    else if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text + QLatin1Char('x');
}

bool _isNormalRate(double rate)
{
    return std::abs(rate - 1.0) < 0.01;
}

namespace {

// The screen's player as the controls read it.
class MpvPlayback final : public ControlsPlayback
{
public:
    MpvPlayback(MpvPlayer *player, QObject *parent) : ControlsPlayback(parent), m_player(player)
    {
        connect(player, &MpvPlayer::playingChanged, this, &ControlsPlayback::playingChanged);
        connect(player, &MpvPlayer::positionChanged, this, &ControlsPlayback::positionChanged);
        connect(player, &MpvPlayer::durationChanged, this, &ControlsPlayback::durationChanged);
    }
    // The player may be destroyed before this wrapper; the guarded pointer then turns null and the
    // readings fall back to zero and not playing.
    double position() const override { return m_player ? m_player->position() : 0; }
    double duration() const override { return m_player ? std::max(0.0, m_player->duration()) : 0; }
    bool playing() const override { return m_player && m_player->playing(); }
    QCoro::Task<bool> seekSafely(double target) override { return PlayerLifetime::seekSafely(m_player, target); }

private:
    QPointer<MpvPlayer> m_player;
};

} // namespace

PlayerControlsState::PlayerControlsState(QObject *parent) : QObject(parent)
{
    // These callbacks look up the scheduler and player on each call, so ones set after
    // construction are picked up.
    _volume = new ControlsVolume({.scheduler = [this]() -> Scheduler & { return scheduler(); },
                                  .player = [this]() -> QObject * { return _mpv; },
                                  .wake = [this] { wake(); }},
                                 this);
}

PlayerControlsState::~PlayerControlsState()
{
    dispose();
}

void PlayerControlsState::setController(PlayerController *controller)
{
    if (_controller == controller)
        return;
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    emit controllerChanged();
    if (!controller)
        return;
    setScheduler(controller->controlsScheduler());
    // Reads the player through _controller at the time of the call, so the same lambda serves now
    // and on each playerChanged.
    const auto adoptPlayer = [this] { setPlayer(_controller ? _controller->player() : nullptr); };
    adoptPlayer();
    connect(controller, &PlayerController::playerChanged, this, adoptPlayer);
    connect(this, &PlayerControlsState::seeked, controller, &PlayerController::noteControlsSeek);
    connect(this, &PlayerControlsState::chromeChanged, controller, &PlayerController::onChromeChanged);
    connect(this, &PlayerControlsState::holdSpeed, controller, &PlayerController::holdSpeed);
    connect(this, &PlayerControlsState::toggleFullscreen, controller, &PlayerController::toggleFullscreen);
    setLink(controller->controlsLink());
}

void PlayerControlsState::setScheduler(Scheduler *scheduler)
{
    // Timers are cancelled on whichever scheduler is set at that moment, so change it only while
    // no timer is pending. It is a plain pointer and must outlive its use here.
    _scheduler = scheduler;
}

void PlayerControlsState::setPlayback(ControlsPlayback *playback)
{
    if (_playback == playback)
        return;
    QObject::disconnect(_playingSub);
    _playback = playback;
    // Before start() only the pointer is kept; start() makes this connection itself.
    if (_started && playback)
        _playingSub = connect(playback, &ControlsPlayback::playingChanged, this, [this] {
            if (playing())
                _scheduleHide();
        });
}

void PlayerControlsState::setPlayer(MpvPlayer *player)
{
    if (_mpv == player && (_ownPlayback || !player))
        return;
    _mpv = player;
    ControlsPlayback *old = _ownPlayback;
    _ownPlayback = player ? new MpvPlayback(player, this) : nullptr;
    setPlayback(_ownPlayback);
    // The old wrapper goes only after _playback has moved to the new one, and deferred, so a
    // signal it is still delivering can finish.
    if (old)
        old->deleteLater();
}

void PlayerControlsState::setLink(DesktopControlsLink *link)
{
    if (_link == link)
        return;
    if (_link)
        _link->detach(this);
    _link = link;
    // A link set before start() is kept and attached there.
    if (_started)
        _attachLink();
}

void PlayerControlsState::start()
{
    if (_started || _disposing)
        return;
    _started = true;
    // Controls built again (after picture-in-picture, say) start shown: the screen hears so.
    emit chromeChanged(_chromeShown);
    _scheduleHide();
    if (_playback)
        _playingSub = connect(_playback, &ControlsPlayback::playingChanged, this, [this] {
            if (playing())
                _scheduleHide();
        });
    _volume->start();
    _attachLink();
}

void PlayerControlsState::_attachLink()
{
    if (!_link)
        return;
    // The lock is passed as a callback, so the link reads its current value. The same this
    // identifies these controls again in detach().
    _link->attach([this] { return _locked; }, this, [this] { _volume->toggleMute(); },
                  [this](double delta) { _volume->stepBy(delta); }, [this] { wake(); });
}

void PlayerControlsState::dispose()
{
    if (_disposing)
        return;
    // Set before anything else: from here _after refuses new timers, so a handler of
    // holdSpeed(false) cannot start one. It also makes the destructor's call harmless after an
    // explicit dispose().
    _disposing = true;
    if (_holding) {
        _holding = false;
        emit holdSpeed(false);
    }
    if (_link)
        _link->detach(this);
    for (auto *timer : {&_hideTimer, &_pendingTap, &_tapTimer, &_commitTimer, &_chainTimer, &_fitTimer})
        _cancel(*timer);
    _volume->dispose();
    QObject::disconnect(_playingSub);
    _stopButtonSeekWait();
}

// ---- time ----

std::optional<Scheduler::Id> PlayerControlsState::_after(qint64 ms, std::function<void()> callback)
{
    if (_disposing)
        return std::nullopt;
    Scheduler &scheduler = _scheduler ? *_scheduler : Scheduler::system();
    return scheduler.schedule(ms, this, std::move(callback));
}

void PlayerControlsState::_cancel(std::optional<Scheduler::Id> &timer)
{
    if (!timer)
        return;
    (_scheduler ? *_scheduler : Scheduler::system()).cancel(*timer);
    timer.reset();
}

double PlayerControlsState::position() const
{
    return _playback ? _playback->position() : 0;
}

double PlayerControlsState::duration() const
{
    return _playback ? _playback->duration() : 0;
}

bool PlayerControlsState::playing() const
{
    return _playback && _playback->playing();
}

// ---- showing and hiding ----

void PlayerControlsState::rebuild()
{
    if (_disposing)
        return;
    emit changed();
    // A lock or a slide counts as the full surface not being shown, even with _visible true.
    // Locking visible controls therefore emits chromeChanged(false) while shown() stays true.
    const bool shown = _visible && !_locked && !_slideTarget;
    if (shown != _chromeShown) {
        _chromeShown = shown;
        emit chromeChanged(shown);
    }
}

void PlayerControlsState::wake()
{
    if (_disposing)
        return;
    if (!_visible) {
        _visible = true;
        rebuild();
    }
    // Restarted even when already visible, so each sign of activity gives the full 3.2 seconds
    // again.
    _scheduleHide();
}

void PlayerControlsState::_scheduleHide()
{
    _cancel(_hideTimer);
    _hideTimer = _after(kHideMs, [this] {
        // The id is spent once the timer fires; clearing it keeps a later _cancel from using it.
        _hideTimer.reset();
        _hideFired();
    });
}

void PlayerControlsState::_hideFired()
{
    if (_disposing)
        return;
    // A paused film, a scrub or a slide hold the controls; a locked surface hides regardless.
    if (!_locked && (!playing() || _scrubValue || _slideTarget)) {
        // Re-armed and not dropped, so the controls still hide within one more interval after a
        // scrub or slide ends.
        _scheduleHide();
        return;
    }
    if (_visible) {
        _visible = false;
        rebuild();
    }
}

void PlayerControlsState::hover(double x, double y)
{
    const std::pair<double, double> at{x, y};
    // A repeated report of the same position is no movement; counting it would keep the controls
    // awake under a resting pointer.
    if (_lastHover == at)
        return;
    _lastHover = at;
    wake();
}

void PlayerControlsState::notePointer(int kind)
{
    // Out-of-range kinds go to the nearest end: -1 becomes NoPointer, 9 becomes OtherPointer.
    const auto k = PointerKind(std::clamp(kind, int(NoPointer), int(OtherPointer)));
    if (k == _pointerKind)
        return;
    const bool wasDesktop = desktopPointer();
    _pointerKind = k;
    // The view only sees touch or not touch, so Mouse to OtherPointer needs no redraw.
    if (wasDesktop != desktopPointer())
        rebuild();
}

void PlayerControlsState::tapPicture()
{
    if (_pointerKind != Touch)
        return;
    if (_visible) {
        _visible = false;
        rebuild();
    } else {
        wake();
    }
}

void PlayerControlsState::tapScrim()
{
    if (_pointerKind != Touch)
        return;
    _visible = false;
    rebuild();
}

void PlayerControlsState::pointerTap(double x, double y, int kind, bool onScrim, double width)
{
    if (_disposing)
        return;
    notePointer(kind);
    // Must be worked out before _cancel clears _pendingTap. The limit is inclusive: taps at (100,
    // 100) and (124, 132) are 40 apart and still make a pair.
    const bool second = _pendingTap
                        && std::hypot(x - _firstTapAt.first, y - _firstTapAt.second) <= kDoubleTapSlop;
    _cancel(_pendingTap);
    if (second && !_locked) {
        noteDoubleTap(x, kind);
        doubleTap(width);
        return;
    }
    // A second tap too far away, or on a locked surface, lands here: it replaces the first, whose
    // own action is dropped, and starts a new wait.
    _firstTapAt = {x, y};
    _pendingTap = _after(kDoubleTapMs, [this, onScrim] {
        _pendingTap.reset();
        onScrim ? tapScrim() : tapPicture();
    });
}

void PlayerControlsState::lock()
{
    _locked = true;
    rebuild();
    // Shows the locked surface and starts its countdown, which hides it even when paused.
    wake();
}

void PlayerControlsState::unlock()
{
    _locked = false;
    rebuild();
    wake();
}

void PlayerControlsState::setHolding(bool on)
{
    on ? holdSpeedStart() : holdSpeedEnd();
}

// ---- volume and hold ----

void PlayerControlsState::setSystemVolume(SystemVolume *system)
{
    _volume->setSystemVolume(system);
}

void PlayerControlsState::wheel(double pixelDeltaY, double angleDeltaY)
{
    if (_locked || _disposing)
        return;
    _volume->wheel(wheelDistance(pixelDeltaY, angleDeltaY));
}

void PlayerControlsState::volumeDrag(double x, double dy, double width, double height)
{
    // Touch only, never while the scrubber holds the pointer, and the right half only.
    if (_pointerKind != Touch || _sliderPressed || _locked || _disposing || x < width / 2)
        return;
    _volume->drag(dy, height);
}

void PlayerControlsState::holdSpeedStart()
{
    if (_holding || _disposing || _locked)
        return;
    _holding = true;
    rebuild();
    emit holdSpeed(true);
}

void PlayerControlsState::holdSpeedEnd()
{
    // The lock is not checked, so a hold begun before locking can still end.
    if (!_holding)
        return;
    _holding = false;
    rebuild();
    emit holdSpeed(false);
}

// ---- fit flash ----

void PlayerControlsState::setFitLabel(const QString &label)
{
    // The first label is the starting state, not a change, so it is stored without a flash.
    const bool first = !_fitLabelSet;
    _fitLabelSet = true;
    if (!first && label == _fitLabel)
        return;
    _fitLabel = label;
    if (first || _disposing) {
        emit changed();
        return;
    }
    _cancel(_fitTimer);
    _fitFlash = label;
    // A new label during a fade returns to full display and restarts the 900 ms.
    _fitFading = false;
    rebuild();
    _fitTimer = _after(kFitFlashMs, [this] {
        _fitTimer.reset();
        _fitFired();
    });
}

void PlayerControlsState::_fitFired()
{
    if (_disposing)
        return;
    // With animations off there is no fade whose end would clear the flash, so it goes at once.
    if (Motion::instance().animationsOff())
        _fitFlash.reset();
    else
        _fitFading = true;
    rebuild();
}

void PlayerControlsState::fitFadeEnded()
{
    // The end of a fade that a newer label has replaced is ignored, so it cannot clear the new
    // flash.
    if (!_fitFading || _disposing)
        return;
    _fitFading = false;
    _fitFlash.reset();
    rebuild();
}

void PlayerControlsState::applyPointer(QQuickItem *surface)
{
    QQuickWindow *window = surface ? surface->window() : nullptr;
    if (!window)
        return;
    // The cursor position is global, so it goes through window coordinates into those of the
    // surface before the hit test.
    const QPointF at = surface->mapFromScene(window->mapFromGlobal(QCursor::pos()));
    if (!surface->contains(at))
        return;
    if (shown())
        window->setCursor(Qt::ArrowCursor);
    else
        window->setCursor(Qt::BlankCursor);
}

#include "moc_player_controls.cpp"
