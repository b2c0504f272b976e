// The player screen's health: the checks of each health tick and the engine's error lines. The
// roads back from what they find are the screen's (player_recovery.cpp).

#include "features/player/player_health.h"
#include "features/player/player_texts.h"

#include "core/telemetry/qoe_fault.h"
#include "features/player/mpv_player.h"
#include "features/player/player_lifetime.h"
#include "features/player/stream_upkeep.h"

namespace {

constexpr qint64 kHealthEveryMs = 4'000;
constexpr qint64 kErrorDebounceMs = 8'000;
constexpr int kMostReseeks = 3;

const QString kStall = QStringLiteral("stream_stall");
const QString kNoPicture = QStringLiteral("no_picture");

constexpr qint64 kCacheEndWindowMs = 8'000;

// The stall monitor takes whole microseconds: 1.5 s becomes 1,500,000, and any smaller fraction is
// cut off.
qint64 micros(double seconds)
{
    return qint64(seconds * 1'000'000.0);
}

} // namespace

// For a stream of 3600 s and a seek to 1200 made 5000 ms ago, position 3598 answers true, as it is
// past 3597, while 3590 answers false. A negative time since the seek also answers false.
bool cacheEndGaveUp(double positionSeconds, double durationSeconds, double seekTargetSeconds, qint64 sinceSeekMs)
{
    return durationSeconds > 300 && sinceSeekMs >= 0 && sinceSeekMs < kCacheEndWindowMs
        && seekTargetSeconds < durationSeconds - 45 && positionSeconds >= durationSeconds - 3;
}

// The scheduler is held by reference and used again in the destructor, so it must outlive this
// object.
PlayerHealth::PlayerHealth(MpvPlayer *player, Scheduler &scheduler, Roads roads, QObject *parent)
    : QObject(parent), _player(player), _scheduler(scheduler), _roads(std::move(roads))
{
}

PlayerHealth::~PlayerHealth()
{
    stop();
}

// Meant for one call per object: a second would connect the signals twice and overwrite the id of
// the running tick, which stop() could then no longer cancel.
void PlayerHealth::start()
{
    scheduleTick();
    if (_player) {
        connect(_player, &MpvPlayer::errorMessage, this, &PlayerHealth::noteEngineError);
        connect(_player, &MpvPlayer::warningMessage, this, &PlayerHealth::noteEngineWarning);
    }
}

void PlayerHealth::stop()
{
    cancel(_tickTimer);
    cancel(_errorTimer);
}

// Clears the id along with the timer, because an engaged optional is read as "still pending", as
// noteEngineError() does.
void PlayerHealth::cancel(std::optional<Scheduler::Id> &timer)
{
    if (timer)
        _scheduler.cancel(*timer);
    timer.reset();
}

void PlayerHealth::scheduleTick()
{
    _tickTimer = _scheduler.schedule(kHealthEveryMs, this, [this] {
        _tickTimer.reset();
        tick();
    });
}

void PlayerHealth::tick()
{
    // The next tick is set before the checks run, so a road that calls stop() from within a check
    // cancels it too. Set afterwards, it would start the ticks again.
    scheduleTick();
    // Started one after the other and not awaited: each runs to its first wait.
    checkAvSync();
    checkStalled();
    checkPicture();
}

void PlayerHealth::resetForStart()
{
    _picture.reset();
    _decoderFailed = false;
    _pictureShown = false;
    _networkError = false;
    // An error held from the previous start must not fire against the new one.
    dropHeldError();
    _syncReseeks = 0;
}

void PlayerHealth::resetForReopen()
{
    _stall.reset();
    _picture.reset();
    _decoderFailed = false;
    _pictureShown = false;
}

void PlayerHealth::resetStall()
{
    _stall.reset();
    // Cleared with the monitor, so the new file may go through the software retry again if it
    // stalls.
    _softwareDecode = false;
}

void PlayerHealth::resetForRetry()
{
    _stall.reset();
    // The reset makes the monitor forget that software decoding was tried. Telling it again keeps
    // a further stall from asking for a retry that is already in force.
    if (_softwareDecode)
        _stall.markSoftwareTried();
}

// Kept in two places: the monitor uses its mark to choose the next step, while the flag survives
// the monitor's resets and feeds checkPicture().
void PlayerHealth::markSoftwareDecode()
{
    _stall.markSoftwareTried();
    _softwareDecode = true;
}

