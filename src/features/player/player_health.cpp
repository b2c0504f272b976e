// The player screen's health: the checks of each health tick, the engine's error lines, and the
// roads back from a stream or file that will not play, lightest first.

#include "features/player/player_health.h"
#include "features/player/player_controller.h"
#include "features/player/player_texts.h"

#include "core/navigation/navigator.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/qoe_fault.h"
#include "core/widgets/app_snack_bar.h"
#include "features/player/data/player_data_log.h"
#include "features/player/mpv_player.h"
#include "features/player/player_lifetime.h"
#include "features/player/player_render_prefs.h"
#include "features/player/stream_lease.h"
#include "features/player/stream_upkeep.h"

#include <QFile>
#include <QFileInfo>
#include <QQuickItem>

namespace {

constexpr qint64 kHealthEveryMs = 4'000;
constexpr qint64 kErrorDebounceMs = 8'000;
constexpr int kMostReseeks = 3;

const QString kStall = QStringLiteral("stream_stall");
const QString kNoPicture = QStringLiteral("no_picture");

constexpr char kCopyWouldNotPlay[] = "This copy would not play. Try another quality or file.";
constexpr char kNoPictureStream[] = "No picture from this copy on this device. Try another quality or file.";
constexpr char kNoPictureLocal[] = "No picture from this file on this device. Try another copy.";
constexpr char kConnectionStopped[] = "The connection stopped. Check your internet, then try again.";

using PlayerLifetime::detached;

constexpr qint64 kCacheEndWindowMs = 8'000;

qint64 micros(double seconds)
{
    return qint64(seconds * 1'000'000.0);
}

} // namespace

bool cacheEndGaveUp(double positionSeconds, double durationSeconds, double seekTargetSeconds, qint64 sinceSeekMs)
{
    return durationSeconds > 300 && sinceSeekMs >= 0 && sinceSeekMs < kCacheEndWindowMs
        && seekTargetSeconds < durationSeconds - 45 && positionSeconds >= durationSeconds - 3;
}

Scheduler &PlayerController::_healthScheduler() const
{
    return _services.healthScheduler ? *_services.healthScheduler : Scheduler::system();
}

void PlayerController::_startHealthTicks()
{
    _healthTimerId = _healthScheduler().schedule(kHealthEveryMs, this, [this] {
        _healthTimerId.reset();
        _healthTick();
    });
}

void PlayerController::_healthTick()
{
    _startHealthTicks();
    // Started one after the other and not awaited: each runs to its first wait.
    _checkAvSync();
    _checkStalled();
    _checkPicture();
}

void PlayerController::_resetForStart()
{
    _picture.reset();
    _decoderFailed = false;
    _pictureShown = false;
    _videoWidth.reset();
    _progressed = false;
    _networkError = false;
    _cancel(_errorDebounce, _healthScheduler());
    _pendingError.clear();
    _syncCorrection = 0;
    _syncReseeks = 0;
}

void PlayerController::_resetStallGuard()
{
    _stall.reset();
    _softwareDecode = false;
    _resumeFloor = 0;
    _readerSeekAt.reset();
    _readerSeekTarget = 0;
    _cacheEndGuarded = false;
}

void PlayerController::notePictureShown(double width, double height)
{
    if (width > 0 && height > 0)
        _pictureShown = true;
}

QCoro::Task<void> PlayerController::_checkAvSync()
{
    if (!_player || !_mounted())
        co_return;
    const auto text = _player->propertyNow(QStringLiteral("avsync"));
    const auto drift = parseAvSync(text.value_or(QString()));
    if (!drift)
        co_return;
    const AvSyncDecision decision = decideAvSync(_player->buffering(), _player->playing(), _syncCorrection, *drift);
    if (decision.action == AvSyncAction::Nudge) {
        _syncCorrection = decision.correction;
        _applyAudioDelay();
    } else if (decision.action == AvSyncAction::Reseek && _syncReseeks < kMostReseeks) {
        ++_syncReseeks;
        _syncCorrection = 0;
        _applyAudioDelay();
        QPointer<PlayerController> self(this);
        try {
            QCoro::Task<bool> seeking = PlayerLifetime::seekSafely(_player, _player->position());
            co_await std::move(seeking);
        } catch (const std::exception &) {
            // A failed reseek is no worse than the drift it tried to mend.
        }
    }
}

