// The player screen's roads back from a stream or file that will not play, lightest first, as
// the health checks (player_health.cpp) ask for them: the fresh claim after a refused link, the
// reconnect, software decoding and rendering, the relaunch of the screen, the error shown with
// its retry; and the report of a problem the viewer sends.

#include "features/player/player_controller.h"
#include "features/player/player_health.h"
#include "features/player/player_texts.h"

#include "core/navigation/navigator.h"
#include "core/telemetry/qoe_fault.h"
#include "core/widgets/app_snack_bar.h"
#include "features/player/mpv_player.h"
#include "features/player/player_lifetime.h"
#include "features/player/player_render_prefs.h"
#include "features/player/stream_lease.h"

#include <QFile>
#include <QFileInfo>
#include <QQuickItem>

namespace {

// These are converted with fromLatin1() where they are shown, so the texts must stay within
// Latin-1.
constexpr char kCopyWouldNotPlay[] = "This copy would not play. Try another quality or file.";
constexpr char kNoPictureStream[] = "No picture from this copy on this device. Try another quality or file.";
constexpr char kNoPictureLocal[] = "No picture from this file on this device. Try another copy.";
constexpr char kConnectionStopped[] = "The connection stopped. Check your internet, then try again.";

} // namespace

Scheduler &PlayerController::_healthScheduler() const
{
    return _services.healthScheduler ? *_services.healthScheduler : Scheduler::system();
}

PlayerHealth *PlayerController::_makeHealth()
{
    PlayerHealth::Roads roads;
    // A callback, not a snapshot: each call reads the flags as they stand at that moment.
    roads.facts = [this] {
        PlayerHealth::Facts facts;
        facts.mounted = _mounted();
        facts.ready = _ready;
        facts.relaunching = _relaunching;
        facts.showingError = _error.has_value();
        facts.local = _isLocal();
        facts.softwareRender = _softwareRender;
        facts.userPaused = _userPaused;
        facts.progressed = _progressed;
        facts.videoWidth = _videoWidth;
        facts.syncCorrection = _tracks.syncCorrection;
        return facts;
    };
    roads.correctSync = [this](double correction) {
        _tracks.syncCorrection = correction;
        _applyAudioDelay();
    };
    roads.reconnect = [this](QString reason, std::optional<double> from) { _reopenFromHere(std::move(reason), from); };
    roads.lostConnection = [this](double position) { _showLostConnection(position); };
    roads.retrySoftwareDecode = [this](QString reason) { _reopenWithSoftwareDecode(std::move(reason)); };
    roads.retrySoftwareRender = [this] { _relaunchWithSoftwareRender(); };
    // A stall in a local file leads to a look at the file on disk for its message; any other
    // failure here is reported as a missing picture. Neither error offers a retry.
    roads.giveUp = [this](PlayerHealth::Failure failure) {
        if (failure == PlayerHealth::Failure::stalled)
            showError(_isLocal() ? _localComplaint() : QString::fromLatin1(kCopyWouldNotPlay), false);
        else
            showError(QString::fromLatin1(_isLocal() ? kNoPictureLocal : kNoPictureStream), false);
    };
    roads.engineFailed = [this] { _onEngineFailure(); };
    return new PlayerHealth(_player, _healthScheduler(), std::move(roads), this);
}

void PlayerController::_resetForStart()
{
    _health->resetForStart();
    _videoWidth.reset();
    _progressed = false;
    _tracks.syncCorrection = 0;
}

// Clears what belongs to the old position. A _resumeFloor left at 600 would make a later link
// renewal in _onEngineFailure() start the next episode 600 seconds in.
void PlayerController::_resetStallGuard()
{
    _health->resetStall();
    _resumeFloor = 0;
    _readerSeekAt.reset();
    _readerSeekTarget = 0;
    _cacheEndGuarded = false;
}

void PlayerController::notePictureShown(double width, double height)
{
    // A picture reported while there is no health object is ignored.
    if (_health)
        _health->notePictureShown(width, height);
}

void PlayerController::_onDeadEnd()
{
    // lastGood() is divided down from millionths to seconds: 90,000,000 becomes 90.0.
    _health->noteDeadEnd(double(_reach.lastGood()) / 1'000'000.0);
}

void PlayerController::_onEngineFailure()
{
    // A fresh claim is tried for a stream with a session, and only when the link is lapsing or was
    // forbidden. Every other failure goes on to the error below.
    if (!_isLocal() && !_linkRenewed && _lease->session() && _services.scheduler
        && (_lease->lapsing() || _health->linkForbidden())) {
        // The link was refused or is about to lapse: one fresh claim before giving up.
        _linkRenewed = true;
        // The old refusal must be cleared, or it would be held against the new link. _linkRenewed
        // is set before the start, so a failure of the renewed link shows an error instead of
        // claiming in a loop.
        _health->clearLinkForbidden();
        // A floor of 0 means none is known, and the start position already set is kept.
        if (_resumeFloor > 0)
            _startAt = _resumeFloor;
        _lease->end(QStringLiteral("link-lapsed"));
        _start();
        return;
    }
    // The network error is the one case here that offers a retry; a local file or a failed stream
    // is shown without it.
    if (_isLocal())
        showError(_localComplaint(), false);
    else if (_health->networkError())
        showError(QString::fromLatin1(kUnreachable), true);
    else
        showError(QString::fromLatin1(kStreamFailed), false);
}