void PlayerHealth::dropHeldError()
{
    cancel(_errorTimer);
    _heldError.clear();
}

void PlayerHealth::notePictureShown(double width, double height)
{
    // A size with a zero side is no picture yet. Once set, the flag holds until a new start or a
    // reopen.
    if (width > 0 && height > 0)
        _pictureShown = true;
}

void PlayerHealth::noteProgress()
{
    _linkForbidden = false;
    _networkError = false;
}

// Reads the engine's drift, then nudges the audio delay or seeks to the current position. An
// unreadable value or a failed read skips this tick, and the next one reads again.
QCoro::Task<void> PlayerHealth::checkAvSync()
{
    if (!_player || _player->isDisposed() || !_roads.facts().mounted)
        co_return;
    // Never a waiting read from the window's thread: while the engine takes its video down it
    // can wait on the render thread, which waits on this thread's next frame.
    const QPointer<PlayerHealth> self(this);
    const QPointer<MpvPlayer> player = _player;
    QString text;
    try {
        QCoro::Task<QString> reading = player->property(QStringLiteral("avsync"));
        text = co_await std::move(reading);
    } catch (const std::exception &) {
        co_return;
    }
    // All conditions are checked again, since anything may have changed during the wait. self
    // comes first because _player and _roads are members of an object that may be gone.
    if (!self || !player || player != _player || player->isDisposed() || !_roads.facts().mounted)
        co_return;
    const auto drift = parseAvSync(text);
    if (!drift)
        co_return;
    const AvSyncDecision decision =
        decideAvSync(_player->buffering(), _player->playing(), _roads.facts().syncCorrection, *drift);
    // At most three reseeks are made until resetForStart() sets the count back; after that a
    // reseek decision does nothing, so a drift that seeking cannot cure does not interrupt
    // playback for ever.
    if (decision.action == AvSyncAction::Nudge) {
        _roads.correctSync(decision.correction);
    } else if (decision.action == AvSyncAction::Reseek && _syncReseeks < kMostReseeks) {
        ++_syncReseeks;
        _roads.correctSync(0);
        try {
            QCoro::Task<bool> seeking = PlayerLifetime::seekSafely(_player, _player->position());
            // No member is used after this wait, so self needs no further check.
            co_await std::move(seeking);
        } catch (const std::exception &) {
            // A failed reseek is no worse than the drift it tried to mend.
        }
    }
}

void PlayerHealth::checkStalled()
{
    if (!_player || _player->isDisposed())
        return;
    // Read once, so the whole check works on the same state of the screen.
    const Facts facts = _roads.facts();
    const bool streaming = !facts.local;
    // The monitor is fed before the screen's state is looked at, so it keeps following playback
    // while an error is shown.
    const StallAction action = _stall.tick(micros(_player->bufferedPosition()), micros(_player->duration()),
                                           _player->playing(), micros(_player->position()), streaming);
    switch (action) {
    case StallAction::None:
        return;
    case StallAction::Reconnect:
        QoeFault::record(kStall, kPlayerArea, QStringLiteral("dead_link"));
        // The fault is recorded in any case, but the stream is reopened only on a mounted screen
        // without an error. No position is given, so the screen takes the engine's own.
        if (facts.mounted && !facts.showingError)
            _roads.reconnect(QStringLiteral("dead-link"), std::nullopt);
        return;
    case StallAction::LostConnection:
        QoeFault::record(kStall, kPlayerArea, QStringLiteral("dead_link_after_reconnect"));
        if (facts.mounted && !facts.showingError)
            _roads.lostConnection(_player->position());
        return;
    case StallAction::RetrySoftware:
        QoeFault::record(kStall, kPlayerArea, QStringLiteral("decoder"));
        _roads.retrySoftwareDecode(QStringLiteral("stall-retry"));
        return;
    case StallAction::GiveUp:
        QoeFault::record(kStall, kPlayerArea, QStringLiteral("decoder"));
        if (facts.mounted)
            _roads.giveUp(Failure::stalled);
        return;
    }
}