void PlayerController::_checkStalled()
{
    if (!_player || _player->isDisposed())
        return;
    const bool streaming = !_isLocal();
    const StallAction action = _stall.tick(micros(_player->bufferedPosition()), micros(_player->duration()),
                                           _player->playing(), micros(_player->position()), streaming);
    switch (action) {
    case StallAction::None:
        return;
    case StallAction::Reconnect:
        QoeFault::record(kStall, kPlayerArea, QStringLiteral("dead_link"));
        if (_mounted() && !_error)
            _reopenFromHere(QStringLiteral("dead-link"));
        return;
    case StallAction::LostConnection:
        QoeFault::record(kStall, kPlayerArea, QStringLiteral("dead_link_after_reconnect"));
        if (_mounted() && !_error)
            _showLostConnection(_player->position());
        return;
    case StallAction::RetrySoftware:
        QoeFault::record(kStall, kPlayerArea, QStringLiteral("decoder"));
        _reopenWithSoftwareDecode(QStringLiteral("stall-retry"));
        return;
    case StallAction::GiveUp:
        QoeFault::record(kStall, kPlayerArea, QStringLiteral("decoder"));
        if (_mounted())
            showError(streaming ? QString::fromLatin1(kCopyWouldNotPlay) : _localComplaint(), false);
        return;
    }
}

void PlayerController::_checkPicture()
{
    if (!_player || _player->isDisposed() || !_mounted() || !_ready || _relaunching || _error)
        return;
    const PictureAction action =
        _picture.tick(_decoderFailed, _pictureShown, _player->playing(), qint64(_player->position() * 1000),
                      _softwareDecode, _softwareRender, _userPaused, _videoWidth);
    switch (action) {
    case PictureAction::None:
        return;
    case PictureAction::RetrySoftwareDecode:
        QoeFault::record(kNoPicture, kPlayerArea, QStringLiteral("no_video_decoded"));
        _reopenWithSoftwareDecode(QStringLiteral("no-picture-retry"));
        return;
    case PictureAction::RetrySoftwareRender:
        QoeFault::record(kNoPicture, kPlayerArea, QStringLiteral("decoded_not_displayed"));
        _relaunchWithSoftwareRender();
        return;
    case PictureAction::GiveUp:
        QoeFault::record(kNoPicture, kPlayerArea, QStringLiteral("no_picture_giveup"));
        showError(QString::fromLatin1(_isLocal() ? kNoPictureLocal : kNoPictureStream), false);
        return;
    }
}

// Warn lines carry what error lines leave out (the engine prints a refused link only as a
// warning); they feed the forbidden and network flags and nothing else.
void PlayerController::_noteMpvWarning(const QString &text)
{
    if (!_mounted())
        return;
    if (mpvErrorIsForbidden(text))
        _linkForbidden = true;
    if (!_progressed && mpvErrorIsNetwork(text))
        _networkError = true;
}

// The engine's text may quote the link: it is classified here, never logged or reported.
void PlayerController::_noteMpvError(const QString &text)
{
    if (!_mounted())
        return;
    if (mpvErrorLooksLikeVideoDecoderFailure(text))
        _decoderFailed = true;
    if (mpvErrorIsForbidden(text))
        _linkForbidden = true;
    if (!_progressed && mpvErrorIsNetwork(text))
        _networkError = true;
    if (_progressed)
        return; // later errors are the stall monitor's
    if (!_errorDebounce) {
        _pendingError = text;
        _errorDebounce = _healthScheduler().schedule(kErrorDebounceMs, this, [this] {
            _errorDebounce.reset();
            _errorDebounceFired();
        });
    } else if (!mpvErrorLooksFatal(_pendingError) && mpvErrorLooksFatal(text)) {
        _pendingError = text;
    }
}