void PlayerController::_showLostConnection(double position)
{
    // Stored before the error appears so that a retry, in place or through a relaunch, picks up
    // from here.
    _startAt = position;
    showError(QString::fromLatin1(kConnectionStopped), true);
}

bool PlayerController::_retryNeedsFreshPlayer() const
{
    // A stream that has opened before is retried by relaunching the screen. Local files, and
    // streams that never opened, are retried in place by retryStart().
    return !_isLocal() && _openedOnce;
}

PlayerRelaunch PlayerController::_relaunchFrom(double position) const
{
    PlayerRelaunch relaunch;
    // Seconds become whole milliseconds with the rest cut off: 12.3456 gives 12345.
    relaunch.position = std::chrono::milliseconds(qint64(position * 1000));
    // The arguments still name the episode the screen was opened with, so the season, list and
    // index in force are written over a copy of them; the relaunch then lands on the current
    // episode.
    if (_arguments.series && _series.seasonKey) {
        SeriesPlayback series = *_arguments.series;
        series.seasonKey = *_series.seasonKey;
        series.episodes = _series.episodes;
        series.index = _series.episodeIndex;
        relaunch.series = series;
    }
    relaunch.localRun = _series.localRun;
    return relaunch;
}

void PlayerController::_closeForRelaunch(double position)
{
    if (!_navigator || !_navigator->hasRoute(_routeId))
        return;
    // Panels and sheets over the player go first, so the relaunch closes the player's own route.
    while (_navigator->hasRoute(_routeId) && _navigator->topRouteId() != _routeId)
        _navigator->pop();
    // Checked again because the loop also ends when the player's route has itself gone. The
    // relaunch travels as the result of the closed route.
    if (_navigator->topRouteId() == _routeId)
        _navigator->pop(QVariant::fromValue(_relaunchFrom(position)));
}

void PlayerController::_relaunchWithSoftwareRender()
{
    if (!_mounted() || _relaunching)
        return;
    _relaunching = true;
    const double position = _player ? _player->position() : 0;
    // Not awaited, yet the new screen can rely on it: the setter changes the value in memory
    // before its first wait, and the write to storage follows.
    PlayerRenderPrefs::instance().setSoftwareRender(true);
    QQuickItem *view = qobject_cast<QQuickItem *>(parent());
    if (!view && _navigator)
        view = _navigator->stack();
    if (view)
        showAppSnackBar(view, {QStringLiteral("Switched to software rendering for this device."),
                               QStringLiteral("The picture should appear in a moment."), AppSnackKind::Info, {}});
    _closeForRelaunch(position);
}

void PlayerController::_relaunchForRetry()
{
    if (!_mounted() || _relaunching)
        return;
    _relaunching = true;
    // A start position already chosen wins, as after a lost connection. With _startAt at 0 and a
    // last good position of 125,500,000, the relaunch begins at 125.5 seconds.
    const double position = _startAt > 0 ? _startAt : double(_reach.lastGood()) / 1'000'000.0;
    _closeForRelaunch(position);
}

void PlayerController::retryStart()
{
    if (!_mounted())
        return;
    if (_retryNeedsFreshPlayer()) {
        _relaunchForRetry();
        return;
    }
    _error.reset();
    _errorRetryable = false;
    _ready = false;
    rebuild();
    _health->resetForRetry();
    // The old session is ended before _start(). _startAt is left untouched, so the retry begins at
    // the position set earlier.
    _lease->end(QStringLiteral("retry"));
    _start();
}

QString PlayerController::_localDiskFace()
{
    const QFileInfo info(_localPath());
    const bool exists = info.exists();
    const qint64 length = exists ? info.size() : 0;
    bool readable = false;
    if (exists) {
        QFile file(info.absoluteFilePath());
        char byte = 0;
        // Opening is not proof enough, so one byte is read as well. An empty file yields no byte
        // and counts as unreadable.
        readable = file.open(QIODevice::ReadOnly) && file.read(&byte, 1) == 1;
        file.close();
    }
    const QString detail = !exists ? QStringLiteral("file_on_disk=missing")
        : !readable                ? QStringLiteral("file_on_disk=unreadable")
                                   : QStringLiteral("file_on_disk=gave_up");
    QoeFault::record(QStringLiteral("download_permanent_fail"), kPlayerArea, detail);
    return localGiveUpComplaint(exists, readable, length);
}

// Has a side effect: every call reads the disk and records a fault, so call it once per failure.
QString PlayerController::_localComplaint()
{
    return _localDiskFace();
}

void PlayerController::_reportProblem(PlaybackProblem problem)
{
    std::optional<QString> fileKey;
    // A local file has no stream copy behind it, so the report goes without a file key.
    if (!_isLocal())
        if (const auto current = _quality.current())
            fileKey = current->fileKey();
    std::optional<QString> label;
    if (_series.localRun) {
        if (const auto episode = _series.localRun->current())
            label = episode->label;
    } else if (const auto episode = _series.episode()) {
        label = episode->label;
    }
    // A content id that is missing, zero or negative is sent as 0.
    PlaybackReport::send(problem, _arguments.contentId.value_or(0) > 0 ? int(*_arguments.contentId) : 0, label,
                         fileKey);
}