void PlayerHealth::checkPicture()
{
    if (!_player || _player->isDisposed())
        return;
    const Facts facts = _roads.facts();
    // These tests come before the monitor's tick, so time spent opening, relaunching or showing an
    // error is not fed to it as time without a picture.
    if (!facts.mounted || !facts.ready || facts.relaunching || facts.showingError)
        return;
    const PictureAction action =
        _picture.tick(_decoderFailed, _pictureShown, _player->playing(), qint64(_player->position() * 1000),
                      _softwareDecode, facts.softwareRender, facts.userPaused, facts.videoWidth);
    switch (action) {
    case PictureAction::None:
        return;
    case PictureAction::RetrySoftwareDecode:
        QoeFault::record(kNoPicture, kPlayerArea, QStringLiteral("no_video_decoded"));
        _roads.retrySoftwareDecode(QStringLiteral("no-picture-retry"));
        return;
    case PictureAction::RetrySoftwareRender:
        QoeFault::record(kNoPicture, kPlayerArea, QStringLiteral("decoded_not_displayed"));
        _roads.retrySoftwareRender();
        return;
    case PictureAction::GiveUp:
        QoeFault::record(kNoPicture, kPlayerArea, QStringLiteral("no_picture_giveup"));
        _roads.giveUp(Failure::noPicture);
        return;
    }
}

// Warn lines carry what error lines leave out (the engine prints a refused link only as a
// warning); they feed the forbidden and network flags and nothing else.
void PlayerHealth::noteEngineWarning(const QString &text)
{
    const Facts facts = _roads.facts();
    if (!facts.mounted)
        return;
    if (mpvErrorIsForbidden(text))
        _linkForbidden = true;
    // A network error counts only before playback has moved, whereas a refused link is noted at
    // any time.
    if (!facts.progressed && mpvErrorIsNetwork(text))
        _networkError = true;
}

// The engine's text may quote the link: it is classified here, never logged or reported.
void PlayerHealth::noteEngineError(const QString &text)
{
    const Facts facts = _roads.facts();
    if (!facts.mounted)
        return;
    if (mpvErrorLooksLikeVideoDecoderFailure(text))
        _decoderFailed = true;
    if (mpvErrorIsForbidden(text))
        _linkForbidden = true;
    if (!facts.progressed && mpvErrorIsNetwork(text))
        _networkError = true;
    // The flags above are set before this return, so a refused link or a failed decoder is still
    // noticed in the middle of playback.
    if (facts.progressed)
        return; // later errors are the stall monitor's
    // The first error opens a window of 8 s that later ones do not extend. A harmless line at 0 s
    // followed by a fatal one at 3 s leaves the fatal one held, judged at 8 s; a harmless line
    // never replaces a fatal one.
    if (!_errorTimer) {
        _heldError = text;
        _errorTimer = _scheduler.schedule(kErrorDebounceMs, this, [this] {
            _errorTimer.reset();
            heldErrorFired();
        });
    } else if (!mpvErrorLooksFatal(_heldError) && mpvErrorLooksFatal(text)) {
        _heldError = text;
    }
}

// Judges the held line by the state at the end of the window: if playback has moved, the viewer
// has paused or an error is already shown, it is dropped.
void PlayerHealth::heldErrorFired()
{
    const QString held = std::exchange(_heldError, QString());
    const Facts facts = _roads.facts();
    if (!facts.mounted || facts.progressed || facts.userPaused || !mpvErrorLooksFatal(held) || facts.showingError)
        return;
    _roads.engineFailed();
}

// Unlike the tick's stall check, this looks at the screen's state before asking the monitor, so an
// end reported under an error screen does not reach it. Both roads get the reported position, and
// a position of 0 or less is ignored as no place to resume from.
void PlayerHealth::noteDeadEnd(double position)
{
    const Facts facts = _roads.facts();
    if (!facts.mounted || facts.showingError)
        return;
    if (position <= 0)
        return;
    switch (_stall.deadEnd(micros(position))) {
    case StallAction::Reconnect:
        QoeFault::record(kStall, kPlayerArea, QStringLiteral("dead_end"));
        _roads.reconnect(QStringLiteral("dead-end"), position);
        return;
    case StallAction::LostConnection:
        QoeFault::record(kStall, kPlayerArea, QStringLiteral("dead_end_after_reconnect"));
        _roads.lostConnection(position);
        return;
    default:
        return;
    }
}

#include "moc_player_health.cpp"