void PlayerController::_errorDebounceFired()
{
    const QString pending = std::exchange(_pendingError, QString());
    if (!_mounted() || _progressed || _userPaused || !mpvErrorLooksFatal(pending) || _error)
        return;
    if (!_isLocal() && !_linkRenewed && _lease->session() && _services.scheduler
        && (_lease->lapsing() || _linkForbidden)) {
        // The link was refused or is about to lapse: one fresh claim before giving up.
        _linkRenewed = true;
        _linkForbidden = false;
        if (_resumeFloor > 0)
            _startAt = _resumeFloor;
        _lease->end(QStringLiteral("link-lapsed"));
        _start();
        return;
    }
    if (_isLocal())
        showError(_localComplaint(), false);
    else if (_networkError)
        showError(QString::fromLatin1(kUnreachable), true);
    else
        showError(QString::fromLatin1(kStreamFailed), false);
}

void PlayerController::_onDeadEnd()
{
    if (!_mounted() || _error)
        return;
    const double position = double(_reach.lastGood()) / 1'000'000.0;
    if (position <= 0)
        return;
    switch (_stall.deadEnd(micros(position))) {
    case StallAction::Reconnect:
        QoeFault::record(kStall, kPlayerArea, QStringLiteral("dead_end"));
        _reopenFromHere(QStringLiteral("dead-end"), position);
        return;
    case StallAction::LostConnection:
        QoeFault::record(kStall, kPlayerArea, QStringLiteral("dead_end_after_reconnect"));
        _showLostConnection(position);
        return;
    default:
        return;
    }
}

void PlayerController::_showLostConnection(double position)
{
    _startAt = position;
    showError(QString::fromLatin1(kConnectionStopped), true);
}

bool PlayerController::_retryNeedsFreshPlayer() const
{
    return !_isLocal() && _openedOnce;
}

PlayerRelaunch PlayerController::_relaunchFrom(double position) const
{
    PlayerRelaunch relaunch;
    relaunch.position = std::chrono::milliseconds(qint64(position * 1000));
    if (_arguments.series && _seasonKey) {
        SeriesPlayback series = *_arguments.series;
        series.seasonKey = *_seasonKey;
        series.episodes = _episodes;
        series.index = _episodeIndex;
        relaunch.series = series;
    }
    relaunch.localRun = _localRun;
    return relaunch;
}

void PlayerController::_closeForRelaunch(double position)
{
    if (!_navigator || !_navigator->hasRoute(_routeId))
        return;
    // Panels and sheets over the player go first, so the relaunch closes the player's own route.
    while (_navigator->hasRoute(_routeId) && _navigator->topRouteId() != _routeId)
        _navigator->pop();
    if (_navigator->topRouteId() == _routeId)
        _navigator->pop(QVariant::fromValue(_relaunchFrom(position)));
}

void PlayerController::_relaunchWithSoftwareRender()
{
    if (!_mounted() || _relaunching)
        return;
    _relaunching = true;
    const double position = _player ? _player->position() : 0;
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
    _stall.reset();
    if (_softwareDecode)
        _stall.markSoftwareTried();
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
        readable = file.open(QIODevice::ReadOnly) && file.read(&byte, 1) == 1;
        file.close();
    }
    const QString detail = !exists ? QStringLiteral("file_on_disk=missing")
        : !readable                ? QStringLiteral("file_on_disk=unreadable")
                                   : QStringLiteral("file_on_disk=gave_up");
    QoeFault::record(QStringLiteral("download_permanent_fail"), kPlayerArea, detail);
    return localGiveUpComplaint(exists, readable, length);
}

QString PlayerController::_localComplaint()
{
    return _localDiskFace();
}

void PlayerController::_reportProblem(PlaybackProblem problem)
{
    std::optional<QString> fileKey;
    if (!_isLocal())
        if (const auto current = _current())
            fileKey = current->fileKey();
    std::optional<QString> label;
    if (_localRun) {
        if (const auto episode = _localRun->current())
            label = episode->label;
    } else if (const auto episode = _episode()) {
        label = episode->label;
    }
    PlaybackReport::send(problem, _arguments.contentId.value_or(0) > 0 ? int(*_arguments.contentId) : 0, label,
                         fileKey);
}
